// The GUI's drawAll of a writer-made screen of 200 widgets (buttons, check boxes, scroll bars,
// list boxes, edit boxes, spin boxes, combo boxes, images, faders, static texts, windows with a
// menu bar, tab controls with two pages and tables) on llvmpipe, CPU time per frame up to
// glFinish. Beside it, for reference only, the same frame's 2D rectangles recorded once and
// replayed by a direct loop: the replay does none of the widgets' work (layout, fonts, skin), so
// it is a floor, not a target. Counters: median and p95 frame time in ms against the 16.7 ms
// frame, and the rectangles per frame.
// Input: 10,000 moves, presses and releases over the same screen through postEventFromUser,
// beside a direct loop of the root's getElementFromPoint on the same points (the hit test every
// event needs); counters: the ratio, and the CPU time of 100 events against 2 % of the frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "bench/HeadlessGL.h"
#include "engine/EngineServices.h"
#include "engine/core/ProcessBuffer.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/video/C2DDriver.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/ITexture.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/material/CMaterial.h"
#include "tools/support/GL2DMaterials.h"
#include "tools/formats/GuiFile.h"

using namespace pravik;
using namespace pravik::video;
namespace gf = formats::guifile;

namespace {

std::vector<uint8_t> screenFile()
{
    const char* const kinds[] = {"button", "checkBox",   "scrollBar",  "listBox", "editBox",    "spinBox", "comboBox",
                                 "image",  "inOutFader", "staticText", "window",  "tabControl", "table"};
    constexpr int kKinds = int(sizeof kinds / sizeof kinds[0]);
    gf::SElement root{"", {}, {}};
    root.withAttributes = false;
    auto visible = [](int left, int top, int right, int bottom) {
        return std::vector<gf::SAttribute>{gf::boolAttr("Visible", true), gf::boolAttr("Enabled", true),
                                           gf::rectAttr("Rect", left, top, right, bottom)};
    };
    for (int i = 0; i < 200; ++i) {
        const int column = i % 5, row = i / 5;
        const int x = column * 120, y = row * 25;
        gf::SElement e{kinds[i % kKinds],
                       {gf::intAttr("Id", i),
                        gf::stringAttr("Caption", L"Item 42"),
                        gf::boolAttr("Visible", true),
                        gf::boolAttr("Enabled", true),
                        gf::rectAttr("Rect", x, y, x + 115, y + 23),
                        gf::intAttr("ItemCount", 3),
                        gf::stringAttr("text0", L"apple"),
                        gf::stringAttr("text1", L"banana"),
                        gf::stringAttr("text2", L"cherry"),
                        gf::stringAttr("Item0Text", L"red"),
                        gf::stringAttr("Item1Text", L"green"),
                        gf::stringAttr("Item2Text", L"blue"),
                        gf::intAttr("Selected", 1),
                        gf::intAttr("Max", 100),
                        gf::intAttr("Value", i % 100),
                        gf::boolAttr("Checked", i % 3 == 0),
                        gf::intAttr("ColumnCount", 2),
                        gf::stringAttr("Column0name", L"Name"),
                        gf::intAttr("Column0width", 60),
                        gf::stringAttr("Column1name", L"Score"),
                        gf::intAttr("Column1width", 50),
                        gf::intAttr("RowCount", 2),
                        gf::stringAttr("Row0cell0text", L"apple"),
                        gf::stringAttr("Row0cell1text", L"12"),
                        gf::stringAttr("Row1cell0text", L"banana"),
                        gf::stringAttr("Row1cell1text", L"7"),
                        gf::intAttr("CellHeightPadding", 1),
                        gf::intAttr("CellWidthPadding", 3),
                        gf::intAttr("DrawFlags", 7),
                        gf::intAttr("TabHeight", 10),
                        gf::boolAttr("Border", true)},
                       {}};
        if (e.type == "window") {
            std::vector<gf::SAttribute> bar = visible(0, 0, 115, 12);
            for (gf::SAttribute a :
                 {gf::intAttr("ItemCount", 2), gf::boolAttr("IsSeparator0", false), gf::stringAttr("Text0", L"File"),
                  gf::boolAttr("Enabled0", true), gf::boolAttr("IsSeparator1", false), gf::stringAttr("Text1", L"Edit"),
                  gf::boolAttr("Enabled1", true)})
                bar.push_back(a);
            e.children.push_back({"menu", bar, {}});
        } else if (e.type == "tabControl") {
            for (int page = 0; page < 2; ++page) {
                std::vector<gf::SAttribute> tab = visible(1, 10, 114, 22);
                tab.push_back(gf::intAttr("TabNumber", page));
                tab.push_back(gf::stringAttr("Caption", page ? L"Two" : L"One"));
                tab.push_back(gf::boolAttr("Visible", page == 0));
                e.children.push_back({"tab", tab, {}});
            }
        }
        root.children.push_back(e);
    }
    return gf::write(root);
}

void load(gui::IGUIEnvironment* env, std::vector<uint8_t>& bytes)
{
    io::IReadFile* file = io::createMemoryReadFile(bytes.data(), int32_t(bytes.size()), "screen.xml", false);
    env->loadGUI(file);
    file->drop();
}

// Keeps every 2D rectangle the environment asks for.
class RecordingDriver : public CNullDriver {
public:
    struct Draw {
        core::rect<int> dest, source;
        SColor colors[4];
        bool clipped;
        core::rect<int> clip;
    };
    RecordingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)), m_2d(this) { set2DDriver(&m_2d); }
    ~RecordingDriver() override { set2DDriver(nullptr); }
    void draw2DRectangle(const core::rect<int>& dest, const core::rect<int>& source, const SColor* colors,
                         const core::rect<int>* clip) override
    {
        Draw d{dest, source, {}, clip != nullptr, clip ? *clip : core::rect<int>()};
        for (int i = 0; i < 4; ++i)
            d.colors[i] = colors ? colors[i] : SColor(255, 255, 255, 255);
        draws.push_back(d);
    }
    std::vector<Draw> draws;

private:
    C2DDriver m_2d;
};

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct SScreen {
    CEngineServicesScope services;  // outlives the drivers
    COpenGLESDriver* driver = nullptr;
    C2DDriver* drawer = nullptr;
    boost::intrusive_ptr<io::IFileSystem> fileSystem;
    gui::CGUIEnvironment* env = nullptr;
    std::vector<RecordingDriver::Draw> recorded;

    SScreen()
    {
        core::setProcessBufferHeapSize(0x10000);
        if (!bench::headlessGL())
            return;
        fileSystem = new io::CFileSystem();
        std::vector<uint8_t> bytes = screenFile();
        {
            // Recorded on the null driver first: the GL materials below are for the GL driver only.
            auto* recording = new RecordingDriver();
            auto* shadow = new gui::CGUIEnvironment(fileSystem.get(), recording, nullptr);
            load(shadow, bytes);
            shadow->getRootGUIElement()->setRelativePosition({0, 0, 600, 1024});
            shadow->drawAll();
            recorded = recording->draws;
            shadow->drop();
            recording->drop();
        }
        CMaterialRendererManager::setBuiltInBuilder(&devsupport::buildGL2DMaterialTypes);
        driver = createOpenGLES1Driver(nullptr, {600, 1024});
        if (!driver)
            return;
        driver->setSubmitDraws(true);
        drawer = new C2DDriver(driver);
        driver->set2DDriver(drawer);
        env = new gui::CGUIEnvironment(fileSystem.get(), driver, nullptr);
        load(env, bytes);
    }
    ~SScreen()
    {
        if (env)
            env->drop();
        if (driver) {
            driver->set2DDriver(nullptr);
            drawer->drop();
            driver->drop();
        }
        CMaterialRendererManager::setBuiltInBuilder(nullptr);
    }
    template <class Body>
    void frame(Body body)
    {
        driver->beginScene();
        driver->beginScene2D();
        body();
        driver->endScene2D();
        driver->endScene();
        g_gl.glFinish();
    }
};

void report(benchmark::State& state, std::vector<double>& times, size_t rectangles)
{
    std::sort(times.begin(), times.end());
    if (times.empty())
        return;
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    state.counters["frame_budget_ms"] = 16.7;
    state.counters["rectangles_per_frame"] = double(rectangles);
}

void BM_GuiWidgetsDrawAll(benchmark::State& state)
{
    SScreen s;  // its own: nothing outlives the benchmark
    if (!s.env) {
        state.SkipWithError("no GL ES context or driver");
        return;
    }
    auto body = [&] { s.env->drawAll(); };
    s.frame(body);
    std::vector<double> times;
    for (auto _ : state) {
        const double start = cpuMs();
        s.frame(body);
        times.push_back(cpuMs() - start);
    }
    report(state, times, s.recorded.size());
}
BENCHMARK(BM_GuiWidgetsDrawAll)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The recorded rectangles straight to the driver: fills untextured, the rest from the built-in
// font's texture, which holds every glyph and skin icon of this screen.
void BM_GuiWidgetsReplayedRectangles(benchmark::State& state)
{
    SScreen s;  // its own: nothing outlives the benchmark
    if (!s.env) {
        state.SkipWithError("no GL ES context or driver");
        return;
    }
    auto* font = static_cast<gui::IGUIFontBitmap*>(s.env->getBuiltInFont());
    const boost::intrusive_ptr<ITexture> texture = font ? font->getSpriteBank()->getTexture(0) : nullptr;
    auto body = [&] {
        for (const RecordingDriver::Draw& d : s.recorded) {
            const bool fill = d.source == core::rect<int>(0, 0, 0, 0);
            C2DDriver::set2DTexture(s.driver, fill ? nullptr : texture, !fill);
            s.driver->draw2DRectangle(d.dest, d.source, d.colors, d.clipped ? &d.clip : nullptr);
        }
    };
    s.frame(body);
    std::vector<double> times;
    for (auto _ : state) {
        const double start = cpuMs();
        s.frame(body);
        times.push_back(cpuMs() - start);
    }
    report(state, times, s.recorded.size());
}
BENCHMARK(BM_GuiWidgetsReplayedRectangles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same 10,000 points for both input loops: every third event a move, then a press and a
// release there.
std::vector<core::position2d<int>> inputPoints()
{
    std::vector<core::position2d<int>> points;
    unsigned seed = 12345;
    for (int i = 0; i < 10000; ++i) {
        seed = seed * 1103515245u + 12345u;
        points.push_back({int((seed >> 8) % 600), int((seed >> 4) % 1000)});
    }
    return points;
}

struct SInputScreen {
    CEngineServicesScope services;
    RecordingDriver* driver = new RecordingDriver();
    boost::intrusive_ptr<io::IFileSystem> fileSystem = new io::CFileSystem();
    gui::CGUIEnvironment* env = new gui::CGUIEnvironment(fileSystem.get(), driver, nullptr);
    std::vector<uint8_t> bytes = screenFile();
    std::vector<core::position2d<int>> points = inputPoints();

    SInputScreen() { reload(); }
    ~SInputScreen()
    {
        env->drop();
        driver->drop();
    }
    // Clicks close windows and open lists: each run starts from the file again.
    void reload()
    {
        env->clear();
        env->setFocus(nullptr);
        load(env, bytes);
        env->getRootGUIElement()->setRelativePosition({0, 0, 600, 1024});
    }
};

void BM_GuiWidgetsEvents(benchmark::State& state)
{
    SInputScreen s;  // its own: nothing outlives the benchmark
    std::vector<double> times;
    for (auto _ : state) {
        s.reload();
        const double start = cpuMs();
        for (size_t i = 0; i < s.points.size(); ++i) {
            SEvent e{};
            e.EventType = EET_MOUSE_INPUT_EVENT;
            e.MouseInput.X = s.points[i].X;
            e.MouseInput.Y = s.points[i].Y;
            e.MouseInput.Event = i % 3 == 0   ? EMIE_MOUSE_MOVED
                                 : i % 3 == 1 ? EMIE_LMOUSE_PRESSED_DOWN
                                              : EMIE_LMOUSE_LEFT_UP;
            benchmark::DoNotOptimize(s.env->postEventFromUser(e));
        }
        const double ms = cpuMs() - start;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms_per_10000"] = times[times.size() / 2];
    state.counters["ms_per_100_events"] = times[times.size() / 2] / 100.0;
    state.counters["budget_ms_per_100_events"] = 0.02 * 16.7;
}
BENCHMARK(BM_GuiWidgetsEvents)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor: only the hit test of each of the same points, on the screen as loaded.
void BM_GuiWidgetsHitTestLoop(benchmark::State& state)
{
    SInputScreen s;  // its own: nothing outlives the benchmark
    s.reload();
    std::vector<double> times;
    for (auto _ : state) {
        const double start = cpuMs();
        for (const core::position2d<int>& p : s.points)
            benchmark::DoNotOptimize(s.env->getRootGUIElement()->getElementFromPoint(p));
        const double ms = cpuMs() - start;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms_per_10000"] = times[times.size() / 2];
}
BENCHMARK(BM_GuiWidgetsHitTestLoop)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
