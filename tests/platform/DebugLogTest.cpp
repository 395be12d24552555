// The debug lines: nothing without the switch; with it, whole lines however the caller spaced
// them (the engine's start with a newline, older ones ended in CR LF), long ones uncut.

#include "platform/DebugLog.h"
#include "tests/support/DebugLogOn.h"

#include <gtest/gtest.h>

#include <string>

TEST(DebugLog, SilentWithoutTheSwitchAndWholeLinesWithIt)
{
    const std::string longLine(3000, 'x');
    const struct {
        const char* format;
        const char* arg;
        std::string printed;
    } cases[] = {
        {"\nWorking Directory = %s", "/run", "Working Directory = /run\n"},
        {"----Load Effect %s\r\n", "12", "----Load Effect 12\n"},
        {"INITIALIZED\n", "", "INITIALIZED\n"},
        {"%s", "first\nsecond", "first\nsecond\n"},
        {"\n%s\n\n", "", ""},
        {"%s", longLine.c_str(), longLine + "\n"},
    };
    const bool was = platform::debugLogEnabled();
    platform::setDebugLog(false);
    testing::internal::CaptureStdout();
    for (const auto& c : cases)
        platform::debugLog(c.format, c.arg);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    {
        test::DebugLogOn on;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.format);
            testing::internal::CaptureStdout();
            platform::debugLog(c.format, c.arg);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        }
    }
    EXPECT_FALSE(platform::debugLogEnabled());
    platform::setDebugLog(was);
}
