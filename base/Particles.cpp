#include "base/Particles.h"

#include "base/Utf8.h"

namespace base::particles {

const Pair kPairs[] = {
    {"을(를)", "을", "를"},   {"를(을)", "을", "를"},         {"이(가)", "이", "가"},         {"가(이)", "이", "가"},
    {"은(는)", "은", "는"},   {"는(은)", "은", "는"},         {"과(와)", "과", "와"},         {"와(과)", "과", "와"},
    {"(으)로", "으로", "로"}, {"(이)라는", "이라는", "라는"}, {"(이)라고", "이라고", "라고"}, {"(이)나", "이나", "나"},
};
const size_t kPairCount = sizeof kPairs / sizeof kPairs[0];

namespace {

// Closing quotes: the particle goes with the word quoted. (A bracket's aside is read past: the
// particle goes with the word before it, which the fill does not know.)
constexpr std::string_view kClosing[] = {"'", "\"", "’", "”"};

// The closing quote `text` ends with, or its length 0.
size_t closingAtEnd(std::string_view text)
{
    for (std::string_view c : kClosing)
        if (text.size() >= c.size() && text.substr(text.size() - c.size()) == c)
            return c.size();
    return 0;
}

// The last code point of `text`; 0 for a broken tail.
char32_t lastChar(std::string_view text)
{
    for (size_t back = 1; back <= 4 && back <= text.size(); ++back)
        if (const utf8::Char c = utf8::Next(text.substr(text.size() - back)); c.length == back)
            return c.code;
    return 0;
}

// A number read in Korean ends as its last digit does (1 일, 2 이, 3 삼); one ending in zero as the
// power of ten it names (영, 십, 백, 천, 만), a consonant each.
constexpr Ending kDigits[10] = {Ending::Consonant, Ending::Rieul,     Ending::Vowel, Ending::Consonant, Ending::Vowel,
                                Ending::Vowel,     Ending::Consonant, Ending::Rieul, Ending::Rieul,     Ending::Vowel};

template <class Char, class Convert>
size_t fit(std::string_view word, std::basic_string_view<Char> rest, std::basic_string<Char>& out, const Convert& units)
{
    size_t skip = 0;
    for (std::string_view c : kClosing) {
        const auto mark = units(c);
        if (!mark.empty() && rest.substr(0, mark.size()) == mark) {
            skip = mark.size();
            break;
        }
    }
    const Ending ending = EndingOf(word);
    for (size_t i = 0; i < kPairCount; ++i) {
        const auto written = units(kPairs[i].written);
        if (written.empty() || rest.substr(skip, written.size()) != written)
            continue;
        out.append(rest.substr(0, skip));
        out += units(Choose(kPairs[i], ending));
        return skip + written.size();
    }
    return 0;
}

}  // namespace

Ending EndingOf(std::string_view word)
{
    while (const size_t n = closingAtEnd(word))
        word.remove_suffix(n);
    if (word.empty())
        return Ending::Unknown;
    if (word.back() >= '0' && word.back() <= '9')
        return kDigits[word.back() - '0'];
    const char32_t c = lastChar(word);
    if (c < 0xAC00 || c > 0xD7A3)
        return Ending::Unknown;
    const int final = int(c - 0xAC00) % 28;
    return final == 0 ? Ending::Vowel : final == 8 ? Ending::Rieul : Ending::Consonant;
}

const char* Choose(const Pair& pair, Ending ending)
{
    const bool rieulAsVowel = std::string_view(pair.written) == "(으)로";
    switch (ending) {
    case Ending::Vowel: return pair.afterVowel;
    case Ending::Rieul: return rieulAsVowel ? pair.afterVowel : pair.afterConsonant;
    case Ending::Consonant: return pair.afterConsonant;
    default: return pair.written;
    }
}

size_t Fit(std::string_view word, std::string_view rest, std::string& out)
{
    return fit<char>(word, rest, out, [](std::string_view s) { return std::string(s); });
}

size_t Fit(std::string_view word, std::wstring_view rest, std::wstring& out,
           const std::function<std::wstring(std::string_view utf8)>& units)
{
    return fit<wchar_t>(word, rest, out, units);
}

}  // namespace base::particles
