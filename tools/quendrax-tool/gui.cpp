// quendrax-tool gui FILE.xml [--size WxH] [--font TTF:PX] [--script EVENTS] [--png OUT] [--save OUT.xml]
// Loads a GUI file into an engine on the GL ES driver over a headless pbuffer (texture names
// resolve in the file's folder), plays the script and prints what the GUI did: each GUI event
// that reaches the user receiver ("T KIND ID TYPE"), then the element tree one element a line:
// depth, id, type, absolute rectangle, text, flags and the widget's state.
// Script lines, each after its time in ms (the script clock drives the engine's virtual and
// real time): "T move|press|release X Y", "T wheel X Y D", "T touch down|move|up X Y" (a finger
// is the left button), "T key NAME|CODE down|up [shift] [ctrl]", "T type TEXT" (UTF-8),
// "T clip TEXT" (puts UTF-8 text on the clipboard), "T draw", "T fade ID in|out MS". Blank lines
// and lines starting with '#' are skipped. The clipboard lives in memory; its text is printed
// last ("clipboard \"TEXT\"").

#include "EngineOutput.h"
#include "Tool.h"
#include "base/Utf8.h"

#include "engine/CMemoryOSOperator.h"
#include "engine/IDevice.h"
#include "engine/IEventReceiver.h"
#include "engine/core/StringConversion.h"
#include "engine/SEvent.h"
#include "engine/gui/CGUIButton.h"
#include "engine/gui/CGUICheckBox.h"
#include "engine/gui/CGUIComboBox.h"
#include "engine/gui/CGUIContextMenu.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/CGUIInOutFader.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/gui/CGUIScrollBar.h"
#include "engine/gui/CGUISpinBox.h"
#include "engine/gui/CGUITabControl.h"
#include "engine/gui/CGUITable.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUITTFont.h"
#include "engine/io/IFileSystem.h"
#include "engine/os/Timer.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/gl/CSurfacelessContext.h"
#include "engine/video/gl/GLDispatch.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "tools/support/GL2DMaterials.h"
#include "tools/formats/PngWriter.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace pravik;
using namespace pravik::gui;
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: gui FILE.xml [--size WxH] [--font TTF:PX] [--script EVENTS] [--png OUT] [--save OUT.xml]";
// Script times are capped at one day, 86,400,000 ms. That fits the unsigned ms of SLine and keeps
// ms * 1000 well inside 64 bits.
constexpr long long kMaxTimeMs = 24LL * 3600 * 1000;
// Script coordinates must lie within plus or minus 16,777,216 before they are put into an event.
constexpr int kMaxCoordinate = 1 << 24;

// The engine's timer reads this value through scriptClock, so engine time moves only when a script
// line sets it.
std::uint64_t g_microseconds = 0;
std::uint64_t scriptClock() { return g_microseconds; }

// Gives the engine's timer the script clock while the object lives. Construction zeroes the clock
// and installs the source before initTimer and setTime(0), and destruction clears the source. In
// play it is declared before the device, so it is destroyed after it.
struct ScriptClock {
    ScriptClock()
    {
        g_microseconds = 0;
        os::Timer::setTimeSource(scriptClock);
        os::Timer::initTimer();
        os::Timer::setTime(0);
    }
    ~ScriptClock() { os::Timer::setTimeSource(nullptr); }
    // A line at 700 ms stores 700,000 microseconds, then tick lets the timer take the new value.
    void set(unsigned ms)
    {
        g_microseconds = std::uint64_t(ms) * 1000;
        os::Timer::tick();
    }
};

// Names indexed by the GUI event type, 24 of them. Printer prints "?" for any type outside 0 to
// 23.
const char* const kEventNames[] = {"FOCUS_LOST",
                                   "FOCUSED",
                                   "HOVERED",
                                   "LEFT",
                                   "CLOSED",
                                   "BUTTON_CLICKED",
                                   "SCROLL_BAR_CHANGED",
                                   "CHECK_BOX_CHANGED",
                                   "LIST_BOX_CHANGED",
                                   "LIST_BOX_SELECTED_AGAIN",
                                   "FILE_SELECTED",
                                   "DIALOG_CANCELLED",
                                   "MESSAGE_BOX_YES",
                                   "MESSAGE_BOX_NO",
                                   "MESSAGE_BOX_OK",
                                   "MESSAGE_BOX_CANCEL",
                                   "EDIT_BOX_ENTER",
                                   "TAB_CHANGED",
                                   "MENU_ITEM_SELECTED",
                                   "COMBO_BOX_CHANGED",
                                   "SPIN_BOX_CHANGED",
                                   "TABLE_CHANGED",
                                   "TABLE_HEADER_CHANGED",
                                   "TABLE_SELECTED_AGAIN"};

// Key names the script accepts and the key codes they post; "return" and "enter" share 0x0D. Names
// not listed fall to a single letter or digit, then to a decimal code.
const struct {
    const char* name;
    EKEY_CODE code;
} kKeys[] = {{"backspace", 0x08}, {"tab", 0x09},    {"return", 0x0D}, {"enter", 0x0D},  {"shift", 0x10},
             {"control", 0x11},   {"escape", 0x1B}, {"space", 0x20},  {"pageup", 0x21}, {"pagedown", 0x22},
             {"end", 0x23},       {"home", 0x24},   {"left", 0x25},   {"up", 0x26},     {"right", 0x27},
             {"down", 0x28},      {"delete", 0x2E}};

// One parsed script line: its time, command word and whitespace-separated arguments. For type and
// clip, the raw text is kept in rest instead of args.
struct SLine {
    unsigned ms = 0;
    std::string word;
    std::vector<std::string> args;
    std::string rest;  // the text of "type"
    int number = 0;    // line number in the script
};

// Encodes wide text as UTF-8 for quoted output. Quote, backslash, newline and carriage return are
// escaped so each record stays on one line, and a character Append refuses becomes '?'. A null
// pointer gives an empty string.
std::string utf8(const wchar_t* text)
{
    std::string out;
    for (const wchar_t* p = text; p && *p; ++p) {
        const auto c = std::uint32_t(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (!base::utf8::Append(out, char32_t(c))) {
            out += '?';
        }
    }
    return out;
}

// Decodes UTF-8; false for a malformed sequence.
bool decodeUtf8(const std::string& s, std::wstring& out)
{
    // A zero length from Next stops decoding. Otherwise i moves on by the byte count of the
    // sequence just read.
    for (size_t i = 0; i < s.size();) {
        const base::utf8::Char c = base::utf8::Next(std::string_view(s).substr(i));
        if (c.length == 0)
            return false;
        out += wchar_t(c.code);
        i += c.length;
    }
    return true;
}

// Accepts one whole number in [lo, hi] with nothing after it. "12" and " 12 " pass, while "12x",
// "12 x" and out-of-range values fail. out is written only on success.
bool parseInt(const std::string& s, long long lo, long long hi, int& out)
{
    std::istringstream in(s);
    long long v = 0;
    std::string rest;
    if (!(in >> v) || (in >> rest) || v < lo || v > hi)
        return false;
    out = int(v);
    return true;
}

bool readScript(const std::string& path, std::vector<SLine>& lines, std::string& why)
{
    std::ifstream in(path);
    if (!in) {
        why = path + ": cannot open";
        return false;
    }
    std::string text;
    // Numbers count every line, blank and comment lines included, so messages point at the file's
    // own lines.
    for (int number = 1; std::getline(in, text); ++number) {
        // Dropping a trailing CR makes files with CRLF endings parse the same as LF files.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#')
            continue;
        std::istringstream words(text);
        long long ms = -1;
        SLine line;
        line.number = number;
        // Needs a whole time from 0 to a day followed by a word, so "abc move" or a lone "100" is
        // refused. Arguments are checked only later, when the line plays.
        if (!(words >> ms >> line.word) || ms < 0 || ms > kMaxTimeMs) {
            why = path + ":" + std::to_string(number) + ": wants TIME WORD ...";
            return false;
        }
        line.ms = unsigned(ms);
        // type and clip keep the rest of the line as written, inner spaces included, dropping only
        // the one character after the word. "10 type a b" gives "a b", while two spaces before "a"
        // would keep one.
        if (line.word == "type" || line.word == "clip") {
            std::string rest;
            std::getline(words, rest);
            line.rest = rest.empty() ? rest : rest.substr(1);
        } else {
            for (std::string w; words >> w;)
                line.args.push_back(w);
        }
        lines.push_back(line);
    }
    // Orders lines by time but keeps file order among lines with equal times, so a press and a
    // release written at the same ms still play in the written order.
    std::stable_sort(lines.begin(), lines.end(), [](const SLine& a, const SLine& b) { return a.ms < b.ms; });
    return true;
}

// Standard output is quiet while the engine runs: records collect here and print at the end.
std::string g_records;

// Records each GUI event that has a caller, stamped with now, the time of the script line being
// played. It returns false for every event.
class Printer : public IEventReceiver {
public:
    bool onEvent(const SEvent& e) override
    {
        if (e.EventType == EET_GUI_EVENT && e.GUIEvent.Caller) {
            const int kind = e.GUIEvent.EventType;
            g_records += std::to_string(now) + " " + (kind >= 0 && kind < 24 ? kEventNames[kind] : "?") + " " +
                         std::to_string(e.GUIEvent.Caller->getID()) + " " + e.GUIEvent.Caller->getTypeName() + "\n";
        }
        return false;
    }
    unsigned now = 0;
};

// Reports widget state as "key=value" pairs for the types it knows. Other types give an empty
// string, which printTree leaves off. Each cast follows the type the element reports.
std::string stateOf(IGUIElement* e)
{
    char buffer[96] = "";
    switch (e->getType()) {
    case EGUIET_BUTTON:
        std::snprintf(buffer, sizeof buffer, "pressed=%d", int(static_cast<CGUIButton*>(e)->isPressed()));
        break;
    case EGUIET_CHECK_BOX:
        std::snprintf(buffer, sizeof buffer, "checked=%d", int(static_cast<CGUICheckBox*>(e)->isChecked()));
        break;
    case EGUIET_SCROLL_BAR: {
        auto* bar = static_cast<CGUIScrollBar*>(e);
        std::snprintf(buffer, sizeof buffer, "pos=%d/%d", bar->getPos(), bar->getMax());
        break;
    }
    case EGUIET_LIST_BOX: {
        auto* list = static_cast<CGUIListBox*>(e);
        std::snprintf(buffer, sizeof buffer, "selected=%d items=%u", list->getSelected(), list->getItemCount());
        break;
    }
    case EGUIET_EDIT_BOX:
        std::snprintf(buffer, sizeof buffer, "cursor=%d", static_cast<CGUIEditBox*>(e)->getCursorIndex());
        break;
    // For a spin box, the value shown is its text.
    case EGUIET_SPIN_BOX: return "value=" + utf8(static_cast<CGUISpinBox*>(e)->getText());
    case EGUIET_COMBO_BOX: {
        auto* combo = static_cast<CGUIComboBox*>(e);
        std::snprintf(buffer, sizeof buffer, "selected=%d items=%u open=%d", combo->getSelected(),
                      combo->getItemCount(), int(combo->isOpen()));
        break;
    }
    case EGUIET_CONTEXT_MENU:
    case EGUIET_MENU: {
        auto* menu = static_cast<CGUIContextMenu*>(e);
        // open is the index of the first item whose submenu is visible, or -1 when none is.
        int open = -1;
        for (unsigned i = 0; i < menu->getItemCount() && open < 0; ++i)
            if (menu->getSubMenu(i) && menu->getSubMenu(i)->isVisible())
                open = int(i);
        std::snprintf(buffer, sizeof buffer, "highlighted=%d open=%d items=%u", menu->getSelectedItem(), open,
                      menu->getItemCount());
        break;
    }
    case EGUIET_TAB: std::snprintf(buffer, sizeof buffer, "number=%d", static_cast<CGUITab*>(e)->getNumber()); break;
    case EGUIET_TAB_CONTROL: {
        auto* tabs = static_cast<CGUITabControl*>(e);
        std::snprintf(buffer, sizeof buffer, "active=%d tabs=%d", tabs->getActiveTab(), tabs->getTabCount());
        break;
    }
    case EGUIET_TABLE: {
        auto* table = static_cast<CGUITable*>(e);
        const int ordering = table->getActiveColumnOrdering();
        // An ordering outside the name table prints "?".
        std::snprintf(buffer, sizeof buffer, "row=%d column=%d active=%d ordering=%s rows=%d", table->getSelected(),
                      table->getSelectedColumn(), table->getActiveColumn(),
                      ordering >= 0 && ordering < EGOM_COUNT ? GUIOrderingModeNames[ordering] : "?",
                      table->getRowCount());
        break;
    }
    case EGUIET_IN_OUT_FADER: {
        auto* fader = static_cast<CGUIInOutFader*>(e);
        std::snprintf(buffer, sizeof buffer, "action=%d ready=%d", fader->getAction(), int(fader->isReady()));
        break;
    }
    default: break;
    }
    return buffer;
}

// Depth-first: each element is followed by its subtree, with depth one more. The root itself is
// not printed, so its children are at depth 0.
void printTree(IGUIEnvironment* env, IGUIElement* e, int depth, IGUIElement* hovered)
{
    for (IGUIElement* child : e->getChildren()) {
        const core::rect<int>& r = child->getAbsoluteRect();
        std::string line = std::to_string(depth) + " " + std::to_string(child->getID()) + " " + child->getTypeName() +
                           " " + std::to_string(r.UpperLeftCorner.X) + "," + std::to_string(r.UpperLeftCorner.Y) + "," +
                           std::to_string(r.LowerRightCorner.X) + "," + std::to_string(r.LowerRightCorner.Y) + " \"" +
                           utf8(child->getText()) + "\"";
        if (env->hasFocus(child))
            line += " focus";
        if (child == hovered)
            line += " hover";
        if (!child->isVisible())
            line += " hidden";
        if (!child->isEnabled())
            line += " disabled";
        if (child->isSubElement())
            line += " sub";
        const std::string state = stateOf(child);
        if (!state.empty())
            line += " " + state;
        g_records += line + "\n";
        printTree(env, child, depth + 1, hovered);
    }
}

// Value-initialised, so every field not set here stays zero.
SEvent mouseEvent(EMOUSE_INPUT_EVENT kind, int x, int y, float wheel = 0.f)
{
    SEvent e{};
    e.EventType = EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    e.MouseInput.Wheel = wheel;
    return e;
}

SEvent keyEvent(EKEY_CODE code, wchar_t c, bool down, bool shift, bool control)
{
    SEvent e{};
    e.EventType = EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = code;
    e.KeyInput.Char = c;
    e.KeyInput.PressedDown = down;
    e.KeyInput.Shift = shift;
    e.KeyInput.Control = control;
    return e;
}

// Defaults to a 600 x 1024 window. fontSize is read only when a --font was given.
struct SOptions {
    std::string file, font, script, png, save;
    int width = 600, height = 1024, fontSize = 0;
};

int play(const SOptions& o, const std::vector<SLine>& script);

// Parses the options, checks the file and reads the script before any engine work. A bad option or
// a malformed script time therefore fails before a context exists.
int runGui(std::span<char* const> args)
{
    SOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i];
        const bool more = i + 1 < args.size();
        // Every option takes a value. A second plain argument is a usage error.
        if (a.rfind("--", 0) != 0) {
            if (!o.file.empty())
                return tool::fail("gui", kUsage);
            o.file = a;
            continue;
        }
        if (!more)
            return tool::fail("gui", kUsage);
        const std::string v = args[++i];
        char tail = 0;
        if (a == "--size") {
            // The %c after the height catches trailing text: "800x600px" converts three items and
            // is refused.
            if (std::sscanf(v.c_str(), "%dx%d%c", &o.width, &o.height, &tail) != 2 || o.width < 1 || o.height < 1 ||
                o.width > 4096 || o.height > 4096)
                return tool::fail("gui", "--size wants WxH from 1 to 4096");
        } else if (a == "--font") {
            // Splitting at the last colon keeps colons in the path: "C:/f.ttf:18" gives C:/f.ttf
            // and 18.
            const size_t colon = v.rfind(':');
            if (colon == std::string::npos || !parseInt(v.substr(colon + 1), 1, 512, o.fontSize))
                return tool::fail("gui", "--font wants TTF:PX with PX from 1 to 512");
            o.font = v.substr(0, colon);
        } else if (a == "--script") {
            o.script = v;
        } else if (a == "--png") {
            o.png = v;
        } else if (a == "--save") {
            o.save = v;
        } else {
            return tool::fail("gui", kUsage);
        }
    }
    if (o.file.empty())
        return tool::fail("gui", kUsage);
    std::error_code ec;
    if (!fs::is_regular_file(o.file, ec))
        return tool::fail("gui", o.file + ": no such file");
    std::vector<SLine> script;
    std::string why;
    if (!o.script.empty() && !readScript(o.script, script, why))
        return tool::fail("gui", why);
    // Cleared so the output holds only this run. It is printed only when play succeeds.
    g_records.clear();
    const int status = play(o, script);
    if (status == 0)
        std::fputs(g_records.c_str(), stdout);
    return status;
}

// Each setup step (clock, context, renderer builder, device) is a local whose destructor undoes
// it. Every return path, failures included, unwinds them in reverse order.
int play(const SOptions& o, const std::vector<SLine>& script)
{
    std::error_code ec;
    const fs::path file = fs::absolute(o.file, ec);
    tool::FirstEngineError errors;
    tool::QuietStdout quiet;
    ScriptClock clock;
    video::CSurfacelessContext context(o.width, o.height);
    if (!context.ok())
        return tool::fail("gui", "no headless OpenGL ES context");
    // The builder must be set before createDeviceEx. SBuilderReset clears it on every return.
    video::CMaterialRendererManager::setBuiltInBuilder(&devsupport::buildGL2DMaterialTypes);
    struct SBuilderReset {
        ~SBuilderReset() { video::CMaterialRendererManager::setBuiltInBuilder(nullptr); }
    } builderReset;
    SCreationParameters parameters;
    parameters.DriverType = video::EDT_OGLES1;
    parameters.WindowSize = {o.width, o.height};
    // Passing false adopts the reference createDeviceEx returns instead of adding one. The
    // clipboard below is created the same way.
    const boost::intrusive_ptr<IDevice> device(createDeviceEx(parameters), false);
    video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    IGUIEnvironment* env = device ? device->getGUIEnvironment() : nullptr;
    if (!driver || !env)
        return tool::fail("gui", "the engine cannot be created");
    if (auto* gl = dynamic_cast<video::COpenGLESDriver*>(driver))
        gl->setSubmitDraws(true);
    driver->setOption(video::EVDO_MIPMAPS, false);
    Printer printer;
    device->setEventReceiver(&printer);
    const boost::intrusive_ptr<CMemoryOSOperator> clipboard(new CMemoryOSOperator(), false);
    // The in-memory clipboard is attached only when the environment is a CGUIEnvironment. clip
    // lines and the final clipboard record use it directly either way.
    if (auto* root = dynamic_cast<CGUIEnvironment*>(env))
        root->setOSOperator(clipboard.get());

    if (!o.font.empty()) {
        IGUITTFont* font = env->getTTFont(o.font.c_str(), unsigned(o.fontSize));
        if (!font)
            return tool::fail("gui", o.font + ": not a TrueType font");
        // The TrueType font replaces every default font of the skin.
        for (int i = 0; i < EGDF_COUNT; ++i)
            env->getSkin()->setFont(font, EGUI_DEFAULT_FONT(i));
    }
    // Texture names in the file resolve in its folder; the working directory stays.
    io::IFileSystem* files = device->getFileSystem().get();
    files->addFolderFileArchive((file.parent_path().string() + "/").c_str(), false, false);
    env->getRootGUIElement()->setRelativePosition({0, 0, o.width, o.height});
    if (!env->loadGUI(file.string().c_str()))
        return tool::fail("gui", file.string() + ": " + (errors.text().empty() ? "cannot load" : errors.text()));
    // A file that loads but creates no element is also an error.
    if (env->getRootGUIElement()->getChildren().empty())
        return tool::fail("gui", file.string() + ": " + (errors.text().empty() ? "no elements" : errors.text()));

    // Draws one full frame. It is used by each draw line and once more before the PNG is read
    // back.
    auto frame = [&] {
        driver->setClearColor(video::SColor(200, 200, 200, 255));  // the grey the skin was made for
        driver->beginScene();
        driver->clearBuffers(3);
        driver->beginScene2D();
        env->drawAll();
        driver->endScene2D();
        driver->endScene();
    };
    for (const SLine& line : script) {
        // Printer's stamp and the clock are set before the line's events are posted, so events
        // they raise carry the line's time.
        printer.now = line.ms;
        clock.set(line.ms);
        const auto& a = line.args;
        auto bad = [&] {
            return tool::fail("gui",
                              o.script + ":" + std::to_string(line.number) + ": cannot read \"" + line.word + "\"");
        };
        int x = 0, y = 0;
        // Reads X and Y from a[at] and a[at+1] into x and y. It fails when fewer arguments remain
        // or either value is out of range.
        auto point = [&](size_t at) {
            return a.size() > at + 1 && parseInt(a[at], -kMaxCoordinate, kMaxCoordinate, x) &&
                   parseInt(a[at + 1], -kMaxCoordinate, kMaxCoordinate, y);
        };
        if (line.word == "move" || line.word == "press" || line.word == "release") {
            // Exactly two arguments: "100 press 10 20" posts a left press at 10,20.
            if (a.size() != 2 || !point(0))
                return bad();
            const EMOUSE_INPUT_EVENT kind = line.word == "move"    ? EMIE_MOUSE_MOVED
                                            : line.word == "press" ? EMIE_LMOUSE_PRESSED_DOWN
                                                                   : EMIE_LMOUSE_LEFT_UP;
            device->postEventFromUser(mouseEvent(kind, x, y));
        } else if (line.word == "touch") {
            if (a.size() != 3 || !point(1))
                return bad();
            if (a[0] != "down" && a[0] != "move" && a[0] != "up")
                return bad();
            // A finger is the left button: "50 touch down 10 20" posts the same event as "50 press
            // 10 20".
            const EMOUSE_INPUT_EVENT kind = a[0] == "down"   ? EMIE_LMOUSE_PRESSED_DOWN
                                            : a[0] == "move" ? EMIE_MOUSE_MOVED
                                                             : EMIE_LMOUSE_LEFT_UP;
            device->postEventFromUser(mouseEvent(kind, x, y));
        } else if (line.word == "wheel") {
            int steps = 0;
            if (a.size() != 3 || !point(0) || !parseInt(a[2], -1000, 1000, steps))
                return bad();
            // The wheel steps, from -1000 to 1000, are passed as the event's float wheel value.
            device->postEventFromUser(mouseEvent(EMIE_MOUSE_WHEEL, x, y, float(steps)));
        } else if (line.word == "key") {
            if (a.size() < 2 || a.size() > 4)
                return bad();
            // A key is resolved as a listed name first, then a single letter or digit as its
            // upper-case code, then a decimal 0 to 255. So "key a" posts 0x41, and "key 9" posts
            // the digit's code 0x39, not 9.
            int code = -1;
            for (const auto& k : kKeys)
                if (a[0] == k.name)
                    code = k.code;
            if (code < 0 && a[0].size() == 1 && std::isalnum(static_cast<unsigned char>(a[0][0])))
                code = std::toupper(static_cast<unsigned char>(a[0][0]));
            if (code < 0 && !parseInt(a[0], 0, 255, code))
                return bad();
            if (a[1] != "down" && a[1] != "up")
                return bad();
            bool shift = false, control = false;
            for (size_t i = 2; i < a.size(); ++i) {
                if (a[i] == "shift")
                    shift = true;
                else if (a[i] == "ctrl")
                    control = true;
                else
                    return bad();
            }
            // Only space carries a character. Other keys post with Char 0, so text is entered with
            // type lines.
            const wchar_t c = code == 0x20 ? L' ' : 0;
            device->postEventFromUser(keyEvent(EKEY_CODE(code), c, a[1] == "down", shift, control));
        } else if (line.word == "type") {
            std::wstring text;
            if (line.rest.empty() || !decodeUtf8(line.rest, text))
                return bad();
            for (wchar_t c : text) {
                // Each character posts a press and a release. ASCII letters and digits carry their
                // upper-case key code; every other character carries code 0 with the character
                // itself.
                const EKEY_CODE code = c < 0x80 && std::isalnum(int(c)) ? EKEY_CODE(std::toupper(int(c))) : 0;
                device->postEventFromUser(keyEvent(code, c, true, false, false));
                device->postEventFromUser(keyEvent(code, c, false, false, false));
            }
        } else if (line.word == "clip") {
            std::wstring text;
            // The text is only checked here; the clipboard receives the UTF-8 bytes as written. An
            // empty clip line is accepted.
            if (!decodeUtf8(line.rest, text))
                return bad();
            clipboard->copyToClipboard(line.rest.c_str());
        } else if (line.word == "draw") {
            if (!a.empty())
                return bad();
            frame();
        } else if (line.word == "fade") {
            int id = 0, ms = 0;
            // The ID may be any 32-bit int, and the duration runs from 0 to an hour.
            if (a.size() != 3 || !parseInt(a[0], -2147483647LL - 1, 2147483647, id) ||
                !parseInt(a[2], 0, 3600000, ms) || (a[1] != "in" && a[1] != "out"))
                return bad();
            IGUIElement* e = env->getElementById(id);
            // The ID must name an in-out fader: "500 fade 7 out 300" fails when element 7 is
            // anything else.
            if (!e || e->getType() != EGUIET_IN_OUT_FADER)
                return tool::fail("gui", o.script + ":" + std::to_string(line.number) + ": no fader " + a[0]);
            auto* fader = static_cast<CGUIInOutFader*>(e);
            if (a[1] == "in")
                fader->fadeIn(unsigned(ms));
            else
                fader->fadeOut(unsigned(ms));
        } else {
            return bad();
        }
    }

    // The image comes from a fresh frame drawn after the whole script has played.
    if (!o.png.empty()) {
        frame();
        std::vector<std::uint8_t> rgba(size_t(o.width) * size_t(o.height) * 4);
        std::vector<std::uint8_t> row(size_t(o.width) * 4);
        // Rows are read one at a time from the bottom up: with a height of 1024, image row 0 comes
        // from GL row 1023.
        for (int r = 0; r < o.height; ++r) {
            video::g_gl.glReadPixels(0, o.height - 1 - r, o.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
            std::copy(row.begin(), row.end(), rgba.begin() + std::ptrdiff_t(size_t(r) * row.size()));
        }
        const std::vector<std::uint8_t> png = formats::images::PngRGBA(o.width, o.height, rgba);
        std::ofstream out(o.png, std::ios::binary);
        if (png.empty() || !out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size())))
            return tool::fail("gui", "cannot write " + o.png);
    }
    // The file is saved after the script plays, so it holds the GUI as the script left it.
    if (!o.save.empty() && !env->saveGUI(fs::absolute(o.save, ec).string().c_str()))
        return tool::fail("gui", "cannot write " + o.save);

    // Without a CGUIEnvironment, no element is marked as hovered.
    IGUIElement* hovered = nullptr;
    if (auto* root = dynamic_cast<CGUIEnvironment*>(env))
        hovered = root->getHoveredElement();
    printTree(env, env->getRootGUIElement(), 0, hovered);
    // The clipboard holds UTF-8. It goes through a wide string and utf8 so its quotes and newlines
    // are escaped like element text.
    const core::stringw held = core::utf82stringw(clipboard->getTextFromClipboard());
    g_records += "clipboard \"" + utf8(held.c_str()) + "\"\n";
    return 0;
}

tool::ToolCommand guiCommand("gui",
                             "FILE.xml [--size WxH] [--font TTF:PX] [--script EVENTS] [--png OUT] [--save OUT.xml]",
                             runGui);

}  // namespace
