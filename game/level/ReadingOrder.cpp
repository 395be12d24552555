/*
 * Turns UTF-8 names into sort keys made of code points, and orders names by those keys. Folded
 * walks the string one character at a time: a code point inside a run of kLatin is replaced by
 * that run's letters, any other code point goes through lower, and a byte that starts no valid
 * character becomes a value above 0x10FFFF. Before and Sort both compare these keys first and fall
 * back to the original bytes only on a tie, so they produce the same order.
 */
#include "game/level/ReadingOrder.h"

#include "base/Utf8.h"

#include <algorithm>
#include <utility>

namespace reading_order {

namespace {

// Latin letters with accents and ligatures, a run of code points each, by the letters they
// read as (lower case).
struct Run {
    char32_t first, last;
    const char* base;
};
constexpr Run kLatin[] = {
    {0xC0, 0xC5, "a"},   {0xC6, 0xC6, "ae"},  {0xC7, 0xC7, "c"},   {0xC8, 0xCB, "e"},    {0xCC, 0xCF, "i"},
    {0xD0, 0xD0, "d"},   {0xD1, 0xD1, "n"},   {0xD2, 0xD6, "o"},   {0xD8, 0xD8, "o"},    {0xD9, 0xDC, "u"},
    {0xDD, 0xDD, "y"},   {0xDE, 0xDE, "th"},  {0xDF, 0xDF, "ss"},  {0xE0, 0xE5, "a"},    {0xE6, 0xE6, "ae"},
    {0xE7, 0xE7, "c"},   {0xE8, 0xEB, "e"},   {0xEC, 0xEF, "i"},   {0xF0, 0xF0, "d"},    {0xF1, 0xF1, "n"},
    {0xF2, 0xF6, "o"},   {0xF8, 0xF8, "o"},   {0xF9, 0xFC, "u"},   {0xFD, 0xFD, "y"},    {0xFE, 0xFE, "th"},
    {0xFF, 0xFF, "y"},   {0x100, 0x105, "a"}, {0x106, 0x10D, "c"}, {0x10E, 0x111, "d"},  {0x112, 0x11B, "e"},
    {0x11C, 0x123, "g"}, {0x124, 0x127, "h"}, {0x128, 0x131, "i"}, {0x132, 0x133, "ij"}, {0x134, 0x135, "j"},
    {0x136, 0x138, "k"}, {0x139, 0x142, "l"}, {0x143, 0x14B, "n"}, {0x14C, 0x151, "o"},  {0x152, 0x153, "oe"},
    {0x154, 0x159, "r"}, {0x15A, 0x161, "s"}, {0x162, 0x167, "t"}, {0x168, 0x173, "u"},  {0x174, 0x175, "w"},
    {0x176, 0x178, "y"}, {0x179, 0x17E, "z"}, {0x17F, 0x17F, "s"}, {0x180, 0x180, "b"},  {0x1CD, 0x1CE, "a"},
    {0x1CF, 0x1D0, "i"}, {0x1D1, 0x1D2, "o"}, {0x1D3, 0x1DC, "u"}, {0x218, 0x219, "s"},  {0x21A, 0x21B, "t"},
};

// Lower case of the other alphabets a name is likely written in: Greek and Cyrillic.
char32_t lower(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    // Each range moves capitals to their lower case by a fixed distance; 0x3A2 is left as it is.
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

}  // namespace

std::u32string Folded(std::string_view utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const base::utf8::Char c = base::utf8::Next(utf8.substr(i));
        if (c.length == 0) {
            // Past every character: a stray byte keeps its place among its kind.
            out.push_back(0x110000 + static_cast<unsigned char>(utf8[i]));
            ++i;
            continue;
        }
        i += c.length;
        const Run* run = nullptr;
        for (const Run& r : kLatin)
            if (c.code >= r.first && c.code <= r.last)
                run = &r;
        if (!run) {
            out.push_back(lower(c.code));
            continue;
        }
        // Run letters are already lower-case ASCII, so they skip lower. A two-letter run adds two
        // key characters.
        for (const char* b = run->base; *b; ++b)
            out.push_back(char32_t(*b));
    }
    return out;
}

bool Before(std::string_view a, std::string_view b)
{
    const std::u32string fa = Folded(a), fb = Folded(b);
    // Equal keys fall back to plain byte order, so "Kite" comes before "kite" because 'K' is below
    // 'k'.
    return fa != fb ? fa < fb : a < b;
}

void Sort(std::vector<std::string>& names)
{
    std::vector<std::pair<std::u32string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& n : names)
        keyed.emplace_back(Folded(n), std::move(n));
    // Pairs compare the key first and then the original string, which matches Before while folding
    // each name only once.
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

}  // namespace reading_order
