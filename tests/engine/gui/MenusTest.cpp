// Context menus, menu bars and tool bars over a 640 x 480 root, with a menu font of boxes so
// every size is arithmetic.

#include "tests/engine/gui/BoxFont.h"
#include "tests/engine/gui/WidgetTestSupport.h"

#include "engine/gui/CGUIContextMenu.h"
#include "engine/gui/CGUIMenu.h"
#include "engine/gui/CGUIToolBar.h"
#include "engine/gui/IGUIButton.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/image/CImage.h"

namespace test::gui {
namespace {

class Menus : public WidgetTest {
protected:
    // Every menu test works on a 640 x 480 root, and the box font becomes the skin's menu font, so
    // item sizes follow from letter counts.
    Menus()
    {
        env->setRelativePosition({0, 0, 640, 480});
        env->getSkin()->setFont(font, EGDF_MENU);
    }
    // Releases the reference taken by the new in the font initializer.
    ~Menus() override { font->drop(); }
    void move(int x, int y) { env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, x, y)); }
    // Each glyph is 6 x 14 here; the MenuBars fixture swaps in a narrower font.
    BoxFont* font = new BoxFont(6, 14);  // ten letters: 60 x 14
};

TEST_F(Menus, ContextMenuSizes)
{
    // The expected sizes: an empty menu is 100 x 10, the first item adds 12 to the height and a
    // separator adds 10; the width stays 100 until the widest text plus 40 exceeds it, as 15
    // letters of 6 give 90 + 40 = 130.
    const struct {
        const char* why;
        std::vector<const wchar_t*> items;  // null: a separator
        core::dimension2d<int> size;
    } kCases[] = {
        {"empty", {}, {100, 10}},
        {"one 60-px item", {L"abcdefghij"}, {100, 22}},
        {"one 90-px item", {L"abcdefghijklmno"}, {130, 22}},
        {"a separator adds 10", {L"abcdefghij", nullptr}, {100, 32}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        // The 1 x 1 rectangle gives only the position; the menu resizes itself as items are added.
        IGUIContextMenu* m = env->addContextMenu({10, 20, 11, 21});
        for (const wchar_t* text : c.items)
            m->addItem(text);
        EXPECT_EQ(m->getRelativeRect(), core::rect<int>(core::position2d<int>(10, 20), c.size));
        m->remove();
    }
}

TEST_F(Menus, ContextMenuItems)
{
    IGUIContextMenu* m = env->addContextMenu({0, 0, 1, 1});
    // addItem returns the new item's index, and the separator in between takes index 1.
    EXPECT_EQ(m->addItem(L"a", 7), 0u);
    m->addSeparator();
    EXPECT_EQ(m->addItem(L"c", 9, false), 2u);
    // Separators and indices past the end both report command -1.
    EXPECT_EQ(m->getItemCommandId(1), -1);
    EXPECT_EQ(m->getItemCommandId(5), -1);
    EXPECT_EQ(m->getItemText(5), nullptr);
    EXPECT_FALSE(m->isItemEnabled(2));
    EXPECT_EQ(m->getSubMenu(0), nullptr);
    m->setItemEnabled(9, true);  // out of range: ignored
    EXPECT_EQ(m->getItemCount(), 3u);
}

TEST_F(Menus, ClickingAnItemReportsItOnceAndClosesTheMenu)
{
    IGUIContextMenu* m = env->addContextMenu({100, 100, 101, 101});
    m->setName("menu");
    m->addItem(L"first", 1);
    m->addItem(L"off", 2, false);
    m->addSeparator();
    EXPECT_EQ(env->getFocus(), m);

    // Items at 3 and 17 from the top; the separator at 31.
    move(150, 120);
    // y 120 lies in the disabled "off" row, 117..131 below a top of 100, so the item is
    // highlighted but the click sends nothing.
    click(150, 120);
    EXPECT_EQ(m->getSelectedItem(), 1);
    move(150, 135);
    // A click on the separator also sends nothing and leaves the menu open under the root.
    click(150, 135);
    EXPECT_EQ(user.take(), Log{});
    EXPECT_EQ(m->getParent(), env->getRootGUIElement());

    move(150, 106);
    // Picking an item closes the menu and takes it out of the tree, so this extra reference keeps
    // it alive for the checks that follow.
    m->grab();
    click(150, 106);
    EXPECT_EQ(user.take(), (Log{"menu MENU_ITEM_SELECTED"}));
    EXPECT_EQ(m->getSelectedItem(), 0);
    EXPECT_EQ(m->getItemCommandId(unsigned(m->getSelectedItem())), 1);
    EXPECT_EQ(m->getParent(), nullptr);
    m->drop();
}

TEST_F(Menus, SubMenusOpenAtOnceAndReportTheirOwnItems)
{
    auto* m = static_cast<CGUIContextMenu*>(env->addContextMenu({100, 100, 101, 101}));
    m->addItem(L"plain");
    // The last argument gives the item a sub-menu, whose ID is the item's command id 5.
    m->addItem(L"more", 5, true, true);
    auto* sub = static_cast<CGUIContextMenu*>(m->getSubMenu(1));
    ASSERT_TRUE(sub);
    sub->setName("sub");
    sub->addItem(L"deep", 50);
    EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(sub->getID(), 5);

    move(150, 120);  // onto "more"
    EXPECT_TRUE(sub->isVisible());
    // The sub-menu opens 5 left of the parent's right edge, 100 + 100 - 5 = 195, level with the
    // top of the "more" row, 100 + 17 = 117.
    EXPECT_EQ(sub->getAbsoluteRect().UpperLeftCorner, core::position2d<int>(195, 117));
    move(150, 106);  // onto "plain"
    EXPECT_FALSE(sub->isVisible());
    move(150, 120);
    move(400, 400);  // beside every menu: the open item stays highlighted
    EXPECT_EQ(m->getSelectedItem(), 1);
    EXPECT_TRUE(sub->isVisible());

    move(210, 122);  // onto "deep"
    EXPECT_EQ(sub->getSelectedItem(), 0);
    click(210, 122);
    EXPECT_EQ(user.take(), (Log{"sub MENU_ITEM_SELECTED"}));
    // Picking in the sub-menu closes the whole chain, leaving the root with no children.
    EXPECT_TRUE(env->getRootGUIElement()->getChildren().empty());
}

TEST_F(Menus, HidingAndShowingClearsTheHighlight)
{
    auto* m = static_cast<CGUIContextMenu*>(env->addContextMenu({100, 100, 101, 101}));
    m->addItem(L"more", 5, true, true);
    // "more" is the only item here, so y 106 falls on its row and opens its sub-menu.
    move(150, 106);
    ASSERT_TRUE(m->hasOpenSubMenu());
    m->setVisible(false);
    m->setVisible(true);
    EXPECT_EQ(m->getSelectedItem(), -1);
    EXPECT_FALSE(m->hasOpenSubMenu());
}

class MenuBars : public Menus {
protected:
    // The 2-px font replaces the menu font set by Menus, so a caption's width comes to its letter
    // count x 2 + 20.
    MenuBars() { env->getSkin()->setFont(narrow, EGDF_MENU); }
    ~MenuBars() override { narrow->drop(); }
    BoxFont* narrow = new BoxFont(2, 14);  // 15 letters: 30 px
};

TEST_F(MenuBars, ItemsLieLeftToRightAndTheBarFollowsItsParent)
{
    auto* bar = static_cast<CGUIMenu*>(env->addMenu());
    bar->addItem(L"abcdefghijklmno", 1, true, true);
    bar->addItem(L"abcdefghijklmn", 2, true, true);
    bar->addItem(nullptr);  // a separator takes no room
    EXPECT_EQ(bar->getRelativeRect(), core::rect<int>(0, 0, 640, 19));
    const auto& items = bar->getItems();
    EXPECT_EQ(items[0].posY, 0);
    // 15 letters at 2 px are 30, plus 20 makes 50; posY holds the item's x position along the bar.
    EXPECT_EQ(items[0].dim.Width, 50);
    EXPECT_EQ(items[1].posY, 50);
    // 14 letters give 28 + 20 = 48, starting right after the first item at 50.
    EXPECT_EQ(items[1].dim.Width, 48);
    EXPECT_EQ(items[2].dim.Width, 0);

    env->setRelativePosition({0, 0, 800, 480});
    // The bar takes its parent's new width after the root is resized.
    EXPECT_EQ(bar->getAbsoluteRect().getWidth(), 800);

    // A parentless bar sizes itself to its items instead: 50 + 48 = 98 wide.
    auto* free = new CGUIMenu(env, nullptr, -1, {0, 0, 10, 10});
    free->addItem(L"abcdefghijklmno");
    free->addItem(L"abcdefghijklmn");
    EXPECT_EQ(free->getRelativeRect(), core::rect<int>(0, 0, 98, 19));
    free->drop();
}

TEST_F(MenuBars, ClicksOpenSwitchAndPick)
{
    auto* bar = static_cast<CGUIMenu*>(env->addMenu());
    bar->addItem(L"abcdefghijklmno", 1, true, true);
    bar->addItem(L"abcdefghijklmn", 2, true, true);
    auto* file = static_cast<CGUIContextMenu*>(bar->getSubMenu(0));
    auto* edit = static_cast<CGUIContextMenu*>(bar->getSubMenu(1));
    file->setName("file");
    file->addItem(L"open", 10);
    file->addItem(L"save", 11);
    edit->addItem(L"copy", 20);
    const int fileWidth = file->getAbsoluteRect().getWidth();

    // The press returns false, so it goes on to the parent; the release is what opens the
    // drop-down.
    EXPECT_FALSE(env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 10, 10)));  // presses go on
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 10, 10));
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(file->getAbsoluteRect().UpperLeftCorner, core::position2d<int>(0, 19));
    EXPECT_EQ(file->getAbsoluteRect().getWidth(), fileWidth);  // the bar keeps the drop-down's width
    // A second click on the same caption closes it.
    click(10, 10);
    EXPECT_FALSE(file->isVisible());

    // Once the drop-down is open again, moving along the bar switches it to the other drop-down
    // without another click.
    click(10, 10);
    move(60, 10);  // along the bar with a drop-down open
    EXPECT_FALSE(file->isVisible());
    EXPECT_TRUE(edit->isVisible());
    move(10, 10);
    ASSERT_TRUE(file->isVisible());
    // The bar's 19, the first row's top 3 below it, one 14-px row and 5 into the second row give y
    // 41.
    move(40, 19 + 3 + 14 + 5);  // onto "save"
    click(40, 19 + 3 + 14 + 5);
    EXPECT_EQ(user.take(), (Log{"file MENU_ITEM_SELECTED"}));
    EXPECT_EQ(file->getSelectedItem(), -1);  // closed, so nothing is highlighted any more
    EXPECT_FALSE(file->isVisible());
    // After the pick the bar no longer holds the focus.
    EXPECT_FALSE(env->hasFocus(bar));
}

TEST_F(Menus, ToolBarStacksUnderBarsAndPlacesButtons)
{
    env->getSkin()->setSize(EGDS_MENU_HEIGHT, 30);
    driver->setFeature(video::EVDF_TEXTURE_NPOT, true);  // the 24 x 24 image
    env->addMenu();                                      // 14 + 5 high
    auto* tools = static_cast<CGUIToolBar*>(env->addToolBar());
    // A tool bar goes below the menu bar and takes the skin's menu height of 30, spanning y 19 to
    // 49; the next one stacks below it, 49 to 79.
    EXPECT_EQ(tools->getRelativeRect(), core::rect<int>(0, 19, 640, 49));
    IGUIToolBar* second = env->addToolBar();
    EXPECT_EQ(second->getRelativeRect(), core::rect<int>(0, 49, 640, 79));

    auto texture = [&](int size, const char* name) {
        video::CImagePtr image = new video::CImage(video::EPF_A8R8G8B8, core::dimension2d<int>(size, size));
        return driver->getTextureManager()->addTexture(name, image, true);
    };
    // An image button is its image plus 8 wide and the first starts at x 8: 24 + 8 = 32 gives
    // 8..40; the next starts 3 further on at 43, and a 16-px image gives 43..67.
    EXPECT_EQ(tools->addButton(1, nullptr, nullptr, texture(24, "t24"))->getRelativeRect(),
              core::rect<int>(8, 2, 40, 32));
    EXPECT_EQ(tools->addButton(2, nullptr, nullptr, texture(16, "t16"))->getRelativeRect(),
              core::rect<int>(43, 2, 67, 24));
    EXPECT_EQ(tools->getButtonX(), 67);
    // A button of text alone is as wide as its text plus 16 and the next one follows it.
    env->getSkin()->setFont(font, EGDF_BUTTON);
    // Five letters at 6 px are 30, so the button is 30 + 16 wide and starts at 70, three past 67.
    EXPECT_EQ(tools->addButton(3, L"abcde")->getRelativeRect(), core::rect<int>(70, 2, 70 + 30 + 16, 28));
    // The button after it starts 3 past the text button's right edge, 116 + 3 = 119.
    EXPECT_EQ(tools->addButton(4, nullptr, nullptr, texture(16, "t16b"))->getRelativeRect().UpperLeftCorner.X, 119);

    // A press on the bar's empty part stops there.
    EXPECT_TRUE(env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 600, 30)));
}

}  // namespace
}  // namespace test::gui
