/*
 * Tests CPhoneDevice's accelerometer handling (dead zone, smoothing filter and shake detection),
 * its clamped tilt angles, language choice from locale variables, and device strings. A fake
 * microsecond clock and a stub game interface let shake tests set the time and screen state. Both
 * are installed through globals and removed at the end of that test.
 */
#include "framework/CPhoneDevice.h"
#include "framework/GameInterface.h"

#include "engine/os/Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Installed through Timer::setTimeSource, so shake timing depends only on this variable.
std::uint64_t g_nowUs = 0;
std::uint64_t testClock() { return g_nowUs; }

// Reports a chosen screen state and records the shake strength it is given; -1 means no shake was
// reported.
struct SMenu : IGameInterface {
    int state = 26;
    int shake = -1;
    int StateCurrent() override { return state; }
    void SetShakeBrickCount(int s) override { shake = s; }
};

}  // namespace

TEST(CPhoneDevice, DeadZoneAndFilter)
{
    const struct {
        double in, out;
    } kCases[] = {{-0.05, 0},   {0.005, 0},   {-0.1, -0.1 + double(0.07f)},
                  {0.02, 0.02}, {0.01, 0.01}, {-0.08, -0.08 + double(0.07f)}};
    // -0.05 and 0.005 become zero, 0.01 and 0.02 pass unchanged, and -0.1 and -0.08 shift up by
    // the float 0.07. Starting from zero, the filtered value is a tenth of the current one.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.in);
        CPhoneDevice d;
        d.SetAccelerometer(c.in, 0, 0);
        EXPECT_DOUBLE_EQ(d.m_current[0], c.out);
        EXPECT_DOUBLE_EQ(d.m_filtered[0], 0.1 * c.out);
    }
    CPhoneDevice d;
    d.SetAccelerometer(-0.1, 0, 0);
    // Traced: -0.1 + 0.07 gives about -0.03.
    EXPECT_NEAR(d.m_current[0], -0.03, 1e-6);
}

TEST(CPhoneDevice, ShakeStrengthAndIntervalByScreen)
{
    pravik::os::Timer::setTimeSource(testClock);
    SMenu game;
    SetGameInterface(&game);
    // On screen 26, a 0.4 jump shakes with strength 5. Screen 36 needs 1.0 for strength 7, and
    // screen 37 shakes at 0.25 with strength 3. On screen 12, 0.4 is no shake but 1.0 is; without
    // a shake the strength stays -1.
    const struct {
        int state;
        double jump;
        bool shaken;
        int strength;
    } kCases[] = {
        {26, 0.4, true, 5}, {36, 1.0, true, 7}, {37, 0.25, true, 3}, {12, 0.4, false, -1}, {12, 1.0, true, 7}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.state * 10 + c.jump);
        game.state = c.state;
        game.shake = -1;
        g_nowUs = 10'000'000;
        CPhoneDevice d;
        d.SetAccelerometer(c.jump, 0, 0);
        EXPECT_EQ(d.IsShaked(), c.shaken);
        EXPECT_EQ(game.shake, c.strength);
    }

    // Two shakes 100 ms apart: both count in a menu hub, only the first elsewhere.
    for (int state : {26, 12}) {
        game.state = state;
        CPhoneDevice d;
        g_nowUs = 20'000'000;
        d.SetAccelerometer(1.0, 0, 0);
        EXPECT_TRUE(d.IsShaked());
        g_nowUs += 100'000;
        d.SetAccelerometer(-1.0, 0, 0);
        EXPECT_EQ(d.IsShaked(), state == 26);
    }
    // Restores both globals so later tests see neither the stub nor the fake clock.
    SetGameInterface(nullptr);
    pravik::os::Timer::setTimeSource(nullptr);
}

TEST(CPhoneDevice, TiltAnglesClampBeforeTheArcCosine)
{
    CPhoneDevice d;
    // The -3 is clamped to -0.999999f before the arc cosine, giving about 179.92 degrees instead
    // of a NaN. The 1.0 on x likewise gives about 0.08 degrees.
    d.m_current[0] = 1.0;
    d.m_current[1] = 0.0;
    d.m_current[2] = -3.0;
    double x, y, z;
    d.GetAngle(x, y, z);
    EXPECT_NEAR(x, 0.08, 0.01);
    EXPECT_GT(x, 0.0);
    EXPECT_NEAR(y, 90.0, 1e-5);
    EXPECT_NEAR(z, 179.92, 0.01);
    EXPECT_DOUBLE_EQ(d.m_current[2], -double(0.999999f));
}

TEST(CPhoneDevice, LanguageFromTheLocaleAndTheLanguageList)
{
    // Saved so the run's own LANG is restored at the end.
    const char* old = std::getenv("LANG");
    const std::string saved = old ? old : "";
    const struct {
        const char* lang;
        int language;
    } kCases[] = {{"pt_BR.UTF-8", 8}, {"sv_SE", 255}, {"en_US.UTF-8", 0}, {"fr_FR", 1}, {"ja_JP", 6},
                  {"zh_CN", 5},       {"ko_KR", 7},   {"es_ES", 4},       {"de_DE", 2}, {"it_IT", 3}};
    // LC_ALL and LC_MESSAGES come before LANG, LANGUAGE before all three; the run's own are set aside.
    const char* const kOver[3] = {"LC_ALL", "LC_MESSAGES", "LANGUAGE"};
    std::string over[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(kOver[i]);
        had[i] = v != nullptr;
        over[i] = v ? v : "";
        unsetenv(kOver[i]);
    }
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lang);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(GetDeviceLanguage(), c.language);
    }
    // LANGUAGE, a colon list: its first language the game has, unless the locale is plain C (as
    // gettext: C.UTF-8 takes the list).
    const struct {
        const char *list, *lang;
        int language;
    } kLists[] = {{"pt_BR:fr", "de_DE.UTF-8", 8},
                  {"sv:fr_FR", "de_DE", 1},
                  {"sv", "de_DE", 2},
                  {"::ja_JP.UTF-8:", "ko_KR", 6},
                  {"", "it_IT", 3},
                  {"fr", "C", 0},
                  {"fr", "POSIX", 0},
                  {"ja", "C.UTF-8", 6},
                  {"sv", "C.UTF-8", 0}};
    // In "sv:fr_FR" the unknown sv is skipped and fr gives 1. A list of only sv falls back to
    // LANG's German, 2, and empty entries are skipped. With C or POSIX the list is ignored and the
    // result is 0.
    for (const auto& c : kLists) {
        SCOPED_TRACE(std::string(c.list) + " " + c.lang);
        setenv("LANGUAGE", c.list, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(GetDeviceLanguage(), c.language);
    }
    unsetenv("LANGUAGE");
    for (int i = 0; i < 3; ++i)
        if (had[i])
            setenv(kOver[i], over[i].c_str(), 1);
    if (old)
        setenv("LANG", saved.c_str(), 1);
    else
        unsetenv("LANG");
}

TEST(CPhoneDevice, DeviceStringsAreBounded)
{
    CPhoneDevice d;
    d.SetPlatform("iPod1,1");
    // "iPod1,1" gives class 6 and platform 4; "Linux" gives 0 and 2.
    EXPECT_EQ(d.m_nDeviceClass, 6);
    EXPECT_EQ(d.m_nPlatform, 4);
    d.SetPlatform("Linux");
    EXPECT_EQ(d.m_nDeviceClass, 0);
    EXPECT_EQ(d.m_nPlatform, 2);
    d.SetFirmware("3.10");
    EXPECT_EQ(d.m_bFirmware, 0);  // compared as text
    d.SetFirmware("4.0");
    EXPECT_EQ(d.m_bFirmware, 1);
    const std::string tooLong(300, 'x');
    d.SetUUID("abc");
    // A 300-character UUID leaves the stored "abc" unchanged.
    d.SetUUID(tooLong.c_str());
    EXPECT_STREQ(d.m_szUUID, "abc");
}
