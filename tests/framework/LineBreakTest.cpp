// Lines of players' texts and faults broken where each language lets a line end: no line wider
// than its room where a break allows it, no character lost, a number kept with its counter.
#include "framework/LineBreak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using line_break::Script;

// Every character 10 pixels wide; the lines as text, the blanks around their breaks dropped.
std::vector<std::u32string> wrap(const std::u32string& text, int room, Script script)
{
    std::vector<std::u32string> lines;
    for (const line_break::Range& r : line_break::Wrap(
             text, room, [](size_t from, size_t to) { return int(to - from) * 10; }, script))
        lines.push_back(text.substr(r.from, r.to - r.from));
    return lines;
}

TEST(LineBreak, EachLanguageBreaksWhereItsLinesMayEnd)
{
    const struct {
        const char* what;
        std::u32string text;
        int room;
        Script script;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"an empty text is one empty line", U"", 100, Script::Spaced, {U""}},
        {"words at blanks", U"one two three four", 100, Script::Spaced, {U"one two", U"three four"}},
        {"a forced break, blanks after it dropped", U"a\n  b c", 100, Script::Spaced, {U"a", U"b c"}},
        {"a path after its slashes, a word past the room cut",
         U"/home/ann/levels/x.level:3:10: bad",
         100,
         Script::Spaced,
         {U"/home/ann/", U"levels/", U"x.level:3:", U"10: bad"}},
        {"French keeps a colon with its word across a no-break space",
         U"Ligne 5\u00A0: il faut",
         100,
         Script::Spaced,
         {U"Ligne 5\u00A0:", U"il faut"}},
        // Japanese: anywhere between kana and kanji, but never before a closing mark or small kana,
        // and "2 文字目" (column 2) or "12 行目" stays whole.
        {"Japanese between characters", U"ボールで壊せるブロック", 60, Script::Cjk, {U"ボールで壊せ", U"るブロック"}},
        {"Japanese never starts a line with a closing mark or a small kana",
         U"ありません。ちょっと",
         50,
         Script::Cjk,
         {U"ありませ", U"ん。ちょっ", U"と"}},
        {"a number stays with its counter",
         U"12 行目 2 文字目：壊せ",
         80,
         Script::Cjk,
         {U"12 行目", U"2 文字目：壊せ"}},
        {"a counter's word stays whole", U"壊す 2 文字目", 60, Script::Cjk, {U"壊す", U"2 文字目"}},
        {"Chinese keeps 第 with its number", U"第 12 行第 3 列", 70, Script::Cjk, {U"第 12 行", U"第 3 列"}},
        {"an opening bracket stays with what follows", U"上限です（全", 50, Script::Cjk, {U"上限です", U"（全"}},
        // Korean: between words only, a word too long for the line cut.
        {"Korean at its blanks",
         U"이 스테이지는 깰 수 없어요",
         80,
         Script::Korean,
         {U"이 스테이지는", U"깰 수 없어요"}},
        {"Korean keeps a number with its counter",
         U"5번째 줄 12 번째 글자",
         60,
         Script::Korean,
         {U"5번째 줄", U"12 번째", U"글자"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wrap(c.text, c.room, c.script), c.lines);
    }
}

TEST(LineBreak, EveryCharacterIsKeptAndEveryLineFitsWhereABreakAllows)
{
    // A long Japanese fault with numbers, Latin words and punctuation, at many widths.
    const std::u32string text =
        U"5 行目 10 文字目：氷ブロックを壊さないとクリアできず、壊せるのはファイアボールだけです。"
        U"item=fire-ball のアイテム、vortex-cannon か change-ball-box を追加するか、氷ブロックを外してください";
    for (int room = 60; room <= 400; room += 10) {
        SCOPED_TRACE(room);
        std::u32string joined;
        const std::vector<std::u32string> lines = wrap(text, room, Script::Cjk);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::u32string& l = lines[i];
            ASSERT_FALSE(l.empty());
            joined += l;
            // "change-ball-box" is the longest run no line may break.
            EXPECT_LE(int(l.size()) * 10, std::max(room, 150));
            EXPECT_FALSE(line_break::NoLineStart(l.front())) << i;
            if (i > 0) {
                EXPECT_FALSE(lines[i - 1].back() >= U'0' && lines[i - 1].back() <= U'9' && line_break::IsCjk(l.front()))
                    << "a number split from its counter";
            }
        }
        std::u32string compact;
        for (char32_t c : text)
            if (c != U' ')
                compact += c;
        std::erase(joined, U' ');
        EXPECT_EQ(joined, compact);
    }
}

}  // namespace
