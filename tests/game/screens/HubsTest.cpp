// The hubs: each entry's target and signboard leave, back (which saves, once), the share link,
// the pre-drawn captions and the options cursor after an erase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/GameTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using test::GameFixture;

// Marks an animation player finished so the hub's next frame sees its enter or leave as over; a
// null player is skipped.
void Finish(ViDuzPlayer* p)
{
    if (p)
        p->m_bAnimOver = 1;
}

int Saves(const GameFixture& f)
{
    const std::string trace = test::readFile(f.traceDir.file("trace.txt"));
    // Searching on from at + 1 finds each " save" line of the trace once, so two saves count 2.
    int n = 0;
    for (size_t at = trace.find(" save\n"); at != std::string::npos; at = trace.find(" save\n", at + 1))
        ++n;
    return n;
}

// Into hub `state` from `from`, its signboard settled.
void EnterHub(GameFixture& f, int state, int from)
{
    // Slots 104 and 105 get fresh sprites, any old ones dropped first, and s_bInitedAllMMSprites
    // is set, all before any state switch.
    for (int slot : {104, 105}) {
        if (CAIGame::_sprites[slot])
            CAIGame::_sprites[slot]->drop();
        CAIGame::_sprites[slot] = test::newAnimSprite(32);
    }
    CAIGame::s_bInitedAllMMSprites = true;
    f.frame();
    // Passing through `from` first sets where back leads: the back test expects the hub to return
    // to exactly this state.
    CAIGame::SwitchState(from);
    f.frame();
    CAIGame::SwitchState(state);
    f.frame();
    ASSERT_EQ(CAIGame::s_stateCurrent, state);
    // Entry starts the signboard sliding in (mode 1) with no exit animation marked over; finishing
    // its player brings mode 0.
    EXPECT_EQ(CAIGame::g_nMenuBrickTranslationMode, 1);
    for (uint8_t flag : CAIGame::s_arrUIExitAnimOver)
        EXPECT_EQ(flag, 0);
    Finish(CAIGame::g_pMenuBrickAnimPlayer);
    f.frame();
    ASSERT_EQ(CAIGame::g_nMenuBrickTranslationMode, 0);
}

void Confirm(GameFixture& f, int slot)
{
    // `picked` lives on this stack, so s_curObj is cleared before returning to leave no pointer to
    // it behind.
    CAITouchObj picked;
    picked.m_slot = slot;
    CAIGame::s_curObj = &picked;
    // Releasing key 7 while s_curObj is set is how a touch confirm reaches the hub.
    f.release(7);
    f.frame();
    CAIGame::s_curObj = nullptr;
}

// Every leave animation over: the switch is asked for and made.
void FinishLeave(GameFixture& f)
{
    // Every leave player, each background one included, must report done before the hub asks for
    // the switch; the three frames let it ask and then make it.
    for (ViDuzPlayer* p :
         {CAIGame::g_pMenuBrickAnimPlayer, CAIGame::g_pMenuTitleAnimPlayer, CAIGame::g_pTouchAnimPlayer})
        Finish(p);
    for (ViDuzPlayer* p : CAIGame::g_pMenuBGAnimationPlayer)
        Finish(p);
    f.frame();
    f.frame();
    f.frame();
}

TEST(Hubs, EntriesLeaveForTheirScreens)
{
    // Each row: the hub, the touched slot, the state the loading goes to, and the animation both
    // signboard bricks must play on leaving.
    const struct {
        int hub, slot, next, signboard;
    } rows[] = {
        {STATE_BONUS_SETTING, 3, STATE_GALLERY, 29},
        {STATE_OPTIONS_MAIN_MENU, 1, STATE_GAME_SETTING, 1},
        {STATE_OPTIONS_MAIN_MENU, 2, STATE_CONTROL_SETTING, 2},
        {STATE_OPTIONS_MAIN_MENU, 3, STATE_SOUND_SETTING_NEW, 3},
        {STATE_INFORMATION, 1, STATE_ABOUT, 1},
        {STATE_INFORMATION, 2, STATE_HELP, 2},
        {STATE_INFORMATION, 3, STATE_RECORD, 3},
        {STATE_RECORD, 1, STATE_HIGHSCORE, 28},
        {STATE_RECORD, 3, STATE_ACHIEVEMENT, 29},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hub << " slot " << row.slot);
        GameFixture f;
        EnterHub(f, row.hub, STATE_MAIN);
        Confirm(f, row.slot);
        EXPECT_EQ(f.traced("sound"), std::vector<int>{56});
        EXPECT_EQ(CAIGame::s_loadingNextState, row.next);
        EXPECT_EQ(CAIGame::g_pMenuBrickAnimPlayer->GetAnim(), row.signboard);
        EXPECT_EQ(CAIGame::g_pTitleBrickAnimPlayer->GetAnim(), row.signboard);
        EXPECT_EQ(CAIGame::g_pMenuTitleAnimPlayer->GetAnim(), 2);  // the title leaves
        EXPECT_EQ(CAIGame::s_arrUIExitAnimOver[2], 1);             // the back button does not animate
        EXPECT_EQ(CAIGame::s_arrUIExitAnimOver[1], 0);
        // Leaving forward never saves; only back does.
        EXPECT_EQ(Saves(f), 0);
    }
}

TEST(Hubs, BackSavesOnceAndReturns)
{
    // Each row: the hub, the state entered from, where back must lead, and the signboard's leave
    // animation.
    const struct {
        int hub, from, back, signboard;
    } rows[] = {
        {STATE_RECORD, STATE_INFORMATION, STATE_INFORMATION, 20},
        {STATE_BONUS_SETTING, STATE_MAIN, STATE_MAIN, 20},
        {STATE_OPTIONS_MAIN_MENU, STATE_MAIN, STATE_MAIN, 27},
        {STATE_INFORMATION, STATE_MAIN, STATE_MAIN, 27},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hub);
        GameFixture f;
        EnterHub(f, row.hub, row.from);
        // Slot 4 is back.
        Confirm(f, 4);
        Confirm(f, 4);  // a second press while the first leaves
        EXPECT_EQ(f.traced("sound"), std::vector<int>{57});
        // Exactly one save despite the second press.
        EXPECT_EQ(Saves(f), 1);
        EXPECT_EQ(CAIGame::s_loadingNextState, row.back);
        EXPECT_EQ(CAIGame::g_nMenuBackTranslationMode, -1);
        EXPECT_EQ(CAIGame::g_pMenuBrickAnimPlayer->GetAnim(), row.signboard);
        EXPECT_EQ(CAIGame::s_arrUIExitAnimOver[0], 1);  // the background stays still
        // The hub stays current until FinishLeave ends every animation.
        EXPECT_EQ(CAIGame::s_stateCurrent, row.hub);
        FinishLeave(f);
        EXPECT_EQ(CAIGame::s_stateCurrent, row.back);
    }
}

TEST(Hubs, ShareOpensTheLinkAndTheHubStays)
{
    GameFixture f;
    EnterHub(f, STATE_INFORMATION, STATE_MAIN);
    // Slot 8 plays 56 but keeps the hub: no signboard leave starts and the other items stay shown.
    Confirm(f, 8);
    f.frame();
    EXPECT_EQ(f.traced("sound"), std::vector<int>{56});
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_INFORMATION);
    EXPECT_EQ(CAIGame::g_nMenuBrickTranslationMode, 0);
    EXPECT_FALSE(CAIGame::s_IsMMOtherItemHide);
    EXPECT_EQ(CAIGame::ShareLinkUrl(), "https://share.quendrax.example/redir/?from=QDRX&op=QX&game=QDRX&t=social");
    // A leave hides the share button until the hub is left.
    Confirm(f, 1);
    EXPECT_TRUE(CAIGame::s_IsMMOtherItemHide);
    // The other hubs have no share button.
    GameFixture g;
    EnterHub(g, STATE_OPTIONS_MAIN_MENU, STATE_MAIN);
    // The options hub has no slot 8 button, so the same confirm plays no sound.
    Confirm(g, 8);
    EXPECT_TRUE(g.traced("sound").empty());
}

TEST(Hubs, TheTouchButtonsOfALayout)
{
    GameFixture f;
    EnterHub(f, STATE_RECORD, STATE_INFORMATION);
    std::vector<int> slots;
    // Touch_GetObj returns null past the last button, which ends each walk; layer 1's order is
    // compared as it stands.
    for (int i = 0; CAIGame::Touch_GetObj(1, i); ++i)
        slots.push_back(CAIGame::Touch_GetObj(1, i)->m_slot);
    EXPECT_EQ(slots, (std::vector<int>{1, 3, 4}));
    GameFixture g;
    EnterHub(g, STATE_INFORMATION, STATE_MAIN);
    slots.clear();
    for (int i = 0; CAIGame::Touch_GetObj(1, i); ++i)
        slots.push_back(CAIGame::Touch_GetObj(1, i)->m_slot);
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 8, 4}));
}

TEST(Hubs, PreDrawnCaptionsInTheWideCharacterLanguages)
{
    // A frame of -1 means no pre-drawn frame for that brick.
    const struct {
        int hub, language, frames[3];
    } rows[] = {
        {STATE_OPTIONS_MAIN_MENU, 5, {3, 4, 5}},
        {STATE_OPTIONS_MAIN_MENU, 7, {59, 60, 61}},
        {STATE_INFORMATION, 6, {50, 49, 53}},
        {STATE_BONUS_SETTING, 5, {1, -1, 2}},
        {STATE_RECORD, 7, {80, -1, 82}},
        {STATE_OPTIONS_MAIN_MENU, 0, {-1, -1, -1}},  // others draw their captions as text
        {STATE_OPTIONS_MAIN_MENU, 8, {-1, -1, -1}},
    };
    // HubCaptionFrame is called with no fixture, as a lookup of hub, language and brick.
    for (const auto& row : rows)
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(CAIGame::HubCaptionFrame(row.hub, row.language, b), row.frames[b])
                << row.hub << " language " << row.language << " brick " << b;
}

TEST(Hubs, TheOptionsCursorAfterAnErase)
{
    GameFixture f;
    // With _unlocked_locations[0] nonzero the options cursor lands on index 3; at zero it lands on
    // 2.
    CAIGame::_unlocked_locations[0] = 3;
    CAIGame::SetMMCursorInOptions();
    EXPECT_EQ(CAIGame::s_menuLastIndex[1], 3);
    CAIGame::_unlocked_locations[0] = 0;
    CAIGame::SetMMCursorInOptions();
    EXPECT_EQ(CAIGame::s_menuLastIndex[1], 2);
}

}  // namespace
