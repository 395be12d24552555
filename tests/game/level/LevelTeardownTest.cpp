// A level's teardown and the restart's reset: nothing one level built reaches the next one.
#include "tests/game/level/LevelTestSupport.h"

#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <iterator>

namespace {

using test::LevelFixture;

struct LevelTeardown : LevelFixture {
    const std::string racket = "rec 35 x=10 y=20 f11=1 f19=1\n";
    static int rackets()
    {
        return int(std::count_if(std::begin(CAIGame::_rackets), std::end(CAIGame::_rackets),
                                 [](const CAIRacket* r) { return r != nullptr; }));
    }
    template <size_t N>
    static int held(CAIObject* (&pool)[N])
    {
        return int(std::count_if(pool, pool + N, [](const CAIObject* o) { return o != nullptr; }));
    }
};

// Two rackets, then a one-racket level: whether the level before was torn down (its end) or the
// same process reloads straight away (a restart), slot 1 is empty afterwards.
TEST_F(LevelTeardown, AOneRacketLevelAfterATwoRacketLevelHasNoSecondRacket)
{
    for (const bool teardown : {true, false}) {
        SCOPED_TRACE(teardown ? "level end between" : "reloaded directly");
        CAIGame::_game_mode = 9;
        put(2, "size 2 1\nlegend A 0\nmap\nAA\n" + racket + racket);
        put(3, "size 2 1\nlegend A 0\nmap\nA.\n" + racket);
        CAIGame::LevelInit(0);
        ASSERT_EQ(rackets(), 2);
        if (teardown)
            CAIGame::ClearIngameData();
        CAIGame::LevelInit(1);
        EXPECT_EQ(rackets(), 1);
        EXPECT_NE(CAIGame::_rackets[0], nullptr);
        EXPECT_EQ(CAIGame::_rackets[1], nullptr);
        EXPECT_EQ(CAIGame::s_extraRacketCount, 1);
    }
}

TEST_F(LevelTeardown, ClearIngameDataFreesEveryPoolMapAndBrick)
{
    CAIGame::_game_mode = 9;
    put(2, "size 3 2\nlegend A 0\nmap\nAAA\n.A.\n" + racket);
    CAIGame::InitInstanceManager(0);
    CAIGame::LevelInit(0);
    CAIGame::AddPhisical(21, 0, 0, 1, 1);
    CAIGame::AddFX(12, 0, 0, 0, 0);
    CAIGame::_groups[5] = new CAIBrick;  // the fixture's data has no brick templates: a group by hand
    CAIGame::m_groupsNumber = 6;
    ASSERT_GT(held(CAIGame::_items_instance), 0);
    ASSERT_EQ(CAIGame::_nrPhisical, 1);

    CAIGame::ClearIngameData();
    EXPECT_EQ(rackets(), 0);
    EXPECT_EQ(held(CAIGame::_fx_instance), 0);
    EXPECT_EQ(held(CAIGame::_items_instance), 0);
    EXPECT_EQ(held(CAIGame::_bullets_instance), 0);
    EXPECT_EQ(held(CAIGame::_explosion_instance), 0);
    EXPECT_EQ(held(CAIGame::_fade_text_instance), 0);
    EXPECT_EQ(CAIGame::_nrPhisical, 0);
    EXPECT_EQ(held(CAIGame::_phisical_instances), 0);
    EXPECT_EQ(CAIGame::_nb_ball, 0);
    EXPECT_TRUE(std::all_of(std::begin(CAIGame::_ball), std::end(CAIGame::_ball), [](auto* b) { return !b; }));
    EXPECT_TRUE(std::all_of(std::begin(CAIGame::_groups), std::end(CAIGame::_groups), [](auto* g) { return !g; }));
    EXPECT_EQ(CAIGame::m_groupsNumber, 0);
    for (const auto* map : {&CAIGame::_map, &CAIGame::_randomMap, &CAIGame::_template, &CAIGame::_map_groups}) {
        EXPECT_EQ(map->length, 0);
        EXPECT_EQ(map->data, nullptr);
    }
    EXPECT_EQ(CAIGame::_map_glow_bricks.data, nullptr);
    EXPECT_EQ(CAIGame::_map_tiles.data, nullptr);
    EXPECT_EQ(CAIGame::_group_masks.length, 0);
    EXPECT_EQ(CAIGame::s_cameraLimitCount, 0);

    // The next level finds what it needs again (the masks and templates are read anew).
    put(3, "size 2 1\nlegend A 0\nmap\nAA\n" + racket);
    CAIGame::InitInstanceManager(0);
    CAIGame::LevelInit(1);
    EXPECT_EQ(CAIGame::_nLevelWidth, 2);
    EXPECT_EQ(CAIGame::_map.length, 2);
    EXPECT_EQ(rackets(), 1);
}

// Under the level-complete screen the loading tears the level down while the effects still show.
TEST_F(LevelTeardown, TheEffectsOutliveTheTeardownUnderTheLevelCompleteScreen)
{
    CAIGame::InitFX();
    CAIGame::m_bShowLevelCompleteWhenLoading = 1;
    CAIGame::ClearIngameObjects();
    EXPECT_EQ(held(CAIGame::_fx_instance), int(std::size(CAIGame::_fx_instance)));
    EXPECT_EQ(CAIGame::m_bHadReleaseInLoading[3], 0);
    CAIGame::m_bShowLevelCompleteWhenLoading = 0;
    CAIGame::ClearIngameObjects();
    EXPECT_EQ(held(CAIGame::_fx_instance), 0);
    EXPECT_EQ(CAIGame::m_bHadReleaseInLoading[3], 1);
}

// A trigger is clipped when its rectangle misses the camera's (edges count as inside); a key hole
// never is.
TEST_F(LevelTeardown, TriggersOutsideTheCameraAreClippedButKeyHolesNever)
{
    CAIGame::InitTriggers();
    CAIGame::s_clipX = 100 * 256, CAIGame::s_clipY = 0, CAIGame::s_clipW = 100 * 256, CAIGame::s_clipH = 100 * 256;
    const struct {
        const char* why;
        int type, x, y;
        bool clipped;
    } cases[] = {
        {"inside", CAIObject::TRIGGER_POSITIONAL, 120, 10, false},
        {"touching the left edge", CAIObject::TRIGGER_POSITIONAL, 90, 10, false},
        {"left of the camera", CAIObject::TRIGGER_POSITIONAL, 80, 10, true},
        {"below the camera", CAIObject::TRIGGER_CLEAR_ZONE, 120, 101, true},
        {"key hole far away", CAIObject::TRIGGER_KEY_HOLE, 500, 500, false},
    };
    for (const auto& c : cases) {
        const int slot = CAIGame::AddTrigger(1, c.type, c.x, c.y, 10, 10, 0, 1, 0, 0, 1, -1);
        ASSERT_GE(slot, 0) << c.why;
        CAIGame::GetTrigger(slot)->SetClipped(!c.clipped);  // poisoned: the pass must set it
    }
    CAIGame::ClipTriggers();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(CAIGame::GetTrigger(i)->IsClipped(), cases[i].clipped) << cases[i].why;
}

}  // namespace
