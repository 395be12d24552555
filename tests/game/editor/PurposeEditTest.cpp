// The purpose line typed in the editor: the keys' rules, the characters it takes, its length in
// the file's bytes, Escape's way back, and the line through the level file and the level list.
#include "game/editor/PurposeEdit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "game/editor/LevelDoc.h"
#include "game/level/LevelSets.h"
#include "platform/Input.h"
#include "tests/support/TempDir.h"

namespace {

using editor::CPurposeEdit;
// Key constants come from the platform's key codes, stored as ints so a key list can mix them
// freely with plain character codes.
constexpr int kBack = platform::KEYCODE_BACKSPACE, kDel = platform::KEYCODE_DELETE, kHome = platform::KEYCODE_HOME;
constexpr int kEnd = platform::KEYCODE_END, kLeft = platform::KEYCODE_LEFT, kRight = platform::KEYCODE_RIGHT;
constexpr int kUp = platform::KEYCODE_UP, kEnter = platform::KEYCODE_RETURN, kEscape = platform::KEYCODE_ESCAPE;

// Widens each character of a wide string to one int key, so a typed line reaches Key one character
// per call.
std::vector<int> keys(const std::wstring& typed) { return std::vector<int>(typed.begin(), typed.end()); }

TEST(PurposeEdit, KeysEditAtTheCaret)
{
    const struct {
        const char* start;
        std::vector<int> keys;
        std::wstring text;
        // The caret counts characters, not bytes: "caf\xc3\xa9" is five bytes but four characters,
        // so after Backspace and two letters the caret stands at 5.
        size_t caret;
        const char* why;
    } cases[] = {
        {"", keys(L"Aim low"), L"Aim low", 7, "typed at the end"},
        {"", {kBack, kBack, kDel, kLeft}, L"", 0, "Backspace at the start deletes nothing"},
        {"abc", {kHome, kBack}, L"abc", 0, "Backspace before the first character"},
        {"abc", {kBack}, L"ab", 2, "Backspace deletes the character before the caret"},
        {"abc", {8, 8}, L"a", 1, "Backspace as the control code"},
        {"abc", {kLeft, kLeft, kBack}, L"bc", 0, "in the middle"},
        {"abc", {kHome, kDel, 127}, L"c", 0, "Delete takes the one after"},
        {"abc", {kDel, kRight}, L"abc", 3, "Delete and Right at the end do nothing"},
        {"ac", {kLeft, 'b', kEnd, '!'}, L"abc!", 4, "inserted before the caret"},
        {"caf\xc3\xa9", {kBack, 0xE8, 0xFF}, L"caf\u00e8\u00ff", 5, "Latin-1 letters from UTF-8 and back"},
        {"x",
         {'^', '|', '\\', '\t', 7, 0x80, 0x9F, 0x4E2D, 0x1F600, 0xFFFD, -1, 0x110000, kUp},
         L"x",
         1,
         "markup, control codes, characters not every font draws and other keys are refused"},
        {"x",
         {0x20AC, 0x0150, 0x017E, 0x2605, 0x266A},
         L"x\u20ac\u0150\u017e\u2605\u266a",
         6,
         "Latin Extended-A and the symbols every font draws are taken"},
        {"x", {' ', 0xA0, 0xA9, '~', '#'}, L"x \u00a0\u00a9~#", 6, "every printable Latin-1 character is taken"},
    };
    // A fresh editor for each case, so no text, caret or old line carries over from the case
    // before.
    for (const auto& c : cases) {
        CPurposeEdit e;
        e.Begin(c.start);
        for (int k : c.keys)
            e.Key(k);
        EXPECT_EQ(e.Chars(), c.text) << c.why;
        EXPECT_EQ(e.Caret(), c.caret) << c.why;
    }
}

// Key reports each step: kChanged for an edit, kRefused for a key it will not take, kDone on Enter
// and kCancelled on Escape.
TEST(PurposeEdit, EnterKeepsAndEscapeGivesBackTheOldText)
{
    CPurposeEdit e;
    e.Begin("Old line.");
    EXPECT_EQ(e.Key(kBack), CPurposeEdit::kChanged);
    EXPECT_EQ(e.Key('!'), CPurposeEdit::kChanged);
    // A refused key leaves the text as it was, which is why Utf8 below still reads "Old line!".
    EXPECT_EQ(e.Key(0x4E2D), CPurposeEdit::kRefused);
    EXPECT_EQ(e.Key(kEnter), CPurposeEdit::kDone);
    EXPECT_EQ(e.Utf8(), "Old line!");

    e.Begin("Caf\xc3\xa9 line");
    for (int k : {kBack, kBack, int('x'), kHome, kDel})
        e.Key(k);
    EXPECT_EQ(e.Key(kEscape), CPurposeEdit::kCancelled);
    EXPECT_EQ(e.Utf8(), "Caf\xc3\xa9 line");
    EXPECT_EQ(e.Chars(), L"Caf\u00e9 line");
    // Nine is the character count of "Café line": Begin puts the caret at the end, and Escape
    // brings it back there rather than to where Home left it.
    EXPECT_EQ(e.Caret(), 9u);
}

// The limit counts the UTF-8 bytes the file will hold, so a two-byte letter can be refused where a
// one-byte letter still fits.
TEST(PurposeEdit, TheLineKeepsWithinItsBytesOfUtf8)
{
    CPurposeEdit e;
    e.Begin(std::string(editor::kMaxPurpose - 3, 'a'));
    EXPECT_EQ(e.Key(0xE9), CPurposeEdit::kChanged);  // two bytes: 199
    EXPECT_EQ(e.Key(0xE9), CPurposeEdit::kRefused);  // would be 201
    EXPECT_EQ(e.Key('b'), CPurposeEdit::kChanged);   // 200
    EXPECT_EQ(e.Key('c'), CPurposeEdit::kRefused);
    EXPECT_EQ(e.Utf8().size(), editor::kMaxPurpose);
    e.Key(kBack);
    e.Key(kBack);
    EXPECT_EQ(e.Key('c'), CPurposeEdit::kChanged) << "room again once deleted";

    // What the font cannot draw is refused as well.
    e.Begin("");
    // A Drawable given to Key is asked about each character; any character it rejects is refused
    // even where the default rules would take it.
    const CPurposeEdit::Drawable asciiOnly = [](wchar_t c) { return c < 128; };
    EXPECT_EQ(e.Key('a', asciiOnly), CPurposeEdit::kChanged);
    EXPECT_EQ(e.Key(0xE9, asciiOnly), CPurposeEdit::kRefused);
    EXPECT_EQ(e.Utf8(), "a");
}

// Each byte that cannot start or continue a valid UTF-8 character becomes one '?', so the two-byte
// overlong form reads as two question marks.
TEST(PurposeEdit, BrokenBytesReadAsQuestionMarksAndCharactersRoundTrip)
{
    const struct {
        std::string bytes;
        std::wstring chars;
    } cases[] = {
        {"plain", L"plain"},
        {"\xc3\xa9t\xc3\xa9", L"\u00e9t\u00e9"},
        {"\xe2\x82\xac 5", L"\u20ac 5"},  // kept from a file, though not typed
        {"\xe9t\xe9", L"?t?"},            // Latin-1 bytes, no UTF-8
        {"\xc3", L"?"},                   // cut short
        {"\xc0\xaf", L"??"},              // overlong
        {"\xed\xa0\x80", L"???"},         // a surrogate
        {"\xf4\x90\x80\x80", L"????"},    // past the last code point
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editor::PurposeChars(c.bytes), c.chars) << c.bytes;
        // The round trip is checked only where no '?' appears, because the bytes a '?' replaced
        // cannot be rebuilt from it.
        if (c.chars.find(L'?') == std::wstring::npos) {
            EXPECT_EQ(editor::PurposeUtf8(c.chars), c.bytes);
        }
    }
}

TEST(PurposeEdit, ATypedLineIsOneUndoStepAndReadsBackFromTheFileAndAsTheTitle)
{
    CPurposeEdit e;
    editor::CLevelDoc d;
    d.Place(3, 3, 5);
    e.Begin(d.Settings().purpose);
    // Forty Backspaces are more than the 27 characters of the default purpose; the extra ones fall
    // at the start and delete nothing.
    for (int i = 0; i < 40; ++i)
        e.Key(kBack);
    for (int k : keys(L"  # \u00c9t\u00e9 \u00e0 Gen\u00e8ve: slow balls"))
        e.Key(k);
    ASSERT_EQ(e.Key(kEnter), CPurposeEdit::kDone);
    editor::SSettings s = d.Settings();
    s.purpose = e.Utf8();
    const int depth = d.UndoDepth();
    ASSERT_TRUE(d.SetSettings(s));
    EXPECT_EQ(d.UndoDepth(), depth + 1);
    // Blanks and '#' before the text are the comment's, not the line's: they would not read back.
    EXPECT_EQ(d.Settings().purpose, "\xc3\x89t\xc3\xa9 \xc3\xa0 Gen\xc3\xa8ve: slow balls");

    editor::CLevelDoc back;
    leveltext::Error error;
    // Reading back the written text proves the typed line survives the level file's own syntax,
    // accented letters included.
    ASSERT_TRUE(back.Read(d.Write(), "typed.level", error)) << error.Text();
    EXPECT_TRUE(back.SameLevel(d));
    EXPECT_EQ(back.Settings().purpose, d.Settings().purpose);

    test::TempDir dir;
    std::ofstream(dir.path() / "typed.level") << d.Write();
    // The level list takes its title from the purpose, and here the title stops before ": slow
    // balls".
    const levelsets::Set set = levelsets::ReadSet(dir.path().string());
    ASSERT_EQ(set.levels.size(), 1u);
    EXPECT_TRUE(set.levels[0].ok) << set.levels[0].error;
    EXPECT_EQ(set.levels[0].title, "\xc3\x89t\xc3\xa9 \xc3\xa0 Gen\xc3\xa8ve") << "the first sentence";

    // A single Undo brings back the default line, so the whole typed line was one step.
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.Settings().purpose, "A level made in the editor.");
}

// An over-long purpose loses the whole last character: kMaxPurpose-1 bytes of 'a' plus a two-byte
// é is one byte over, so the é goes entirely rather than leaving half of it.
TEST(PurposeEdit, TheDocumentCutsALongLineBetweenCharacters)
{
    editor::CLevelDoc d;
    editor::SSettings s = d.Settings();
    s.purpose = std::string(editor::kMaxPurpose - 1, 'a') + "\xc3\xa9";
    d.SetSettings(s);
    EXPECT_EQ(d.Settings().purpose, std::string(editor::kMaxPurpose - 1, 'a'));
    // The euro sign takes three bytes, so kMaxPurpose-2 bytes of 'a' plus it is again one byte
    // over, and all three of its bytes are dropped.
    s.purpose = std::string(editor::kMaxPurpose - 2, 'a') + "\xe2\x82\xac";
    d.SetSettings(s);
    EXPECT_EQ(d.Settings().purpose, std::string(editor::kMaxPurpose - 2, 'a'));
}

}  // namespace
