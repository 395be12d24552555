// The settings: the game and control settings' bricks, the language grid, the volume sliders'
// arithmetic and when they save, and the racket's touch band by location.
#include <gtest/gtest.h>

#include <vector>

#include "game/screens/BrickScreens.h"
#include "tests/game/screens/FrontEndTestSupport.h"
#include "tests/support/TiltSensor.h"

namespace {

using test::GameFixture;

// Each tap on brick slot 2 flips _story, saves once and traces sound 56. The state stays
// STATE_GAME_SETTING and the slot's exit animation flag stays 0, so a toggle never leaves the
// screen: two taps give two saves and the flag back where it started.
TEST(Settings, StoryTextsToggleAndSaveEachTimeTheScreenStays)
{
    GameFixture f;
    test::Enter(f, STATE_GAME_SETTING, STATE_OPTIONS_MAIN_MENU);
    // Both translation modes are zeroed after the screen is entered and before any tap, so each
    // tap is handled with them at 0.
    CAIGame::g_nMenuBrickTranslationMode = CAIGame::g_nMenuBackTranslationMode = 0;
    ASSERT_TRUE(CAIGame::_story);
    test::Tap(f, 2);
    EXPECT_FALSE(CAIGame::_story);
    test::Tap(f, 2);
    EXPECT_TRUE(CAIGame::_story);
    EXPECT_EQ(test::Saves(f), 2);
    EXPECT_EQ(f.traced("sound"), (std::vector<int>{56, 56}));
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_GAME_SETTING);
    EXPECT_EQ(CAIGame::s_arrUIExitAnimOver[2], 0);
}

// Every row gets a fresh fixture, taps its slots in order, then checks the tilt flag and mode. For
// example, taps {3, 1} first choose tilt mode 1, then touch control: m_isGyroscope is cleared but
// m_nGyroscopeMode stays 1. Taps {3, 2} end in tilt with mode 0.
TEST(Settings, ControlChoicesKeepTheLastTiltMode)
{
    const test::TiltSensor sensor;  // tilt is offered only where the device has one
    const struct {
        std::vector<int> taps;
        bool tilt;
        int mode;
    } rows[] = {
        {{1}, false, 0},   {{2}, true, 0},
        {{3}, true, 1},    {{3, 1}, false, 1},  // touch control leaves the tilt mode as it was
        {{3, 2}, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.taps.size());
        GameFixture f;
        test::Enter(f, STATE_CONTROL_SETTING, STATE_OPTIONS_MAIN_MENU);
        // Each entry into the control screen is expected to set s_HasTipCtlr.
        EXPECT_TRUE(CAIGame::s_HasTipCtlr);
        CAIGame::g_nMenuBrickTranslationMode = CAIGame::g_nMenuBackTranslationMode = 0;
        // The racket speed is set to 1 after entry, so only the taps can bring it to 22016, and
        // they do so whichever control was chosen.
        CAIRacket::s_Racket_speed_max = 1;
        for (int slot : row.taps)
            test::Tap(f, slot);
        EXPECT_EQ(CAIGame::m_isGyroscope, row.tilt);
        EXPECT_EQ(CAIGame::m_nGyroscopeMode, row.mode);
        // One save per tap, a repeat tap included.
        EXPECT_EQ(test::Saves(f), int(row.taps.size()));
        EXPECT_EQ(CAIRacket::s_Racket_speed_max, 22016);
        EXPECT_EQ(CAIGame::s_stateCurrent, STATE_CONTROL_SETTING);
    }
}

// SettingsLook fills an SBrickLook for a state, brick and language without entering the screen.
// With _story on, game-setting brick 1 gets marker 117 and caption 1130; with it off, no marker
// (-1) and caption 1131. The special value also depends on the language: 9 for language 5 when on,
// 66 for language 7 when off.
TEST(Settings, MarkersAndCaptionsFollowTheSettings)
{
    GameFixture f;
    using brick_screens::SBrickLook;
    auto look = [](int state, int brick, int language) {
        SBrickLook l;
        brick_screens::SettingsLook(state, brick, language, l);
        return l;
    };
    CAIGame::_story = true;
    EXPECT_EQ(look(STATE_GAME_SETTING, 1, 0).marker, 117);
    EXPECT_EQ(look(STATE_GAME_SETTING, 1, 0).text2, 1130);
    EXPECT_EQ(look(STATE_GAME_SETTING, 1, 5).special, 9);
    CAIGame::_story = false;
    EXPECT_EQ(look(STATE_GAME_SETTING, 1, 0).marker, -1);
    EXPECT_EQ(look(STATE_GAME_SETTING, 1, 0).text2, 1131);
    EXPECT_EQ(look(STATE_GAME_SETTING, 1, 7).special, 66);
    // On the control screen exactly one of the three bricks carries a marker: brick 0 (115) when
    // tilt is off, even with mode 1; brick 1 (117) for tilt mode 0; brick 2 (116) for tilt mode 1.
    const struct {
        bool tilt;
        int mode, markers[3];
    } rows[] = {{false, 1, {115, -1, -1}}, {true, 0, {-1, 117, -1}}, {true, 1, {-1, -1, 116}}};
    for (const auto& row : rows) {
        CAIGame::m_isGyroscope = row.tilt;
        CAIGame::m_nGyroscopeMode = row.mode;
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(look(STATE_CONTROL_SETTING, b, 0).marker, row.markers[b]) << row.tilt << row.mode << b;
    }
}

// The grid opens with row 0 selected, and a tap on it plays nothing. The first tap on row 1
// already sets s_gameLanguage to 1. The two taps on row 1 together leave one sound and one save.
TEST(Settings, TheLanguageGridSavesOnlyARealChange)
{
    GameFixture f;
    test::Enter(f, STATE_LANGUAGE_SETTING, STATE_GAME_SETTING);
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_LANGUAGE_SETTING);
    EXPECT_EQ(CAIGame::s_scrollMenuSelected_New, 0);
    test::Tap(f, 0);  // the language in use, already selected: silent, unsaved
    EXPECT_TRUE(f.traced("sound").empty());
    test::Tap(f, 1);
    EXPECT_EQ(CAIGame::s_gameLanguage, 1);
    test::Tap(f, 1);
    EXPECT_EQ(f.traced("sound"), std::vector<int>{56});
    EXPECT_EQ(test::Saves(f), 1);
    // Slot 9 leaves the grid: it adds sound 57, saves a second time and loads STATE_GAME_SETTING,
    // the state the grid was entered from.
    test::Tap(f, 9);
    EXPECT_EQ(f.traced("sound"), (std::vector<int>{56, 57}));
    EXPECT_EQ(test::Saves(f), 2);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_GAME_SETTING);
}

// SliderStep moves a volume down for result 1 and up for result 2, by distance × 100 over the
// track's free length (track minus knob). For example, 36 pixels on a 400 track with a 40 knob is
// 36 × 100 / 360 = 10, so 50 becomes 40 or 60. The result is clamped to 0..100. Result 0 only
// clamps, so 250 comes back as 100, and a track no wider than its knob (40 or 30 against 40) moves
// nothing.
TEST(VolumeSliders, StepsKnobsAndBounds)
{
    const struct {
        int volume, result, distance, track, knob, after;
    } steps[] = {
        {50, 1, 36, 400, 40, 40},                                                          // left by 36 x 100 / 360
        {50, 2, 36, 400, 40, 60},   {5, 1, 360, 400, 40, 0},                               // never below 0
        {95, 2, 360, 400, 40, 100},                                                        // never above 100
        {0, 1, 36, 400, 40, 0},     {100, 2, 36, 400, 40, 100}, {50, 0, 36, 400, 40, 50},  // no drag
        {50, 2, 36, 40, 40, 50},                                // a knob as wide as its track moves nothing
        {50, 2, 36, 30, 40, 50},    {250, 0, 0, 400, 40, 100},  // a volume out of range comes back into it
    };
    for (const auto& s : steps)
        EXPECT_EQ(CAIGame::SliderStep(s.volume, s.result, s.distance, s.track, s.knob), s.after)
            << s.volume << " " << s.result << " " << s.track;
    // SliderKnobX clamps the volume to 0..100 and places the knob at 69 plus volume over 100 of
    // the same 360 free pixels: 50 gives 69 + 180, −5 gives 69 and 200 gives 69 + 360.
    const struct {
        int volume, x;
    } knobs[] = {{0, 69}, {50, 69 + 180}, {100, 69 + 360}, {-5, 69}, {200, 69 + 360}};
    for (const auto& k : knobs)
        EXPECT_EQ(CAIGame::SliderKnobX(k.volume, 400, 40), k.x) << k.volume;
}

// Changing s_nVolumeSFX and running a frame saves nothing. Only the tap on slot 1, which plays 57,
// saves once and loads STATE_OPTIONS_MAIN_MENU, the opener passed to Enter.
TEST(VolumeSliders, SaveOnlyWhenLeftAndReturnToTheOpener)
{
    GameFixture f;
    test::Enter(f, STATE_SOUND_SETTING_NEW, STATE_OPTIONS_MAIN_MENU);
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_SOUND_SETTING_NEW);
    CAIGame::s_nVolumeSFX = 30;
    f.frame();
    EXPECT_EQ(test::Saves(f), 0);
    test::Tap(f, 1);
    EXPECT_EQ(test::Saves(f), 1);
    EXPECT_EQ(f.traced("sound"), std::vector<int>{57});
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_OPTIONS_MAIN_MENU);
}

// For locations 1, 2, 3, 5 and 6 the wide band's animation is the narrow one plus one. Locations 0
// and 4, and the unlisted 9, share the pair 4 and 7.
TEST(TouchBand, EachLocationHasItsLook)
{
    const struct {
        int location, narrow, wide;
    } rows[] = {{0, 4, 7}, {1, 8, 9}, {2, 10, 11}, {3, 12, 13}, {4, 4, 7}, {5, 14, 15}, {6, 16, 17}, {9, 4, 7}};
    for (const auto& row : rows) {
        EXPECT_EQ(CAIGame::TouchZoneAnim(row.location, false), row.narrow) << row.location;
        EXPECT_EQ(CAIGame::TouchZoneAnim(row.location, true), row.wide) << row.location;
    }
}

}  // namespace

namespace {

// The entry actions are called directly, without the screen. Each of the five ids saves exactly
// once, and together they turn every setting set above to its opposite. No sound is traced during
// these five calls.
TEST(OlderOptions, EachEntrysAction)
{
    GameFixture f;
    CAIGame::_story = true;
    CAIGame::m_isDeactivatedPopUp = false;
    CAIGame::s_nVolumeMusic = CAIGame::s_nVolumeSFX = 100;
    CAIGame::m_isGyroscope = false;
    const struct {
        int id;
        int saves;
    } rows[] = {{243, 1}, {244, 1}, {245, 1}, {246, 1}, {1081, 1}};
    int saves = 0;
    for (const auto& row : rows) {
        CAIGame::OptionsEntryAction(row.id);
        saves += row.saves;
        EXPECT_EQ(test::Saves(f), saves) << row.id;
    }
    EXPECT_FALSE(CAIGame::_story);
    EXPECT_TRUE(CAIGame::m_isDeactivatedPopUp);
    EXPECT_EQ(CAIGame::s_nVolumeMusic, 0);
    EXPECT_EQ(CAIGame::s_nVolumeSFX, 0);
    EXPECT_TRUE(CAIGame::m_isGyroscope);
    // So id 246 switches s_nVolumeSFX between 0 and 100, and only the switch back on makes a
    // sound.
    CAIGame::OptionsEntryAction(246);  // effects back on: the browse sound
    EXPECT_EQ(CAIGame::s_nVolumeSFX, 100);
    EXPECT_EQ(f.traced("sound"), std::vector<int>{61});
    // Erase saves nothing more; it sets confirm kind 6 and loads STATE_CONFIRM with transition 4.
    CAIGame::OptionsEntryAction(269);  // the erase question, through the list's closing
    EXPECT_EQ(CAIGame::s_confirm, 6);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_CONFIRM);
    EXPECT_EQ(CAIGame::s_menuTransition, 4);
}

// In a fresh fixture the older options list holds six items, and item 5 carries bit 0x10000. With
// tilt on in mode 1, the string for item 0 comes back empty.
TEST(OlderOptions, EraseIsDisabledWithoutProgress)
{
    GameFixture f;
    test::Enter(f, STATE_OPTIONS, STATE_OPTIONS_MAIN_MENU);
    ASSERT_EQ(CAIGame::s_menuNumItems, 6);
    EXPECT_NE(CAIGame::s_menuCurrent[5] & 0x10000, 0);
    wchar_t text[256];
    CAIGame::m_isGyroscope = true;
    CAIGame::m_nGyroscopeMode = 1;
    CAIGame::GetMenuString(0, text);
    EXPECT_EQ(text[0], 0);
}

// Slots 1 and 3 switch effects and music between 100 and 0, and every tap saves, so four taps save
// four times. Switching off is silent, and while effects are at 0 the music tap is silent as well.
// Once effects are back at 100, both taps click 56.
TEST(OlderSoundSettings, BricksSwitchBetweenSilenceAndFull)
{
    GameFixture f;
    test::Enter(f, STATE_SOUND_SETTING, STATE_OPTIONS_MAIN_MENU);
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_SOUND_SETTING);
    CAIGame::g_nMenuBrickTranslationMode = CAIGame::g_nMenuBackTranslationMode = 0;
    CAIGame::s_nVolumeSFX = CAIGame::s_nVolumeMusic = 100;
    test::Tap(f, 1);
    EXPECT_EQ(CAIGame::s_nVolumeSFX, 0);
    EXPECT_TRUE(f.traced("sound").empty());  // turned off: silent
    test::Tap(f, 3);
    EXPECT_EQ(CAIGame::s_nVolumeMusic, 0);
    EXPECT_TRUE(f.traced("sound").empty());  // effects off: no click for the music either
    test::Tap(f, 1);
    EXPECT_EQ(f.traced("sound"), std::vector<int>{56});
    test::Tap(f, 3);
    EXPECT_EQ(CAIGame::s_nVolumeMusic, 100);
    EXPECT_EQ(f.traced("sound"), (std::vector<int>{56, 56}));
    EXPECT_EQ(test::Saves(f), 4);
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_SOUND_SETTING);
}

}  // namespace

namespace {

// Each row enters the question from the logo state with both volumes at 50; one frame later the
// held choice is id 226. Releasing key 7 then sets both volumes to 0, or to 100 when
// s_first_intoConfirm is cleared and row 0 is selected first. Either way there is one save and
// STATE_SPLASH is loaded.
TEST(SoundQuestion, YesPlaysAtFullVolumeNoSilencesBothThenTheSplash)
{
    const struct {
        bool touched;  // the player moved the selection onto "yes"
        int volume;
        std::vector<int> sounds;
    } rows[] = {
        {false, 0, {56}},       // untouched, the box holds "no"; the menu's own confirm click
        {true, 100, {56, 56}},  // and the sound of the volumes switched on
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.touched);
        GameFixture f;
        test::Enter(f, STATE_SOUND_QUESTION, STATE_QRN_LOGO);
        ASSERT_EQ(CAIGame::s_stateCurrent, STATE_SOUND_QUESTION);
        CAIGame::s_nVolumeSFX = CAIGame::s_nVolumeMusic = 50;
        f.frame();
        EXPECT_EQ(CAIGame::Menu_GetSelectedID(), 226) << "no is held until a touch";
        f.paint();
        if (row.touched) {
            CAIGame::s_first_intoConfirm = false;
            CAIGame::s_menuSelection = 0;
        }
        f.release(7);
        f.frame();
        EXPECT_EQ(CAIGame::s_nVolumeSFX, row.volume);
        EXPECT_EQ(CAIGame::s_nVolumeMusic, row.volume);
        EXPECT_EQ(f.traced("sound"), row.sounds);
        EXPECT_EQ(test::Saves(f), 1);
        EXPECT_EQ(CAIGame::s_loadingNextState, STATE_SPLASH);
        // At most 60 frames are run, so a window that never closes fails the check below instead
        // of looping forever.
        for (int i = 0; i < 60 && CAIGame::s_stateCurrent == STATE_SOUND_QUESTION; ++i)
            f.frame();
        EXPECT_EQ(CAIGame::s_stateCurrent, STATE_SPLASH) << "once the window has closed";
    }
}

}  // namespace
