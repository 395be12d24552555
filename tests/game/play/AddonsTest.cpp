// The racket's add-ons: catching into the in-use slot and the queue, levels and durations from
// the shop's upgrades, key 8, the melter's and the force wave's shots and pauses, the jet pack's
// jump, the explosive charges, the magnet's ball count, the HUD's progress square and the
// layout of the queue's slots.
#include "framework/CPad.h"
#include "framework/ViDuz.h"
#include "framework/CM3DRender.h"
#include "tests/game/play/ItemTestSupport.h"

#include <cstring>

namespace {

using Rect = std::array<int, 4>;

struct Addons : test::ItemLevel {
    void SetUp() override
    {
        ItemLevel::SetUp();
        CAIGame::s_addonStackSize = 1;
        CAIGame::s_game_currentFrameNB = 5;  // not a nested update
        CAIGame::s_currFrameNB = 4;
        CAIGame::SetKeyPad(&pad);
    }
    void TearDown() override
    {
        CAIGame::SetKeyPad(nullptr);
        CAIGame::s_addonStackSize = 1;
        CAIGame::s_game_currentFrameNB = CAIGame::s_currFrameNB = 0;
        ItemLevel::TearDown();
    }
    // A racket made after the queue size is known, as the level reader makes it.
    CAIRacket* addonRacket(int queueUpgrade)
    {
        CAIGame::_upgrades_bought[11] = uint8_t(queueUpgrade);
        CAIRacket::InitAddonQueueGlobals();
        return racket(0, 300 * 256, 900 * 256);
    }
    std::vector<CAIObject*> bullets() const
    {
        std::vector<CAIObject*> out;
        for (CAIObject* b : CAIGame::_bullets_instance)
            if (b->m_kind == CAIObject::KIND_BULLET)
                out.push_back(b);
        return out;
    }
    static void frame(CAIRacket* r)
    {
        r->UpdateAddonQueue();
        r->UpdateAddons();
    }
    CPad pad;
};

TEST_F(Addons, CatchesFillTheSlotThenRaiseOrQueue)
{
    CAIRacket* r = addonRacket(2);  // three queue slots
    EXPECT_EQ(CAIGame::s_addonStackSize, 3);
    CAIGame::_upgrades_bought[4] = 1;  // the melter starts at level 1
    r->CollectAddonItem(14);
    EXPECT_EQ(r->m_addonId, 14);
    EXPECT_EQ(r->GetCurrentAddonLevel(), 1);
    EXPECT_EQ(r->GetAddonTimeLeft(), 20000);

    r->CollectAddonItem(11);  // queued behind the running melter
    EXPECT_EQ(r->GetAddonQueueCount(), 1);
    EXPECT_EQ(r->GetAddonQueueId(0), 11);
    EXPECT_EQ(r->GetAddonQueueLevel(0), 0);
    r->CollectAddonItem(11);  // the queued magnet grows
    EXPECT_EQ(r->GetAddonQueueCount(), 1);
    EXPECT_EQ(r->GetAddonQueueLevel(0), 1);

    r->m_addonTime = 3000;
    r->CollectAddonItem(14);  // the running melter grows and starts again
    EXPECT_EQ(r->GetCurrentAddonLevel(), 2);
    EXPECT_EQ(r->GetAddonTimeLeft(), 20000);
    for (int i = 0; i < 5; ++i)
        r->CollectAddonItem(14);
    EXPECT_EQ(r->GetCurrentAddonLevel(), 4);

    r->CollectAddonItem(20);
    r->CollectAddonItem(33);
    r->CollectAddonItem(35);  // the queue is full: ignored
    EXPECT_EQ(r->GetAddonQueueCount(), 3);
    EXPECT_EQ(r->GetAddonQueueId(2), 33);
    EXPECT_EQ(r->GetAddonQueueId(3), -1);
}

TEST_F(Addons, QueueSizeAndDurationFollowTheUpgrades)
{
    // A saved queue upgrade above 3 counts as 3: the queue never outgrows its four HUD slots.
    const std::vector<std::pair<int, int>> sizes = {{0, 1}, {1, 2}, {3, 4}, {4, 4}, {255, 4}};
    for (auto [upgrade, size] : sizes) {
        CAIRacket* r = addonRacket(upgrade);
        EXPECT_EQ(CAIGame::s_addonStackSize, size) << upgrade;
        r->CollectAddonItem(14);
        for (int id : {11, 20, 33, 35, 36, 37})
            r->CollectAddonItem(id);
        EXPECT_EQ(r->GetAddonQueueCount(), size) << upgrade;
    }
    // Durations by upgrade 12; an unknown value keeps the time the add-on had.
    const std::vector<std::pair<int, int>> durations = {{0, 20000}, {1, 25000}, {2, 30000}, {3, 40000}, {9, 1234}};
    for (auto [upgrade, ms] : durations) {
        CAIGame::_upgrades_bought[12] = uint8_t(upgrade);
        CAIRacket* r = addonRacket(0);
        r->m_addonTime = 1234;
        r->UseAddon(33, 0);
        EXPECT_EQ(r->GetAddonTimeLeft(), ms) << upgrade;
    }
}

TEST_F(Addons, StartLevelsComeFromTheirUpgrades)
{
    const std::vector<std::pair<int, int>> upgradeOf = {{11, 0}, {36, 1}, {35, 2}, {20, 3}, {14, 4}, {33, 5}, {37, 13}};
    for (auto [id, upgrade] : upgradeOf) {
        std::memset(CAIGame::_upgrades_bought, 0, sizeof CAIGame::_upgrades_bought);
        CAIGame::_upgrades_bought[upgrade] = 3;
        EXPECT_EQ(CAIRacket::GetAddonBaseLevel(id), 3) << id;
        CAIGame::_upgrades_bought[upgrade] = 200;  // a damaged save still gives at most 4
        EXPECT_EQ(CAIRacket::GetAddonBaseLevel(id), 4) << id;
    }
    EXPECT_EQ(CAIRacket::GetAddonBaseLevel(9), 0);
}

TEST_F(Addons, KeyEightEndsTheAddonAndTheNextStartsAFrameLater)
{
    CAIRacket* r = addonRacket(1);
    r->CollectAddonItem(14);
    r->CollectAddonItem(33);
    pad.KeyClick(8, true);
    pad.KeyClick(8, false);
    frame(r);
    EXPECT_EQ(r->m_addonId, -1);  // the update after the queue's ends it in the same frame
    EXPECT_EQ(r->GetAddonQueueCount(), 1);
    EXPECT_EQ(sounds(), std::vector<int>{70});
    pad.UpdateKeyStatus();
    pad.UpdateKeyStatus();
    frame(r);
    EXPECT_EQ(r->m_addonId, 33);
    EXPECT_EQ(r->GetAddonQueueCount(), 0);

    CAIGame::_game_mode = 8;  // mode 8 keeps its add-ons
    pad.KeyClick(8, true);
    pad.KeyClick(8, false);
    frame(r);
    EXPECT_EQ(r->m_addonId, 33);
}

TEST_F(Addons, MelterFiresItsRowThenPauses)
{
    CAIRacket* r = addonRacket(0);
    r->UseAddon(14, 2);
    r->m_recoilOffset = 9;  // fully recoiled: each shot's kick leaves the face where it is
    const int face = r->GetRacketPosY();
    r->fire();
    const std::vector<CAIObject*> row = bullets();
    ASSERT_EQ(row.size(), 3u);
    std::vector<int> out;
    for (CAIObject* b : row)
        out.push_back((face - b->GetPositionY()) / 256);
    EXPECT_EQ(out, (std::vector<int>{24, 12, 0}));
    EXPECT_EQ(sounds().back(), 130);

    CAIGame::_timeElapsed = 100;
    for (int t = 100; t < 600; t += 100) {
        frame(r);
        r->fireKeyHolded();
    }
    EXPECT_EQ(bullets().size(), 3u);  // 500 ms into the pause
    frame(r);
    r->fireKeyHolded();
    EXPECT_EQ(bullets().size(), 6u);

    r->m_frozenTimer = 1000;  // the frozen malus stops every weapon
    CAIGame::InitBullets();
    r->m_fireCooldown = 0;
    r->fire();
    EXPECT_TRUE(bullets().empty());
}

TEST_F(Addons, ForceWaveHeldFiresEveryPauseOfItsLevel)
{
    const std::vector<std::pair<int, int>> pauses = {{0, 600}, {2, 460}, {4, 320}};
    for (auto [level, pause] : pauses) {
        CAIGame::InitBullets();
        CAIGame::s_bulletCount = 0;
        CAIRacket* r = addonRacket(0);
        r->UseAddon(33, level);
        CAIGame::_timeElapsed = 16;
        std::vector<int> shots;
        for (int f = 0; f < 50; ++f) {
            const size_t before = bullets().size();
            r->fireKeyHolded();
            if (bullets().size() > before)
                shots.push_back(f * 16);
            frame(r);
        }
        ASSERT_GE(shots.size(), 2u) << level;
        EXPECT_EQ(shots[0], 0);
        EXPECT_EQ(shots[1], (pause + 15) / 16 * 16) << level;
    }
}

TEST_F(Addons, JetPackRisesFifteenPixelsAndLandsWhereItStarted)
{
    CAIRacket* r = addonRacket(0);
    CAIGame::_upgrades_bought[3] = 2;
    r->CollectAddonItem(20);
    EXPECT_EQ(r->GetRacketState(), CAIRacket::STATE_JETPACK_READY);
    EXPECT_EQ(r->GetJetPackDamage(), 3);
    const int start = r->GetRacketPosY();
    r->fire();
    EXPECT_EQ(r->GetRacketState(), CAIRacket::STATE_JETPACK_RISING);
    EXPECT_EQ(sounds().back(), 43);
    CAIGame::_timeElapsed = 33;
    int highest = start;
    for (int f = 0; f < 30 && r->GetRacketState() != CAIRacket::STATE_JETPACK_READY; ++f) {
        frame(r);
        highest = std::min(highest, r->GetRacketPosY());
    }
    EXPECT_EQ(r->GetRacketState(), CAIRacket::STATE_JETPACK_READY);
    EXPECT_EQ(start - highest, 5 * 825);  // the first step at or past 3840 units (15 px)
    EXPECT_EQ(r->GetRacketPosY(), start);
    EXPECT_EQ(r->m_jumpHeight, 0);

    r->m_addonTime = 10;  // time up on the ground: a normal racket again
    frame(r);
    EXPECT_EQ(r->m_addonId, -1);
    EXPECT_EQ(r->GetRacketState(), CAIRacket::STATE_NORMAL);
}

TEST_F(Addons, MagnetHoldsTwoToTheLevelAndExplosiveChargesRunOut)
{
    CAIRacket* r = addonRacket(0);
    for (int level = 0; level <= 4; ++level) {
        r->UseAddon(11, level);
        EXPECT_EQ(CAIGame::_nMagnetMaxBalls, 1 << level);
    }
    r->UseAddon(35, 1);
    EXPECT_EQ(r->GetExplosiveBallsCount(), 4);
    CAIGame::s_protagonistRacket = r;
    EXPECT_TRUE(CAIGame::ProtagonistHasExplosive());
    // One charge per active ball; a gel ball is passed over.
    ball(300 * 256, 500 * 256, 0, 0)->m_state = 1;
    ball(200 * 256, 500 * 256, CAIBall::POWER_GEL, 1)->m_state = 1;
    ball(100 * 256, 500 * 256, 0, 2)->m_state = 1;
    CAIGame::_nb_ball = 3;
    r->fire();
    EXPECT_EQ(r->GetExplosiveBallsCount(), 2);
    r->fire();
    EXPECT_EQ(r->GetExplosiveBallsCount(), 0);
    frame(r);
    EXPECT_EQ(r->m_addonId, -1);
    EXPECT_FALSE(CAIGame::ProtagonistHasExplosive());
}

// The filled rectangles of the batcher's first run: x, y, width, height.
std::vector<Rect> filled(const CM3DRender& batcher)
{
    std::vector<Rect> out;
    const auto* v = reinterpret_cast<const M3DXVertex_XYZD*>(batcher.Run(0).storage);
    for (int q = 0; q < batcher.Run(0).count; ++q, v += 4)
        out.push_back({int(v[0].x), int(v[0].y), int(v[1].x - v[0].x), int(v[2].y - v[0].y)});
    return out;
}

TEST_F(Addons, ProgressSquareGrowsClockwise)
{
    // Bars of 4 px around a 50 x 50 box at (100, 200): top, right, bottom leftwards, left upwards.
    const std::vector<std::pair<int, std::vector<Rect>>> cases = {
        {10, {{101, 198, 20, 4}}},
        {30, {{101, 198, 50, 4}, {148, 201, 4, 10}}},
        {60, {{101, 198, 50, 4}, {148, 201, 4, 50}, {130, 248, 20, 4}}},
        {90, {{101, 198, 50, 4}, {148, 201, 4, 50}, {100, 248, 50, 4}, {98, 220, 4, 30}}},
    };
    for (const auto& [p, want] : cases) {
        CM3DRender batcher;
        batcher.Begin2DRender();
        CAIRacket::PaintAddonSquare(100, 200, 50, 50, p, 0xFFFFFFFFu);
        EXPECT_EQ(filled(batcher), want) << p;
    }
}

TEST_F(Addons, LongAddonsShowNoSquareBeforeTheirLastTwentySeconds)
{
    CAIGame::_upgrades_bought[12] = 3;
    CAIRacket* r = addonRacket(0);
    r->CollectAddonItem(14);
    EXPECT_EQ(r->GetAddonTimeLeft(), 40000);
    CM3DRender batcher;
    batcher.Begin2DRender();
    r->PaintAddonQueue();
    EXPECT_TRUE(filled(batcher).empty());
    // 40 % of the last 20 s gone: the top bar and part of the right one. Without layer 23 the
    // in-use slot is at (0, 0), so the top bar lies above the screen and only the right one shows.
    r->m_addonTime = 12000;
    r->PaintAddonQueue();
    const std::vector<Rect> bars = filled(batcher);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0][3], 30);
}

}  // namespace

namespace {

TEST_F(Addons, AspiratorTakesOnlyBricksItCanCarry)
{
    const struct {
        int w, material, property;
        bool aspirable;
    } cases[] = {{1, 1, 0, true},   {6, 1, 0, true},   {7, 1, 0, false},  {1, 8, 0, false},  {1, 9, 0, false},
                 {1, 12, 0, false}, {1, 17, 0, false}, {1, 1, 22, false}, {1, 1, 19, false}, {1, 1, 30, false}};
    int row = 0;
    for (const auto& c : cases) {
        const CAIBrick* b = place(0, row, c.w, 1, addTemplate(1, row + 1, c.material, c.property));
        ++row;
        EXPECT_EQ(CAIRacket::isAspirableBrick(b), c.aspirable) << c.w << " " << c.material << " " << c.property;
    }
    EXPECT_FALSE(CAIRacket::isAspirableBrick(nullptr));
}

TEST_F(Addons, AspiratorJoinsTheStructuresWithItsLevelsPace)
{
    CAIGame::InitMovableStructuresData(15);
    CAIRacket* r = addonRacket(0);
    r->RacketAspiratorInit();
    EXPECT_EQ(r->m_aspiratorInterval, 500);
    r->UseAddon(36, 2);
    EXPECT_EQ(r->m_aspiratorInterval, 340);
    EXPECT_EQ(r->m_aspiratorMaxBricks, 9);
    EXPECT_EQ(r->m_aspiratorThrowCount, 22);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(r->m_aspiratorSlots[i], 0) << i;
        EXPECT_EQ(r->m_aspiratorOwns[i], 0) << i;  // the game's table owns them now
    }
    const int slot = r->m_aspiratorSlots[0];
    r->UseAddon(36, 4);  // used again: the same structures, faster
    EXPECT_EQ(r->m_aspiratorSlots[0], slot);
    EXPECT_EQ(r->m_aspiratorInterval, 180);
    EXPECT_EQ(r->m_aspiratorMaxBricks, 15);
    EXPECT_EQ(r->GetAspiratedBricksCount(), 0);
    CAIGame::ClearMovableStructuresData();
}

}  // namespace

namespace {

TEST_F(Addons, TheFireButtonPushesHoldsAndReleasesTheProtagonistsAddon)
{
    CAIRacket* r = addonRacket(0);
    r->SetProtagonist(true);
    CAIGame::s_protagonistRacket = r;
    r->UseAddon(33, 4);  // the force wave
    CAIGame::s_touchPressed = CAIGame::s_touchReleased = false;
    CAIGame::g_bNeedCheckPress = true;  // a tap to be turned into a fire
    CAIGame::InteractRackets();
    EXPECT_FALSE(CAIGame::g_bNeedCheckPress);
    EXPECT_EQ(bullets().size(), 1u);
    EXPECT_EQ(CAIGame::g_nEnableTouchRect, 0);

    // A finger held inside the racket's touch rectangle holds the fire; outside it does not.
    r->m_fireCooldown = 0;
    CAIGame::s_touchPressed = true;
    CAIGame::s_touch_x = (CAIGame::g_RacketTouchRect[0] + CAIGame::g_RacketTouchRect[2]) / 2;
    CAIGame::s_touch_y = (CAIGame::g_RacketTouchRect[1] + CAIGame::g_RacketTouchRect[3]) / 2;
    CAIGame::InteractRackets();
    EXPECT_EQ(CAIGame::g_nEnableTouchRect, 2);
    EXPECT_EQ(bullets().size(), 2u);
    r->m_fireCooldown = 0;
    CAIGame::s_touch_x = CAIGame::g_RacketTouchRect[2] + 50;
    CAIGame::InteractRackets();
    EXPECT_EQ(CAIGame::g_nEnableTouchRect, 1);
    EXPECT_EQ(bullets().size(), 2u);

    // The release lets the absorber go; no add-on that fires leaves the key to the help fire.
    r->m_absorberHolding = 1;
    CAIGame::s_touchPressed = false;
    CAIGame::s_touchReleased = true;
    CAIGame::InteractRackets();
    EXPECT_EQ(r->m_absorberHolding, 0);
    CAIGame::s_touchReleased = false;
    CAIGame::_game_mode = 0;  // two-player pong has no fire button
    CAIGame::g_bNeedCheckPress = true;
    CAIGame::InteractRackets();
    EXPECT_TRUE(CAIGame::g_bNeedCheckPress);
}

TEST_F(Addons, ModeEightHandsOutAnAddonOnlyToAnIdleRacket)
{
    CAIRacket* r = addonRacket(0);
    r->UseAddon(14, 0);
    for (int i = 0; i < 30; ++i)
        CAIGame::GiveModeEightAddon();
    EXPECT_EQ(r->m_addonId, 14);
    EXPECT_EQ(r->GetAddonQueueCount(), 0);
    r->ResetCurrentAddon();
    for (int i = 0; i < 30 && r->CanConsumeAddon() && !r->IsShooterRacket(); ++i)
        CAIGame::GiveModeEightAddon();
    EXPECT_TRUE(r->m_addonId == 11 || r->m_addonId == 20 || r->IsShooterRacket());
}

}  // namespace
