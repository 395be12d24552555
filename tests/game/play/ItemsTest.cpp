// Falling items: placing (clamps, refusals, the extra-life cap), falling, following a ball and the
// one-drop-per-200-ms pace, the catch by the lowest racket slot with its sound, effect and trace,
// and the glow, sound and effect tables.
#include "tests/game/play/ItemTestSupport.h"

#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "tests/framework/RecordingTarget.h"
#include "tools/formats/SpriteWriter.h"

#include <cmath>

namespace {

struct Items : test::ItemLevel {
    CAIObject* add(int id, int x, int y, int direction = 1, int permanence = 0, int follow = 1)
    {
        // AddItem returns the id it actually placed, which can differ from the one asked for (an
        // extra life can become 8), or -1 when it refuses.
        const int used = CAIGame::AddItem(id, x, y, direction, permanence, follow);
        if (used < 0)
            return nullptr;
        // Every pool slot is scanned and the last match wins, so when several items share an id,
        // the one in the highest slot is returned. A slot whose m_x is -1 is skipped.
        for (CAIObject* o : CAIGame::_items_instance)
            if (o->m_kind == CAIObject::KIND_ITEM && o->m_x != -1 && o->GetItemId() == used)
                last = o;
        return last;
    }
    // This member survives between calls. If a call finds no match, it returns the item found by
    // an earlier call.
    CAIObject* last = nullptr;
};

TEST_F(Items, PlacedItemsStayInsideTheLevelWidth)
{
    // The item is 32 px wide, so its centre is clamped 16 px inside each edge. For example, x 0
    // gives 16 px and x 2000 px gives 960 - 16 = 944 px.
    level(40, 10);  // 960 px, wider than the 600-px play width
    const struct {
        int x, expected;
    } cases[] = {
        {0, 16 * 256},  // left edge at 0
        {100 * 256, 100 * 256},
        {960 * 256, (960 - 16) * 256},  // right edge at the level's width
        {2000 * 256, (960 - 16) * 256},
    };
    for (const auto& c : cases) {
        CAIGame::InitItems();
        CAIObject* item = add(4, c.x, 5000);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_x, c.expected) << c.x;
        EXPECT_EQ(item->GetItemWidth(), 32 * 256);
    }
    level(10, 10);  // narrower than the play width: the play width limits
    CAIGame::InitItems();
    // With a 10-cell level, the right limit is the 600-px play width less twice
    // Display_Border_Left, then less the 16-px half width.
    EXPECT_EQ(add(4, 600 * 256, 5000)->m_x, (600 - 2 * Display_Border_Left() - 16) * 256);
}

TEST_F(Items, RefusedIdsAndTheFullPoolAnswerMinusOne)
{
    CAIGame::_game_mode = 9;
    CAIGame::_stars_status[CAIGame::_current_level] = 1;
    EXPECT_EQ(CAIGame::AddItem(51, 5000, 5000, 1, 0, 1), -1);  // the star already taken
    EXPECT_EQ(CAIGame::AddItem(0, 5000, 5000, 1, 0, 1), -1);
    EXPECT_EQ(CAIGame::AddItem(80, 5000, 5000, 1, 0, 1), -1);  // nothing past the gifts
    EXPECT_EQ(CAIGame::AddItem(-3, 5000, 5000, 1, 0, 1), -1);
    // Gifts are accepted only in mode 9. The star, id 51, is refused here while its status is set.
    // At 591 it is refused again outside the story, with its status cleared.
    EXPECT_EQ(CAIGame::AddItem(52, 5000, 5000, 1, 0, 1), 52);  // a gift in the story
    CAIGame::_game_mode = 1;
    EXPECT_EQ(CAIGame::AddItem(52, 5000, 5000, 1, 0, 1), -1);  // and outside it
    CAIGame::_stars_status[CAIGame::_current_level] = 0;
    EXPECT_EQ(CAIGame::AddItem(51, 5000, 5000, 1, 0, 1), -1);
    EXPECT_EQ(liveItems().size(), 1u);

    // Together with the gift, these 119 items fill the pool to 120, so the 121st request is
    // refused.
    for (int i = 1; i < 120; ++i)
        ASSERT_EQ(CAIGame::AddItem(4, 5000, 5000, 1), 4);
    EXPECT_EQ(CAIGame::AddItem(4, 5000, 5000, 1), -1);  // a full pool is a refusal
    EXPECT_EQ(liveItems().size(), 120u);
}

// In the story a new item asks for its pop-up boxes: every item box 2, an add-on boxes 3 and 4,
// an item with an explanation of its own box id + 20, a gift box 59, the star none.
TEST_F(Items, ANewItemQueuesItsTutorialBoxesInTheStory)
{
    const struct {
        int id;
        std::vector<int> boxes;
    } cases[] = {{11, {2, 3, 4, 31}}, {45, {2}}, {7, {2, 27}}, {52, {59}}, {51, {}}};
    CAIGame::_game_mode = 9;
    CAIGame::s_isBossLevel = false;
    CAIGame::m_isDeactivatedPopUp = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The box queue is reset for each case, so each case counts only the boxes its own item
        // queued.
        CAIGame::InitPopupBoxData();
        CAIGame::_doNotAddPopUpsUntilBall = false;
        CAIGame::_stars_status[CAIGame::_current_level] = 0;
        ASSERT_EQ(CAIGame::AddItem(c.id, 5000, 5000, 1, 0, 1), c.id);
        std::vector<int> queued;
        for (int box = 0; box < 68; ++box)
            if (CAIGame::_alreadyActivatedPopupBoxes[box])
                queued.push_back(box);
        EXPECT_EQ(queued, c.boxes);
        EXPECT_EQ(CAIGame::_nrPopupBoxItems, int(c.boxes.size()));
        if (!c.boxes.empty()) {
            // 32 matches the width of the item sprite's frame that ItemLevel builds.
            EXPECT_EQ(CAIGame::_nrPopupBoxArray.data[0].data[2], 32) << "the item's width";
            EXPECT_NE(CAIGame::s_popUpBoxObject[0], nullptr);
        }
    }
    // The level's teardown frees the items: no queued box keeps one.
    CAIGame::ClearIngameObjects();
    EXPECT_EQ(CAIGame::s_popUpBoxObject[0], nullptr);
    // The pool emptied by ClearIngameObjects is rebuilt before the fixture's teardown clears it
    // again.
    CAIGame::InitItems();
}

TEST_F(Items, ExtraLivesInReachTurnToMoneyAbove98)
{
    const struct {
        int life, falling, expected;
    } cases[] = {{97, 2, 8}, {97, 1, 1}, {98, 0, 1}, {99, 0, 8}};
    for (const auto& c : cases) {
        CAIGame::InitItems();
        // With life at 0, the falling extra lives added first are never converted themselves.
        CAIGame::_life = 0;
        for (int i = 0; i < c.falling; ++i)
            CAIGame::AddItem(1, 5000, 5000, 1);
        CAIGame::_life = c.life;
        EXPECT_EQ(CAIGame::AddItem(1, 5000, 5000, 1), c.expected) << c.life << " " << c.falling;
    }
}

TEST_F(Items, ADirectionOutsideTheFourFallsDown)
{
    for (int d : {-1, 4, 99}) {
        CAIObject* item = add(4, 5000, 5000, d);
        EXPECT_EQ(item->GetItemFallDirection(), 1);
        // Parameter 6 is 256 for a fall straight down; a following item heading up reads -256
        // below.
        EXPECT_EQ(item->GetParameter(6), 256);
    }
}

TEST_F(Items, OutsideTheStoryAnItemDropsAfterItsFirst300ms)
{
    racket(0, 300 * 256, 900 * 256);
    CAIObject* item = add(4, 100 * 256, 100 * 256);
    // Each UpdateItems advances 100 ms. The drop shows on the third call, at 300 ms.
    CAIGame::_timeElapsed = 100;
    std::vector<int> dropped;
    for (int i = 0; i < 4; ++i) {
        CAIGame::UpdateItems();
        dropped.push_back(item->IsItemDropped());
    }
    EXPECT_EQ(dropped, (std::vector<int>{0, 0, 1, 1}));
    // 4 px per 33.3 ms straight down: 400 ms give 48 px.
    EXPECT_EQ(item->m_y, 100 * 256 + 4 * 12 * 256);
    EXPECT_EQ(item->m_x, 100 * 256);
}

// A cinematic updates the falling items only when it asks for them.
TEST_F(Items, ACinematicMovesTheItemsWhenItAsksForThem)
{
    racket(0, 300 * 256, 900 * 256);
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        CAIObject* item = add(4, 100 * 256, 100 * 256);
        CAIGame::BeginCinematic(0);
        if (asked)
            CAIGame::UpdateItemsInCinematic();
        CAIGame::_timeElapsed = 100;
        for (int i = 0; i < 4; ++i)
            CAIGame::UpdateCinematic();
        CAIGame::EndCinematic();
        EXPECT_EQ(item->m_y, asked ? 100 * 256 + 4 * 12 * 256 : 100 * 256);
        // Freeing the slot keeps add, which returns the last matching item, from handing back this
        // item in the next pass.
        item->m_kind = CAIObject::KIND_FREE;
    }
}

TEST_F(Items, InTheStoryOneDropIsScheduledPer200ms)
{
    CAIGame::_game_mode = 9;
    // One camera limit covers the whole 600 x 1024-px level and is made current.
    CAIGame::s_cameraLimitCount = 1;
    CAIGame::s_cameraLimits[0][0] = 0, CAIGame::s_cameraLimits[0][1] = 600 * 256;
    CAIGame::s_cameraLimits[0][2] = 0, CAIGame::s_cameraLimits[0][3] = 1024 * 256;
    CAIGame::s_currentCameraLimitId = CAIGame::s_lastCameraLimitId = 0;
    racket(0, 300 * 256, 900 * 256);
    CAIBall* b = ball(300 * 256, 500 * 256);
    CAIGame::_nb_ball = 1;
    CAIGame::s_protagonistBall = b;
    CAIObject* first = add(4, 200 * 256, 200 * 256);
    CAIObject* second = add(9, 250 * 256, 200 * 256);
    CAIGame::_timeElapsed = 300;
    CAIGame::UpdateItems();  // the first fall ends with a racket in range: both drop
    EXPECT_TRUE(first->IsItemDropped());
    EXPECT_TRUE(second->IsItemDropped());

    // Two following items ready in one frame: the first is scheduled, the second keeps following.
    first->m_params.data[11] = second->m_params.data[11] = 0;
    CAIGame::_timeElapsed = 16;
    CAIGame::UpdateItems();
    // Frames of 16 ms: the first item is scheduled with a 100-ms countdown, which 7 frames (112
    // ms) exhaust. The shared 200-ms wait ends after 13 more frames (208 ms), so only then is the
    // second item scheduled.
    EXPECT_EQ(first->GetParameter(10), 100);
    EXPECT_EQ(second->GetParameter(10), 0);
    EXPECT_TRUE(second->IsItemFollowingBallLastFrame());
    EXPECT_EQ(CAIObject::m_waitToDropNextItem, 200);
    for (int i = 0; i < 7; ++i)
        CAIGame::UpdateItems();  // 112 ms: the first drops 100 ms after being scheduled
    EXPECT_TRUE(first->IsItemDropped());
    EXPECT_FALSE(second->IsItemDropped());
    for (int i = 0; i < 6; ++i)
        CAIGame::UpdateItems();  // the 200-ms wait is over: the second is scheduled
    EXPECT_GT(second->GetParameter(10), 0);
}

TEST_F(Items, AFollowingItemIsPulledFasterTheFartherBehind)
{
    CAIBall* b = ball(300 * 256, 300 * 256);
    b->SetVelocity(0, -2560);
    CAIGame::_nb_ball = 1;
    const struct {
        int distancePx, factor;
    } cases[] = {{0, 0}, {125, 6400}, {250, 12800}, {400, 12800}};
    for (const auto& c : cases) {
        CAIGame::InitItems();
        // 30 px behind the ball (below it, as it goes up), then farther by the case's distance.
        CAIObject* item = add(4, 300 * 256, (330 + c.distancePx) * 256);
        item->m_ball = b;
        item->FollowBall(1);
        EXPECT_NEAR(item->GetParameter(7), c.factor, 60) << c.distancePx;
        if (c.distancePx > 0) {
            EXPECT_EQ(item->GetParameter(6), -256) << c.distancePx;  // heads up toward the point
        }
    }
    CAIObject* orphan = add(4, 100 * 256, 100 * 256);
    orphan->m_ball = nullptr;
    orphan->FollowBall(1);
    EXPECT_TRUE(orphan->IsItemDropped());  // a ball gone: the item drops at once
}

TEST_F(Items, ALostBallTakesTheItemsThatFollowedItWithIt)
{
    CAIBall* lost = poolBall(300 * 256, 300 * 256);
    CAIBall* kept = poolBall(100 * 256, 300 * 256);
    CAIObject* behindLost = add(4, 300 * 256, 330 * 256);
    CAIObject* behindKept = add(3, 100 * 256, 330 * 256);
    for (CAIObject* item : {behindLost, behindKept})
        item->SetParam(15, 1);  // followed a ball in the last frame
    behindLost->m_ball = lost, behindKept->m_ball = kept;
    // Index 0 is the first ball poolBall added. Only items marked as following in the last frame
    // and tied to that ball are freed with it.
    CAIGame::DestroyBall(0);
    EXPECT_EQ(behindLost->m_kind, CAIObject::KIND_FREE);
    EXPECT_EQ(behindKept->m_kind, CAIObject::KIND_ITEM);
}

TEST_F(Items, AnItemOverTwoRacketsGoesToTheLowerSlot)
{
    CAIRacket* low = racket(3, 300 * 256, 500 * 256);
    racket(7, 300 * 256, 500 * 256);
    // The item is placed on both racket faces, so a single UpdateItems catches it.
    add(9, 300 * 256, 500 * 256);
    CAIGame::UpdateItems();
    EXPECT_TRUE(liveItems().empty());
    // Only slot 3 gains the shooter level. The catch is traced, sounded and counted once.
    EXPECT_EQ(low->GetShooterLevel(), 1);
    EXPECT_EQ(CAIGame::_rackets[7]->GetShooterLevel(), 0);
    EXPECT_EQ(traced("item"), (std::vector<std::vector<int>>{{9}}));
    EXPECT_EQ(sounds(), std::vector<int>{151});
    EXPECT_EQ(CAIGame::_nLevelItemsCaught, 1);
}

TEST_F(Items, DroppedItemsVanishOutsideTheirBox)
{
    view(0, 0, 600 * 256, 400 * 256);
    CAIObject* shortLived = add(4, 100 * 256, 500 * 256, 1, 0);
    CAIObject* longLived = add(4, 200 * 256, 500 * 256, 1, 1);
    // Both items are marked dropped. Permanence 0 frees an item once it leaves the 400-px-high
    // view, while permanence 1 keeps it until it leaves the level box.
    shortLived->m_params.data[11] = longLived->m_params.data[11] = 1;
    CAIGame::UpdateItems();
    EXPECT_EQ(shortLived->m_kind, CAIObject::KIND_FREE);  // left the camera
    EXPECT_EQ(longLived->m_kind, CAIObject::KIND_ITEM);   // still inside the level box
    longLived->m_y = 2000 * 256;
    CAIGame::UpdateItems();
    EXPECT_EQ(longLived->m_kind, CAIObject::KIND_FREE);
}

TEST_F(Items, AllMalusForbiddenGivesItem2)
{
    std::vector<int> malus;
    // Editor type 2 reads as item type 1, as the row set at 812 shows.
    for (int id = 1; id <= 38; ++id)
        if (CAIGame::GetItemType(id) == 1)
            malus.push_back(id);
    // With every malus forbidden, AddMalus falls back to id 2. With no list, each of the 20 draws
    // is still a malus.
    EXPECT_EQ(CAIGame::AddMalus(5000, 5000, 1, malus.data(), int(malus.size())), 2);
    for (int i = 0; i < 20; ++i) {
        const int id = CAIGame::AddMalus(5000, 5000, 1, nullptr, 0);
        EXPECT_EQ(CAIGame::GetItemType(id), 1) << id;
    }
}

TEST_F(Items, TheTableReadsRowIdMinusOneUpToItsLastRow)
{
    // Id n reads row n - 1. Rows outside 1-50 read type 0 and are not changeable.
    EXPECT_EQ(CAIGame::GetItemOmbrelType(38), 2);
    EXPECT_EQ(CAIGame::GetItemOmbrelType(50), 0);
    test::BrickLevel::setRow(CAIGame::_items_stats.data[49], {2, 0, 0});
    EXPECT_EQ(CAIGame::GetItemType(50), 1);  // the last row counts
    EXPECT_EQ(CAIGame::GetItemOmbrelType(51), 0);
    EXPECT_EQ(CAIGame::GetItemOmbrelType(0), 0);
    EXPECT_TRUE(CAIGame::IsItemChangeable(4));
    EXPECT_FALSE(CAIGame::IsItemChangeable(2));
    EXPECT_FALSE(CAIGame::IsItemChangeable(60));
}

TEST_F(Items, GlowSoundAndEffectTables)
{
    const struct {
        int id, glow, which, sound, effect;
    } cases[] = {
        {12, CAIObject::MALUS_GLOW_SILVER, 1, 172, 81}, {24, CAIObject::MALUS_GLOW_GREEN, 1, 173, 80},
        {30, CAIObject::MALUS_GLOW_GOLD, 1, -1, 82},    {2, CAIObject::MALUS_GLOW_RED, 1, 174, 79},
        {38, CAIObject::MALUS_GLOW_RED, 1, -1, 78},     {4, CAIObject::ITEM_GLOW_GREEN, 0, 157, 80},
        {6, CAIObject::ITEM_GLOW_BLUE, 0, 156, 78},     {22, CAIObject::ITEM_GLOW_RED, 0, 145, 79},
        {23, CAIObject::ITEM_GLOW_SILVER, 0, 142, 81},  {8, CAIObject::ITEM_GLOW_GOLD, 0, 155, 78},
        {1, CAIObject::ITEM_GLOW_GOLD, 0, 128, 79},     {34, CAIObject::ITEM_GLOW_GOLD, 0, 123, 78},
        {11, CAIObject::ITEM_GLOW_RED, 0, 153, 79},     {35, CAIObject::ITEM_GLOW_SILVER, 0, 143, 81},
        {36, CAIObject::ITEM_GLOW_BLUE, 0, 139, 78},    {60, -1, -1, 123, 78},
    };
    for (const auto& c : cases) {
        int which;
        // `which` is 1 for a malus glow and 0 for an item glow.
        EXPECT_EQ(CAIObject::ItemGlowSlot(c.id, CAIGame::GetItemType(c.id), which), c.glow) << c.id;
        EXPECT_EQ(which, c.which) << c.id;
        EXPECT_EQ(CAIGame::ItemSoundId(c.id), c.sound) << c.id;
        EXPECT_EQ(CAIGame::ItemEffectType(c.id), c.effect) << c.id;
    }
}

TEST_F(Items, ASideWallRacketsEffectIsTurnedAQuarterOnADummyNode)
{
    for (int orientation = 0; orientation < 4; ++orientation) {
        float q[4];
        const bool side = CAIGame::ItemEffectRotation(orientation, q);
        EXPECT_EQ(side, orientation >= 2);
        // Only the third and fourth parts are checked. Side orientations give a quarter turn about
        // the third axis, and orientations 0 and 1 give the identity.
        EXPECT_FLOAT_EQ(q[2], side ? -std::sin(M_PI / 4) : 0.0f);
        EXPECT_FLOAT_EQ(q[3], side ? std::cos(M_PI / 4) : 1.0f);
    }
    CAIGame::s_nCurDummyNodeIdx = 0;
    CAIRacket* side = racket(0, 100 * 256, 500 * 256, 2);
    CAIGame::PlayItemEffect(4, 0, 0, side);
    // Only a side-wall racket's effect takes a dummy node; the racket at orientation 0 leaves the
    // index at 1.
    EXPECT_EQ(CAIGame::s_nCurDummyNodeIdx, 1);  // the next dummy node was taken
    CAIGame::PlayItemEffect(4, 0, 0, racket(1, 100 * 256, 500 * 256, 0));
    EXPECT_EQ(CAIGame::s_nCurDummyNodeIdx, 1);
}

TEST_F(Items, GiftsTellTheirTextAndCountAsFound)
{
    CAIGame::_game_mode = 9;
    racket(0, 300 * 256, 500 * 256);
    add(55, 300 * 256, 500 * 256);
    CAIGame::UpdateItems();
    // Catching gift 55 in the story sets _GiftFound to 4, plays a single sound and traces the
    // gift's id.
    EXPECT_EQ(CAIGame::_GiftFound, 4);
    EXPECT_EQ(sounds(), std::vector<int>{123});
    EXPECT_EQ(traced("item"), (std::vector<std::vector<int>>{{55}}));
}

TEST_F(Items, RemovingAllItemsClosesTheirGlows)
{
    CAIObject* item = add(4, 100 * 256, 100 * 256);
    item->m_effectShown[0] = 1;
    CAIGame::RemoveAllItems();
    EXPECT_TRUE(liveItems().empty());
    // Removal must also reset the glow flag on the removed item, not only empty the pool.
    EXPECT_EQ(item->m_effectShown[0], 0);
}

TEST_F(Items, EachGiftPaintsItsOwnPicture)
{
    ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    // Gift sheet: frame k is a small square whose red byte is k.
    formats::sprites::Sprite sheet;
    for (int k = 0; k < 320; ++k) {
        formats::sprites::Module m;
        m.type = 0xFE;
        // The red byte names the frame drawn, for frames below 256. With language 0, gift 53
        // paints frame 13 and gift 57 paints frame 57, 11 frames apart per gift.
        m.colour = 0xFF000000u | uint32_t(k & 0xFF);
        m.w = m.h = 4;
        sheet.modules.push_back(m);
        sheet.addFrame({{k, 0, 0, 0}});
    }
    const auto bytes = formats::sprites::Write(sheet);
    CAISprite gifts;
    ASSERT_TRUE(gifts.Load(bytes.data(), bytes.size()));
    CAISprite* kept = CAIGame::_sprites[14];
    // The gift sheet is swapped in for sprite 14 and the original is put back at the end of the
    // test.
    CAIGame::_sprites[14] = &gifts;
    CAIGame::_game_mode = 9;
    CAIObject* first = add(53, 100 * 256, 100 * 256);
    CAIObject* second = add(57, 200 * 256, 100 * 256);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const int language = CGame::GetGame() ? CGame::GetGame()->GetLanguage() : 0;
    {
        test::RecordingTarget rec;
        first->PaintItem(0);
        second->PaintItem(0);
        ASSERT_EQ(rec.quads.size(), 2u);
        EXPECT_EQ(rec.quads[0].v[0].r, language + 11 * 1 + 2);
        EXPECT_EQ(rec.quads[1].v[0].r, language + 11 * 5 + 2);
    }
    CAIGame::_sprites[14] = kept;
}

}  // namespace
