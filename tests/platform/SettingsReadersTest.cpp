// The settings readers read through the small-file reader (base/SmallFile.h): a FIFO under a
// settings file's name never makes the game wait.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/KeyBindings.h"
#include "platform/WindowSettings.h"
#include "tests/support/TempDir.h"

namespace {

// The settings readers themselves: a FIFO under the name answers at once with the defaults and
// one line, and a name holding an escape sequence and a newline reaches the terminal escaped.
TEST(SmallFile, SettingsReadersNeverWaitOnAFifo)
{
    test::TempDir dir;
    const std::string keys = dir.file("\x1b[2J\nkeys.cfg"), window = dir.file("window.cfg");
    ASSERT_EQ(::mkfifo(keys.c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(window.c_str(), 0644), 0);
    testing::internal::CaptureStderr();
    platform::KeyBindings b = platform::KeyBindings::defaults();
    EXPECT_FALSE(platform::readBindings(keys, b));
    platform::video_set_settings_path(window);
    const platform::WindowSettings s = platform::loadWindowSettings();
    platform::video_set_settings_path("");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.placed);
    EXPECT_EQ(b.keys[0][0], platform::KeyBindings::defaults().keys[0][0]);
    EXPECT_EQ(err, "quendrax: input: " + dir.path().string() +
                       "/\\x1b[2J\\x0akeys.cfg cannot be read: is not a regular file, "
                       "the default keys stay\nquendrax: video: " +
                       window +
                       " cannot be read (is not a regular file), the window "
                       "starts afresh\n");
}

}  // namespace
