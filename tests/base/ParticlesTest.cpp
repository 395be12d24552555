// Korean particles after a word filled in at run time: the sound a word ends in, and the pair a
// translation writes made the one that sound takes, in UTF-8 and in a table's units.
#include "base/Particles.h"

#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using base::particles::Ending;

TEST(Particles, WordsEndAsTheyAreReadAloud)
{
    const struct {
        const char* word;
        Ending ending;
    } cases[] = {
        {"파일", Ending::Rieul},        {"스테이지", Ending::Vowel}, {"버튼", Ending::Consonant},
        {"'화살표'", Ending::Vowel},    {"‘길’", Ending::Rieul},     {"1", Ending::Rieul},
        {"2", Ending::Vowel},           {"3", Ending::Consonant},    {"10", Ending::Consonant},
        {"1,000", Ending::Consonant},   {"b6", Ending::Consonant},   {"F5", Ending::Vowel},
        {"level.txt", Ending::Unknown}, {"", Ending::Unknown},       {"''", Ending::Unknown},
        {"\xEB", Ending::Unknown},      {"ㄱ", Ending::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::particles::EndingOf(c.word), c.ending) << c.word;
}

TEST(Particles, APairAfterAWordBecomesTheParticleItTakes)
{
    const struct {
        const char* word;
        const char* rest;
        const char* out;  // what is appended
        size_t used;      // of rest
    } cases[] = {
        {"파일", "을(를) 열 수 없어요", "을", 8},
        {"스테이지", "을(를) 열 수 없어요", "를", 8},
        {"파일", "(으)로 옮겨요", "로", 8},  // ㄹ takes 로
        {"버튼", "(으)로 옮겨요", "으로", 8},
        {"키", "(으)로", "로", 8},
        {"3", "이(가) 없어요", "이", 8},
        {"2", "은(는)", "는", 8},
        {"돌", "과(와) 물", "과", 8},
        {"새 파일", "(이)라는 이름", "이라는", 11},
        {"세트", "'은(는)", "'는", 9},               // after its closing quote
        {"level.txt", "을(를) 열 수", "을(를)", 8},  // not known: the pair stays
        {"파일", " 을(를)", "", 0},                  // a word apart takes none
        {"파일", "이 없어요", "", 0},                // a particle already chosen
        {"파일", "", "", 0},
        {"파일", "(으", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + "|" + c.rest);
        std::string out = "<";
        EXPECT_EQ(base::particles::Fit(c.word, c.rest, out), c.used);
        EXPECT_EQ(out, std::string("<") + c.out);
    }
}

// In a table's units (here each character moved up by one, as a glyph index stands for it).
TEST(Particles, UnitsTakeTheSameParticles)
{
    auto units = [](std::string_view utf8) {
        std::wstring out;
        for (size_t i = 0; i < utf8.size();) {
            const base::utf8::Char c = base::utf8::Next(utf8.substr(i));
            out.push_back(wchar_t(c.code + 1));
            i += c.length ? c.length : 1;
        }
        return out;
    };
    std::wstring out;
    const std::wstring rest = units("'을(를) 봐요");
    EXPECT_EQ(base::particles::Fit("스테이지", rest, out, units), units("'을(를)").size());
    EXPECT_EQ(out, units("'를"));
    out.clear();
    EXPECT_EQ(base::particles::Fit("스테이지", units(" 을(를)"), out, units), 0u);
    EXPECT_TRUE(out.empty());
}

}  // namespace
