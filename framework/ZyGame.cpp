#include "framework/ZyGame.h"

#include "framework/AppPlaybook.h"
#include "framework/GameInterface.h"
#include "framework/Screen.h"
#include "framework/ScriptAudio.h"
#include "framework/Trace.h"
#include "engine/memory/HeapSettings.h"
#include "platform/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void systemSleep(unsigned us) { usleep(us); }

// Ends at once after flushing: no static destructor may race the audio threads.
void systemExit(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

ZyGame::SHooks s_hooks = {systemSleep, systemExit};

// QUENDRAX_TRACE_MEMORY=N: every N presented frames the trace gets "FRAME memory KB", the
// process's resident memory, so a run shows whether it grows. 0 (unset) writes none.
unsigned memoryEvery()
{
    static const unsigned every = [] {
        const char* text = std::getenv("QUENDRAX_TRACE_MEMORY");
        const long n = text ? std::strtol(text, nullptr, 10) : 0;
        return n > 0 && n <= 1000000 ? unsigned(n) : 0u;
    }();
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


}  // namespace

void ZyGame::SetHooks(const SHooks& hooks) { s_hooks = hooks; }

ZyGame& ZyGame::instance()
{
    static ZyGame game;
    return game;
}

bool ZyGame::init()
{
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
    AppPlaybook::instance().onAppUpdate();
    Screen::instance().swapBuffers();
    if (const unsigned every = memoryEvery(); every && platform::Clock::frames() % every == 0)
        Trace("memory %ld", residentKb());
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

void ZyGame::onExit()
{
    m_active = 0;
    Trace("exit");
    // The process ends without static destructors: the last save asked for must be on disk first.
    GameInterface().WaitForSave();
    ScriptAudio::Finish();
    destroy();
    m_exited = true;
    s_hooks.exitProcess(0);
}

void ZyGame::onTouchPress(int id, int x, int y) { AppPlaybook::instance().onTouchPress(id, x, y); }

void ZyGame::onTouchRelease(int id, int x, int y) { AppPlaybook::instance().onTouchRelease(id, x, y); }

void ZyGame::onTouchMove(int id, int x, int y) { AppPlaybook::instance().onTouchMove(id, x, y); }

void ZyGame::onKey(int sym, bool down) { GameInterface().DeviceKey(sym, down); }
