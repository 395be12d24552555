// Widgets driven as a user drives them: events through postEventFromUser, the engine clock set
// by hand, and what reaches the user receiver.

#include "tests/engine/gui/WidgetTestSupport.h"

#include "engine/core/wcsicmp.h"
#include "engine/gui/CGUIButton.h"
#include "engine/gui/CGUICheckBox.h"
#include "engine/gui/CGUIComboBox.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/gui/CGUIInOutFader.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/gui/CGUIScrollBar.h"
#include "engine/gui/CGUISpinBox.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUICheckBox.h"

namespace test::gui {
namespace {

// The microsecond count handed to the timer by realClock; RealClock::set is the only writer.
std::uint64_t g_realMicroseconds = 0;
std::uint64_t realClock() { return g_realMicroseconds; }

// Real time for the tray repeat, moved by hand.
struct RealClock {
    // Installs realClock as the timer source for the object's lifetime; the destructor clears it
    // by passing null.
    RealClock() { os::Timer::setTimeSource(realClock); }
    ~RealClock() { os::Timer::setTimeSource(nullptr); }
    // Stores milliseconds as microseconds.
    void set(unsigned ms) { g_realMicroseconds = std::uint64_t(ms) * 1000; }
};

using Widgets = WidgetTest;

TEST_F(Widgets, ButtonClicksOnlyWhenReleasedInside)
{
    IGUIButton* b = env->addButton({10, 10, 110, 40}, nullptr, 1, L"OK");
    b->setName("b");
    // The press alone marks the button pressed and gives it the focus; the click is reported only
    // on release.
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 50, 20));
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(env->getFocus(), b);
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 50, 20));
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(user.take(), (Log{"b BUTTON_CLICKED"}));

    // Released outside: the press is cancelled silently.
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 50, 20));
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 300, 300));
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(user.take(), Log{});

    // Space clicks; Escape cancels a held Space; Return works as Space.
    press(KEY_SPACE);
    EXPECT_EQ(user.take(), (Log{"b BUTTON_CLICKED"}));
    env->postEventFromUser(key(KEY_SPACE));
    env->postEventFromUser(key(KEY_ESCAPE));
    EXPECT_FALSE(b->isPressed());
    // The Space release after Escape sends nothing, so the cancelled press stays cancelled.
    env->postEventFromUser(key(KEY_SPACE, false, false, false));
    EXPECT_EQ(user.take(), Log{});
    press(KEY_RETURN);
    EXPECT_EQ(user.take(), (Log{"b BUTTON_CLICKED"}));

    // A disabled button hands everything on.
    b->setEnabled(false);
    click(50, 20);
    press(KEY_SPACE);
    EXPECT_EQ(user.take(), Log{});
}

TEST_F(Widgets, PushButtonFlipsOnEachReleaseInside)
{
    IGUIButton* b = env->addButton({10, 10, 110, 40});
    b->setName("push");
    b->setIsPushButton(true);
    const struct {
        int x, y;
        bool pressed;
        Log events;
    } steps[] = {{50, 20, true, {"push BUTTON_CLICKED"}},
                 {50, 20, false, {"push BUTTON_CLICKED"}},
                 {50, 20, true, {"push BUTTON_CLICKED"}}};
    // Each completed click inside flips the pressed state and reports a click, so three clicks end
    // pressed.
    for (const auto& s : steps) {
        env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, s.x, s.y));
        env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, s.x, s.y));
        EXPECT_EQ(b->isPressed(), s.pressed);
        EXPECT_EQ(user.take(), s.events);
    }
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 50, 20));
    // A press released outside leaves the state as it was and sends nothing.
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 300, 300));
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(user.take(), Log{});
}

TEST_F(Widgets, ButtonSpritesNeedABank)
{
    auto* b = static_cast<CGUIButton*>(env->addButton({0, 0, 50, 50}));
    b->setSprite(EGBS_BUTTON_UP, 3);  // no bank yet: no sprite
    EXPECT_EQ(b->getSprite(EGBS_BUTTON_UP).index, -1);
    b->setSpriteBank(env->getSkin()->getSpriteBank());
    b->setSprite(EGBS_BUTTON_DOWN, 3, video::SColor(1, 2, 3, 4), true);
    // With a bank, the sprite index and loop flag are stored for that state.
    EXPECT_EQ(b->getSprite(EGBS_BUTTON_DOWN).index, 3);
    EXPECT_TRUE(b->getSprite(EGBS_BUTTON_DOWN).loop);
    b->setSprite(EGUI_BUTTON_STATE(9), 3);  // outside the states: ignored
    b->setSprite(EGUI_BUTTON_STATE(-1), 3);
    // Pressing again does not restart the sprite's clock.
    setTime(100);
    b->setPressed(true);
    setTime(200);
    // Setting pressed while the button is already pressed keeps the click time of the first press,
    // 100.
    b->setPressed(true);
    EXPECT_EQ(b->getClickTime(), 100u);
}

TEST_F(Widgets, CheckBoxFlipsOnACompletedClickOnly)
{
    IGUICheckBox* c = env->addCheckBox(false, {10, 10, 110, 40}, nullptr, 2, L"Sound");
    c->setName("c");
    click(20, 20);
    EXPECT_TRUE(c->isChecked());
    EXPECT_EQ(env->getFocus(), nullptr);  // the release gives the focus up
    EXPECT_EQ(user.take(), (Log{"c CHECK_BOX_CHANGED"}));
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 20, 20));
    // A press released outside does not flip the box.
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 300, 20));
    EXPECT_TRUE(c->isChecked());
    EXPECT_EQ(user.take(), Log{});

    env->setFocus(c);
    env->postEventFromUser(key(KEY_SPACE));
    env->postEventFromUser(key(KEY_ESCAPE));
    // Space down, Escape, then Space up: the cancelled press does not flip the box.
    env->postEventFromUser(key(KEY_SPACE, false, false, false));
    EXPECT_TRUE(c->isChecked());
    // Return flips it and reports once.
    press(KEY_RETURN);
    EXPECT_FALSE(c->isChecked());
    EXPECT_EQ(user.take(), (Log{"c CHECK_BOX_CHANGED"}));

    // Without a parent to tell, the box does not flip.
    CGUICheckBox orphan(false, env, nullptr, -1, {0, 0, 10, 10});
    // Events go straight to onEvent, since the box is built on the stack outside the tree.
    orphan.onEvent(key(KEY_SPACE));
    orphan.onEvent(key(KEY_SPACE, false, false, false));
    EXPECT_FALSE(orphan.isChecked());
    // The 16-px box is centred in the 10-px height, which puts its top at (10 - 16) / 2 = -3.
    EXPECT_EQ(orphan.boxRect(16).UpperLeftCorner.Y, 0 + (10 - 16) / 2);
}

TEST_F(Widgets, ScrollBarThumbKeysAndWheel)
{
    auto* bar = static_cast<CGUIScrollBar*>(env->addScrollBar(false, {0, 0, 20, 100}));
    bar->setName("bar");
    // A new bar defaults to a maximum of 100, a small step of 10 and a large step of 50.
    EXPECT_EQ(bar->getMax(), 100);
    EXPECT_EQ(bar->getSmallStep(), 10);
    EXPECT_EQ(bar->getLargeStep(), 50);
    bar->setPos(50);
    // At position 50 of 100 the thumb is 20 high and its drawn position is 30.
    EXPECT_EQ(bar->getDrawHeight(), 20);
    EXPECT_EQ(bar->getDrawPos(), 30);
    // The bar is drawn first, so the slider rectangle reflects position 50: y 40..60.
    bar->draw();
    EXPECT_EQ(bar->getSliderRect(), core::rect<int>(0, 40, 20, 60));

    env->setFocus(bar);
    // A wheel turn of 1 moves one small step back, 50 to 40; -2 moves two steps forward to 60; 0.5
    // moves nothing.
    const struct {
        float wheel;
        int pos;
    } turns[] = {{1.0f, 40}, {-2.0f, 60}, {0.5f, 60}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.wheel);
        env->postEventFromUser(wheel(5, 50, t.wheel));
        EXPECT_EQ(bar->getPos(), t.pos);
        EXPECT_EQ(user.take(), (Log{"bar SCROLL_BAR_CHANGED"}));  // sent even when nothing moved
    }
    // Each key starts from its own position: Page Down at the maximum stays put and is silent,
    // Home and End go to 0 and 100, Left and Up step back 10, and Down from 95 stops at 100.
    const struct {
        EKEY_CODE key;
        int from, to;
        size_t events;
    } keys[] = {{KEY_NEXT, 100, 100, 0}, {KEY_HOME, 10, 0, 1}, {KEY_LEFT, 30, 20, 1},
                {KEY_UP, 30, 20, 1},     {KEY_END, 0, 100, 1}, {KEY_DOWN, 95, 100, 1}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        bar->setPos(k.from);
        env->postEventFromUser(key(k.key));
        EXPECT_EQ(bar->getPos(), k.to);
        EXPECT_EQ(user.take().size(), k.events);
    }
    // A click on the up button at 0 still reports.
    bar->setPos(0);
    // y 5 is on the up button at the top of the bar.
    click(10, 5);
    EXPECT_EQ(bar->getPos(), 0);
    EXPECT_EQ(user.take(), (Log{"bar SCROLL_BAR_CHANGED"}));

    bar->setMax(0);
    // With a maximum of 0 the up button is disabled and the position is clamped to 0.
    EXPECT_FALSE(bar->getUpButton()->isEnabled());
    EXPECT_EQ(bar->getPos(), 0);
    bar->setMax(5);
    // A positive maximum enables the buttons again.
    EXPECT_TRUE(bar->getDownButton()->isEnabled());
}

TEST_F(Widgets, ScrollBarTrayStepsOncePerDrawAfter200Ms)
{
    RealClock clock;
    // Real time starts at 1000 ms, before the press.
    clock.set(1000);
    auto* bar = static_cast<CGUIScrollBar*>(env->addScrollBar(false, {0, 0, 20, 220}));
    bar->setName("bar");
    // With a large step of 30, the tray walk from 0 to 100 takes four steps.
    bar->setLargeStep(30);
    bar->draw();
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 10, 190));  // the tray, heading for 100
    EXPECT_EQ(bar->getPos(), 0);
    // The first draw after the press steps 30; a draw 150 ms later does not; draws 250 ms apart
    // each step again; the fourth step is clamped from 120 to 100, and once the bar is at the
    // target nothing more is sent.
    const struct {
        unsigned realMs;
        int pos;
        size_t events;
    } draws[] = {{1150, 30, 1}, {1300, 30, 0}, {1400, 60, 1}, {1650, 90, 1}, {1900, 100, 1}, {2200, 100, 0}};
    for (const auto& d : draws) {
        SCOPED_TRACE(d.realMs);
        clock.set(d.realMs);
        bar->draw();
        EXPECT_EQ(bar->getPos(), d.pos);
        EXPECT_EQ(user.take().size(), d.events);
    }
    // Dragging the thumb past the end keeps the maximum.
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 10, 190));
    const core::position2d<int> thumb = bar->getSliderRect().getCenter();
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, thumb.X, thumb.Y));
    env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, thumb.X, 2000));
    // The drag is clamped to the maximum however far it goes, and to 0 in the other direction.
    EXPECT_EQ(bar->getPos(), 100);
    env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, thumb.X, -2000));
    EXPECT_EQ(bar->getPos(), 0);
}

class ListBoxes : public WidgetTest {
protected:
    // Builds a named list box under the root with the given items, 200 x 100 unless a rectangle is
    // given.
    CGUIListBox* list(std::initializer_list<const wchar_t*> items, core::rect<int> r = {0, 0, 200, 100})
    {
        auto* l = static_cast<CGUIListBox*>(env->addListBox(r));
        l->setName("list");
        for (const wchar_t* item : items)
            l->addItem(item);
        return l;
    }
    int rowY(CGUIListBox* l, int row) const
    {
        // Returns a y two pixels into the given row, measured from the list's absolute top.
        return l->getAbsoluteRect().UpperLeftCorner.Y + l->getItemHeight() * row + 2;
    }
};

TEST_F(ListBoxes, SecondClickWithin500MsSelectsAgain)
{
    CGUIListBox* l = list({L"one", L"two", L"three"});
    // Rows must be taller than the 2-px offset that rowY uses.
    ASSERT_GT(l->getItemHeight(), 4);
    // At 1400, 400 ms after the first click on row 1, a second click on it is selected again; at
    // 2000, 600 ms later, the same row reports a change once more; at 2100 another row is a
    // change.
    const struct {
        unsigned ms;
        int row;
        const char* event;
    } clicks[] = {{1000, 1, "list LIST_BOX_CHANGED"},
                  {1400, 1, "list LIST_BOX_SELECTED_AGAIN"},
                  {2000, 1, "list LIST_BOX_CHANGED"},
                  {2100, 2, "list LIST_BOX_CHANGED"}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.ms);
        setTime(c.ms);
        click(50, rowY(l, c.row));
        EXPECT_EQ(l->getSelected(), c.row);
        EXPECT_EQ(user.take(), (Log{c.event}));
    }
    // Keys: Down on the last item sends nothing; End from item 1 of a longer list sends once.
    env->postEventFromUser(key(KEY_DOWN));
    EXPECT_EQ(user.take(), Log{});
    l->addItem(L"four");
    l->addItem(L"five");
    l->setSelected(1);
    // End from row 1 of five goes to row 4 with one event.
    env->postEventFromUser(key(KEY_END));
    EXPECT_EQ(l->getSelected(), 4);
    EXPECT_EQ(user.take(), (Log{"list LIST_BOX_CHANGED"}));
    // Removing above the selection keeps the item; removing it clears the selection.
    l->removeItem(0);
    // Item "five" moves from index 4 to 3 and stays selected.
    EXPECT_EQ(l->getSelected(), 3);
    l->removeItem(3);
    EXPECT_EQ(l->getSelected(), -1);
}

TEST_F(ListBoxes, TypeAheadFindsByFirstLetters)
{
    CGUIListBox* l = list({L"apple", L"banana", L"berry", L"cherry"});
    env->setFocus(l);
    // From banana, each further 'b' within 100 ms moves to the next item starting with b and wraps
    // back from berry; at 6000 'B' still finds the next b; at 7100 'e' extends "b" to "be"; 'z'
    // matches nothing and leaves berry selected.
    const struct {
        unsigned ms;
        wchar_t c;
        int selected;
    } keys[] = {{5000, L'b', 1}, {5100, L'b', 2}, {5200, L'b', 1},  // the repeated letter moves on, then wraps
                {6000, L'B', 2}, {7000, L'b', 1}, {7100, L'e', 2},  // case-blind; "be" finds berry
                {9000, L'z', 2}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.ms);
        setTime(k.ms);
        env->postEventFromUser(typed(k.c));
        EXPECT_EQ(l->getSelected(), k.selected);
    }
    // Six changes: every key but 'z' moved the selection.
    EXPECT_EQ(user.take().size(), 6u);
    // Accented letters compare equal across upper and lower case.
    EXPECT_EQ(core::wcsicmp(L"\u00C9t\u00E9", L"\u00E9T\u00C9"), 0);
    EXPECT_NE(core::wcsicmp(L"a", L"\u00A2"), 0);  // codes 65 apart are different letters
}

TEST_F(ListBoxes, ScrollFollowsTheSelection)
{
    const int h = env->getBuiltInFont()->getDimension(L"A").Height + 4;
    // Ten rows in a box four rows high need the scroll bar.
    CGUIListBox* l = list({L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"}, {0, 0, 200, 4 * h});
    EXPECT_TRUE(l->getScrollBar()->isVisible());
    l->setSelected(9);
    // Row 9 ends at 10h, and showing it at the bottom of a 4h view takes a scroll of 6h.
    EXPECT_EQ(l->getScrollBar()->getPos(), 6 * h);
    // Without a font the rows have no height; Page keys then step one row.
    env->getSkin()->setFont(nullptr, EGDF_DEFAULT);
    l->draw();
    EXPECT_EQ(l->getItemHeight(), 0);
    env->setFocus(l);
    l->setSelected(3);
    env->postEventFromUser(key(KEY_NEXT));
    EXPECT_EQ(l->getSelected(), 4);
    env->postEventFromUser(key(KEY_PRIOR));
    EXPECT_EQ(l->getSelected(), 3);
    l->setItemOverrideColor(2, video::SColor(1, 2, 3, 4));
    // Clearing only the icon colour leaves the text override set on item 2.
    l->clearItemOverrideColor(2, EGUI_LBC_ICON);
    EXPECT_TRUE(l->hasItemOverrideColor(2, EGUI_LBC_TEXT));
    EXPECT_FALSE(l->hasItemOverrideColor(2, EGUI_LBC_ICON));
    // An index past the last item reports no override.
    EXPECT_FALSE(l->hasItemOverrideColor(20, EGUI_LBC_TEXT));
}

TEST_F(Widgets, ComboBoxOpensAListAndPicks)
{
    auto* combo = static_cast<CGUIComboBox*>(env->addComboBox({10, 10, 210, 40}));
    combo->setName("combo");
    for (const wchar_t* item : {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"})
        combo->addItem(item);
    // Adding items selects the first one.
    EXPECT_EQ(combo->getSelected(), 0);
    click(50, 25);
    ASSERT_TRUE(combo->isOpen());
    const int rowH = env->getBuiltInFont()->getDimension(L"A").Height + 4;
    auto* dropList = static_cast<CGUIListBox*>(combo->getDropList());
    // The drop list sits under the 30-px box and shows at most five of the eight rows.
    EXPECT_EQ(dropList->getRelativeRect(), core::rect<int>(0, 30, 200, 30 + 5 * rowH));
    EXPECT_EQ(env->getFocus(), dropList);

    // The list's absolute top is 10 + 30 = 40, so this y is 2 px into row 3, item "d".
    click(50, 40 + 3 * rowH + 2);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(combo->getSelected(), 3);
    EXPECT_STREQ(combo->getText(), L"d");
    EXPECT_EQ(user.take(), (Log{"combo COMBO_BOX_CHANGED"}));

    // Keys step the selection; a step that cannot move sends nothing.
    env->setFocus(combo);
    const struct {
        EKEY_CODE key;
        int selected;
        size_t events;
    } keys[] = {{KEY_HOME, 0, 1}, {KEY_UP, 0, 0}, {KEY_END, 7, 1}, {KEY_DOWN, 7, 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        env->postEventFromUser(key(k.key));
        EXPECT_EQ(combo->getSelected(), k.selected);
        EXPECT_EQ(user.take().size(), k.events);
    }
    // A wheel turn of 1 over the box moves the selection up one, from 7 to 6.
    env->postEventFromUser(wheel(50, 25, 1.f));
    EXPECT_EQ(combo->getSelected(), 6);
    combo->removeItem(6);
    // Removing the selected item clears both the selection and the text.
    EXPECT_EQ(combo->getSelected(), -1);
    EXPECT_EQ(combo->getText(), nullptr);

    // An empty box opens one row; Escape closes.
    combo->clear();
    click(50, 25);
    ASSERT_TRUE(combo->isOpen());
    // With no items the list is still one row high.
    EXPECT_EQ(combo->getDropList()->getRelativeRect().getHeight(), rowH);
    env->postEventFromUser(key(KEY_ESCAPE));
    EXPECT_FALSE(combo->isOpen());
}

TEST_F(Widgets, SpinBoxFormatsRangesAndSteps)
{
    auto* spin = static_cast<CGUISpinBox*>(env->addSpinBox(L"3.14159", {0, 0, 100, 20}));
    spin->setName("spin");
    EXPECT_STREQ(spin->getText(), L"3.14159");  // not formatted until asked
    spin->setDecimalPlaces(2);
    // Two places turn 3.14159 into 3.14.
    EXPECT_STREQ(spin->getText(), L"3.14");
    spin->setDecimalPlaces(-1);
    // -1 gives six places of the value now held, 3.14, so the digits cut by the two-place step do
    // not come back.
    EXPECT_STREQ(spin->getText(), L"3.140000");

    spin->setRange(0.f, 10.f);
    spin->setValue(9.5f);
    const core::position2d<int> up = spin->getUpButton()->getAbsoluteRect().getCenter();
    click(up.X, up.Y);
    // The up click from 9.5 stops at the top of the range, 10.
    EXPECT_FLOAT_EQ(spin->getValue(), 10.f);
    EXPECT_STREQ(spin->getText(), L"10.000000");
    EXPECT_EQ(user.take(), (Log{"spin SPIN_BOX_CHANGED"}));

    // getValue reads the edit box's text with no range applied, as 150 and -2.25 show; "1e5" reads
    // 1 while "1.5e2" reads 150, and a leading space gives 0.
    const struct {
        const wchar_t* text;
        float value;
    } parses[] = {{L"1e5", 1.f}, {L"1.5e2", 150.f}, {L"-2.25", -2.25f}, {L".5", 0.5f}, {L" 1", 0.f}, {L"", 0.f}};
    for (const auto& p : parses) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(p.text)));
        spin->getEditBox()->setText(p.text);
        EXPECT_FLOAT_EQ(spin->getValue(), p.value);
    }
    // A bound that reads back outside the range is written once, not chased.
    spin->setDecimalPlaces(0);
    spin->setRange(0.4f, 0.45f);
    EXPECT_STREQ(spin->getText(), L"0");
    spin->setDecimalPlaces(99);
    // Decimal places are limited to 30 above and to -1 below.
    EXPECT_EQ(spin->getDecimalPlaces(), 30);
    spin->setDecimalPlaces(-7);
    EXPECT_EQ(spin->getDecimalPlaces(), -1);
}

TEST_F(Widgets, FaderFadesOverTheEngineClock)
{
    const core::rect<int> r(0, 0, 50, 50);
    auto* fader = static_cast<CGUIInOutFader*>(env->addInOutFader(&r));
    fader->setColor(video::SColor(10, 20, 30, 40));
    // setColor keeps the colour but not its fourth component, the alpha, which reads back 0.
    EXPECT_EQ(fader->getColor(), video::SColor(10, 20, 30, 0));
    setTime(5000);
    fader->fadeOut(1000);
    // Fading out over 1000 ms from 5000 raises alpha linearly: 500 ms in gives 255 x 500 / 1000 =
    // 127 after truncation; at exactly 6000 alpha is full, but the fade is ready only after that,
    // at 6001.
    const struct {
        unsigned ms;
        int alpha;
        bool ready;
    } outs[] = {{5000, 0, false}, {5500, 127, false}, {6000, 255, false}, {6001, 255, true}, {9000, 255, true}};
    for (const auto& o : outs) {
        SCOPED_TRACE(o.ms);
        setTime(o.ms);
        driver->draws.clear();
        fader->draw();
        ASSERT_EQ(driver->draws.size(), 1u);
        EXPECT_EQ(driver->draws[0].colors[0], video::SColor(10, 20, 30, uint8_t(o.alpha)));
        EXPECT_EQ(fader->isReady(), o.ready);
    }
    setTime(5000);
    fader->fadeIn(1000);
    driver->draws.clear();
    fader->draw();
    ASSERT_EQ(driver->draws.size(), 1u);
    // Fading in starts fully opaque.
    EXPECT_EQ(driver->draws[0].colors[0].a, 255);
    setTime(6001);
    driver->draws.clear();
    fader->draw();
    // Once the fade-in has ended nothing is drawn and the fader is back to NONE.
    EXPECT_TRUE(driver->draws.empty());
    EXPECT_EQ(fader->getAction(), CGUIInOutFader::NONE);
}

TEST_F(Widgets, EditBoxBreaksLinesWithoutEditingTheText)
{
    auto* box = static_cast<CGUIEditBox*>(env->addEditBox(L"a\nb", {0, 0, 200, 40}));
    // A single-line box keeps no broken lines.
    EXPECT_TRUE(box->getLines().empty());
    box->setMultiLine(true);  // re-broken at once
    ASSERT_EQ(box->getLines().size(), 2u);
    // The line break becomes a space at the end of the first line, and the second line starts at
    // text index 2.
    EXPECT_EQ(box->getLines()[0], L"a ");
    EXPECT_EQ(box->getLineStarts()[1], 2);
    box->setText(L"a\r\nb");
    ASSERT_EQ(box->getLines().size(), 2u);
    // "\r\n" counts as one break: the text keeps both characters and the second line starts at
    // index 3.
    EXPECT_EQ(std::wstring(box->getText()), L"a\r\nb");
    EXPECT_EQ(box->getLineStarts()[1], 3);
    EXPECT_EQ(box->getLineFromPos(3), 1);
    EXPECT_EQ(box->getLineFromPos(1), 0);

    box->setMax(2);
    // Lowering the maximum to 2 cuts the text to its first two characters.
    EXPECT_STREQ(box->getText(), L"a\r");
    box->setPasswordBox(true);
    // Turning the box into a password box turns multi-line off.
    EXPECT_FALSE(box->isMultiLineEnabled());
    EXPECT_EQ(box->getLineFromPos(1), 0);
}

}  // namespace
}  // namespace test::gui
