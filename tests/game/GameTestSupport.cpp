/*
 * Sets up a test world that later runs of the game controller can share. A fake clock is installed
 * through a file-level microsecond counter, and a fresh CAIGame is built with its own CPad. The
 * fixture records the state machine's messages through a static observer, reads the trace file the
 * run writes, and builds sprites in memory. It also brings up the sound manager over the null PCM
 * output with files cached in a temporary folder, and creates the render device on a headless GL
 * context. Constructors set global state (the time source, g_appPath, m_gSavPath, the key pad, the
 * observer) that the matching destructors clear.
 */
#include "tests/game/GameTestSupport.h"
#include "tests/support/PeakAllocation.h"

#include "audio/FileSystemInterface.h"
#include "engine/os/Timer.h"
#include "framework/AppPlaybook.h"
#include "framework/ScreenGeometry.h"
#include "platform/Pcm.h"
#include "tools/formats/SpriteWriter.h"
#include "tools/formats/TrackerModule.h"
#include "tools/formats/Wave.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace test {

namespace {
// The time in microseconds that the engine timer reads while a GameClock exists.
uint64_t g_nowUs = 0;
// A plain function with no captures, so it can be passed as the timer's source.
uint64_t now() { return g_nowUs; }
}  // namespace

std::vector<Message> GameFixture::s_messages;

GameClock::GameClock()
{
    g_nowUs = 1000000;  // a start away from 0: the first frame's reading must not be 0
    pravik::os::Timer::setTimeSource(now);
}

GameClock::~GameClock() { pravik::os::Timer::setTimeSource(nullptr); }
// Tests speak in milliseconds, while the counter holds microseconds.
void GameClock::setMs(uint64_t ms) { g_nowUs = ms * 1000; }
void GameClock::advanceMs(uint64_t ms) { g_nowUs += ms * 1000; }

GameFixture::GameFixture()
{
    // Opened before the controller is built, so its whole run goes into this test's own trace
    // file.
    TraceOpen(traceDir.file("trace.txt"));
    // Statics left by an earlier test are released before the pad and the controller are made.
    CAIGame::ReleaseStaticData();
    pad = std::make_unique<CPad>();
    CAIGame::SetKeyPad(pad.get());
    game = std::make_unique<CAIGame>();
    s_messages.clear();
    // The lambda captures nothing and appends to the static record. frame() and paint() clear that
    // record before use, so a message arriving before either call is dropped.
    CAIGame::s_messageObserver = [](int state, int kind) { s_messages.emplace_back(state, kind); };
}

GameFixture::~GameFixture()
{
    // Teardown runs in reverse: first the observer and the pad are detached, then the statics,
    // then the controller, and last the trace.
    CAIGame::s_messageObserver = nullptr;
    CAIGame::SetKeyPad(nullptr);
    CAIGame::ReleaseStaticData();
    game.reset();
    TraceOpen("");
}

std::vector<Message> GameFixture::frame(uint64_t ms)
{
    clock.advanceMs(ms);
    s_messages.clear();
    game->Game_update();
    // Hands back what this frame recorded and leaves the record empty.
    return std::exchange(s_messages, {});
}

std::vector<Message> GameFixture::paint()
{
    s_messages.clear();
    game->Game_Paint();
    return std::exchange(s_messages, {});
}

std::size_t GameFixture::allocationsOver(int frames)
{
    // Without the observer, growth of s_messages is not counted as an allocation. The observer
    // stays off for the rest of the test.
    CAIGame::s_messageObserver = nullptr;
    const std::size_t before = test::allocationCount();
    for (int i = 0; i < frames; ++i) {
        clock.advanceMs(16);
        game->Game_update();
        game->Game_Paint();
    }
    // Zero means the frames ran without allocating.
    return test::allocationCount() - before;
}

std::vector<int> GameFixture::traced(const char* what) const
{
    std::istringstream lines(readFile(traceDir.file("trace.txt")));
    std::vector<int> out;
    std::string line, word;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int frame = 0, n = 0;
        // A line that does not parse as "frame word number", or has another word, is skipped.
        if (in >> frame >> word >> n && word == what)
            out.push_back(n);
    }
    return out;
}

// Builds a sprite from one 4x4 image module and a single frame that every animation shows. It is
// serialised, then loaded back through CAISprite::Load, and the caller owns it.
CAISprite* newAnimSprite(int anims)
{
    formats::sprites::Sprite f;
    f.addImageModule(0, 0, 0, 4, 4);
    const int frame = f.addFrame({{0, 0, 0, 0}});
    for (int i = 0; i < anims; ++i)
        f.addAnim({{frame, 1}});
    const std::vector<uint8_t> bytes = formats::sprites::Write(f);
    auto* sprite = new CAISprite;
    sprite->Load(bytes.data(), bytes.size());
    return sprite;
}

GameAudio::GameAudio(const std::vector<int>& ids)
{
    platform::PcmOptions options;
    // The null backend lets the sound manager run without an audio device.
    options.backend = "null";
    platform::pcm_set_options(options);
    std::filesystem::create_directories(dir.path() / "data");
    // A trailing '/' is added because both paths are used as folder prefixes.
    std::snprintf(g_appPath, APP_PATH_SIZE, "%s/", dir.file("data").c_str());
    std::snprintf(m_gSavPath, APP_PATH_SIZE, "%s/", dir.file("save").c_str());
    std::vector<int16_t> tone;
    // 22050 samples at 22050 Hz make one second of a 440 Hz sine at amplitude 8000.
    for (int i = 0; i < 22050; ++i)
        tone.push_back(int16_t(8000 * std::sin(2 * M_PI * 440 * i / 22050)));
    for (int id : ids) {
        const std::string path = CKezManager::CachePath(id);
        // The ".it" suffix of the cache path decides between a tracker module and a wave file.
        const bool music = path.size() > 3 && path.compare(path.size() - 3, 3, ".it") == 0;
        // The cache path is made relative to the temporary folder, which is the form dir.write
        // takes.
        dir.write(std::filesystem::relative(path, dir.path()).string(),
                  music ? formats::tracker::tinyProTrackerModule() : formats::wave::pcm16(tone, 1, 22050));
    }
    // An instance from before is deleted ahead of the kez() calls below, after the paths above are
    // set.
    CKezManager::DeleteInstance();
    kez().EnableKez(true);
    kez().Init();
}

GameAudio::~GameAudio()
{
    kez().Destroy();
    CKezManager::DeleteInstance();
    kez::FileSystemInterface::DestroyInstance();
    // Default options undo the null backend for later tests.
    platform::pcm_set_options(platform::PcmOptions());
    g_appPath[0] = m_gSavPath[0] = 0;
}

GameDevice::GameDevice()
{
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        m_oldDir = cwd;
    // The screen mode matches the 600 x 1024 device and GL context.
    ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    std::filesystem::create_directories(dir.path() / "app/native/data");
    std::snprintf(g_appPath, APP_PATH_SIZE, "%s/", dir.file("app/native/data").c_str());
    // The device is made only when the context came up, and ok() checks both.
    if (m_context.ok())
        m_device = new CVuvDevice(600, 1024);
}

GameDevice::~GameDevice()
{
    delete m_device;
    g_appPath[0] = 0;
    // The old directory is restored only if getcwd succeeded.
    if (!m_oldDir.empty() && chdir(m_oldDir.c_str()) != 0)
        std::perror("chdir");
}

}  // namespace test
