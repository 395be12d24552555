// The notices the player must see in the game: each cause once a run, in the order raised, from
// any thread; and the printable, line-sized form a file's path or words take in a message.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "platform/Folders.h"
#include "platform/Notices.h"
#include "platform/WindowSettings.h"
#include "tests/support/TempDir.h"

namespace {

using platform::Notice;

std::vector<std::pair<Notice, std::string>> takeAllNotices()
{
    std::vector<std::pair<Notice, std::string>> out;
    Notice cause;
    std::string detail;
    while (platform::takeNotice(cause, detail))
        out.push_back({cause, detail});
    return out;
}

TEST(Notices, EachCauseIsRaisedOnceARunAndTakenInOrder)
{
    platform::resetNotices();
    EXPECT_TRUE(platform::raiseNotice(Notice::DamagedSaveKept, "/s/wzt5.sav.damaged-1"));
    EXPECT_TRUE(platform::raiseNotice(Notice::SaveDiskFull));
    // A disk that stays full, a second damaged copy: nothing more to say this run.
    EXPECT_FALSE(platform::raiseNotice(Notice::SaveDiskFull));
    EXPECT_FALSE(platform::raiseNotice(Notice::DamagedSaveKept, "/s/wzt5.sav.damaged-2"));
    EXPECT_FALSE(platform::raiseNotice(Notice::Count));
    const auto taken = takeAllNotices();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].first, Notice::DamagedSaveKept);
    EXPECT_EQ(taken[0].second, "/s/wzt5.sav.damaged-1");
    EXPECT_EQ(taken[1].first, Notice::SaveDiskFull);
    // Taken is not forgotten: the cause stays said.
    EXPECT_FALSE(platform::raiseNotice(Notice::SaveDiskFull));
    EXPECT_TRUE(takeAllNotices().empty());
    platform::resetNotices();
    EXPECT_TRUE(platform::raiseNotice(Notice::SaveDiskFull));
    platform::resetNotices();
}

TEST(Notices, ThreadsRaisingTheSameCausesLeaveOneOfEach)
{
    platform::resetNotices();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                platform::raiseNotice(Notice(i % int(Notice::Count)), "x");
        });
    for (std::thread& t : threads)
        t.join();
    std::set<Notice> seen;
    for (const auto& [cause, detail] : takeAllNotices())
        EXPECT_TRUE(seen.insert(cause).second) << int(cause);
    EXPECT_EQ(seen.size(), size_t(Notice::Count));
    platform::resetNotices();
}

TEST(Notices, TextFromAFileIsShownPrintableAndCutToALine)
{
    const std::string random = [] {
        std::string s;
        for (int i = 0; i < 2000; ++i)
            s.push_back(char((i * 131 + 7) % 256));
        return s;
    }();
    const struct {
        std::string in;
        size_t limit;
        std::string out;
    } cases[] = {
        {"/home/p/.local/share/quendrax/wzt5.sav", 80, "/home/p/.local/share/quendrax/wzt5.sav"},
        {"caf\xc3\xa9\t\x1b[2J", 80, "caf????[2J"},
        {"abcdefghijklmnopqrstuvwxyz", 11, "ab...uvwxyz"},
        {"", 10, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::printablePath(c.in, c.limit), c.out) << c.in;
    const std::string shown = platform::printablePath(random, 60);
    EXPECT_LE(shown.size(), 60u);
    for (const char c : shown)
        EXPECT_TRUE(c >= 32 && c < 127) << int(c);
}

TEST(Folders, ConfigFilesLiveInTheOneConfigFolder)
{
    platform::setConfigFolder("");
    EXPECT_EQ(platform::configFile("window.cfg"), "");
    platform::setConfigFolder("/home/p/.config/quendrax");
    EXPECT_EQ(platform::configFolder(), "/home/p/.config/quendrax/");
    EXPECT_EQ(platform::configFile("window.cfg"), "/home/p/.config/quendrax/window.cfg");
    platform::setConfigFolder("");
}

// Remembered places that wrap round in int arithmetic, or windows too small to play in, give the
// centred window of a first start (run under UBSan by the sanitizer builds).
TEST(WindowPlace, ExtremeOrTinyRememberedPlacesAreReplaced)
{
    using platform::Rect;
    using platform::WindowSettings;
    const Rect usable{0, 0, 1920, 1080};
    const Rect centred{655, 0, 609, 1040};
    const struct {
        WindowSettings remembered;
        Rect place;
    } cases[] = {
        {{true, INT_MAX, INT_MAX, 16384, 16384, false}, centred},
        {{true, INT_MAX - 10, 0, 400, 683, false}, centred},
        {{true, 0, INT_MAX - 10, 400, 683, false}, centred},
        {{true, INT_MIN, INT_MIN, 400, 683, false}, centred},
        {{true, 10, 10, INT_MAX, INT_MAX, false}, centred},
        {{true, 100, 100, 1, 1, false}, centred},      // a 1x1 window every start
        {{true, 100, 100, 239, 683, false}, centred},  // just under the smallest side
        {{true, 100, 100, 683, 239, false}, centred},
        {{true, 100, 100, 240, 410, false}, {100, 100, 240, 410}},    // the smallest kept
        {{true, 1800, 100, 400, 683, false}, {1520, 100, 400, 683}},  // partly off: moved in
        {{true, 1920, 100, 400, 683, false}, centred},                // off the display
    };
    for (const auto& c : cases) {
        const Rect r = platform::initialPlace(c.remembered, usable, 600, 1024);
        EXPECT_EQ(r, c.place) << c.remembered.x << "," << c.remembered.y << " " << c.remembered.w << "x"
                              << c.remembered.h;
    }
}

TEST(WindowPlace, SettingsThatCannotBeWrittenAreToldOnce)
{
    platform::resetNotices();
    test::TempDir dir;
    // The settings' folder is a file: nothing can be written below it.
    std::ofstream(dir.file("file")) << "x";
    platform::video_set_settings_path(dir.file("file") + "/window.cfg");
    platform::WindowSettings s{true, 10, 10, 400, 683, false};
    testing::internal::CaptureStderr();
    platform::saveWindowSettings(s);
    platform::saveWindowSettings(s);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "quendrax: video: " + dir.file("file") +
                       "/window.cfg cannot be written: Not a directory; the window's place is not remembered\n");
    const auto taken = takeAllNotices();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, Notice::SettingsUnwritable);
    platform::video_set_settings_path("");
    platform::resetNotices();
}

}  // namespace
