// Windows, message boxes and modal screens driven through postEventFromUser over a 640 x 480
// root, with the skin's sizes set to known values.

#include "tests/engine/gui/BoxFont.h"
#include "tests/engine/gui/WidgetTestSupport.h"

#include "engine/gui/CGUIMessageBox.h"
#include "engine/gui/CGUIModalScreen.h"
#include "engine/gui/CGUIWindow.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIStaticText.h"

namespace test::gui {
namespace {

// A parent that answers EGUIE_CLOSED with its own choice.
class ClosingParent : public IGUIElement {
public:
    // The element covers the whole 640 x 480 root, and keep is what it answers to EGUIE_CLOSED.
    ClosingParent(CGUIEnvironment* env, bool keep)
        : IGUIElement(EGUIET_ELEMENT, env, env, -1, {0, 0, 640, 480}), m_keep(keep)
    {
    }
    bool onEvent(const SEvent& e) override
    {
        if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == EGUIE_CLOSED) {
            ++closed;
            // In CloseAsksTheParentFirst, an answer of true leaves the child window in place.
            return m_keep;
        }
        return IGUIElement::onEvent(e);
    }
    int closed = 0;

private:
    bool m_keep;
};

class Windows : public WidgetTest {
protected:
    Windows()
    {
        env->setRelativePosition({0, 0, 640, 480});
        IGUISkin* skin = env->getSkin();
        // Fixed sizes make the layout numbers in these tests exact: 15-pixel title buttons, 80 x
        // 20 buttons and a 300 x 120 message box.
        skin->setSize(EGDS_WINDOW_BUTTON_WIDTH, 15);
        skin->setSize(EGDS_BUTTON_WIDTH, 80);
        skin->setSize(EGDS_BUTTON_HEIGHT, 20);
        skin->setSize(EGDS_MESSAGE_BOX_WIDTH, 300);
        skin->setSize(EGDS_MESSAGE_BOX_HEIGHT, 120);
        skin->setFont(font);
    }
    // The fixture drops the reference from new when it is done.
    ~Windows() override { font->drop(); }
    BoxFont* font = new BoxFont(8, 10);
};

TEST_F(Windows, TitleBarButtonsSitTopRight)
{
    IGUIWindow* w = env->addWindow({20, 20, 320, 220}, false, L"Caption");
    // The close button's right edge is at 296 in a 300-wide window, 3 pixels from the top, and the
    // button is 15 square. Each further button sits 17 pixels to the left, leaving a 2-pixel gap.
    const struct {
        IGUIButton* button;
        core::rect<int> at;
        bool visible;
    } kButtons[] = {{w->getCloseButton(), {281, 3, 296, 18}, true},
                    {w->getMaximizeButton(), {264, 3, 279, 18}, false},
                    {w->getMinimizeButton(), {247, 3, 262, 18}, false}};
    for (const auto& b : kButtons) {
        ASSERT_TRUE(b.button);
        EXPECT_EQ(b.button->getRelativeRect(), b.at);
        EXPECT_EQ(b.button->isVisible(), b.visible);
        EXPECT_TRUE(b.button->isSubElement());
        EXPECT_FALSE(b.button->isTabStop());
    }
    // They keep to the right edge when the window grows.
    w->setRelativePosition({20, 20, 420, 220});
    // Widening the window by 100 moves the close button by exactly 100.
    EXPECT_EQ(w->getCloseButton()->getRelativeRect(), core::rect<int>(381, 3, 396, 18));
}

TEST_F(Windows, DragMovesByThePointerAndStopsAtTheEdge)
{
    IGUIWindow* w = env->addWindow({50, 50, 250, 200});
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 100, 100));
    // The pointer moves by (10, -5), and the window moves with it.
    env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 110, 95));
    EXPECT_EQ(w->getAbsoluteRect(), core::rect<int>(60, 45, 260, 195));
    env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 110, 0));  // the root's outermost row
    // A move onto the edge is ignored.
    EXPECT_EQ(w->getAbsoluteRect(), core::rect<int>(60, 45, 260, 195));
    env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 115, 100));
    // The window moves only 5 more in each direction, measured from (110, 95): the ignored move
    // did not become the new drag origin.
    EXPECT_EQ(w->getAbsoluteRect(), core::rect<int>(65, 50, 265, 200));
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 115, 100));
    env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 200, 200));
    // After the release, moves no longer drag the window.
    EXPECT_EQ(w->getAbsoluteRect(), core::rect<int>(65, 50, 265, 200));
}

TEST_F(Windows, CloseAsksTheParentFirst)
{
    auto* keeper = new ClosingParent(env, true);
    // The reference from new is dropped, and the element stays under the environment it was given
    // as parent until remove().
    keeper->drop();
    IGUIWindow* kept = env->addWindow({0, 0, 300, 200}, false, nullptr, keeper);
    // (288, 10) lies on the close button at 281..296, 3..18, because the window sits at the
    // origin.
    click(288, 10);
    EXPECT_EQ(keeper->closed, 1);
    // The keeper answered true, so the window stays where it was.
    EXPECT_EQ(kept->getParent(), keeper);
    keeper->remove();

    IGUIWindow* w = env->addWindow({0, 0, 300, 200});
    w->setName("w");
    // With the root as parent the close goes through: the user sees CLOSED, and the window is
    // removed.
    click(288, 10);
    EXPECT_EQ(user.take(), (Log{"w CLOSED"}));
    EXPECT_TRUE(env->getRootGUIElement()->getChildren().empty());
}

TEST_F(Windows, MessageBoxLaysOutItsButtonsAndHeight)
{
    auto* box =
        static_cast<CGUIMessageBox*>(env->addMessageBox(L"Title", L"one\ntwo\nthree", false, EMBF_OK | EMBF_CANCEL));
    ASSERT_TRUE(box);
    // Three lines give 30 pixels with this font.
    EXPECT_EQ(box->getStaticText()->getTextHeight(), 30);
    // 30 of text, 17 of title bar, two button heights; centred in 480.
    EXPECT_EQ(box->getRelativeRect(), core::rect<int>(170, (480 - 87) / 2, 470, (480 - 87) / 2 + 87));
    ASSERT_TRUE(box->getButton(EMBF_OK) && box->getButton(EMBF_CANCEL));
    // OK is at 55 and Cancel at 150: two 80-pixel buttons with 15 pixels between them.
    EXPECT_EQ(box->getButton(EMBF_OK)->getRelativeRect().UpperLeftCorner.X, 55);
    EXPECT_EQ(box->getButton(EMBF_CANCEL)->getRelativeRect().UpperLeftCorner.X, 150);
    EXPECT_EQ(box->getButton(EMBF_YES), nullptr);
    // The first button takes the focus.
    EXPECT_EQ(env->getFocus(), box->getButton(EMBF_OK));
    EXPECT_EQ(box->getMaximizeButton(), nullptr);
}

TEST_F(Windows, ReturnAnswersOkAndTheModalScreenGoesWithTheBox)
{
    IGUIWindow* box = env->addMessageBox(L"Title", L"text", true, EMBF_OK);
    box->setName("box");
    IGUIElement* screen = box->getParent();
    // A modal box is placed on a screen element that covers the root.
    ASSERT_EQ(screen->getType(), EGUIET_MODAL_SCREEN);
    EXPECT_EQ(screen->getAbsoluteRect(), core::rect<int>(0, 0, 640, 480));
    env->postEventFromUser(test::gui::key(KEY_RETURN));
    // The key-down only presses OK; the answer comes with the key-up.
    EXPECT_TRUE(static_cast<CGUIMessageBox*>(box)->getButton(EMBF_OK)->isPressed());
    env->postEventFromUser(test::gui::key(KEY_RETURN, false, false, false));
    EXPECT_EQ(user.take(), (Log{"box MESSAGE_BOX_OK"}));
    // Answering removes the box and its modal screen together.
    EXPECT_TRUE(env->getRootGUIElement()->getChildren().empty());
}

TEST_F(Windows, EscapeTwiceSendsNothingAndWithoutButtonsClosesAsCancel)
{
    auto* box = static_cast<CGUIMessageBox*>(env->addMessageBox(L"Title", L"text", false, EMBF_OK | EMBF_YES));
    box->setName("box");
    env->setFocus(box);
    // Return presses OK, and the Escapes release it without an answer: neither Escape produces an
    // event.
    env->postEventFromUser(test::gui::key(KEY_RETURN));
    env->postEventFromUser(test::gui::key(KEY_ESCAPE));
    env->postEventFromUser(test::gui::key(KEY_ESCAPE));
    EXPECT_FALSE(box->getButton(EMBF_OK)->isPressed());
    EXPECT_EQ(user.take(), Log{});
    box->remove();

    auto* bare = static_cast<CGUIMessageBox*>(env->addMessageBox(L"Title", L"text", false, 0));
    bare->setName("bare");
    env->postEventFromUser(test::gui::key(KEY_ESCAPE));
    // With no buttons, Escape presses the close button, and its release answers CANCEL.
    EXPECT_TRUE(bare->getCloseButton()->isPressed());
    env->postEventFromUser(test::gui::key(KEY_ESCAPE, false, false, false));
    EXPECT_EQ(user.take(), (Log{"bare MESSAGE_BOX_CANCEL"}));
}

TEST_F(Windows, ModalScreenKeepsTheFocusAndBlinks)
{
    IGUIButton* outside = env->addButton({600, 400, 630, 470});
    IGUIWindow* w = env->addWindow({100, 100, 300, 300}, true);
    IGUIElement* screen = w->getParent();
    ASSERT_EQ(screen->getType(), EGUIET_MODAL_SCREEN);
    EXPECT_EQ(env->getFocus(), w);

    setTime(1000);
    // The modal screen refuses the focus to an element outside it.
    EXPECT_FALSE(env->setFocus(outside));
    EXPECT_EQ(env->getFocus(), w);
    // The blink starts at the time of the refused focus change.
    EXPECT_EQ(static_cast<CGUIModalScreen*>(screen)->getBlinkStart(), 1000u);
    // A key nobody takes ends at the screen.
    EXPECT_TRUE(env->postEventFromUser(test::gui::key(KEY_KEY_Y)));

    // The frame around the window shows in odd 70-ms periods for 300 ms.
    const video::SColor light = env->getSkin()->getColor(EGDC_3D_HIGHLIGHT);
    auto framed = [&](unsigned ms) {
        setTime(ms);
        // The recorded draws are cleared so that each probe sees only one frame.
        driver->draws.clear();
        env->drawAll();
        for (const auto& d : driver->draws)
            if (d.dest == core::rect<int>(99, 99, 301, 301) && d.colors[0] == light)
                return true;
        return false;
    };
    const struct {
        unsigned ms;
        bool framed;
    } kTimes[] = {{1000, false}, {1050, true},  {1120, false}, {1190, true},
                  {1260, false}, {1330, false}, {1470, false}};
    for (const auto& t : kTimes) {
        SCOPED_TRACE(t.ms);
        EXPECT_EQ(framed(t.ms), t.framed);
    }

    // Closing the window takes the screen with it.
    w->remove();
    // The outside button never moved, and removing the window also removed its screen, leaving the
    // button as the root's only child.
    EXPECT_EQ(outside->getParent(), env->getRootGUIElement());
    EXPECT_EQ(env->getRootGUIElement()->getChildren().size(), 1u);
}

}  // namespace
}  // namespace test::gui
