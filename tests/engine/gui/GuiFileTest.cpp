// GUI files: trees saved and read back byte for byte, what a file holds, and files that lie.

#include "tests/engine/gui/WidgetTestSupport.h"

#include "engine/gui/CGUIButton.h"
#include "engine/gui/CGUICheckBox.h"
#include "engine/gui/CGUIComboBox.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/gui/CGUIImage.h"
#include "engine/gui/CGUIInOutFader.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/gui/CGUIScrollBar.h"
#include "engine/gui/CGUISpinBox.h"
#include "engine/io/CMemoryWriteFile.h"
#include "tools/formats/GuiFile.h"

#include <algorithm>

namespace test::gui {
namespace {

namespace gf = formats::guifile;

// Saves a showcase of basic widgets to memory and checks that a reload saves the same bytes, what
// the XML text holds, how unknown element types and skin names are read, and that hostile or
// truncated files stay within bounds. saved and load hand their optional start element and parent
// straight to saveGUI and loadGUI, and text decodes the little-endian UTF-32 output for searching.
// walk and countOf count elements of a type across the whole tree. Hostile files are built with
// the guifile writer rather than by hand.
std::vector<uint8_t> saved(IGUIEnvironment* env, IGUIElement* start = nullptr)
{
    auto* file = new io::CMemoryWriteFile();
    EXPECT_TRUE(env->saveGUI(file, start));
    std::vector<uint8_t> bytes(file->getBuffer(), file->getBuffer() + file->getBufferSize());
    file->drop();
    return bytes;
}

std::wstring text(const std::vector<uint8_t>& utf32)
{
    std::wstring out;
    // Four bytes, lowest first, make one character; a trailing partial character is dropped.
    for (size_t i = 0; i + 3 < utf32.size(); i += 4)
        out += wchar_t(utf32[i] | utf32[i + 1] << 8 | utf32[i + 2] << 16 | utf32[i + 3] << 24);
    return out;
}

bool load(IGUIEnvironment* env, const std::vector<uint8_t>& bytes, IGUIElement* parent = nullptr)
{
    io::IReadFile* file =
        io::createMemoryReadFile(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()), "test.xml", false);
    // parent goes to loadGUI unchanged; every test here leaves it null.
    const bool ok = env->loadGUI(file, parent);
    file->drop();
    return ok;
}

// Every element of the tree, depth first, sub-elements included.
void walk(IGUIElement* e, std::vector<IGUIElement*>& out)
{
    for (IGUIElement* child : e->getChildren()) {
        out.push_back(child);
        walk(child, out);
    }
}

size_t countOf(IGUIEnvironment* env, EGUI_ELEMENT_TYPE type)
{
    std::vector<IGUIElement*> all;
    walk(env->getRootGUIElement(), all);
    // Counts across the whole depth-first list, so parts an element makes for itself, such as the
    // list box's scroll bar, count too.
    return size_t(std::count_if(all.begin(), all.end(), [&](IGUIElement* e) { return e->getType() == type; }));
}

class GuiFiles : public WidgetTest {
protected:
    // One of every kind this GUI makes, each away from its defaults.
    void buildShowcase()
    {
        env->addButton({10, 10, 110, 40}, nullptr, 1, L"Push", L"tip")->setIsPushButton(true);
        env->addCheckBox(true, {10, 50, 110, 70}, nullptr, 2, L"Check");
        // Max 40 and pos 12 move the bar off its defaults; the reload expects getPos() to return
        // 12.
        auto* bar = env->addScrollBar(true, {10, 80, 210, 100}, nullptr, 3);
        bar->setMax(40);
        bar->setPos(12);
        IGUIListBox* list = env->addListBox({10, 110, 210, 170}, nullptr, 4, true);
        list->addItem(L"first");
        // XML's special characters in the item text must be escaped on save and restored on load.
        list->addItem(L"second <&>");
        // Only item 1 gets a text colour, so the reload can check that item 0 has none.
        list->setItemOverrideColor(1, EGUI_LBC_TEXT, video::SColor(255, 1, 2, 3));
        IGUIEditBox* edit = env->addEditBox(L"edit me", {10, 180, 210, 200}, true, nullptr, 5);
        edit->setMultiLine(true);
        edit->setPasswordBox(false);
        // A range and two decimal places; the reload expects getDecimalPlaces() to return 2.
        IGUISpinBox* spin = env->addSpinBox(L"2.5", {10, 210, 110, 230}, nullptr, 6);
        spin->setRange(-5.f, 5.f);
        spin->setDecimalPlaces(2);
        IGUIComboBox* combo = env->addComboBox({10, 240, 210, 260}, nullptr, 7);
        combo->addItem(L"red");
        combo->addItem(L"green");
        // Selects index 1 of the two items.
        combo->setSelected(1);
        const core::rect<int> fade(300, 10, 400, 110);
        env->addInOutFader(&fade, nullptr, 8)->setColor(video::SColor(1, 2, 3, 4), video::SColor(5, 6, 7, 8));
        IGUIImage* image = env->addImage({300, 120, 400, 220}, nullptr, 9, L"picture");
        image->setScaleImage(true);
        image->setColor(video::SColor(9, 8, 7, 6));
        // Parented to the image, so the reload checks that element 10's parent is element 9.
        env->addStaticText(L"static", {300, 230, 400, 250}, true, false, image, 10);
    }
};

TEST_F(GuiFiles, EveryKindReadsBackAndSavesTheSameBytes)
{
    buildShowcase();
    const std::vector<uint8_t> first = saved(env);
    env->clear();
    ASSERT_TRUE(load(env, first));
    // Raw bytes are compared this time, not decoded text.
    EXPECT_EQ(saved(env), first);

    auto* combo = static_cast<CGUIComboBox*>(env->getElementById(7));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->getItemCount(), 2u);
    EXPECT_EQ(combo->getSelected(), 1);
    auto* list = static_cast<CGUIListBox*>(env->getElementById(4));
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->getListItem(1), L"second <&>");
    EXPECT_EQ(list->getItemOverrideColor(1, EGUI_LBC_TEXT), video::SColor(255, 1, 2, 3));
    EXPECT_FALSE(list->hasItemOverrideColor(0, EGUI_LBC_TEXT));
    EXPECT_EQ(static_cast<CGUIScrollBar*>(env->getElementById(3))->getPos(), 12);
    EXPECT_TRUE(static_cast<CGUICheckBox*>(env->getElementById(2))->isChecked());
    EXPECT_TRUE(static_cast<CGUIButton*>(env->getElementById(1))->isPushButton());
    EXPECT_EQ(static_cast<CGUISpinBox*>(env->getElementById(6))->getDecimalPlaces(), 2);
    EXPECT_EQ(env->getElementById(10)->getParent(), env->getElementById(9));
    EXPECT_EQ(countOf(env, EGUIET_SCROLL_BAR), 2u);  // the list's own comes with the list
}

TEST_F(GuiFiles, WhatTheFileHolds)
{
    buildShowcase();
    const std::wstring xml = text(saved(env));
    // The root's block opens with the skin's type.
    const size_t root = xml.find(L"<pravik_gui>");
    ASSERT_NE(root, std::wstring::npos);
    EXPECT_LT(root, xml.find(L"<enum name=\"Skin\" value=\"windowsMetallic\""));
    // The skin's type comes before any colour in the file.
    EXPECT_LT(xml.find(L"<enum name=\"Skin\""), xml.find(L"<color"));
    // One scroll bar block (the bar of its own); the list box's and buttons' parts stay out.
    size_t bars = 0;
    // Counts every occurrence by searching on from one past the last hit.
    for (size_t at = xml.find(L"type=\"scrollBar\""); at != std::wstring::npos;
         at = xml.find(L"type=\"scrollBar\"", at + 1))
        ++bars;
    EXPECT_EQ(bars, 1u);
    // The first static text after the combo box is also the file's last, so the combo box writes
    // no static-text block and the one on the image is the only such block after it.
    EXPECT_EQ(xml.find(L"type=\"staticText\"", xml.find(L"type=\"comboBox\"")), xml.rfind(L"type=\"staticText\""));
    // Item names carry decimal indices, the first included.
    for (const wchar_t* name :
         {L"\"text0\"", L"\"text1\"", L"\"UseColText1\"", L"\"ColText1\"", L"\"Item0Text\"", L"\"Item1Text\""})
        EXPECT_NE(xml.find(name), std::wstring::npos) << std::string(name, name + std::wcslen(name));

    // Without a skin the root still writes its block, so the elements stay together.
    env->setSkin(nullptr);
    const std::wstring bare = text(saved(env));
    EXPECT_NE(bare.find(L"<pravik_gui>"), std::wstring::npos);
    // No skin means no Skin attribute anywhere in the text.
    EXPECT_EQ(bare.find(L"Skin"), std::wstring::npos);
}

TEST_F(GuiFiles, UnknownTypesLeaveTheirChildrenToTheRoot)
{
    gf::SElement unknown{"gadget", {gf::boolAttr("Visible", true)}, {}};
    unknown.children.push_back({"button", {gf::intAttr("Id", 42), gf::boolAttr("Visible", true)}, {}});
    // The unknown block sits inside a list box, so its button must end up under the root, not
    // under the list box.
    gf::SElement holder{"listBox", {gf::intAttr("Id", 7), gf::boolAttr("Visible", true)}, {unknown}};
    // Both encodings the writer offers must give the same tree.
    for (auto encoding : {gf::EEncoding::Utf32Le, gf::EEncoding::EightBit}) {
        env->clear();
        ASSERT_TRUE(load(env, gf::write(holder, encoding)));
        IGUIElement* button = env->getElementById(42);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getParent(), env->getRootGUIElement());
        EXPECT_EQ(button->getRelativeRect(), core::rect<int>(0, 0, 1, 1));  // no "Rect" and no "MinSize": 1 x 1
    }
    // The loader logs the unknown type's name as the hint.
    EXPECT_TRUE(std::any_of(log.entries().begin(), log.entries().end(), [](const LogCapture::Entry& e) {
        return e.text == "Could not create GUI element of unknown type" && e.hint == "gadget";
    }));
    // A path with no file behind it loads nothing.
    EXPECT_FALSE(env->loadGUI("no/such/file.xml"));

    // A skin name not in the table makes a skin of the unknown type; the root keeps its place.
    gf::SElement root{"", {{"enum", "Skin", L"velvet"}}, {}};
    ASSERT_TRUE(load(env, gf::write(root)));
    ASSERT_NE(env->getSkin(), nullptr);
    EXPECT_EQ(env->getSkin()->getType(), EGST_UNKNOWN);
}

TEST_F(GuiFiles, HostileFilesAreBounded)
{
    // Nesting: 64 levels are read, deeper blocks skipped with a line.
    ASSERT_TRUE(load(env, gf::write(gf::nested("checkBox", 65))));
    // Only the outer 64 are created.
    EXPECT_EQ(countOf(env, EGUIET_CHECK_BOX), 64u);
    EXPECT_TRUE(std::any_of(log.entries().begin(), log.entries().end(),
                            [](const LogCapture::Entry& e) { return e.text.find("64 levels") != std::string::npos; }));

    // Counts read only the items present; numbers and rectangles are kept in range.
    env->clear();
    // ItemCount lies, and the Rect spans from minus to plus two billion.
    gf::SElement list{"listBox",
                      {gf::boolAttr("Visible", true), gf::intAttr("ItemCount", 2000000000),
                       gf::stringAttr("text0", L"only"), gf::rectAttr("Rect", -2000000000, 0, 2000000000, 50)},
                      {}};
    // Selected 5 points past the single item.
    gf::SElement combo{"comboBox",
                       {gf::boolAttr("Visible", true), gf::intAttr("ItemCount", 2000000000),
                        gf::stringAttr("Item0Text", L"one"), gf::intAttr("Selected", 5)},
                       {}};
    gf::SElement spin{"spinBox", {gf::boolAttr("Visible", true), gf::intAttr("DecimalPlaces", 1000)}, {}};
    ASSERT_TRUE(load(env, gf::write(std::vector<gf::SElement>{list, combo, spin})));
    std::vector<IGUIElement*> all;
    walk(env->getRootGUIElement(), all);
    // Checked by type, as these elements carry no ids.
    for (IGUIElement* e : all) {
        if (e->getType() == EGUIET_LIST_BOX) {
            EXPECT_EQ(static_cast<CGUIListBox*>(e)->getItemCount(), 1u);
            // The rectangle is clamped to plus or minus 1 << 24, that is 16777216.
            EXPECT_EQ(e->getRelativeRect().UpperLeftCorner.X, -(1 << 24));
            EXPECT_EQ(e->getRelativeRect().LowerRightCorner.X, 1 << 24);
        } else if (e->getType() == EGUIET_COMBO_BOX) {
            EXPECT_EQ(static_cast<CGUIComboBox*>(e)->getItemCount(), 1u);
            // An out-of-range selection falls back to 0.
            EXPECT_EQ(static_cast<CGUIComboBox*>(e)->getSelected(), 0);
        } else if (e->getType() == EGUIET_SPIN_BOX) {
            // 1000 decimal places are cut to 30.
            EXPECT_EQ(static_cast<CGUISpinBox*>(e)->getDecimalPlaces(), 30);
        }
    }

    // Every cut of a file loads what it holds and draws.
    buildShowcase();
    const std::vector<uint8_t> whole = saved(env);
    // Cuts every 397 bytes, starting with an empty file; load's result is ignored as a cut file
    // may fail.
    for (size_t cut = 0; cut < whole.size(); cut += 397) {
        env->clear();
        load(env, std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        env->drawAll();
    }
}

}  // namespace
}  // namespace test::gui
