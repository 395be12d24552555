// The GUI's drawAll of a writer-made screen of 200 widgets (20 each of buttons, check boxes,
// scroll bars, list boxes, edit boxes, spin boxes, combo boxes, images, faders and static texts)
// on llvmpipe, CPU time per frame up to glFinish. Beside it, for reference only, the same
// frame's 2D rectangles recorded once and replayed by a direct loop: the replay does none of
// the widgets' work (layout, fonts, skin), so it is a floor, not a target. Counters: median and
// p95 frame time in ms against the 16.7 ms frame, and the rectangles per frame.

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
    const char* const kinds[] = {"button",  "checkBox", "scrollBar", "listBox",    "editBox",
                                 "spinBox", "comboBox", "image",     "inOutFader", "staticText"};
    gf::SElement root{"", {}, {}};
    root.withAttributes = false;
    for (int i = 0; i < 200; ++i) {
        const int column = i % 5, row = i / 5;
        const int x = column * 120, y = row * 25;
        gf::SElement e{kinds[i % 10],
                       {gf::intAttr("Id", i), gf::stringAttr("Caption", L"Item 42"), gf::boolAttr("Visible", true),
                        gf::boolAttr("Enabled", true), gf::rectAttr("Rect", x, y, x + 115, y + 23),
                        gf::intAttr("ItemCount", 3), gf::stringAttr("text0", L"apple"),
                        gf::stringAttr("text1", L"banana"), gf::stringAttr("text2", L"cherry"),
                        gf::stringAttr("Item0Text", L"red"), gf::stringAttr("Item1Text", L"green"),
                        gf::stringAttr("Item2Text", L"blue"), gf::intAttr("Selected", 1), gf::intAttr("Max", 100),
                        gf::intAttr("Value", i % 100), gf::boolAttr("Checked", i % 3 == 0)},
                       {}};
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

SScreen& screen()
{
    static SScreen s;
    return s;
}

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
    SScreen& s = screen();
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
    SScreen& s = screen();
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

}  // namespace
