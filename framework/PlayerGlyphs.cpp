#include "framework/PlayerGlyphs.h"

#include <algorithm>
#include <array>

namespace player_glyphs {

namespace {

// Typographic quotes and dashes, the ellipsis, currency and trademark signs, arrows, card suits,
// stars, notes and plain shapes: what players put in names beside their letters.
constexpr char32_t kSymbols[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2022, 0x2026, 0x2030, 0x2039,
    0x203A, 0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2194, 0x221E, 0x25A0, 0x25A1, 0x25B2, 0x25BC,
    0x25CB, 0x25CF, 0x2605, 0x2606, 0x2660, 0x2663, 0x2665, 0x2666, 0x266A, 0x266B, 0x2713,
};

constexpr int kLatinExtendedA = 0x180 - 0x100;
constexpr int kCount = kLatinExtendedA + int(std::size(kSymbols)) + 1;

constexpr std::array<char32_t, kCount> kAll = [] {
    std::array<char32_t, kCount> t{};
    int n = 0;
    for (char32_t c = 0x100; c < 0x180; ++c)
        t[size_t(n++)] = c;
    for (char32_t c : kSymbols)
        t[size_t(n++)] = c;
    t[size_t(n)] = kReplacement;
    return t;
}();

static_assert(std::is_sorted(kAll.begin(), kAll.end()));

}  // namespace

std::span<const char32_t> Extras() { return kAll; }

int ExtraIndex(char32_t c)
{
    const auto at = std::lower_bound(kAll.begin(), kAll.end(), c);
    return at != kAll.end() && *at == c ? int(at - kAll.begin()) : -1;
}

bool Drawn(char32_t c)
{
    const bool latin1 = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
    return latin1 || ExtraIndex(c) >= 0;
}

}  // namespace player_glyphs
