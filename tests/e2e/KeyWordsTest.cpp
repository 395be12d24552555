// What the player is told the keys do, wherever they read it (--help in every language, the
// manual page and its translations, the README's table of keys), held to the key bindings the
// program acts on; and the README's line that plays a level file, run as it is written.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TextLines.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include "base/KeyWords.h"
#include "base/Utf8.h"
#include "platform/KeyBindings.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>


#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Action;

// One line of a table of keys: the keys it names, what they do in a level and in the menus.
struct KeyRow {
    std::vector<std::string> keys;
    std::string level, menu;
};

std::string trimmed(std::string s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "Left / Right, A / D" and "矢印キー、A、D": the names between the separators.
std::vector<std::string> keyNames(const std::string& column)
{
    std::string s = column;
    for (const std::string sep : {"、", "/"})
        for (size_t at; (at = s.find(sep)) != std::string::npos;)
            s.replace(at, sep.size(), ",");
    std::vector<std::string> names;
    std::istringstream in(s);
    for (std::string name; std::getline(in, name, ',');)
        if (!trimmed(name).empty())
            names.push_back(trimmed(name));
    return names;
}

// "in a level; in the menus": one text for both when it has no ';'.
KeyRow row(const std::string& keys, const std::string& text)
{
    const size_t semicolon = text.find(';');
    const std::string level = text.substr(0, semicolon);
    return {keyNames(keys), level, semicolon == std::string::npos ? level : text.substr(semicolon + 1)};
}

// --help's table: the indented lines that are not options, "  KEYS   IN A LEVEL; IN THE MENUS".
std::vector<KeyRow> helpRows(const std::string& help)
{
    std::vector<KeyRow> rows;
    for (const std::string& line : test::lines(help)) {
        if (line.rfind("  ", 0) != 0 || line.rfind("  --", 0) == 0)
            continue;
        const size_t gap = line.find("  ", 2);
        if (gap == std::string::npos)
            continue;
        rows.push_back(row(line.substr(2, gap - 2), trimmed(line.substr(gap))));
    }
    return rows;
}

// A man page's line with its font macros and quotes taken out.
std::string plainTroff(std::string line)
{
    for (const char* macro : {".BR ", ".B "})
        if (line.rfind(macro, 0) == 0)
            line.erase(0, std::string(macro).size());
    line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
    return line;
}

// The KEYS section: each .TP's key line and the text under it.
std::vector<KeyRow> manRows(const std::string& page)
{
    std::vector<KeyRow> rows;
    bool inKeys = false;
    const std::vector<std::string> lines = test::lines(page);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH", 0) == 0)
            inKeys = lines[i] == ".SH KEYS";
        if (!inKeys || lines[i] != ".TP" || i + 1 >= lines.size())
            continue;
        const std::string keys = plainTroff(lines[++i]);
        std::string text;
        while (i + 1 < lines.size() && lines[i + 1].rfind(".TP", 0) != 0 && lines[i + 1].rfind(".PP", 0) != 0 &&
               lines[i + 1].rfind(".SH", 0) != 0)
            text += (text.empty() ? "" : " ") + plainTroff(lines[++i]);
        rows.push_back(row(keys, text));
    }
    return rows;
}

// The README's table under "Playing on the desktop": | input | in a level | in the menus |.
std::vector<KeyRow> readmeRows(const std::string& readme)
{
    std::vector<KeyRow> rows;
    bool inTable = false;
    for (const std::string& line : test::lines(readme)) {
        if (line == "| input | in a level | in the menus |") {
            inTable = true;
            continue;
        }
        if (!inTable)
            continue;
        if (line.rfind("|", 0) != 0)
            break;
        if (line.rfind("| ---", 0) == 0)
            continue;
        std::vector<std::string> cells;
        std::string rest = line.substr(1);
        for (size_t bar; (bar = rest.find(" |")) != std::string::npos; rest.erase(0, bar + 2))
            cells.push_back(trimmed(rest.substr(0, bar)));
        if (cells.size() == 3)
            rows.push_back({keyNames(cells[0]), cells[1], cells[2] == "the same" ? cells[1] : cells[2]});
    }
    return rows;
}

// The keys a name stands for: SDL's, "Enter" for Return and "arrow keys" for both; none for a pad's,
// a mouse's or a touch screen's names.
std::vector<SDL_Keycode> keysNamed(const std::string& name)
{
    if (name == "arrow keys")
        return {SDLK_LEFT, SDLK_RIGHT};
    if (name == "Alt+Enter")
        return {SDLK_UNKNOWN};  // no binding: the window's own
    const SDL_Keycode k = SDL_GetKeyFromName(name == "Enter" ? "Return" : name.c_str());
    return k == SDLK_UNKNOWN ? std::vector<SDL_Keycode>{} : std::vector<SDL_Keycode>{k};
}

// What an action is said to do: words one of which the text must hold, words it must not.
struct Meaning {
    std::vector<std::string> says, never;
};

Meaning inALevel(Action a)
{
    switch (a) {
    case Action::Left:
    case Action::Right: return {{"move the racket"}, {}};
    case Action::Serve: return {{"serve"}, {"pause"}};
    case Action::Pause:
    case Action::Back: return {{"pause"}, {"serve"}};  // the back key pauses a level
    default: return {{"fullscreen"}, {}};
    }
}

Meaning inTheMenus(Action a)
{
    switch (a) {
    case Action::Left:
    case Action::Right: return {{"move"}, {}};
    case Action::Serve: return {{"press"}, {"back"}};
    case Action::Pause: return {{"as enter"}, {"back"}};
    case Action::Back: return {{"back"}, {"as enter"}};
    default: return {{"fullscreen"}, {}};
    }
}

// The actions the program gives a key in a level and in the menus (Escape is always back).
std::pair<Action, Action> actionsOf(SDL_Keycode k)
{
    const platform::KeyBindings b = platform::KeyBindings::defaults();
    Action level = b.forKey(k);
    if (level == Action::Count && k == SDLK_ESCAPE)
        level = Action::Back;
    return {level, b.forMenuKey(k)};
}

void expectMeaning(const std::string& text, const Meaning& m, const std::string& what)
{
    const std::string t = lower(text);
    bool said = false;
    for (const std::string& word : m.says)
        said = said || t.find(word) != std::string::npos;
    EXPECT_TRUE(said) << what << ": \"" << text << "\" says none of " << m.says.front();
    for (const std::string& word : m.never)
        EXPECT_EQ(t.find(word), std::string::npos) << what << ": \"" << text << "\" says " << word;
}

// Every key of every row said to do what the bindings make it do, and every bound key said.
void expectTableTrue(const std::vector<KeyRow>& rows, const std::string& source)
{
    SCOPED_TRACE(source);
    ASSERT_GE(rows.size(), 4u);
    std::vector<SDL_Keycode> said;
    for (const KeyRow& r : rows)
        for (const std::string& name : r.keys)
            for (const SDL_Keycode k : keysNamed(name)) {
                said.push_back(k);
                const auto [level, menu] = actionsOf(k);
                expectMeaning(r.level, inALevel(level), name + " in a level");
                expectMeaning(r.menu, inTheMenus(menu), name + " in the menus");
            }
    const platform::KeyBindings b = platform::KeyBindings::defaults();
    for (int a = 0; a < platform::kActionCount; ++a)
        for (const SDL_Keycode k : b.keys[a])
            if (k != SDLK_UNKNOWN && k != SDLK_AC_BACK) {
                EXPECT_NE(std::find(said.begin(), said.end(), k), said.end()) << SDL_GetKeyName(k) << " is not said";
            }
}

std::string sourceFile(const std::string& path) { return test::readFile(test::sourceDir() + "/" + path); }

// A translation of one single-line msgid of a PO file, or "".
std::string poString(const std::string& po, const std::string& msgid, const std::string& context = "")
{
    const std::string head = (context.empty() ? "" : "msgctxt \"" + context + "\"\n") + "msgid \"" + msgid + "\"\n";
    const size_t at = po.find(head);
    if (at == std::string::npos)
        return "";
    const size_t from = at + head.size() + std::string("msgstr \"").size();
    const size_t end = po.find("\"\n", from);
    return end == std::string::npos ? "" : po.substr(from, end - from);
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++n;
    return n;
}

bool endedWell(const base::ChildResult& run)
{
    return run.started && !run.signalled && !run.timedOut && run.status == 0;
}

std::string helpIn(const std::string& env)
{
    test::TempDir dir;
    const base::ChildResult run = test::runBare(dir.path(), test::words(env), QUENDRAX_GAME, {"--help"});
    return endedWell(run) ? test::readFile(dir.file("out.txt")) : std::string();
}

constexpr const char* kLanguages[] = {"fr", "de", "es", "it", "pt_BR", "ja", "ko", "zh_CN"};

// ---- One word for each key in each language

// A PO file's entries by context (the string tables' ids; "" for an entry without one): the
// English and its translation, each joined from its quoted lines.
struct PoEntry {
    std::string context, english, translated;
};

std::string unquoted(const std::string& line)
{
    const size_t open = line.find('"'), close = line.rfind('"');
    if (open == std::string::npos || close <= open)
        return "";
    std::string out;
    for (size_t i = open + 1; i < close; ++i) {
        if (line[i] == '\\' && i + 1 < close) {
            const char c = line[++i];
            out += c == 'n' ? '\n' : c;
        } else {
            out += line[i];
        }
    }
    return out;
}

std::vector<PoEntry> poEntries(const std::string& po)
{
    std::vector<PoEntry> all;
    PoEntry e;
    std::string* into = nullptr;
    for (const std::string& line : test::lines(po)) {
        if (line.rfind("msgctxt ", 0) == 0) {
            e = {};
            e.context = unquoted(line);
            into = nullptr;
        } else if (line.rfind("msgid ", 0) == 0) {
            into = &e.english;
            *into = unquoted(line);
        } else if (line.rfind("msgstr ", 0) == 0) {
            into = &e.translated;
            *into = unquoted(line);
        } else if (line.rfind("\"", 0) == 0 && into) {
            *into += unquoted(line);
        } else if (line.empty() && into == &e.translated) {
            all.push_back(e);
            e = {};
            into = nullptr;
        }
    }
    if (into == &e.translated)
        all.push_back(e);
    return all;
}

std::u32string wide(const std::string& utf8)
{
    std::u32string out;
    for (std::string_view rest = utf8; !rest.empty();) {
        const base::utf8::Char c = base::utf8::Next(rest);
        out.push_back(c.length ? c.code : U'?');
        rest.remove_prefix(c.length ? c.length : 1);
    }
    return out;
}

std::string narrow(const std::u32string& text)
{
    std::string out;
    for (const char32_t c : text)
        base::utf8::Append(out, c);
    return out;
}

// A language's texts: English from the translators' template, the others from their PO file.
class LanguageWords {
public:
    explicit LanguageWords(const std::string& language) : language_(language)
    {
        const bool english = language == "en";
        for (const PoEntry& e : poEntries(sourceFile(english ? "po/quendrax.pot" : "po/" + language + ".po")))
            if (!e.context.empty())
                texts_[e.context] = english ? e.english : e.translated;
    }
    std::string text(int id) const
    {
        const auto it = texts_.find(std::to_string(id));
        return it == texts_.end() ? std::string() : it->second;
    }
    bool latin() const { return language_ != "ja" && language_ != "ko" && language_ != "zh_CN"; }

    // What a left and a right key's words share ("Flèche" of "Flèche gauche" and "Flèche droite"),
    // as it is found in other texts: in the Latin languages without its last letters and its case,
    // which number and case change ("flèches", "Pfeiltasten", "frecce").
    std::string sharedWord(int left, int right) const
    {
        const std::u32string a = wide(text(left)), b = wide(text(right));
        size_t prefix = 0, suffix = 0;
        while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
            ++prefix;
        while (suffix < a.size() && suffix < b.size() && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
            ++suffix;
        // Whole words only: "Left arrow" and "Right arrow" share "t arrow", the word is "arrow".
        std::u32string shared = prefix >= suffix ? a.substr(0, prefix) : a.substr(a.size() - suffix);
        if (prefix >= suffix && prefix < a.size() && a[prefix] != U' ' && shared.rfind(U' ') != std::u32string::npos)
            shared.erase(shared.rfind(U' '));
        if (prefix < suffix && suffix < a.size() && a[a.size() - suffix - 1] != U' ' &&
            shared.find(U' ') != std::u32string::npos)
            shared.erase(0, shared.find(U' ') + 1);
        while (!shared.empty() && shared.front() == U' ')
            shared.erase(0, 1);
        while (!shared.empty() && shared.back() == U' ')
            shared.pop_back();
        if (latin() && shared.size() >= 5)
            shared.resize(shared.size() - 2);
        return latin() ? lower(narrow(shared)) : narrow(shared);
    }
    // Whether `text` holds `word` (a Latin word as sharedWord gives it: any case).
    bool holds(const std::string& text, const std::string& word) const
    {
        return !word.empty() && (latin() ? lower(text) : text).find(latin() ? lower(word) : word) != std::string::npos;
    }

private:
    std::string language_;
    std::map<std::string, std::string> texts_;
};

// A wording of the keys or the pad filled for a new player's bindings.
std::string filledForDefaults(const LanguageWords& words, const std::string& text, bool pad)
{
    auto units = [](const std::string& utf8) {
        const std::u32string w = wide(utf8);
        return std::wstring(w.begin(), w.end());
    };
    const base::key_words::Units u{[&](int id) { return units(words.text(id)); },
                                   [&](std::string_view ascii) { return units(std::string(ascii)); }};
    const std::wstring filled = base::key_words::Fill(units(text), pad, base::key_words::DefaultBound(), u);
    return narrow(std::u32string(filled.begin(), filled.end()));
}

// The keys' and the pad's wordings of the prompts, the tips and the editor's title hint
// (game/draw/GameText.h).
constexpr int kKeysWordings[] = {653, 656, 659, 662, 665, 668, 671, 674, 677, 1471};
constexpr int kPadWordings[] = {654, 657, 660, 663, 666, 669, 672, 675, 678, 1472};

}  // namespace

// --help, the manual page and the README's table each say of every key what the program does with
// it: Escape pauses and goes back, P pauses and in the menus is Enter.
TEST(KeyWords, HelpManAndReadmeSayWhatTheBindingsDo)
{
    const std::string help = helpIn("");
    ASSERT_NE(help.find("Usage: quendrax"), std::string::npos) << help;
    expectTableTrue(helpRows(help), "--help");
    expectTableTrue(manRows(sourceFile("program/package/quendrax.6")), "quendrax.6");
    expectTableTrue(readmeRows(sourceFile("README.md")), "README.md");
}

// Each translation keeps the English table's keys row for row (P on a row of its own), and where
// P is Enter in the menus it names Enter by the word of that language's Controls table.
TEST(KeyWords, EveryTranslationKeepsTheKeysRowsAndNamesEnterInItsLanguage)
{
    const std::vector<KeyRow> helpEnglish = helpRows(helpIn(""));
    const std::string page = sourceFile("program/package/quendrax.6");
    const std::vector<KeyRow> manEnglish = manRows(page);
    ASSERT_FALSE(helpEnglish.empty());
    ASSERT_FALSE(manEnglish.empty());
    auto isEnter = [](const KeyRow& r) {
        for (const std::string& name : r.keys)
            for (const SDL_Keycode k : keysNamed(name))
                if (actionsOf(k).second == Action::Pause)
                    return true;
        return false;
    };
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const std::string enter = poString(sourceFile(std::string("po/") + language + ".po"), "Enter", "1145");
        ASSERT_FALSE(enter.empty());
        // --help, as the program says it in that language.
        const std::vector<KeyRow> help = helpRows(helpIn(std::string("LC_ALL=C.UTF-8 LANGUAGE=") + language));
        ASSERT_EQ(help.size(), helpEnglish.size());
        for (size_t i = 0; i < help.size(); ++i) {
            EXPECT_EQ(help[i].keys.size(), helpEnglish[i].keys.size()) << "--help row " << i;
            if (isEnter(helpEnglish[i])) {
                EXPECT_NE((help[i].level + help[i].menu).find(enter), std::string::npos) << "--help row " << i;
            }
        }
        // The manual page's translation, as po4a lays it over the page.
        const std::string po = sourceFile(std::string("po/man/") + language + ".po");
        for (const KeyRow& r : manEnglish) {
            std::string msgid;
            for (const std::string& name : r.keys)
                msgid += (msgid.empty() ? "" : ", ") + ("B<" + name + ">");
            const std::string keys = poString(po, msgid);
            EXPECT_EQ(countOf(keys, "B<"), int(r.keys.size())) << msgid << " as " << keys;
            if (isEnter(r)) {
                const std::string text = poString(po, r.level + ";" + r.menu);
                EXPECT_NE(text.find(enter), std::string::npos) << text;
            }
        }
    }
}

// Each key and button the player reads about has one word in each language, the Controls table's:
// Enter, Space, Escape, the arrow keys, the pad's Start and its d-pad, in --help (its table and its
// gamepad line), the manual page's translation (its keys and its gamepad paragraph), and the
// prompts and tips, whose keys are the Controls table's words filled in for the keys bound.
TEST(KeyWords, EachKeyHasOneWordInEachLanguage)
{
    const std::vector<KeyRow> helpEnglish = helpRows(helpIn(""));
    ASSERT_FALSE(helpEnglish.empty());
    const LanguageWords englishWords("en");
    std::vector<std::string> languages = {"en"};
    languages.insert(languages.end(), std::begin(kLanguages), std::end(kLanguages));
    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        const LanguageWords words(language);
        const std::string enter = words.text(1145), space = words.text(1146), escape = words.text(1147),
                          start = words.text(1121), arrows = words.sharedWord(1141, 1142),
                          dpad = words.sharedWord(1117, 1118);
        for (const std::string* w : {&enter, &space, &escape, &start, &arrows, &dpad})
            ASSERT_FALSE(w->empty());

        // --help: the table's keys by row, and the line on the gamepad.
        const std::string help = helpIn(language == "en" ? "" : "LC_ALL=C.UTF-8 LANGUAGE=" + language);
        const std::vector<KeyRow> rows = helpRows(help);
        ASSERT_EQ(rows.size(), helpEnglish.size());
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t k = 0; k < rows[r].keys.size() && k < helpEnglish[r].keys.size(); ++k) {
                const std::string& english = helpEnglish[r].keys[k];
                const std::string& said = rows[r].keys[k];
                if (english == "Enter" || english == "Space" || english == "Escape") {
                    EXPECT_EQ(said, english == "Enter" ? enter : english == "Space" ? space : escape) << help;
                }
                if (english == "arrow keys") {
                    EXPECT_TRUE(words.holds(said, arrows)) << said << " for " << arrows;
                }
            }
        std::string gamepad;
        for (const std::string& line : test::lines(help))
            if (std::regex_search(line, std::regex("A(, |、)B")))
                gamepad = line;
        ASSERT_FALSE(gamepad.empty()) << help;
        for (const std::string* w : {&enter, &escape, &start, &arrows, &dpad})
            EXPECT_TRUE(words.holds(gamepad, *w)) << "--help: \"" << gamepad << "\" lacks " << *w;

        // The manual page as po4a translates it.
        if (language != "en") {
            std::map<std::string, std::string> man;
            for (const PoEntry& e : poEntries(sourceFile("po/man/" + language + ".po")))
                man[e.english] = e.translated;
            const std::string arrowKeys = man["B<Left>, B<Right>, B<A>, B<D>"];
            EXPECT_NE(arrowKeys.find("B<" + words.text(1141) + ">"), std::string::npos) << arrowKeys;
            EXPECT_NE(arrowKeys.find("B<" + words.text(1142) + ">"), std::string::npos) << arrowKeys;
            const std::string serve = man["B<Space>, B<Enter>"];
            EXPECT_NE(serve.find("B<" + space + ">"), std::string::npos) << serve;
            EXPECT_NE(serve.find("B<" + enter + ">"), std::string::npos) << serve;
            EXPECT_EQ(man["B<Escape>"], "B<" + escape + ">");
            std::string paragraph;
            for (const auto& [english, translated] : man)
                if (english.find("A gamepad's stick") != std::string::npos)
                    paragraph = translated;
            for (const std::string* w : {&enter, &escape, &start, &arrows, &dpad})
                EXPECT_TRUE(words.holds(paragraph, *w)) << "man: \"" << paragraph << "\" lacks " << *w;
        }

        // The prompts and tips: no key written into a wording, every key filled in by its word.
        for (const bool pad : {false, true})
            for (const int id : pad ? kPadWordings : kKeysWordings) {
                const std::string text = words.text(id), english = englishWords.text(id);
                SCOPED_TRACE(std::to_string(id) + ": " + text);
                std::string bare = text;
                for (const char* place : {"{serve}", "{move}", "{enter}"}) {
                    EXPECT_EQ(countOf(text, place), countOf(english, place)) << place;
                    for (size_t at; (at = bare.find(place)) != std::string::npos;)
                        bare.erase(at, std::string(place).size());
                }
                for (const std::string* w : {&enter, &space, &escape, &arrows, &dpad})
                    EXPECT_FALSE(words.holds(bare, *w)) << "names " << *w << " itself";
                for (const std::string caps : {"Enter", "Space", "Escape"})
                    if (caps != enter && caps != space && caps != escape) {
                        EXPECT_EQ(bare.find(caps), std::string::npos) << caps;
                    }
                const std::string filled = filledForDefaults(words, text, pad);
                if (!pad && countOf(text, "{serve}")) {
                    EXPECT_NE(filled.find(enter), std::string::npos) << filled;
                    EXPECT_NE(filled.find(space), std::string::npos) << filled;
                }
                if (!pad && countOf(text, "{enter}")) {
                    EXPECT_NE(filled.find(enter), std::string::npos) << filled;
                }
                if (countOf(text, "{move}")) {
                    EXPECT_TRUE(words.holds(filled, pad ? dpad : arrows)) << filled;
                }
            }
    }
}

// The README's line that plays a level file, taken from the README and run as it is written from
// a checkout after `make run`: the build's program, the examples and the data `make run` writes in
// run/app/native/data/. It opens the game into the kite's level.
TEST(KeyWords, TheReadmesPlayLineRunsAsWritten)
{
    std::smatch m;
    const std::string readme = sourceFile("README.md");
    ASSERT_TRUE(std::regex_search(readme, m, std::regex("\\n    ([^\\n]*--play [^\\n]*\\.level)\\n"))) << "no line";
    const std::string line = m[1].str();
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir checkout;
    const fs::path top = checkout.path();
    fs::create_directory_symlink(QUENDRAX_BUILD_DIR, top / "build");
    fs::create_directory_symlink(test::sourceDir() + "/examples", top / "examples");
    fs::create_directories(top / "run");
    fs::create_directory_symlink(fs::path(root) / "app", top / "run/app");
    fs::create_directories(top / "home");
    std::ofstream(top / "script.txt") << "600 exit\n";
    const base::ChildResult run = test::runBare(
        top,
        {"HOME=" + (top / "home").string(), "QUENDRAX_VIDEO=headless", "QUENDRAX_AUDIO=null", "QUENDRAX_DRAW=off",
         "QUENDRAX_SCRIPT=" + (top / "script.txt").string(), "QUENDRAX_TRACE=" + (top / "trace.txt").string()},
        "/bin/sh", {"-c", line});
    const std::string err = test::readFile((top / "err.txt").string());
    EXPECT_TRUE(endedWell(run)) << line << "\n" << test::howItEnded(run) << "\n" << err;
    EXPECT_EQ(err.find("no game data"), std::string::npos) << err;
    const std::vector<test::Event> events = test::events(test::readFile((top / "trace.txt").string()));
    EXPECT_GE(test::countPrefix(events, "level "), 1) << line;
}
