// GUI files of windows, dialogs, menus, tabs and tables: saved, read back and saved again byte
// for byte; the names a file holds; and files that lie about their counts.

#include "tests/engine/gui/WidgetTestSupport.h"

#include "engine/gui/CGUIContextMenu.h"
#include "engine/gui/CGUIMenu.h"
#include "engine/gui/CGUIMessageBox.h"
#include "engine/gui/CGUITabControl.h"
#include "engine/gui/CGUITable.h"
#include "engine/gui/CGUIToolBar.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIWindow.h"
#include "engine/io/CMemoryWriteFile.h"
#include "tools/formats/GuiFile.h"

#include <algorithm>

namespace test::gui {
namespace {

namespace gf = formats::guifile;

// Builds one of each dialog-family element, saves the GUI to memory, and checks the saved XML by
// reloading it, saving again and searching its text. The free helpers carry bytes between the
// environment and the tests: saved writes the tree into a memory file and copies its buffer out,
// load reads a byte vector back through loadGUI, and text turns little-endian UTF-32 bytes into a
// wide string to search. walk and ofKind collect elements by type from anywhere in the tree. Tests
// that load more than once call env->clear() first, so the trees do not pile up.
std::vector<uint8_t> saved(IGUIEnvironment* env)
{
    // The memory file gathers everything saveGUI writes; its buffer is copied into the vector
    // before drop gives up the test's reference.
    auto* file = new io::CMemoryWriteFile();
    EXPECT_TRUE(env->saveGUI(file));
    std::vector<uint8_t> bytes(file->getBuffer(), file->getBuffer() + file->getBufferSize());
    file->drop();
    return bytes;
}

std::wstring text(const std::vector<uint8_t>& utf32)
{
    std::wstring out;
    // Four bytes make one character, lowest byte first: bytes 1, 2, 0, 0 give 0x0201. The i + 3
    // bound drops a trailing run of one to three bytes instead of reading past the end.
    for (size_t i = 0; i + 3 < utf32.size(); i += 4)
        out += wchar_t(utf32[i] | utf32[i + 1] << 8 | utf32[i + 2] << 16 | utf32[i + 3] << 24);
    return out;
}

bool load(IGUIEnvironment* env, const std::vector<uint8_t>& bytes)
{
    // The const_cast only meets the read file's signature; the caller's vector still owns the
    // bytes and lives through the whole load.
    io::IReadFile* file =
        io::createMemoryReadFile(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()), "test.xml", false);
    // Whatever loadGUI reports is passed on; the tests on cut files ignore it.
    const bool ok = env->loadGUI(file);
    file->drop();
    return ok;
}

void walk(IGUIElement* e, std::vector<IGUIElement*>& out)
{
    // Pre-order: each child is listed before its own descendants, and the starting element itself
    // is never added, so the root stays out of the list.
    for (IGUIElement* child : e->getChildren()) {
        out.push_back(child);
        walk(child, out);
    }
}

std::vector<IGUIElement*> ofKind(IGUIEnvironment* env, EGUI_ELEMENT_TYPE type)
{
    std::vector<IGUIElement*> all, kind;
    walk(env->getRootGUIElement(), all);
    // Filters the full depth-first list, so elements nested in windows, tabs or modal screens
    // count as well as top-level ones.
    std::copy_if(all.begin(), all.end(), std::back_inserter(kind),
                 [&](IGUIElement* e) { return e->getType() == type; });
    return kind;
}

class GuiFilesII : public WidgetTest {
protected:
    // One of every kind of this family, away from its defaults; the free context menu last, as
    // it closes when anything takes the focus after it.
    void buildShowcase()
    {
        IGUIContextMenu* bar = env->addMenu(nullptr, 1);
        bar->addItem(L"File", 110, true, true);
        // The fifth argument true on Edit is what the reload test reads back as isItemChecked(1).
        bar->addItem(L"Edit", 111, true, true, true);
        bar->getSubMenu(0)->addItem(L"Open", 1100);
        bar->getSubMenu(0)->addSeparator();
        // Quit is disabled; after Open and the separator it is item 2, the one the reload test
        // expects isItemEnabled(2) to be false for.
        bar->getSubMenu(0)->addItem(L"Quit", 1101, false);
        IGUIToolBar* tools = env->addToolBar(nullptr, 2);
        tools->addButton(20, L"Go", L"go on");
        IGUIWindow* window = env->addWindow({20, 60, 320, 260}, false, L"Window", nullptr, 3);
        env->addButton({10, 30, 90, 50}, window, 30, L"inside");
        IGUITabControl* tabs = env->addTabControl({330, 60, 630, 260}, nullptr, true, true, 4);
        tabs->addTab(L"One", 40);
        IGUITab* two = tabs->addTab(L"Two", 41);
        env->addCheckBox(true, {10, 10, 90, 30}, two, 42, L"on two");
        // Tab 1 is Two, so a reload that fell back to the first tab would fail the getActiveTab
        // check.
        tabs->setActiveTab(1);
        IGUITable* table = env->addTable({20, 270, 320, 470}, nullptr, 5, true);
        table->addColumn(L"Name");
        table->addColumn(L"Score");
        table->setColumnOrdering(1, EGCO_ASCEND_DESCEND);
        for (unsigned r = 0; r < 3; ++r) {
            table->addRow(r);
            // Row 1 holds XML's special characters, so the file must escape and restore them; the
            // rows' scores are 10, 9 and 8.
            table->setCellText(r, 0, r == 1 ? L"b<&>" : L"row", video::SColor(1, 2, 3, 255));
            table->setCellText(r, 1, std::to_wstring(10 - r).c_str());
        }
        // Sorting column 1 ascending by text puts "10" before "8" before "9", so the rows become
        // scores 10, 8, 9 and the b<&> row, scored 9, ends at index 2.
        table->setActiveColumn(1, true);
        env->addMeshViewer({330, 270, 430, 370}, nullptr, 6, L"mesh");
        // The message box and the two dialogs after it are modal, giving the three modal screens
        // the reload test counts.
        env->addMessageBox(L"Note", L"Saved files keep this.", true, EMBF_OK | EMBF_CANCEL, nullptr, 7);
        env->addFileOpenDialog(L"Open", true, nullptr, 8);
        env->addColorSelectDialog(L"Colour", true, nullptr, 9);
        IGUIContextMenu* menu = env->addContextMenu({440, 270, 441, 271}, nullptr, 10);
        menu->addItem(L"Cut", 1000, true, false, true);
        // More has a sub-menu; the reload test expects it back as the element whose id is the
        // item's command id, 1001.
        menu->addItem(L"More", 1001, true, true);
        menu->getSubMenu(1)->addItem(L"Deeper", 1010);
    }
};

TEST_F(GuiFilesII, EveryKindReadsBackAndSavesTheSameBytes)
{
    buildShowcase();
    const std::vector<uint8_t> first = saved(env);
    // Clearing first means the reloaded tree is the only one written by the second save.
    env->clear();
    ASSERT_TRUE(load(env, first));
    // Equal decoded strings mean the second save wrote the same characters as the first.
    EXPECT_EQ(text(saved(env)), text(first));

    // One modal screen a dialog, the factory's modal dialogs included.
    EXPECT_EQ(ofKind(env, EGUIET_MODAL_SCREEN).size(), 3u);
    // Each screen must hold exactly its dialog; a screen that also took a sibling dialog or a
    // stray element would show more children.
    for (IGUIElement* screen : ofKind(env, EGUIET_MODAL_SCREEN))
        EXPECT_EQ(screen->getChildren().size(), 1u);
    // The ids are the ones buildShowcase gave, so these lookups work only if the file carries
    // them; each static_cast assumes the element at that id has the expected class.
    auto* bar = static_cast<CGUIMenu*>(env->getElementById(1));
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->getItemCount(), 2u);
    EXPECT_TRUE(bar->isItemChecked(1));
    ASSERT_TRUE(bar->getSubMenu(0));
    EXPECT_EQ(bar->getSubMenu(0)->getItemCount(), 3u);
    EXPECT_FALSE(bar->getSubMenu(0)->isItemEnabled(2));
    auto* tabs = static_cast<CGUITabControl*>(env->getElementById(4));
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->getTabCount(), 2);
    EXPECT_EQ(tabs->getActiveTab(), 1);
    auto* table = static_cast<CGUITable*>(env->getElementById(5));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->getRowCount(), 3);
    EXPECT_STREQ(table->getCellText(0, 1), L"10");  // sorted by score texts before saving
    EXPECT_STREQ(table->getCellText(2, 0), L"b<&>");
    EXPECT_EQ(table->getActiveColumnOrdering(), EGOM_ASCENDING);
    auto* menu = static_cast<CGUIContextMenu*>(env->getElementById(10));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getSubMenu(1), env->getElementById(1001));
    auto* box = static_cast<CGUIMessageBox*>(env->getElementById(7));
    ASSERT_TRUE(box);
    // Both button flags must survive the trip, not just one of them.
    EXPECT_EQ(box->getFlags(), EMBF_OK | EMBF_CANCEL);
}

TEST_F(GuiFilesII, ItemNamesCarryDecimalIndices)
{
    buildShowcase();
    const std::wstring xml = text(saved(env));
    // Each name is quoted so that "Text0" cannot match inside a longer name such as "Text01"; the
    // indices are decimal and start at 0. The failure message narrows the wide name to bytes,
    // which works because every name here is ASCII.
    for (const wchar_t* name : {L"\"Text0\"", L"\"Enabled0\"", L"\"IsSeparator1\"", L"\"CommandID2\"",
                                L"\"Column0name\"", L"\"Column1OrderingMode\"", L"\"Row0cell0text\"",
                                L"\"Row2cell1color\"", L"\"CurrentOrdering\" value=\"ascending\"", L"\"ParentItem\""})
        EXPECT_NE(xml.find(name), std::wstring::npos) << std::string(name, name + std::wcslen(name));
    // A modal screen writes its block, with nothing in it but its dialog.
    const size_t screen = xml.find(L"type=\"modalScreen\"");
    ASSERT_NE(screen, std::wstring::npos);
    // The first modal screen in the file is expected to hold the message box, the first dialog
    // buildShowcase adds.
    const size_t dialog = xml.find(L"type=\"messageBox\"", screen);
    // The screen's attributes block opens before its dialog begins.
    EXPECT_LT(xml.find(L"<attributes", screen), dialog);
    // No name= lies between the screen and its dialog, so the screen's attributes block is empty.
    EXPECT_GT(xml.find(L"name=", screen), dialog);
}

TEST_F(GuiFilesII, HostileCountsReadOnlyWhatIsThere)
{
    const gf::SAttribute visible = gf::boolAttr("Visible", true);
    // ItemCount claims two billion items while only item 0's attributes are present; the reader
    // must stop at what it finds and leave one item.
    gf::SElement menu{"contextMenu",
                      {visible, gf::intAttr("ItemCount", 2000000000), gf::boolAttr("IsSeparator0", false),
                       gf::stringAttr("Text0", L"only")},
                      {}};
    // Every count and the column width are huge, the padding hugely negative and the ordering an
    // enum value that names no ordering.
    gf::SElement table{"table",
                       {visible, gf::intAttr("ColumnCount", 2000000000), gf::stringAttr("Column0name", L"c"),
                        gf::intAttr("Column0width", 2000000000), gf::intAttr("RowCount", 2000000000),
                        gf::stringAttr("Row0cell0text", L"cell"), gf::intAttr("CellHeightPadding", -2000000000),
                        gf::SAttribute{"enum", "CurrentOrdering", L"sideways"}},
                       {}};
    // Tab numbers far above and below any valid index must still yield two tabs.
    gf::SElement far{"tab", {visible, gf::intAttr("TabNumber", 2000000000)}, {}};
    gf::SElement negative{"tab", {visible, gf::intAttr("TabNumber", -7)}, {}};
    // A negative TabHeight is expected back as 0.
    gf::SElement tabs{"tabControl", {visible, gf::intAttr("TabHeight", -5)}, {far, negative}};
    ASSERT_TRUE(load(env, gf::write(std::vector<gf::SElement>{table, tabs, menu})));

    auto tableOf = ofKind(env, EGUIET_TABLE);
    ASSERT_EQ(tableOf.size(), 1u);
    auto* t = static_cast<CGUITable*>(tableOf[0]);
    EXPECT_EQ(t->getColumnCount(), 1);
    EXPECT_EQ(t->getRowCount(), 1);
    EXPECT_STREQ(t->getCellText(0, 0), L"cell");
    // A padding of -2000000000 must not drive the item height below zero.
    EXPECT_GE(t->getItemHeight(), 0);
    // "sideways" names no ordering, so no ordering is active.
    EXPECT_EQ(t->getActiveColumnOrdering(), EGOM_NONE);
    auto tabsOf = ofKind(env, EGUIET_TAB_CONTROL);
    ASSERT_EQ(tabsOf.size(), 1u);
    auto* control = static_cast<CGUITabControl*>(tabsOf[0]);
    EXPECT_EQ(control->getTabCount(), 2);
    EXPECT_EQ(control->getTabHeight(), 0);
    auto menus = ofKind(env, EGUIET_CONTEXT_MENU);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(static_cast<CGUIContextMenu*>(menus[0])->getItemCount(), 1u);
    // Drawing runs over the loaded elements, so the clamped counts must also hold for the draw
    // code.
    env->drawAll();

    // Every cut of a saved showcase loads what it holds and draws.
    env->clear();
    // A fresh showcase is saved so that the cuts run through a file holding every kind.
    buildShowcase();
    const std::vector<uint8_t> whole = saved(env);
    // Cuts fall at 0, 1999, 3998 bytes and so on; the first is an empty file.
    for (size_t cut = 0; cut < whole.size(); cut += 1999) {
        env->clear();
        // long(cut) makes the offset a signed iterator step; load's result is ignored because a
        // cut file may fail.
        load(env, std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        env->drawAll();
    }
}

TEST_F(GuiFilesII, AMenuThatClosesWhileLoadingKeepsItsChildrenSafe)
{
    // The message box takes the focus from the free context menu holding it: the menu closes
    // and leaves the tree while its later children are still being read.
    const gf::SAttribute visible = gf::boolAttr("Visible", true);
    gf::SElement box{"messageBox", {visible, gf::intAttr("Id", 31), gf::boolAttr("OkayButton", true)}, {}};
    // The tab control is read after the menu has closed, so neither it nor its tab may be found by
    // id afterwards.
    gf::SElement tabs{"tabControl", {visible, gf::intAttr("Id", 32)}, {{"tab", {visible, gf::intAttr("Id", 33)}, {}}}};
    gf::SElement menu{"contextMenu", {visible, gf::boolAttr("Enabled", true), gf::intAttr("Id", 30)}, {box, tabs}};
    // The button follows the menu at top level and must still load under the root.
    gf::SElement after{"button", {visible, gf::intAttr("Id", 40)}, {}};
    ASSERT_TRUE(load(env, gf::write(std::vector<gf::SElement>{menu, after})));
    EXPECT_EQ(env->getElementById(30), nullptr);  // closed
    EXPECT_EQ(env->getElementById(32), nullptr);  // and gone with it
    ASSERT_NE(env->getElementById(40), nullptr);
    EXPECT_EQ(env->getElementById(40)->getParent(), env->getRootGUIElement());
    env->drawAll();
    // The tree left after the closed menu must save and load again.
    const std::vector<uint8_t> again = saved(env);
    env->clear();
    EXPECT_TRUE(load(env, again));
}

}  // namespace
}  // namespace test::gui
