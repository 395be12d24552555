// GUI files: load into an environment on the null driver, draw, post a few clicks, keys and
// wheel turns, save, load the saved file again and draw; every element's text and rectangles
// are read.

#include "fuzz/FuzzTarget.h"

#include "engine/IDevice.h"
#include "engine/SEvent.h"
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

gui::IGUIEnvironment& environment()
{
    static const boost::intrusive_ptr<IDevice> device = [] {
        SCreationParameters parameters;
        parameters.DriverType = video::EDT_NULL;
        return boost::intrusive_ptr<IDevice>(createDeviceEx(parameters), false);
    }();
    return *device->getGUIEnvironment();
}

void touch(gui::IGUIElement* e)
{
    for (gui::IGUIElement* child : e->getChildren()) {
        const wchar_t* text = child->getText();
        fuzz::sum(text, text ? std::wcslen(text) * sizeof(wchar_t) : 0);
        fuzz::sum(&child->getAbsoluteRect(), sizeof(core::rect<int>));
        fuzz::sum(&child->getAbsoluteClippingRect(), sizeof(core::rect<int>));
        touch(child);
    }
}

void load(gui::IGUIEnvironment& env, const void* data, size_t size)
{
    io::IReadFile* file = io::createMemoryReadFile(const_cast<void*>(data), int32_t(size), "fuzz.xml", false);
    env.loadGUI(file);
    file->drop();
}

void play(gui::IGUIEnvironment& env)
{
    env.drawAll();
    for (int i = 0; i < 6; ++i) {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.X = 30 + 90 * i;
        e.MouseInput.Y = 30 + 60 * i;
        e.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
        env.postEventFromUser(e);
        e.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
        env.postEventFromUser(e);
        e.MouseInput.Event = EMIE_MOUSE_WHEEL;
        e.MouseInput.Wheel = i % 2 ? 3.f : -1e30f;
        env.postEventFromUser(e);
        SEvent k{};
        k.EventType = EET_KEY_INPUT_EVENT;
        k.KeyInput.Key = i % 2 ? 0x22 : 0x28;  // page down, down
        k.KeyInput.Char = wchar_t('a' + i);
        k.KeyInput.PressedDown = true;
        env.postEventFromUser(k);
        k.KeyInput.Key = 0x20;
        k.KeyInput.PressedDown = false;
        env.postEventFromUser(k);
        env.drawAll();
    }
    touch(env.getRootGUIElement());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    gui::IGUIEnvironment& env = environment();
    env.clear();
    load(env, data, size);
    play(env);
    auto* saved = new io::CMemoryWriteFile();
    env.saveGUI(saved);
    env.clear();
    if (saved->getBufferSize())
        load(env, saved->getBuffer(), saved->getBufferSize());
    saved->drop();
    play(env);
    env.clear();
    return 0;
}

std::vector<std::string> fuzz::seeds()
{
    auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    gf::SElement list{"listBox",
                      {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 10, 10, 200, 120),
                       gf::intAttr("ItemCount", 3), gf::stringAttr("text0", L"apple"),
                       gf::stringAttr("text1", L"banana"), gf::stringAttr("text2", L"berry")},
                      {}};
    gf::SElement combo{"comboBox",
                       {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 10, 150, 200, 180),
                        gf::intAttr("ItemCount", 2), gf::stringAttr("Item0Text", L"a"),
                        gf::stringAttr("Item1Text", L"b"), gf::intAttr("Selected", 1)},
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
    gf::SElement edit{"editBox",
                      {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 400, 100, 590, 130),
                       gf::stringAttr("Caption", L"a\r\nb c"), gf::boolAttr("MultiLine", true),
                       gf::boolAttr("WordWrap", true)},
                      {}};
    gf::SElement fader{"inOutFader", {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 0, 0, 50, 50)}, {}};
    gf::SElement image{"image", {gf::boolAttr("Visible", true), gf::rectAttr("Rect", 0, 300, 50, 350)}, {fader}};
    gf::SElement root{"", {{"enum", "Skin", L"windowsClassic"}}, {list, combo, spin, bar, button, box, edit, image}};
    gf::SElement unknown{"gadget", {}, {button}};
    gf::SElement huge{"listBox", {gf::boolAttr("Visible", true), gf::intAttr("ItemCount", 2147483647),
                                  gf::rectAttr("Rect", -2147483647, 0, 2147483647, 10)},
                      {}};
    const std::string whole = text(gf::write(root));
    std::vector<std::string> out{whole, text(gf::write(root, gf::EEncoding::EightBit)),
                                 text(gf::write(std::vector<gf::SElement>{unknown, huge})),
                                 text(gf::write(gf::nested("button", 66)))};
    for (size_t cut : {whole.size() / 3, whole.size() / 2, whole.size() - 7})
        out.push_back(whole.substr(0, cut));
    gf::SElement open = list;
    open.unclosed = true;
    out.push_back(text(gf::write(open)));
    return out;
}
