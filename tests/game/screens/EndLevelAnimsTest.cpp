// The win after play: the rackets leave, the goal star flies, a star explodes for each
// multiplier pickup, then the level-complete screen, the location-complete screen or a host;
// and the host's dialog with its page keys and its close.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CSaveWriter.h"
#include "tests/framework/DataDir.h"
#include "tests/framework/RuleFont.h"
#include "tests/game/GameTestSupport.h"
#include "tools/formats/LayoutLayerWriter.h"
#include "tools/formats/PackFolderWriter.h"

namespace {

using test::GameFixture;

std::vector<std::pair<int, int>> g_explosions;

struct WinAnims : ::testing::Test {
    WinAnims()
    {
        CAIGame::SetSaveFolder(f.traceDir.path().string() + "/");
        CAIGame::_stars_location.NewArray(13);
        CAIGame::s_starExplosionObserver = [](int x, int y) { g_explosions.emplace_back(x, y); };
        g_explosions.clear();
        // Locations 0-6 told by hosts 0-6.
        CAIGame::_location_stats.NewArray(7);
        for (int l = 0; l < 7; ++l) {
            CAIGame::_location_stats.data[l].NewArray(1);
            CAIGame::_location_stats.data[l].data[0] = l;
        }
    }
    ~WinAnims() override
    {
        CAIGame::s_starExplosionObserver = nullptr;
        CSaveWriter::Get().WaitIdle();
        CAIGame::SetSaveFolder("");
    }

    // A story level of `place` just won with `pickups` multiplier pickups.
    void Won(int place, int position, int pickups, bool beatenBefore = false)
    {
        CAIGame::_game_mode = 9;
        const int level = place * 13 + position;
        CAIGame::_current_level = CAIGame::_current_level_HS = CAIGame::s_curLevel_retry = level;
        CAIGame::_currentPlace = CAIGame::s_curPlace_retry = place;
        CAIGame::_unlocked_locations[place] = int16_t(beatenBefore ? 14 : position + 1);
        CAIGame::_stars_status[level] = beatenBefore;
        CAIGame::s_isBossLevel = position == 12;
        CAIGame::s_totalNumberOfBricks = 6;
        CAIGame::s_gameTimeLeft = 60000;
        CAIGame::s_ballsCollected = pickups;
    }

    // Frames of 16 ms until the screen asks for another; the milliseconds it took.
    int RunUntilSwitch(int limitMs = 20000)
    {
        int ms = 0;
        while (!CAIGame::s_stateExitCurrent && ms < limitMs) {
            f.frame();
            ms += 16;
        }
        return ms;
    }

    // A key let go in one frame; the key table keeps it only for that frame.
    void Tap(int key)
    {
        f.release(key);
        f.frame();
        CAIGame::ResetKey();
    }

    GameFixture f;
};

TEST_F(WinAnims, NoPickupNoExplosionThenTheHold)
{
    Won(0, 3, 0);
    f.frame();
    CAIGame::SwitchState(STATE_END_LEVEL_EXPLOSION);
    f.frame();
    EXPECT_EQ(f.traced("music"), std::vector<int>{16});
    EXPECT_EQ(CAIGame::_stars_status[3], 1);  // the rules ran at the start
    EXPECT_EQ(CAIGame::_current_level, 4);
    int ms = 0;
    while (CAIGame::s_showWinLevelAnimState != 4 && ms < 5000) {
        f.frame();
        ms += 16;
    }
    ASSERT_EQ(CAIGame::s_showWinLevelAnimState, 4);
    EXPECT_EQ(CAIGame::s_goalStarCrtXPos, CAIGame::s_goalStarTargetXPos);
    const int hold = RunUntilSwitch();
    EXPECT_GE(hold, 1100);
    EXPECT_LT(hold, 1100 + 16);
    EXPECT_EQ(CAIGame::s_stateNext, STATE_LEVEL_COMPLETE);
    EXPECT_TRUE(g_explosions.empty());
    const std::vector<int> sounds = f.traced("sound");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 71), 0);
    f.frame();
    EXPECT_EQ(CAIGame::s_showWinLevelAnimState, -1);
}

TEST_F(WinAnims, ThreePickupsThreeExplosions)
{
    Won(0, 3, 3);
    f.frame();
    CAIGame::SwitchState(STATE_END_LEVEL_EXPLOSION);
    std::vector<int> at;  // the frame time of each explosion
    int ms = 0;
    size_t seen = 0;
    while (CAIGame::s_stateNext != STATE_LEVEL_COMPLETE && ms < 20000) {
        f.frame();
        ms += 16;
        if (g_explosions.size() > seen) {
            seen = g_explosions.size();
            at.push_back(ms);
        }
    }
    ASSERT_EQ(g_explosions.size(), 3u);
    const int W = Screen_Width(), H = Screen_Height();
    EXPECT_EQ(g_explosions[0], std::make_pair(W / 2, H * 65 / 100));
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_GE(g_explosions[i].first, W * 30 / 100);
        EXPECT_LT(g_explosions[i].first, W * 70 / 100);
        EXPECT_GE(g_explosions[i].second, H * 60 / 100);
        EXPECT_LT(g_explosions[i].second, H * 120 / 100);
        EXPECT_GE(at[i] - at[i - 1], 500);
        EXPECT_LE(at[i] - at[i - 1], 1499 + 16);
    }
    const std::vector<int> sounds = f.traced("sound");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 71), 3);
}

TEST_F(WinAnims, WhatFollowsTheWin)
{
    const struct {
        const char* why;
        int place, position;
        bool beatenBefore;
        int next;
    } rows[] = {
        {"ordinary level", 3, 4, false, STATE_LEVEL_COMPLETE},
        {"replayed boss", 2, 12, true, STATE_LEVEL_COMPLETE},
        {"first boss of location 0", 0, 12, false, STATE_LOCATION_COMPLETE},
        {"first boss of location 1", 1, 12, false, STATE_SHOW_BABE},
        {"first boss of location 5", 5, 12, false, STATE_SHOW_BABE},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        Won(r.place, r.position, 0, r.beatenBefore);
        CAIGame::SwitchState(STATE_END_LEVEL_EXPLOSION);
        f.frame();
        RunUntilSwitch();
        EXPECT_EQ(CAIGame::s_stateNext, r.next);
        EXPECT_FALSE(CAIGame::_babeSkip);
    }
}

// Location complete, after location 0's first boss: taps wait for key 7, which opens the host
// of the location with its closing text.
TEST_F(WinAnims, LocationCompleteOpensItsHostOnTheConfirmKey)
{
    Won(0, 12, 0);
    CAIGame::_location_stats.data[0].data[0] = 2;
    CAIGame::SwitchState(STATE_END_LEVEL_EXPLOSION);
    f.frame();
    RunUntilSwitch();
    ASSERT_EQ(CAIGame::s_stateNext, STATE_LOCATION_COMPLETE);
    f.frame();
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_LOCATION_COMPLETE);
    CAIGame::_babeSkip = true;
    for (int i = 0; i < 40; ++i) {
        f.frame();
        f.paint();
    }
    for (int key : {8, 1, 3})
        Tap(key);
    EXPECT_FALSE(CAIGame::s_stateExitCurrent) << "only the confirm key leaves";
    Tap(7);
    EXPECT_EQ(CAIGame::s_stateNext, STATE_SHOW_BABE);
    EXPECT_EQ(f.traced("sound").back(), 60);
    EXPECT_FALSE(CAIGame::_babeSkip);
    EXPECT_EQ(CAIGame::_strBabe, CAIGame::GetStringManager()->GetString(613 + 6 * 2));
}

struct HostPicture : WinAnims {
    // Into the host picture with a text of `length` characters; past the slide and the 500 ms
    // before keys count.
    void Open(int length, bool boss, bool atLevelStart)
    {
        text.assign(size_t(length), L'a');
        CAIGame::_strBabe = text.data();
        CAIGame::_babeSkip = false;
        CAIGame::s_isBossLevel = boss;
        CAIGame::_nBabeLvlStart = atLevelStart;
        CAIGame::_currentPlace = 1;
        CAIGame::SwitchState(STATE_SHOW_BABE);
        f.frame();
        for (int i = 0; i < 10 + 32; ++i)
            f.frame();
    }
    std::wstring text;
};

TEST_F(HostPicture, PageKeyFinishesTheTextThenCloses)
{
    Open(400, false, false);
    EXPECT_LT(CAIGame::_nBabeTextPos >> 8, 400);
    Tap(3);
    EXPECT_EQ(CAIGame::_nBabeTextPos >> 8, 400);  // the end of the text, not the next page
    EXPECT_FALSE(CAIGame::_babeSkip);
    Tap(1);
    EXPECT_TRUE(CAIGame::_babeSkip);  // after the last page: closing, without the tap's sound
    const std::vector<int> sounds = f.traced("sound");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 69), 0);
    const int ms = RunUntilSwitch();
    EXPECT_GE(ms, 600 - 32);
    EXPECT_LE(ms, 600);
    EXPECT_EQ(CAIGame::s_stateNext, STATE_LEVEL_START);
}

TEST_F(HostPicture, TapClosesAtOnce)
{
    const struct {
        bool boss, atLevelStart;
        int next;
    } rows[] = {
        {true, false, STATE_LEVEL_COMPLETE}, {true, true, STATE_LEVEL_START}, {false, false, STATE_LEVEL_START}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.boss * 10 + r.atLevelStart);
        Open(20, r.boss, r.atLevelStart);
        Tap(7);
        EXPECT_TRUE(CAIGame::_babeSkip);
        const std::vector<int> sounds = f.traced("sound");
        EXPECT_EQ(sounds.back(), 69);
        RunUntilSwitch();
        EXPECT_EQ(CAIGame::s_stateNext, r.next);
        f.frame();
        EXPECT_EQ(CAIGame::_nBabeLvlStart, 0);  // cleared on the way out
    }
}

TEST_F(HostPicture, TapBeforeHalfASecondDoesNothing)
{
    text.assign(20, L'a');
    CAIGame::_strBabe = text.data();
    CAIGame::SwitchState(STATE_SHOW_BABE);
    f.frame();
    for (int i = 0; i < 20; ++i) {
        Tap(7);
    }
    EXPECT_FALSE(CAIGame::_babeSkip);
}

TEST_F(HostPicture, UnknownHostPaintsNothing)
{
    CAIGame::_location_stats.data[1].data[0] = 9;
    Open(50, false, false);
    f.paint();
    EXPECT_EQ(CAIGame::_sprites[2], nullptr);
    Tap(7);
    RunUntilSwitch();
    EXPECT_EQ(CAIGame::s_stateNext, STATE_LEVEL_START);
}

// The end panel of the other modes: a tap counts only after half a second, and only once.
TEST_F(WinAnims, EndPanelScoresOnceAfterHalfASecond)
{
    f.frame();
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        CAIGame::_game_mode = uint8_t(mode);
        CAIGame::_last_random_level_played = 3;
        CAIGame::_stats[0] = 0;
        CAIGame::SwitchState(STATE_LEVEL_SPECIALEND);
        f.frame();
        EXPECT_EQ(CAIGame::s_specialEndCurrLvl, 3);
        for (int i = 0; i < 5; ++i) {  // early taps
            Tap(7);
        }
        EXPECT_EQ(CAIGame::_stats[0], 0);
        RunUntilSwitch(1000);  // a second without a tap: nothing
        EXPECT_FALSE(CAIGame::s_stateExitCurrent);
        Tap(7);
        EXPECT_EQ(CAIGame::_stats[0], 1);
        EXPECT_EQ(CAIGame::s_stateNext, STATE_LOADING);
        EXPECT_EQ(CAIGame::s_loadingNextState, STATE_LEVEL_START);
        EXPECT_EQ(CAIGame::s_loadingType, 4);
        f.release(7);  // a second tap before the switch
        f.game->StateMachine_SendMessage(MSG_UPDATE);
        CAIGame::ResetKey();
        EXPECT_EQ(CAIGame::_stats[0], 1);
    }
}

// A text of ten lines in a box of hosts' layer: two pages of six lines, each typed out before a
// page key turns it.
struct HostPages : HostPicture {
    HostPages()
    {
        test::LoadRuleFont(font);
        font.SetFontSpriteID(7);
        CAIGame::_sprites[7] = &font;
        ViDuz::Pack_Close();
        CAIGame::InitGameLayers();
        std::vector<formats::layers::Element> boxes;
        for (int h = 0; h < 7; ++h) {
            formats::layers::Element e;
            e.kind = 2;
            e.x = 40, e.y = 40;
            formats::layers::SetValue(e, 5, 100);  // nine glyphs of 11 px a line
            formats::layers::SetValue(e, 6, 200);
            formats::layers::SetValue(e, 7, 7);
            formats::layers::SetValue(e, 8, 0);
            boxes.push_back(e);
        }
        formats::packs::WriteItem(data.root(), "14", 27, formats::layers::Write(boxes));
        CAIGame::LoadGameLayer(27, 1);
    }
    ~HostPages() override
    {
        CAIGame::_sprites[7] = nullptr;
        ViDuz::Pack_Close();
    }
    test::DataDir data;
    CAISprite font;
};

TEST_F(HostPages, EachPageIsTypedThenTurned)
{
    ASSERT_EQ(CAIGame::GetGameLayerElementCount(27), 7);
    text.clear();
    for (int word = 0; word < 10; ++word)
        text += std::wstring(word ? L" " : L"") + std::wstring(8, wchar_t(L'a' + word));
    CAIGame::_strBabe = text.data();
    CAIGame::_babeSkip = false;
    CAIGame::s_isBossLevel = false;
    CAIGame::_currentPlace = 1;
    CAIGame::SwitchState(STATE_SHOW_BABE);
    f.frame();
    EXPECT_EQ(CAIGame::_babe_nr_pages, 2);
    for (int i = 0; i < 10 + 32; ++i)
        f.frame();
    // Page 0 is six words and five breaks, 53 characters; 43 frames typed 64.
    EXPECT_GE(CAIGame::_nBabeTextPos >> 8, 53);
    Tap(3);
    EXPECT_EQ(CAIGame::_babe_page, 1);
    EXPECT_EQ(CAIGame::_nBabeTextPos, 0);
    EXPECT_EQ(f.traced("sound").back(), 60);
    Tap(8);  // short of the page's end: the whole text at once
    EXPECT_EQ(CAIGame::_babe_page, 1);
    EXPECT_EQ(CAIGame::_nBabeTextPos >> 8, int(text.size()));
    EXPECT_FALSE(CAIGame::_babeSkip);
    Tap(33);  // after the last page: the dialog closes
    EXPECT_TRUE(CAIGame::_babeSkip);
    EXPECT_EQ(text.find(L'\n'), std::wstring::npos) << "the host's text itself is never marked";
    f.paint();
}

}  // namespace
