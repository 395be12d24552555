// Windows, dialogs, menus, tabs and tables drawn by a GL ES device into a 600x1024 llvmpipe
// pbuffer, probed against the default skin's colours.

#include "tests/engine/gui/WidgetPixelsSupport.h"

#include "engine/gui/CGUIColorSelectDialog.h"
#include "engine/gui/CGUIContextMenu.h"
#include "engine/gui/CGUITable.h"
#include "engine/gui/IGUITabControl.h"
#include "engine/gui/IGUIWindow.h"

namespace test::gui {
namespace {

using DialogPixels = WidgetPixels;

SEvent pointer(EMOUSE_INPUT_EVENT kind, int x, int y)
{
    SEvent e{};
    e.EventType = EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    return e;
}

TEST_F(DialogPixels, ColourRingAroundItsCentre)
{
    IGUIElement* dialog = env->addColorSelectDialog(L"Colour", false);
    EXPECT_EQ(dialog->getAbsoluteRect(), core::rect<int>(125, 362, 475, 662));
    const Shot shot = draw();
    const int cx = 125 + 20 + 64, cy = 362 + 20 + 64;
    EXPECT_TRUE(near(shot.at(cx, cy - 45), SColor(255, 0, 0, 255), 8));
    EXPECT_TRUE(near(shot.at(cx + 45, cy), SColor(127, 255, 0, 255), 8));
    EXPECT_TRUE(near(shot.at(cx - 45, cy), SColor(127, 0, 255, 255), 8));
    // Inside the ring the dialog's own face shows through, as it does at the centre.
    EXPECT_TRUE(near(shot.at(cx, cy - 29), shot.at(cx, cy), 2));
    EXPECT_FALSE(near(shot.at(cx, cy), SColor(128, 128, 128, 255), 2));
}

TEST_F(DialogPixels, MenuHighlightRaisedTabSelectedRowAndCaption)
{
    const SColor highlight = skin->getColor(EGDC_HIGHLIGHT);
    IGUITabControl* tabs = env->addTabControl({200, 20, 500, 200}, nullptr, true, true);
    tabs->addTab(L"One");
    tabs->addTab(L"Two");
    tabs->setActiveTab(1);

    auto* table = static_cast<CGUITable*>(env->addTable({20, 300, 320, 500}, nullptr, -1, true));
    table->addColumn(L"Name");
    for (unsigned r = 0; r < 3; ++r)
        table->addRow(r);

    env->addWindow({340, 300, 580, 500}, false, L"Caption");

    // Select the table's second row, then open a menu (which takes the focus) and hover its
    // second item: a press elsewhere would close the menu.
    const int rowHeight = table->getItemHeight();
    const int rowY = 300 + rowHeight + 1 + rowHeight + rowHeight / 2;
    env->postEventFromUser(pointer(EMIE_LMOUSE_PRESSED_DOWN, 50, rowY));
    env->postEventFromUser(pointer(EMIE_LMOUSE_LEFT_UP, 50, rowY));
    ASSERT_EQ(table->getSelected(), 1);
    auto* menu = static_cast<CGUIContextMenu*>(env->addContextMenu({20, 20, 21, 21}));
    menu->addItem(L"First");
    menu->addItem(L"Second");
    const auto& items = menu->getItems();
    const int secondY = menu->getAbsoluteRect().UpperLeftCorner.Y + items[1].posY + items[1].dim.Height / 2;
    const int firstY = menu->getAbsoluteRect().UpperLeftCorner.Y + items[0].posY + items[0].dim.Height / 2;
    env->postEventFromUser(pointer(EMIE_MOUSE_MOVED, 60, secondY));
    ASSERT_EQ(menu->getSelectedItem(), 1);

    const Shot shot = draw();
    // The menu row: the highlight runs from 5 px in to 5 px short of the menu's edges.
    // Over the pane, which the first row shows as it is.
    const int menuRight = menu->getAbsoluteRect().LowerRightCorner.X;
    const SColor pane = shot.at(menuRight - 8, firstY);
    EXPECT_TRUE(near(shot.at(menuRight - 8, secondY), over(highlight, pane)));
    EXPECT_FALSE(near(pane, over(highlight, pane)));

    // The active tab rises 2 px above the row, where the others leave the background.
    IGUIFont* font = skin->getFont(EGDF_DEFAULT);
    const int one = font->getDimension(L"One").Width + 20, two = font->getDimension(L"Two").Width + 20;
    auto raised = [&](int from, int to) {
        return shot.count([](SColor c) { return !near(c, Background); }, {from, 20, to, 22});
    };
    EXPECT_EQ(raised(204, 202 + one - 4), 0);
    EXPECT_GE(raised(202 + one, 202 + one + two), two - 2);

    // The selected row (as wide as the column) in the highlight over the rows' pane, which the
    // row above shows.
    const SColor rows = shot.at(50, rowY - rowHeight);
    EXPECT_TRUE(near(shot.at(50, rowY), over(highlight, rows)));
    EXPECT_FALSE(near(rows, over(highlight, rows)));

    // The caption: more pixels in the caption colour where the text is than beside it.
    const SColor caption = over(skin->getColor(EGDC_ACTIVE_CAPTION));
    auto inCaptionColour = [&](int from) {
        return shot.count([&](SColor c) { return near(c, caption, 30); }, {from, 302, from + 50, 318});
    };
    EXPECT_GT(inCaptionColour(345), inCaptionColour(480) + 5);
    EXPECT_FALSE(near(shot.at(520, 310), Background));
}

TEST_F(DialogPixels, ModalFrameBlinksInOddPeriods)
{
    env->addWindow({100, 100, 300, 300}, true);
    os::Timer::setTime(1000);
    env->postEventFromUser(pointer(EMIE_LMOUSE_PRESSED_DOWN, 500, 500));  // beside the window
    env->postEventFromUser(pointer(EMIE_LMOUSE_LEFT_UP, 500, 500));
    const SColor frame = over(skin->getColor(EGDC_3D_HIGHLIGHT));
    const struct {
        unsigned ms;
        bool shown;
    } kTimes[] = {{1020, false}, {1050, true}, {1130, false}, {1200, true}, {1330, false}};
    for (const auto& t : kTimes) {
        SCOPED_TRACE(t.ms);
        os::Timer::setTime(t.ms);
        const Shot shot = draw();
        EXPECT_EQ(near(shot.at(99, 200), frame) && near(shot.at(200, 300), frame), t.shown);
    }
}

}  // namespace
}  // namespace test::gui
