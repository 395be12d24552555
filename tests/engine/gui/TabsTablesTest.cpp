// Tab controls and tables driven through postEventFromUser, with a default font of boxes.

#include "tests/engine/gui/BoxFont.h"
#include "tests/engine/gui/WidgetTestSupport.h"

#include "engine/gui/CGUITabControl.h"
#include "engine/gui/CGUITable.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIScrollBar.h"

namespace test::gui {
namespace {

class TabsTables : public WidgetTest {
protected:
    TabsTables()
    {
        env->setRelativePosition({0, 0, 640, 480});
        env->getSkin()->setFont(font);
    }
    ~TabsTables() override { font->drop(); }
    BoxFont* font = new BoxFont(6, 10);
};

TEST_F(TabsTables, TheFirstPageIsActiveAndOnlyChangesAreReported)
{
    IGUITabControl* tabs = env->addTabControl({10, 10, 410, 210});
    tabs->setName("tabs");
    IGUITab* one = tabs->addTab(L"one");
    IGUITab* two = tabs->addTab(L"two");
    EXPECT_EQ(tabs->getActiveTab(), 0);
    EXPECT_TRUE(one->isVisible());
    EXPECT_FALSE(two->isVisible());
    EXPECT_EQ(one->getNumber(), 0);
    EXPECT_EQ(two->getNumber(), 1);
    EXPECT_TRUE(tabs->setActiveTab(0));
    EXPECT_FALSE(tabs->setActiveTab(2));
    EXPECT_FALSE(tabs->setActiveTab(-1));
    EXPECT_EQ(user.take(), Log{});

    // Captions are 3 x 6 + 20 wide from x 12: "two" spans 50..88 in the row 12..12 + tab height.
    EXPECT_TRUE(env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 60, 20)));
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 60, 20));
    EXPECT_EQ(tabs->getActiveTab(), 1);
    EXPECT_TRUE(two->isVisible());
    EXPECT_FALSE(one->isVisible());
    EXPECT_EQ(user.take(), (Log{"tabs TAB_CHANGED"}));
    // A release beside every tab goes on to the parent.
    EXPECT_FALSE(env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 300, 20)));
}

TEST_F(TabsTables, PagesFindTheirPlaceByNumber)
{
    auto* tabs = static_cast<CGUITabControl*>(env->addTabControl({10, 10, 410, 210}));
    auto* page = static_cast<CGUITab*>(env->addTab({0, 0, 10, 10}, tabs));
    page->setNumber(5);
    tabs->addTab(page);
    EXPECT_EQ(tabs->getTabCount(), 6);
    EXPECT_EQ(tabs->getActiveTab(), 5);
    EXPECT_EQ(tabs->getTab(0), nullptr);
    EXPECT_EQ(tabs->getTab(5), page);

    // A page claiming an occupied number pushes the occupant to the end.
    auto* other = static_cast<CGUITab*>(env->addTab({0, 0, 10, 10}, tabs));
    other->setNumber(5);
    tabs->addTab(other);
    EXPECT_EQ(tabs->getTab(5), other);
    EXPECT_EQ(tabs->getTab(6), page);
    EXPECT_EQ(page->getNumber(), 6);

    // A number from far away is appended instead of growing the list.
    auto* far = static_cast<CGUITab*>(env->addTab({0, 0, 10, 10}, tabs));
    far->setNumber(1 << 30);
    tabs->addTab(far);
    EXPECT_EQ(tabs->getTabCount(), 8);
    EXPECT_EQ(far->getNumber(), 7);

    // Removing the active page keeps the index.
    tabs->setActiveTab(6);
    page->remove();
    EXPECT_EQ(tabs->getActiveTab(), 6);
    EXPECT_EQ(tabs->getTab(6), far);
    EXPECT_EQ(far->getNumber(), 6);
}

TEST_F(TabsTables, ScrollButtonsAppearWhileTheCaptionsDoNotFit)
{
    auto* tabs = static_cast<CGUITabControl*>(env->addTabControl({0, 0, 200, 100}));
    for (const wchar_t* caption : {L"first", L"second", L"third"})
        tabs->addTab(caption);
    EXPECT_FALSE(tabs->isScrollControlShown());
    tabs->addTab(L"fourth");  // 2 + 50 + 56 + 50 + 56 > 200
    EXPECT_TRUE(tabs->isScrollControlShown());
    EXPECT_TRUE(tabs->getUpButton()->isVisible());
    tabs->scrollLeft();
    EXPECT_EQ(tabs->getFirstShownTab(), 0);
    tabs->scrollRight();
    EXPECT_EQ(tabs->getFirstShownTab(), 1);
    for (int i = 0; i < 5; ++i)
        tabs->scrollRight();
    EXPECT_LE(tabs->getFirstShownTab(), 3);
    const int first = tabs->getFirstShownTab();
    tabs->scrollRight();
    EXPECT_EQ(tabs->getFirstShownTab(), first);  // the rest fits left of the buttons
    EXPECT_TRUE(tabs->isScrollControlShown());
}

class Tables : public TabsTables {
protected:
    CGUITable* table(int rows = 0)
    {
        auto* t = static_cast<CGUITable*>(env->addTable({10, 10, 310, 210}));
        t->setName("table");
        t->addColumn(L"name");
        for (int i = 0; i < rows; ++i)
            t->addRow(unsigned(i));
        return t;
    }
    std::vector<std::wstring> column(CGUITable* t, unsigned c = 0)
    {
        std::vector<std::wstring> out;
        for (int r = 0; r < t->getRowCount(); ++r)
            out.push_back(t->getCellText(unsigned(r), c));
        return out;
    }
    using Texts = std::vector<std::wstring>;
};

TEST_F(Tables, HeaderClicksSortBothWaysAndTheSelectionFollows)
{
    CGUITable* t = table(2);
    t->setColumnOrdering(0, EGCO_ASCEND_DESCEND);
    t->setCellText(0, 0, L"b");
    t->setCellText(1, 0, L"a");
    // The header is "A" high plus 2 x 2: rows from y 25, 14 each.
    click(50, 30);  // row 0
    EXPECT_EQ(t->getSelected(), 0);
    EXPECT_EQ(user.take(), (Log{"table TABLE_CHANGED"}));
    click(50, 15);
    EXPECT_EQ(column(t), (Texts{L"a", L"b"}));
    EXPECT_EQ(t->getActiveColumnOrdering(), EGOM_ASCENDING);
    EXPECT_EQ(t->getSelected(), 1);
    click(50, 15);
    EXPECT_EQ(column(t), (Texts{L"b", L"a"}));
    EXPECT_EQ(t->getActiveColumnOrdering(), EGOM_DESCENDING);
    EXPECT_EQ(t->getSelected(), 0);
    EXPECT_EQ(user.take(), Log{});  // the active column stayed

    click(50, 30);
    EXPECT_EQ(user.take(), (Log{"table TABLE_SELECTED_AGAIN"}));
    click(50, 150);  // below the last row
    EXPECT_EQ(t->getSelected(), 1);
}

TEST_F(Tables, SortingIsStableAndComparesCharacterCodes)
{
    CGUITable* t = table(4);
    t->addColumn(L"tag");
    const wchar_t* texts[][2] = {{L"abc", L"1"}, {L"ab", L"2"}, {L"x", L"3"}, {L"ab", L"4"}};
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 2; ++c)
            t->setCellText(r, c, texts[r][c]);
    t->orderRows(0, EGOM_ASCENDING);
    EXPECT_EQ(column(t, 1), (Texts{L"2", L"4", L"1", L"3"}));
    t->orderRows(0, EGOM_DESCENDING);
    EXPECT_EQ(column(t, 1), (Texts{L"3", L"1", L"2", L"4"}));
    t->orderRows(0, EGOM_NONE);
    EXPECT_EQ(column(t, 1), (Texts{L"3", L"1", L"2", L"4"}));
}

TEST_F(Tables, CustomColumnsLeaveSortingToTheParent)
{
    CGUITable* t = table(2);
    t->addColumn(L"custom");
    t->setColumnOrdering(1, EGCO_CUSTOM);
    t->setCellText(0, 1, L"b");
    t->setCellText(1, 1, L"a");
    user.take();
    click(t->getAbsoluteRect().UpperLeftCorner.X + 1 + int(t->getColumn(0)->width) + 5, 15);
    EXPECT_EQ(user.take(), (Log{"table TABLE_HEADER_CHANGED", "table TABLE_HEADER_CHANGED"}));
    EXPECT_EQ(column(t, 1), (Texts{L"b", L"a"}));
}

TEST_F(Tables, ColumnsResizeByTheirHeaderEdgeAndCutLongTexts)
{
    CGUITable* t = table(1);
    const int edge = 11 + int(t->getColumn(0)->width);
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, edge - 1, 15));
    env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, edge + 19, 15));
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, edge + 19, 15));
    EXPECT_EQ(int(t->getColumn(0)->width), edge - 11 + 20);
    t->setColumnWidth(0, 1);
    EXPECT_EQ(t->getColumn(0)->width, 4u * 6 + 2 * 5);  // never below the caption and its padding

    // Width 60 leaves 50 for the text: the walk stops at the ninth letter and shows the
    // letters before the last one taken, then the dots.
    t->setColumnWidth(0, 60);
    const struct {
        const wchar_t* text;
        const wchar_t* shown;
    } kCases[] = {
        {L"abcd", L"abcd"}, {L"abcdefgh", L"abcdefgh"}, {L"abcdefghijkl", L"abcdefg..."}, {L"ab\ncd", L"..."}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        t->setCellText(0, 0, c.text);
        EXPECT_EQ(t->getCell(0, 0)->brokenText, c.shown);
        EXPECT_STREQ(t->getCellText(0, 0), c.text);
    }
}

TEST_F(Tables, ScrollBarsShowWhenTheRowsDoNotFitAndTheWheelScrolls)
{
    CGUITable* t = table(20);
    IGUIScrollBar* bar = t->getVerticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // 20 rows of 14 against 200 - 14 - 2 of client height.
    EXPECT_EQ(bar->getMax(), 20 * 14 - (200 - 14 - 2));
    EXPECT_FALSE(t->getHorizontalScrollBar()->isVisible());
    env->postEventFromUser(wheel(100, 100, -2.f));
    EXPECT_EQ(bar->getPos(), 20);

    // Selecting the last row and removing it moves the selection up.
    env->postEventFromUser(wheel(100, 100, -20.f));
    EXPECT_EQ(bar->getPos(), bar->getMax());
    click(50, 205);
    EXPECT_EQ(t->getSelected(), 19);
    t->removeRow(19);
    EXPECT_EQ(t->getSelected(), 18);
}

TEST_F(Tables, ARowReleasedOnTheScrollBarEndsOnce)
{
    // The bar does not take a release it did not start, and hands it back to the table.
    CGUITable* t = table(20);
    IGUIScrollBar* bar = t->getVerticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const core::position2d<int> onBar = bar->getAbsoluteRect().getCenter();
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 50, 100));
    ASSERT_TRUE(env->hasFocus(t));
    user.take();
    EXPECT_TRUE(env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, onBar.X, onBar.Y)));
    EXPECT_EQ(user.take(), (Log{"table TABLE_CHANGED"}));
}

TEST_F(Tables, AnEmptyTableSelectsNothing)
{
    CGUITable* t = table(0);
    click(50, 100);
    EXPECT_EQ(t->getSelected(), -1);
}

}  // namespace
}  // namespace test::gui
