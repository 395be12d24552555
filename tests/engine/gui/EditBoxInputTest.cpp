// The edit box's input through postEventFromUser: the key map with its selection rules, typing,
// the clipboard as UTF-8, mouse selection, Enter, and the spin box's Enter rule.

#include "tests/engine/gui/BoxFont.h"
#include "tests/engine/gui/WidgetTestSupport.h"

#include "engine/CMemoryOSOperator.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/gui/IGUISpinBox.h"

namespace test::gui {
namespace {

class EditInput : public WidgetTest {
protected:
    EditInput()
    {
        // The memory OS operator acts as the clipboard, and the box font's fixed 8 x 14 cells map
        // x offsets straight to character indices.
        env->setOSOperator(clipboard);
        env->getSkin()->setFont(font);
    }
    ~EditInput() override
    {
        // Both were created with new in the member initialisers and are dropped here.
        clipboard->drop();
        font->drop();
    }
    // A box at (10, 10, 410, 40) holding the focus; letters are 8 px wide.
    CGUIEditBox* box(const wchar_t* text)
    {
        auto* b = static_cast<CGUIEditBox*>(env->addEditBox(text, {10, 10, 410, 40}, false));
        b->setName("edit");
        // Key and typed events go to the focused element, so each box takes the focus when it is
        // made.
        env->setFocus(b);
        return b;
    }
    bool key(EKEY_CODE code, bool shift = false, bool control = false, wchar_t c = 0)
    {
        // The last argument true makes this a press. c sets the character the press carries, which
        // is 0 by default.
        SEvent e = test::gui::key(code, shift, control, true);
        e.KeyInput.Char = c;
        return env->postEventFromUser(e);
    }
    void type(const wchar_t* text)
    {
        // One typed event is sent for each character, up to the terminating zero.
        for (const wchar_t* p = text; *p; ++p)
            env->postEventFromUser(typed(*p));
    }
    CMemoryOSOperator* clipboard = new CMemoryOSOperator();
    BoxFont* font = new BoxFont(8, 14);
};

TEST_F(EditInput, KeyMapMovesEditsAndSelects)
{
    // Each row presses one key on a new box and checks whether the press was absorbed, along with
    // the text, cursor and selection. For example, Back over 2..5 removes "llo" and leaves the
    // cursor at 2. Keys the box does not take, such as Tab, return false and change nothing.
    const struct {
        const char* why;
        int cursor, selStart, selEnd;
        EKEY_CODE key;
        bool shift, control, absorbed;
        const wchar_t* text;
        int wantCursor, wantStart, wantEnd;
    } kCases[] = {
        {"Home", 5, 0, 0, KEY_HOME, false, false, true, L"hello world", 0, 0, 0},
        {"End", 5, 0, 0, KEY_END, false, false, true, L"hello world", 11, 0, 0},
        {"Shift+Right from 2", 2, 0, 0, KEY_RIGHT, true, false, true, L"hello world", 3, 2, 3},
        {"Shift+Right keeps the anchor", 3, 2, 3, KEY_RIGHT, true, false, true, L"hello world", 4, 2, 4},
        {"Shift+Left at 0 only blinks", 0, 0, 0, KEY_LEFT, true, false, true, L"hello world", 0, 0, 0},
        {"Shift+Right at the end", 11, 0, 0, KEY_RIGHT, true, false, true, L"hello world", 11, 0, 0},
        {"Left clears the selection", 4, 2, 4, KEY_LEFT, false, false, true, L"hello world", 3, 0, 0},
        {"Control+Shift+Home", 5, 0, 0, KEY_HOME, true, true, true, L"hello world", 0, 0, 5},
        {"Control+Shift+End", 5, 0, 0, KEY_END, true, true, true, L"hello world", 11, 5, 11},
        {"Control+A", 5, 0, 0, KEY_KEY_A, false, true, true, L"hello world", 5, 0, 11},
        {"Back at 0", 0, 0, 0, KEY_BACK, false, false, true, L"hello world", 0, 0, 0},
        {"Delete at the end", 11, 0, 0, KEY_DELETE, false, false, true, L"hello world", 11, 0, 0},
        {"Back at 3", 3, 0, 0, KEY_BACK, false, false, true, L"helo world", 2, 0, 0},
        {"Delete at 3", 3, 0, 0, KEY_DELETE, false, false, true, L"helo world", 3, 0, 0},
        {"Back over 2..5", 5, 2, 5, KEY_BACK, false, false, true, L"he world", 2, 0, 0},
        {"Delete over 5..2", 2, 5, 2, KEY_DELETE, false, false, true, L"he world", 2, 0, 0},
        {"Control+Left", 5, 0, 0, KEY_LEFT, false, true, false, L"hello world", 5, 0, 0},
        {"Control+Back", 5, 0, 0, KEY_BACK, false, true, false, L"hello world", 5, 0, 0},
        {"Up on one line", 5, 0, 0, KEY_UP, false, false, false, L"hello world", 5, 0, 0},
        {"Down on one line", 5, 0, 0, KEY_DOWN, false, false, false, L"hello world", 5, 0, 0},
        {"Tab", 5, 0, 0, KEY_TAB, false, false, false, L"hello world", 5, 0, 0},
        {"Escape", 5, 0, 0, KEY_ESCAPE, false, false, false, L"hello world", 5, 0, 0},
        {"F1", 5, 0, 0, KEY_F1, false, false, false, L"hello world", 5, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        CGUIEditBox* b = box(L"hello world");
        b->setCursorIndex(c.cursor);
        b->setSelection(c.selStart, c.selEnd);
        EXPECT_EQ(key(c.key, c.shift, c.control), c.absorbed);
        EXPECT_STREQ(b->getText(), c.text);
        EXPECT_EQ(b->getCursorIndex(), c.wantCursor);
        EXPECT_EQ(b->getSelectionStart(), c.wantStart);
        EXPECT_EQ(b->getSelectionEnd(), c.wantEnd);
        // Removing the box keeps one row's state out of the next.
        b->remove();
    }
}

TEST_F(EditInput, ShiftRightTwiceAndReleasesPassOn)
{
    CGUIEditBox* b = box(L"hello");
    b->setCursorIndex(2);
    // The first Shift+Right sets the anchor at 2 and selects 2..3; the second extends the
    // selection to 4.
    key(KEY_RIGHT, true);
    key(KEY_RIGHT, true);
    EXPECT_EQ(b->getSelectionStart(), 2);
    EXPECT_EQ(b->getSelectionEnd(), 4);
    EXPECT_EQ(b->getCursorIndex(), 4);
    // The release is not absorbed and leaves the cursor alone.
    EXPECT_FALSE(env->postEventFromUser(test::gui::key(KEY_RIGHT, false, false, false)));  // a release
    EXPECT_EQ(b->getCursorIndex(), 4);
}

TEST_F(EditInput, TypingRespectsMaxCharsAndReplacesTheSelection)
{
    CGUIEditBox* b = box(L"abc");
    b->setMax(3);
    b->setCursorIndex(3);
    // Three characters already fill a maximum of 3, so the typed character is refused.
    type(L"d");
    EXPECT_STREQ(b->getText(), L"abc");
    b->setSelection(0, 2);
    type(L"x");  // the limit counts the text before the selection goes
    EXPECT_STREQ(b->getText(), L"abc");
    // A maximum of 0 removes the limit.
    b->setMax(0);
    b->setSelection(2, 0);
    type(L"x");
    // The reversed selection 2..0 is replaced. "ab" goes, 'x' goes in at 0, the cursor lands at 1
    // and the selection collapses.
    EXPECT_STREQ(b->getText(), L"xc");
    EXPECT_EQ(b->getCursorIndex(), 1);
    EXPECT_EQ(b->getSelectionStart(), b->getSelectionEnd());
}

TEST_F(EditInput, EnterSendsTheEventOrBreaksTheLine)
{
    CGUIEditBox* one = box(L"ab");
    one->setCursorIndex(1);
    EXPECT_TRUE(key(KEY_RETURN));
    EXPECT_STREQ(one->getText(), L"ab");
    // A single-line box keeps its text on Enter and sends EDIT_BOX_ENTER.
    EXPECT_EQ(user.take(), (Log{"edit EDIT_BOX_ENTER"}));

    CGUIEditBox* many = box(L"ab");
    many->setMultiLine(true);
    many->setCursorIndex(1);
    EXPECT_TRUE(key(KEY_RETURN));
    // A multi-line box inserts a newline at the cursor, puts the cursor after it and sends no
    // event.
    EXPECT_STREQ(many->getText(), L"a\nb");
    EXPECT_EQ(many->getCursorIndex(), 2);
    EXPECT_EQ(user.take(), Log{});
}

TEST_F(EditInput, UpDownAndEndCountCrLfOnce)
{
    // The character indices are a0 b1 c2 d3, CR 4, LF 5, x6 y7, CR 8, LF 9, and "longer" from 10.
    CGUIEditBox* b = box(L"abcd\r\nxy\r\nlonger");
    b->setMultiLine(true);
    ASSERT_EQ(b->getLines().size(), 3u);
    b->setCursorIndex(1);
    EXPECT_TRUE(key(KEY_END));
    EXPECT_EQ(b->getCursorIndex(), 4);  // before the CR
    b->setCursorIndex(4);
    EXPECT_TRUE(key(KEY_DOWN, true));
    // Down keeps column 4, but "xy" has only two characters, so the cursor stops at 6 + 2 = 8.
    // Shift makes the selection run from 4 to 8.
    EXPECT_EQ(b->getCursorIndex(), 8);  // "xy" and its break are shorter: before the break
    EXPECT_EQ(b->getSelectionStart(), 4);
    EXPECT_EQ(b->getSelectionEnd(), 8);
    EXPECT_TRUE(key(KEY_DOWN));
    // Plain Down from column 2 of "xy" lands at 10 + 2 = 12 and clears the selection.
    EXPECT_EQ(b->getCursorIndex(), 12);  // column 2 of "longer"
    EXPECT_EQ(b->getSelectionStart(), b->getSelectionEnd());
    EXPECT_TRUE(key(KEY_UP));
    EXPECT_EQ(b->getCursorIndex(), 8);
    EXPECT_TRUE(key(KEY_HOME));
    // Home goes to the start of "xy", just past the LF.
    EXPECT_EQ(b->getCursorIndex(), 6);

    // With word wrap and one line Up is not taken.
    CGUIEditBox* wrapped = box(L"short");
    wrapped->setWordWrap(true);
    EXPECT_FALSE(key(KEY_UP));
}

TEST_F(EditInput, ClipboardCarriesUtf8BothWays)
{
    CGUIEditBox* b = box(L"");
    // These are five Greek letters, each outside ASCII.
    type(L"\u03a9\u03bc\u03ad\u03b3\u03b1");
    EXPECT_STREQ(b->getText(), L"\u03a9\u03bc\u03ad\u03b3\u03b1");

    // Selected with the mouse from the start to after the last letter (8 px each).
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 10, 20));
    env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 40, 20));
    EXPECT_TRUE(b->isMouseSelecting());
    // The press at the box's left edge gives index 0. The release 50 px in lies past 5 x 8 = 40,
    // so the selection runs to the end at 5.
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 60, 20));
    EXPECT_EQ(b->getSelectionStart(), 0);
    EXPECT_EQ(b->getSelectionEnd(), 5);
    EXPECT_FALSE(b->isMouseSelecting());

    EXPECT_TRUE(key(KEY_KEY_X, false, true));
    EXPECT_STREQ(b->getText(), L"");
    // Cutting empties the box, and the clipboard holds two UTF-8 bytes for each letter.
    EXPECT_STREQ(clipboard->getTextFromClipboard(), "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1");
    EXPECT_TRUE(key(KEY_KEY_V, false, true));
    EXPECT_STREQ(b->getText(), L"\u03a9\u03bc\u03ad\u03b3\u03b1");
    // Pasting decodes the bytes back to the five letters and puts the cursor at the end.
    EXPECT_EQ(b->getCursorIndex(), 5);

    // Bytes that are not UTF-8 are widened one by one, as they always were, and copy back.
    clipboard->copyToClipboard("caf\xe9!");
    b->setText(L"");
    EXPECT_TRUE(key(KEY_KEY_V, false, true));
    const std::wstring latin = b->getText();
    ASSERT_EQ(latin.size(), 5u);
    // 0xE9 is widened through a signed char, so the wide character holds the sign-extended value
    // rather than U+00E9.
    EXPECT_EQ(latin[3], wchar_t(static_cast<signed char>('\xe9')));
    key(KEY_KEY_A, false, true);
    // Select-all and copy write the original single byte back.
    key(KEY_KEY_C, false, true);
    EXPECT_STREQ(clipboard->getTextFromClipboard(), "caf\xe9!");
}

TEST_F(EditInput, PasswordCopiesNothingAndLongPastesAreRefused)
{
    CGUIEditBox* secret = box(L"secret");
    secret->setPasswordBox(true);
    clipboard->copyToClipboard("before");
    secret->setSelection(0, 6);
    key(KEY_KEY_C, false, true);
    key(KEY_KEY_X, false, true);
    // In a password box, copy and cut leave both the clipboard and the text unchanged.
    EXPECT_STREQ(clipboard->getTextFromClipboard(), "before");
    EXPECT_STREQ(secret->getText(), L"secret");

    CGUIEditBox* b = box(L"abc");
    b->setMax(8);
    b->setCursorIndex(3);
    b->setSelection(1, 2);
    clipboard->copyToClipboard("123456789");
    EXPECT_TRUE(key(KEY_KEY_V, false, true));
    // Three characters, less the one selected, plus nine pasted makes 11, more than the maximum of
    // 8. The paste is refused, but the selection is still cleared.
    EXPECT_STREQ(b->getText(), L"abc");
    EXPECT_EQ(b->getSelectionStart(), b->getSelectionEnd());
    clipboard->copyToClipboard("12345");
    b->setSelection(1, 2);
    key(KEY_KEY_V, false, true);
    // 3 - 1 + 5 = 7 fits, so "b" is replaced and the cursor ends at 1 + 5 = 6.
    EXPECT_STREQ(b->getText(), L"a12345c");
    EXPECT_EQ(b->getCursorIndex(), 6);
}

TEST_F(EditInput, SpinBoxClampsAnEnteredValueOnce)
{
    IGUISpinBox* spin = env->addSpinBox(L"0", {10, 100, 200, 130});
    spin->setName("spin");
    spin->setRange(0.f, 10.f);
    env->setFocus(spin->getEditBox());
    // Select-all lets the typed "50" replace the "0".
    key(KEY_KEY_A, false, true);
    type(L"50");
    EXPECT_STREQ(spin->getEditBox()->getText(), L"50");
    key(KEY_RETURN);
    // Enter clamps 50 to the top of the range, 10, and reports one SPIN_BOX_CHANGED.
    EXPECT_FLOAT_EQ(spin->getValue(), 10.f);
    EXPECT_EQ(user.take(), (Log{"spin SPIN_BOX_CHANGED"}));
}

}  // namespace
}  // namespace test::gui
