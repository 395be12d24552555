// The level selection: what a location's progress opens and marks, the secret buttons, the
// gliding focus, the start of a level and back; and the grid of every story level.
#include <gtest/gtest.h>

#include <vector>

#include "framework/ViDuz.h"
#include "tests/framework/DataDir.h"
#include "tests/game/GameTestSupport.h"
#include "tools/formats/LayoutLayerWriter.h"
#include "tools/formats/PackFolderWriter.h"

namespace {

using formats::layers::Element;
using formats::layers::SetValue;
using test::GameFixture;

constexpr int kLayer = 28;

int ButtonX(int i) { return 40 + 44 * i; }

// A layer 28 of 122 graphics: buttons along a row, the secret buttons of levels 1-3 (and element
// 17) on the left place, the others on the right.
std::vector<uint8_t> LevelLayer()
{
    std::vector<Element> elements;
    for (int e = 0; e < 122; ++e) {
        Element g;
        g.kind = 1;
        g.id = int16_t(e);
        g.x = int16_t(e % 50);
        g.y = int16_t(e);
        SetValue(g, 5, 32);
        SetValue(g, 7, -1);
        SetValue(g, 10, 1);
        if (e >= 4 && e <= 16)
            g.x = int16_t(ButtonX(e - 4)), g.y = 600;
        if (e >= 17 && e <= 34) {
            const int level = (e - 17) / 2;
            const bool left = e == 17 || (level >= 1 && level <= 3);
            g.x = int16_t(left ? 40 : 500), g.y = 150;
        }
        elements.push_back(g);
    }
    return formats::layers::Write(elements);
}

struct LevelSelect : ::testing::Test {
    LevelSelect()
    {
        ViDuz::Pack_Close();
        CAIGame::InitGameLayers();
        formats::packs::WriteItem(data.root(), "14", kLayer, LevelLayer());
        CAIGame::LoadGameLayer(kLayer, 1);
        // Location 0: secret 0 after level 2, secret 1 after level 5; location 6: secret 12 after level 4.
        CAIGame::s_secretLevels.NewArray(91);
        const int sources[][2] = {{2, 0}, {5, 1}, {6 * 13 + 4, 12}};
        for (const auto& s : sources) {
            CAIGame::s_secretLevels.data[s[0]].NewArray(1);
            CAIGame::s_secretLevels.data[s[0]].data[0] = s[1];
        }
        CAIGame::_secret_levels_stats.NewArray(14);
        for (int i = 0; i < 14; ++i) {
            CAIGame::_secret_levels_stats.data[i].NewArray(2);
            CAIGame::_secret_levels_stats.data[i].data[0] = i / 2;
            CAIGame::_secret_levels_stats.data[i].data[1] = i == 0 ? 2 : i == 1 ? 5 : 4;
        }
    }
    ~LevelSelect() override { ViDuz::Pack_Close(); }

    // Into the level selection of `place` with its progress, painted once.
    void Enter(int place, int16_t progress, int currentLevel = 0)
    {
        CAIGame::_currentPlace = place;
        CAIGame::_unlocked_locations[place >= 0 && place < 7 ? place : 0] = progress;
        CAIGame::_current_level = currentLevel;
        f.frame();
        CAIGame::SwitchState(STATE_SELECT_WORLD_LEVEL);
        f.frame();
        ASSERT_EQ(CAIGame::s_stateCurrent, STATE_SELECT_WORLD_LEVEL);
        f.paint();
    }
    static CAITouchObj* List() { return CAIGame::Touch_GetObj(1, 0); }
    static int V(int element, int index) { return CAIGame::GetParamValue(kLayer, element, index); }

    // A frame with the finger on list button `index` (-1: lifted).
    void Finger(int index)
    {
        CAIGame::s_curObj = index >= 0 ? List() : nullptr;
        CAITouchObj::_list_cursor_id = index;
        CAIGame::s_touchPressedNew = index >= 0;
        CAIGame::s_touchReleased = index < 0;
        f.frame();
    }
    // The finger let go over the list: its key.
    void Lift()
    {
        CAIGame::s_curObj = List();
        CAITouchObj::_list_cursor_id = -1;
        CAIGame::s_touchPressedNew = false;
        CAIGame::s_touchReleased = true;
        f.release(7);
        f.frame();
        CAIGame::s_curObj = nullptr;
    }

    GameFixture f;
    test::DataDir data;
};

TEST_F(LevelSelect, ProgressOpensButtonsAndPlacesTheMarker)
{
    const struct {
        int16_t progress;
        int open, children, marker;
        bool secrets;
    } rows[] = {
        {1, 1, 1, 0, false},
        {5, 5, 5, 4, false},
        {13, 13, 13, 12, false},
        {14, 13, 15, -1, true},  // complete: no marker, the secret buttons appear
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.progress);
        Enter(0, row.progress);
        EXPECT_EQ(CAIGame::s_nextLevel, row.progress - 1);
        for (int i = 0; i < 13; ++i) {
            const bool open = i < row.open;
            EXPECT_EQ(V(4 + i, 7), i == 12 ? (open ? 11 : 12) : (open ? 8 : 9)) << i;
            EXPECT_EQ(V(37 + i, 8), open ? 0 : 4) << i;
        }
        ASSERT_NE(List(), nullptr);
        EXPECT_EQ(int(List()->m_children.size()), row.children);  // locked levels get no touch area
        EXPECT_EQ(V(36, 10), row.marker >= 0 ? 1 : 0);
        if (row.marker >= 0) {
            EXPECT_EQ(V(36, 2), ButtonX(row.marker));
        }
        EXPECT_EQ(V(21, 10), row.secrets ? 1 : 0);
        EXPECT_EQ(V(27, 10), row.secrets ? 1 : 0);
        EXPECT_EQ(V(17, 10), 0);  // level 0 has no secret level
        EXPECT_EQ(CAIGame::s_secretLvGUIIDLeft, 21);
        EXPECT_EQ(CAIGame::s_secretLvGUIIDRight, 27);
        CAIGame::SwitchState(STATE_MAIN);
        f.frame();
    }
}

TEST_F(LevelSelect, ASecretButtonFocusesItsSecretFromTheSecondFrame)
{
    Enter(0, 14);
    Finger(14);  // the left button: secret 0 of level 2
    EXPECT_EQ(CAIGame::s_desiredFocusLevel, 2);
    EXPECT_EQ(CAIGame::s_desiredFocusSecretLevel, -1);
    EXPECT_EQ(V(21, 7), 21);  // the touched look
    Finger(14);
    EXPECT_EQ(CAIGame::s_desiredFocusSecretLevel, 0);
    EXPECT_EQ(CAIGame::GetSelectedLevelIndex(), 91 + 0);
    Lift();
    EXPECT_EQ(f.traced("sound"), std::vector<int>{56});
    EXPECT_EQ(CAIGame::_current_level, 91);
    EXPECT_EQ(V(21, 7), 20);  // chosen
    EXPECT_TRUE(CAIGame::s_bSelectedLv);
}

TEST_F(LevelSelect, ATapOnAnOpenLevelStartsItInStoryMode)
{
    Enter(0, 3);
    Finger(2);
    EXPECT_EQ(V(6, 7), 21);
    Finger(-1);
    EXPECT_EQ(V(6, 7), 8);  // its own look back once the finger is off
    Finger(1);
    Lift();
    EXPECT_EQ(CAIGame::_current_level, 1);
    EXPECT_EQ(CAIGame::_game_mode, 9);
    EXPECT_EQ(CAIGame::s_menuTransition, 1);
    EXPECT_EQ(CAIGame::s_loadingType, 2);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_LEVEL_START);
    // Further touches are ignored while the window closes, then the loading starts.
    Finger(0);
    EXPECT_EQ(V(4, 7), 8);
    for (int i = 0; i < 60 && CAIGame::s_stateCurrent == STATE_SELECT_WORLD_LEVEL; ++i)
        f.frame(100);
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_LOADING);
}

TEST_F(LevelSelect, BackReturnsToTheWorldMap)
{
    Enter(0, 3);
    f.release(8);
    f.frame();
    EXPECT_EQ(f.traced("sound"), std::vector<int>{57});
    EXPECT_EQ(CAIGame::s_menuTransition, 4);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_ISLAND);
}

TEST_F(LevelSelect, FocusStartsFromTheLastLevelAndGlides)
{
    const struct {
        int place, current, level, secret;
    } rows[] = {
        {0, 2, 2, -1},
        {0, 91 + 1, 5, 0},  // a secret level of this location: its source and slot
        {1, 2, 0, -1},      // another location's level
        {9, 0, 0, -1},      // a place outside the map shows location 0
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.current);
        Enter(row.place, 14, row.current);
        EXPECT_EQ(CAIGame::s_focusLevel, row.level);
        EXPECT_EQ(CAIGame::s_focusSecretLevel, row.secret);
        CAIGame::SwitchState(STATE_MAIN);
        f.frame();
    }

    // 10 px/s plus up to 500 more, reached at 70 px.
    Enter(0, 14, 0);
    CAIGame::s_desiredFocusLevel = 12;  // 528 px away
    const int start = CAIGame::s_focusPosX;
    f.frame(16);
    EXPECT_EQ(CAIGame::s_focusPosX - start, (256 * 500 + 2560) / 256 * 256 * 16 / 1000);
    CAIGame::s_focusPosX = (ButtonX(12) - 10) * 256;  // 10 px away: 80 px/s
    const int near = CAIGame::s_focusPosX;
    f.frame(16);
    EXPECT_EQ(CAIGame::s_focusPosX - near, (2560 / 70 * 500 + 2560) / 256 * 256 * 16 / 1000);
    for (int i = 0; i < 200 && CAIGame::s_focusState; ++i)
        f.frame(16);
    EXPECT_EQ(CAIGame::s_focusPosX, ButtonX(12) * 256);
    EXPECT_EQ(CAIGame::s_focusLevel, 12);
    EXPECT_EQ(V(35, 2), ButtonX(12));
}

// Both of location 6's secrets follow levels of the right place: level 4's stands on the left one,
// and each place's tap focuses its own secret's level.
TEST_F(LevelSelect, Location6PutsItsLevel4SecretButtonOnTheLeftPlace)
{
    Enter(6, 14);
    EXPECT_EQ(V(25, 2), 40);
    EXPECT_EQ(V(25, 10), 1);
    EXPECT_EQ(CAIGame::s_secretLvGUIIDLeft, 25);
    Finger(14);  // the left place
    EXPECT_EQ(CAIGame::s_desiredFocusLevel, 4);
}

TEST_F(LevelSelect, TheGridWrapsAroundItsCells)
{
    f.frame();
    CAIGame::SwitchState(STATE_SELECT_LEVEL);
    f.frame();
    const struct {
        int from, key, to;
    } rows[] = {{0, 10, 78}, {0, 11, 90}, {90, 12, 0}, {78, 13, 0}, {14, 10, 1}, {5, 12, 6}};
    for (const auto& row : rows) {
        CAIGame::s_selectLevelPos = row.from;
        f.release(row.key);
        f.frame();
        EXPECT_EQ(CAIGame::s_selectLevelPos, row.to) << row.from << " key " << row.key;
        CAIGame::ResetKey();  // the test's key table keeps a release until it is cleared
    }
    f.release(8);
    f.frame();
    f.frame();
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_ISLAND);
}

TEST_F(LevelSelect, SettledFramesAllocateNothing)
{
    Enter(0, 14);
    for (int i = 0; i < 10; ++i)
        f.frame(), f.paint();  // the glide settles, the touch areas are made once
    EXPECT_EQ(f.allocationsOver(60), 0u);
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_SELECT_WORLD_LEVEL);
}

}  // namespace
