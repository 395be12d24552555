/*
 * Fills a prompt's places with the words for the current bindings. Fill checks for each place and
 * hands Put a phrase built by Serve, Move or Word. Serve and Move collect Word results and combine
 * them with Join, through the string table's joining texts. Word tries the Controls table's id,
 * then a pad's printed letter, then SDL's own name. Every text goes through the caller's Units, so
 * nothing here depends on how the string table stores its characters.
 */
#include "base/KeyWords.h"

#include <vector>

namespace base::key_words {

namespace {

// Shared by the key "AC Back" and the pad's "back", so both read as the same word.
constexpr int kBackText = 687;  // the Controls table's own "Back"

// One row of the table WordId searches: whether the name is a pad button's, SDL's name, and the
// text id it shows.
struct KnownName {
    bool pad;
    const char* sdl;
    int text;
};
constexpr KnownName kKnownNames[] = {
    {false, "Left", 1141},     {false, "Right", 1142},        {false, "Up", 1143},           {false, "Down", 1144},
    {false, "Return", 1145},   {false, "Keypad Enter", 1145}, {false, "Space", 1146},        {false, "Escape", 1147},
    {false, "Tab", 1148},      {false, "Backspace", 1149},    {false, "AC Back", kBackText}, {true, "dpleft", 1117},
    {true, "dpright", 1118},   {true, "dpup", 1119},          {true, "dpdown", 1120},        {true, "start", 1121},
    {true, "leftstick", 1122}, {true, "rightstick", 1123},    {true, "back", kBackText},
};
// Pad buttons shown by the label printed on them (SDL's name, then that label); Word uses these
// only for a pad, and only when WordId finds no text.
constexpr const char* kPadLetters[][2] = {
    {"a", "A"}, {"b", "B"}, {"x", "X"}, {"y", "Y"}, {"leftshoulder", "LB"}, {"rightshoulder", "RB"}};

void ReplaceAll(std::wstring& text, const std::wstring& place, const std::wstring& with)
{
    // An empty place would match at the same position forever, so nothing is replaced.
    if (place.empty())
        return;
    // The search resumes after the inserted text, so a `with` that itself holds `place` is not
    // replaced again.
    for (size_t at = 0; (at = text.find(place, at)) != std::wstring::npos; at += with.size())
        text.replace(at, place.size(), with);
}

// `place` in `text` made `with`; a last word of `with` that the text says again right after it
// ("Esc 키" before " 키를") is said once.
void Put(std::wstring& text, const std::wstring& place, const std::wstring& with, const Units& units)
{
    const std::wstring space = units.ascii(" ");
    // With "Esc 키", the cut is at its last space and `again` is " 키"; a text reading "{enter} 키를"
    // becomes "Esc 키를" rather than "Esc 키 키를". A `with` without a space, or units that give no
    // space, leaves nothing to drop.
    const size_t cut = space.empty() ? std::wstring::npos : with.rfind(space);
    const std::wstring again = cut == std::wstring::npos ? std::wstring() : with.substr(cut);
    for (size_t at = 0; !place.empty() && (at = text.find(place, at)) != std::wstring::npos;) {
        text.replace(at, place.size(), with);
        at += with.size();
        // `again` must hold more than the space itself, so a `with` that ends in a space never
        // swallows the text's next space.
        if (again.size() > space.size() && text.compare(at, again.size(), again) == 0)
            text.erase(at, again.size());
    }
}

// Two phrases by a joining text ("{1} or {2}"); one alone as it is.
std::wstring Join(const std::vector<std::wstring>& parts, int joinText, const Units& units)
{
    // No words at all, as when nothing is bound, read as a dash.
    if (parts.empty())
        return units.ascii("-");
    std::wstring out = parts[0];
    // More than two parts nest from the left: A, B and C become the joining text over (A joined
    // with B) and C.
    for (size_t i = 1; i < parts.size(); ++i) {
        std::wstring joined = units.text(joinText);
        ReplaceAll(joined, units.ascii("{1}"), out);
        ReplaceAll(joined, units.ascii("{2}"), parts[i]);
        out = joined;
    }
    return out;
}

std::wstring Serve(bool pad, const Bound& b, const Units& units)
{
    std::vector<std::wstring> words;
    // Only the serve's bindings, index 2 in the order left, right, serve, pause, back; empty names
    // are skipped, and a pad has just one button.
    if (pad) {
        if (!b.pads[2].empty())
            words.push_back(Word(true, b.pads[2], units));
    } else {
        for (const std::string& key : b.keys[2])
            if (!key.empty())
                words.push_back(Word(false, key, units));
    }
    return Join(words, kOrText, units);
}

// A left and a right key (or button) as one phrase: the arrow keys or the d-pad by their word.
std::wstring Pair(bool pad, const std::string& left, const std::string& right, const Units& units)
{
    // Only this order counts: Right before Left is spelled out key by key.
    if (!pad && left == "Left" && right == "Right")
        return units.text(kArrowKeysText);
    if (pad && left == "dpleft" && right == "dpright")
        return units.text(kDpadText);
    std::vector<std::wstring> words;
    for (const std::string* name : {&left, &right})
        if (!name->empty())
            words.push_back(Word(pad, *name, units));
    // Two empty names give an empty phrase, which Move then drops.
    return words.empty() ? std::wstring() : Join(words, kAndText, units);
}

std::wstring Move(bool pad, const Bound& b, const Units& units)
{
    std::vector<std::wstring> pairs;
    if (pad) {
        pairs.push_back(Pair(true, b.pads[0], b.pads[1], units));
    } else {
        // Column 0 pairs each action's first key and column 1 its second. The defaults give the
        // arrow keys' word for Left and Right, plus A and D joined by the and text, both joined by
        // the or text.
        for (int column = 0; column < 2; ++column)
            pairs.push_back(Pair(false, b.keys[0][column], b.keys[1][column], units));
    }
    std::erase_if(pairs, [](const std::wstring& p) { return p.empty(); });
    return Join(pairs, kOrText, units);
}

}  // namespace

// The first row that matches both the pad flag and the name wins; 0 means no text, so 0 never
// works as a text id here.
int WordId(bool pad, std::string_view sdlName)
{
    for (const KnownName& k : kKnownNames)
        if (k.pad == pad && sdlName == k.sdl)
            return k.text;
    return 0;
}

const char* PadLetter(std::string_view sdlName)
{
    for (const auto& letter : kPadLetters)
        if (sdlName == letter[0])
            return letter[1];
    return nullptr;
}

Bound DefaultBound()
{
    Bound b;
    // Rows follow the action order left, right, serve, pause, back; pause has no second key.
    const char* keys[5][2] = {{"Left", "A"}, {"Right", "D"}, {"Return", "Space"}, {"P", ""}, {"Escape", "AC Back"}};
    const char* pads[5] = {"dpleft", "dpright", "a", "start", "b"};
    for (int a = 0; a < 5; ++a) {
        b.keys[a][0] = keys[a][0];
        b.keys[a][1] = keys[a][1];
        b.pads[a] = pads[a];
    }
    return b;
}

std::wstring Word(bool pad, const std::string& sdlName, const Units& units)
{
    // Fallbacks in order: the table's text, then a pad's printed letter, then SDL's own name, and
    // a dash for an empty name.
    if (const int id = WordId(pad, sdlName))
        return units.text(id);
    if (const char* letter = pad ? PadLetter(sdlName) : nullptr)
        return units.ascii(letter);
    return units.ascii(sdlName.empty() ? "-" : sdlName);
}

std::wstring Fill(std::wstring_view text, bool pad, const Bound& bound, const Units& units)
{
    std::wstring out(text);
    const std::wstring serve = units.ascii("{serve}"), move = units.ascii("{move}"), enter = units.ascii("{enter}");
    // Each phrase is built only when its place occurs, and the places are filled serve, then move,
    // then enter.
    if (out.find(serve) != std::wstring::npos)
        Put(out, serve, Serve(pad, bound, units), units);
    if (out.find(move) != std::wstring::npos)
        Put(out, move, Move(pad, bound, units), units);
    // {enter} ignores the bindings: for the pad it reads "A", and for the keys the word of
    // "Return".
    if (out.find(enter) != std::wstring::npos)
        Put(out, enter, pad ? units.ascii("A") : Word(false, "Return", units), units);
    return out;
}

bool HasPlace(std::wstring_view text)
{
    for (const wchar_t* place : {L"{serve}", L"{move}", L"{enter}"})
        if (text.find(place) != std::wstring_view::npos)
            return true;
    return false;
}

}  // namespace base::key_words
