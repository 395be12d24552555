// GUI files: load into an environment on the null driver, draw, post a few clicks, moves, keys
// (editing and clipboard keys among them) and wheel turns, save, load the saved file again and
// draw; every element's text and rectangles are read.

#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzReaders.h"

#include "engine/CMemoryOSOperator.h"
#include "engine/IDevice.h"
#include "engine/SEvent.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/IGUIElement.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/io/CMemoryWriteFile.h"
#include "tools/formats/GuiFile.h"

#include <cwchar>
#include <string>

namespace {

using namespace pravik;
namespace gf = formats::guifile;

// A device of its own for each input, with an empty clipboard in memory so copying and pasting
// run too.
boost::intrusive_ptr<IDevice> freshDevice() {
    boost::intrusive_ptr<IDevice> made = fuzz::nullDevice();
    // The false argument makes the pointer adopt the reference that new gives instead of adding a
    // second one.
    const boost::intrusive_ptr<CMemoryOSOperator> clipboard(new CMemoryOSOperator(), false);
    // The clipboard is set only when the environment is a CGUIEnvironment. Any other environment
    // is returned unchanged, with no clipboard attached.
    if (auto* env = dynamic_cast<gui::CGUIEnvironment*>(made->getGUIEnvironment())) env->setOSOperator(clipboard.get());
    return made;
}

// Walks the tree depth-first and feeds each descendant's text and both rectangles into fuzz::sum,
// so every value is really read. The element passed in is not summed itself, and recursion goes as
// deep as the nesting in the loaded file.
void touch(gui::IGUIElement* e) {
    for (gui::IGUIElement* child : e->getChildren()) {
        const wchar_t* text = child->getText();
        // A null text adds zero bytes. Otherwise the length is counted in bytes, so "apple" gives
        // 5 * sizeof(wchar_t), which is 20 where wchar_t is four bytes.
        fuzz::sum(text, text ? std::wcslen(text) * sizeof(wchar_t) : 0);
        fuzz::sum(&child->getAbsoluteRect(), sizeof(core::rect<int>));
        fuzz::sum(&child->getAbsoluteClippingRect(), sizeof(core::rect<int>));
        touch(child);
    }
}

void load(gui::IGUIEnvironment& env, const void* data, size_t size) {
    // The entry point rejects inputs over 1 MiB before this is called, so the int32_t cast cannot
    // overflow.
    io::IReadFile* file = io::createMemoryReadFile(const_cast<void*>(data), int32_t(size), "fuzz.xml", false);
    env.loadGUI(file);
    // Our reference to the file is released once loadGUI has returned.
    file->drop();
}

// Draws once, runs six rounds of input that each end with a draw, then reads every element.
void play(gui::IGUIEnvironment& env) {
    env.drawAll();
    for (int i = 0; i < 6; ++i) {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        // Each round presses at a point further along a diagonal: round 0 at (30, 30), round 5 at
        // (480, 330).
        e.MouseInput.X = 30 + 90 * i;
        e.MouseInput.Y = 30 + 60 * i;
        e.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
        env.postEventFromUser(e);
        e.MouseInput.Event = EMIE_MOUSE_MOVED;
        // The move shifts the cursor by (+7, -5) while the button is held, and the release comes
        // at that shifted point, so each round also drags.
        e.MouseInput.X += 7;
        e.MouseInput.Y -= 5;
        env.postEventFromUser(e);
        e.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
        env.postEventFromUser(e);
        e.MouseInput.Event = EMIE_MOUSE_WHEEL;
        // Odd rounds turn the wheel by 3; even rounds, starting with round 0, by the extreme
        // -1e30.
        e.MouseInput.Wheel = i % 2 ? 3.f : -1e30f;
        env.postEventFromUser(e);
        SEvent k{};
        k.EventType = EET_KEY_INPUT_EVENT;
        k.KeyInput.Key = i % 2 ? 0x22 : 0x28;  // page down, down
        // Rounds 0 to 5 type 'a' through 'f'; this Char also stays set on every later key event of
        // the round.
        k.KeyInput.Char = wchar_t('a' + i);
        k.KeyInput.PressedDown = true;
        env.postEventFromUser(k);
        // The release is posted with key 0x20, not with the key that was pressed.
        k.KeyInput.Key = 0x20;
        k.KeyInput.PressedDown = false;
        env.postEventFromUser(k);
        // Select all, copy, cut, paste; then Return and Escape, pressed and released.
        for (EKEY_CODE code : {0x41, 0x43, 0x58, 0x56, 0x56}) {
            k.KeyInput.Key = code;
            k.KeyInput.Control = true;
            k.KeyInput.PressedDown = true;
            env.postEventFromUser(k);
        }
        // Control is cleared so the keys below arrive without it. A fresh k each round also keeps
        // Shift from one round from leaking into the next.
        k.KeyInput.Control = false;
        for (EKEY_CODE code : {i % 2 ? 0x0D : 0x1B, 0x08, 0x2E, 0x24, 0x23, 0x26, 0x27}) {
            k.KeyInput.Key = code;
            // Only 0x27 is sent with Shift, on both its press and its release.
            k.KeyInput.Shift = code == 0x27;
            k.KeyInput.PressedDown = true;
            env.postEventFromUser(k);
            k.KeyInput.PressedDown = false;
            env.postEventFromUser(k);
        }
        env.drawAll();
    }
    // Reading happens only after all six rounds, on whatever tree the events left behind.
    touch(env.getRootGUIElement());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs over 1 MiB are skipped, which keeps the int32_t size in load valid.
    if (size > (1u << 20)) return 0;
    const boost::intrusive_ptr<IDevice> device = freshDevice();
    gui::IGUIEnvironment& env = *device->getGUIEnvironment();
    // The input is loaded and played, saved to memory, and the environment is cleared. The saved
    // text is then loaded and played again, so the save and load paths also run on states reached
    // by the events.
    load(env, data, size);
    play(env);
    // Created with new and released by drop below, after its buffer has been read back.
    auto* saved = new io::CMemoryWriteFile();
    env.saveGUI(saved);
    env.clear();
    // An empty save skips the reload, but the second play still runs on the cleared environment.
    if (saved->getBufferSize()) load(env, saved->getBuffer(), saved->getBufferSize());
    saved->drop();
    play(env);
    // The elements are cleared before the device pointer goes out of scope.
    env.clear();
    return 0;
}

// Builds seed inputs: two valid trees covering many element kinds, extreme-valued attributes,
// other encodings, and truncated or unclosed text.
std::vector<std::string> fuzz::seeds() {
    // Copies the bytes from gf::write into a std::string unchanged.
    auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    gf::SElement list{
        "listBox",
        {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 10, 10, 200, 120), gf::intAttr("ItemCount", 3),
         gf::stringAttr("text0", L"apple"), gf::stringAttr("text1", L"banana"), gf::stringAttr("text2", L"berry")},
        {}};
    gf::SElement combo{
        "comboBox",
        {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 10, 150, 200, 180), gf::intAttr("ItemCount", 2),
         gf::stringAttr("Item0Text", L"a"), gf::stringAttr("Item1Text", L"b"), gf::intAttr("Selected", 1)},
        {}};
    gf::SElement spin{"spinBox",
                      {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 220, 10, 320, 40),
                       gf::stringAttr("Caption", L"2.5"), gf::intAttr("DecimalPlaces", 2)},
                      {}};
    gf::SElement bar{"scrollBar",
                     {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 220, 60, 240, 260), gf::intAttr("Max", 50),
                      gf::intAttr("Value", 20)},
                     {}};
    gf::SElement button{"button", {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 400, 10, 500, 40)}, {}};
    gf::SElement box{"checkBox", {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 400, 60, 500, 90)}, {}};
    gf::SElement edit{
        "editBox",
        {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 400, 100, 590, 130),
         gf::stringAttr("Caption", L"a\r\nb c"), gf::boolAttr("MultiLine", true), gf::boolAttr("WordWrap", true)},
        {}};
    gf::SElement fader{"inOutFader", {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 0, 0, 50, 50)}, {}};
    // The fader is placed as a child of the image so that the seed has a nested element.
    gf::SElement image{"image", {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 0, 300, 50, 350)}, {fader}};
    // An empty type name is used for the root that holds the skin and the first set of widgets.
    gf::SElement root{"", {{"enum", "Skin", L"windowsClassic"}}, {list, combo, spin, bar, button, box, edit, image}};

    // Windows, dialogs, menus, tabs and tables.
    auto shown = [](const std::string& type, int left, int top, int right, int bottom,
                    std::vector<gf::SAttribute> more = {}, std::vector<gf::SElement> children = {}) {
        // Visible and Rect go before the caller's attributes, so any extra attribute with the same
        // name comes after them.
        more.insert(more.begin(), {gf::boolAttr("Visible", true), gf::rectAttr("Rect", left, top, right, bottom)});
        return gf::SElement{type, more, children};
    };
    gf::SElement drop =
        shown("contextMenu", 0, 19, 100, 60,
              {gf::intAttr("ParentItem", 0), gf::intAttr("ItemCount", 2), gf::boolAttr("IsSeparator0", false),
               gf::stringAttr("Text0", L"Open"), gf::boolAttr("Enabled0", true), gf::boolAttr("IsSeparator1", true)});
    gf::SElement menu =
        shown("menu", 0, 0, 600, 19,
              {gf::intAttr("ItemCount", 2), gf::boolAttr("IsSeparator0", false), gf::stringAttr("Text0", L"File"),
               gf::boolAttr("Enabled0", true), gf::boolAttr("IsSeparator1", false), gf::stringAttr("Text1", L"Edit")},
              {drop});
    gf::SElement tools = shown("toolBar", 0, 19, 600, 49, {}, {shown("button", 8, 2, 40, 28)});
    gf::SElement window =
        shown("window", 20, 60, 320, 260, {gf::stringAttr("Caption", L"Window")}, {shown("editBox", 10, 30, 200, 50)});
    gf::SElement box2 = shown(
        "messageBox", 100, 100, 400, 200,
        {gf::boolAttr("OkayButton", true), gf::boolAttr("NoButton", true), gf::stringAttr("MessageText", L"Sure?")});
    // The message box sits inside a modal screen; the two dialog seeds below are wrapped the same
    // way.
    gf::SElement modal{"modalScreen", {}, {box2}};
    gf::SElement page0 =
        shown("tab", 1, 30, 299, 199, {gf::intAttr("TabNumber", 0)}, {shown("checkBox", 5, 5, 80, 25)});
    gf::SElement page1 = shown("tab", 1, 30, 299, 199, {gf::intAttr("TabNumber", 1)});
    gf::SElement tabs = shown("tabControl", 300, 260, 600, 460,
                              {gf::intAttr("ActiveTab", 1), gf::intAttr("TabHeight", 30), gf::boolAttr("Border", true)},
                              {page0, page1});
    gf::SElement table = shown("table", 10, 270, 290, 470,
                               {gf::intAttr("ColumnCount", 2),
                                gf::stringAttr("Column0name", L"Name"),
                                gf::intAttr("Column0width", 80),
                                gf::stringAttr("Column1name", L"Score"),
                                gf::intAttr("Column1width", 60),
                                {"enum", "Column1OrderingMode", L"ascend_descend"},
                                gf::intAttr("RowCount", 2),
                                gf::stringAttr("Row0cell0text", L"b"),
                                gf::stringAttr("Row0cell1text", L"2"),
                                gf::stringAttr("Row1cell0text", L"a"),
                                gf::stringAttr("Row1cell1text", L"1"),
                                gf::boolAttr("ResizableColumns", true),
                                gf::intAttr("CellWidthPadding", 5),
                                gf::intAttr("CellHeightPadding", 2),
                                gf::intAttr("DrawFlags", 7)});
    gf::SElement dialogs{"modalScreen", {}, {shown("colorSelectDialog", 145, 90, 495, 390)}};
    gf::SElement files{"modalScreen", {}, {shown("fileOpenDialog", 145, 115, 495, 365)}};
    gf::SElement popup =
        shown("contextMenu", 400, 50, 500, 100,
              {gf::intAttr("ItemCount", 1), gf::boolAttr("IsSeparator0", false), gf::stringAttr("Text0", L"Cut")});
    gf::SElement second{
        "",
        {{"enum", "Skin", L"windowsMetallic"}},
        {menu, tools, window, tabs, table, shown("meshViewer", 300, 60, 400, 160), modal, dialogs, files, popup}};
    // An unrecognised type name with a known child.
    gf::SElement unknown{"gadget", {}, {button}};
    // The item count is INT32_MAX and the rect spans nearly the whole int range, to push sizing
    // and allocation to their limits.
    gf::SElement huge{"listBox",
                      {gf::boolAttr("Visible", true), gf::intAttr("ItemCount", 2147483647),
                       gf::rectAttr("Rect", -2147483647, 0, 2147483647, 10)},
                      {}};
    const std::string whole = text(gf::write(root));
    const std::string widgets = text(gf::write(second));
    // The list holds both full trees, the first half of the widgets tree, the first tree in
    // EightBit encoding, the unknown and huge elements, extreme table, tab and menu counts, and
    // the output of gf::nested("button", 66).
    std::vector<std::string> out{
        whole,
        widgets,
        widgets.substr(0, widgets.size() / 2),
        text(gf::write(root, gf::EEncoding::EightBit)),
        text(gf::write(std::vector<gf::SElement>{unknown, huge})),
        text(gf::write(std::vector<gf::SElement>{
            shown("table", 0, 0, 100, 100,
                  {gf::intAttr("ColumnCount", 2147483647), gf::intAttr("RowCount", 2147483647),
                   gf::stringAttr("Column0name", L"c"), gf::intAttr("Column0width", 2147483647),
                   gf::stringAttr("Row0cell0text", L"x"), gf::intAttr("CellHeightPadding", -2147483647)}),
            shown("tabControl", 0, 0, 100, 100, {gf::intAttr("TabHeight", -1)},
                  {shown("tab", 0, 0, 10, 10, {gf::intAttr("TabNumber", 2147483647)})}),
            shown("contextMenu", 0, 0, 10, 10, {gf::intAttr("ItemCount", 2147483647), gf::intAttr("ParentItem", 7)})})),
        text(gf::write(gf::nested("button", 66)))};
    // Prefixes of the first tree, cut at a third, at a half and just before its end, leave the
    // text open at different depths.
    for (size_t cut : {whole.size() / 3, whole.size() / 2, whole.size() - 7}) out.push_back(whole.substr(0, cut));
    gf::SElement open = list;
    // A copy of the list box is marked unclosed, so its written form is left without a proper
    // close.
    open.unclosed = true;
    out.push_back(text(gf::write(open)));
    return out;
}
