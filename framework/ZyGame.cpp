#include "framework/ZyGame.h"

#include "framework/AppPlaybook.h"
#include "framework/GameInterface.h"
#include "framework/Screen.h"
#include "framework/ScriptAudio.h"
#include "framework/Trace.h"
#include "engine/memory/HeapSettings.h"
#include "platform/Clock.h"
#include "platform/EventHub.h"
#include "platform/QuitSignals.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

void systemSleep(unsigned us) { usleep(us); }

// Ends at once after flushing: no static destructor may race the audio threads. A quit asked
// by a signal ends by that signal.
void systemExit(int status) { platform::endProcess(status); }

ZyGame::SHooks s_hooks = {systemSleep, systemExit};

// QUENDRAX_TRACE_MEMORY=N: every N presented frames the trace gets "FRAME memory KB", the
// process's resident memory, so a run shows whether it grows. 0 (unset) writes none.
// A trace variable that asks for a line every N frames (1 to 1000000); 0 when unset or out of range.
unsigned everyFrames(const char* name)
{
    const char* text = std::getenv(name);
    const long n = text ? std::strtol(text, nullptr, 10) : 0;
    return n > 0 && n <= 1000000 ? unsigned(n) : 0u;
}

unsigned memoryEvery()
{
    static const unsigned every = everyFrames("QUENDRAX_TRACE_MEMORY");
    return every;
}

long residentKb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (kb < 0 && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) != 1)
            kb = -1;
    std::fclose(status);
    return kb;
}

// QUENDRAX_TRACE_WORK=N: each frame's own work, the main thread's CPU time from the start of the
// update to the end of its draw calls, is counted; every N frames and at the exit the trace gets
// "FRAME work frames N median MS p99 MS worst MS over N" for the run so far (over: frames above
// a 60 Hz frame's 16.7 ms), and each such frame gets "FRAME work slow MS" as it ends. The present is left out,
// and with it the rasteriser's threads and the wait for them, which are the GL driver's, not
// the game's. CPU time, not the wall clock: a loaded machine does not make a frame look slow.
class FrameWork {
public:
    static unsigned every()
    {
        static const unsigned n = everyFrames("QUENDRAX_TRACE_WORK");
        return n;
    }
    static uint64_t threadCpuUs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return uint64_t(t.tv_sec) * 1000000u + uint64_t(t.tv_nsec) / 1000u;
    }
    void add(uint64_t us)
    {
        ++m_buckets[std::min<uint64_t>(us / kBucketUs, kBuckets - 1)];
        ++m_frames;
        if (us > 16667) {
            ++m_over;
            Trace("work slow %.1f", double(us) / 1000.0);
        }
        m_worstUs = std::max(m_worstUs, us);
    }
    void trace() const
    {
        if (m_frames)
            Trace("work frames %llu median %.1f p99 %.1f worst %.1f over %llu", (unsigned long long)m_frames,
                  quantileMs(0.5), quantileMs(0.99), double(m_worstUs) / 1000.0, (unsigned long long)m_over);
    }

private:
    static constexpr uint64_t kBucketUs = 100, kBuckets = 1000;  // 0.1 ms steps to 100 ms
    // The top of the bucket that holds the quantile; never past the worst frame itself.
    double quantileMs(double q) const
    {
        const uint64_t rank = uint64_t(q * double(m_frames - 1));
        uint64_t seen = 0;
        for (uint64_t b = 0; b < kBuckets; ++b) {
            seen += m_buckets[b];
            if (seen > rank)
                return double(std::min((b + 1) * kBucketUs, m_worstUs)) / 1000.0;
        }
        return double(m_worstUs) / 1000.0;
    }

    std::array<uint64_t, kBuckets> m_buckets{};
    uint64_t m_frames = 0, m_over = 0, m_worstUs = 0;
};

FrameWork s_work;

}  // namespace

void ZyGame::SetHooks(const SHooks& hooks) { s_hooks = hooks; }

ZyGame& ZyGame::instance()
{
    static ZyGame game;
    return game;
}

bool ZyGame::init()
{
    // A run starts active, as a fresh process does: the shell outlives the run it ended.
    m_active = 1;
    m_exited = false;
    // Before the first thread starts (first touches of fresh pages are the dearest part of a
    // loading step).
    pravik::memory::applyProcessHeapSettings();
    if (!AppPlaybook::InitDirectories())
        return false;
    if (!Screen::instance().init())
        return false;
    if (!EventHandler::instance().init(Screen::instance().m_screenContext))
        return false;
    return AppPlaybook::instance().onAppInit(600, 1024);
}

void ZyGame::start()
{
    if (!init()) {
        s_hooks.exitProcess(1);
        std::_Exit(1);  // a hook that returns does not let a failed start run frames
    }
    EventHandler::instance().setListener(this);
    for (;;)
        turn();
}

void ZyGame::turn()
{
    EventHandler::instance().handleEvents();
    if (!m_active) {
        if (!m_exited)
            Trace("idle");
        s_hooks.sleepMicroseconds(100000);
        return;
    }
    const uint64_t workFrom = FrameWork::every() ? FrameWork::threadCpuUs() : 0;
    AppPlaybook::instance().onAppUpdate();
    if (FrameWork::every())
        s_work.add(FrameWork::threadCpuUs() - workFrom);
    Screen::instance().swapBuffers();
    if (const unsigned every = memoryEvery(); every && platform::Clock::frames() % every == 0)
        Trace("memory %ld", residentKb());
    if (const unsigned every = FrameWork::every(); every && platform::Clock::frames() % every == 0)
        s_work.trace();
}

void ZyGame::destroy()
{
    EventHandler::instance().setListener(nullptr);
    AppPlaybook::instance().onAppDestroy();
    EventHandler::instance().destroy();
    Screen::instance().destroy();
}

void ZyGame::onFullScreen()
{
    m_active = 1;
    AppPlaybook::instance().onAppResume();
}

void ZyGame::onMinimizedOrInvisible()
{
    m_active = 0;
    AppPlaybook::instance().onAppPause();
}

void ZyGame::onScreenRotationChanged(int angle)
{
    if (Screen::instance().m_window)
        platform::screen_set_window_property_iv(Screen::instance().m_window, platform::SCREEN_PROPERTY_ROTATION,
                                                &angle);
}

void ZyGame::onCloseRequest()
{
    if (!GameInterface().AskBeforeClose())
        onExit();
}

void ZyGame::onExit()
{
    // Nobody can be asked now (a quit signal, the window gone): the game keeps what is not saved.
    if (platform::quitSignal() != 0 || platform::EventHub::instance().exitStatus() != 0)
        GameInterface().KeepUnsavedWork();
    m_active = 0;
    s_work.trace();
    Trace("exit");
    GameInterface().StopBackgroundWork();
    // The process ends without static destructors: the last save asked for must be on disk first.
    GameInterface().WaitForSave();
    ScriptAudio::Finish();
    destroy();
    m_exited = true;
    // A window taken away ends the game as the player's exit does, with a failure's status.
    s_hooks.exitProcess(platform::EventHub::instance().exitStatus());
}

void ZyGame::onTouchPress(int id, int x, int y) { AppPlaybook::instance().onTouchPress(id, x, y); }

void ZyGame::onTouchRelease(int id, int x, int y) { AppPlaybook::instance().onTouchRelease(id, x, y); }

void ZyGame::onTouchMove(int id, int x, int y) { AppPlaybook::instance().onTouchMove(id, x, y); }

void ZyGame::onKey(int sym, bool down) { GameInterface().DeviceKey(sym, down); }
