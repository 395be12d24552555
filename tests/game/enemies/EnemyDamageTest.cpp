// What the level's own weapons do to enemies: a laser hurts every enemy under it and ends, the
// other bullets pass; a brick the thrower throws hits the enemies it crosses and breaks on them;
// and the drill hurts at its corners.

#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "tests/game/enemies/EnemyTestSupport.h"

namespace {

using test::EnemyLevel;

class EnemyDamage : public EnemyLevel {
protected:
    void SetUp() override
    {
        EnemyLevel::SetUp();
        CAIGame::InitBullets();
        CAIGame::InitItems();
        CAIGame::s_clipX = CAIGame::s_clipY = 0;
        CAIGame::s_clipW = 600 * 256, CAIGame::s_clipH = 960 * 256;
        CAIGame::_timeElapsed = 33;
        m_plain = addTemplate(2, 1, 0, 0);
    }
    void TearDown() override
    {
        CAIGame::ClearBullets();
        CAIGame::ClearItems();
        delete CAIGame::_rackets[0];
        CAIGame::_rackets[0] = nullptr;
        EnemyLevel::TearDown();
    }
    // One bullet of `type` flying up, centred on (x, y), 12 x 12 px.
    static CAIObject* fire(int type, int x, int y)
    {
        CAIObject* b = CAIGame::_bullets_instance[0];
        int p[17] = {};
        p[0] = type, p[10] = 1, p[13] = -256;
        b->SetObject(CAIObject::KIND_BULLET, x, y, p, -1);
        b->SetBulletSize(3072, 3072);
        b->UpdateCollisionPosition();
        return b;
    }
    int m_plain = -1;
};

TEST_F(EnemyDamage, ALaserHurtsEveryEnemyUnderItAndEndsWhileTheOtherBulletsPass)
{
    const struct {
        int type;
        bool hurts;
    } kCases[] = {{0, true}, {1, false}, {2, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.type);
        CAIGame::ClearEnemies();
        CAIGame::s_enemyCount = 0;
        CAIGame::InitBullets();
        CAIEnemy* a = add(CAIEnemy::KIND_ANGER, 300 * 256, 300 * 256, 100);
        CAIEnemy* b = add(CAIEnemy::KIND_ANGER, 310 * 256, 305 * 256, 100);
        CAIEnemy* far = add(CAIEnemy::KIND_ANGER, 100 * 256, 600 * 256, 100);
        run(a, 1), run(b, 1), run(far, 1);
        CAIObject* bullet = fire(c.type, 305 * 256, 310 * 256);
        CAIGame::UpdateBullets();
        EXPECT_EQ(bullet->m_kind == CAIObject::KIND_FREE, c.hurts);
        run(a, 1), run(b, 1), run(far, 1);
        EXPECT_EQ(a->GetLife(), c.hurts ? 85 : 100);
        EXPECT_EQ(b->GetLife(), c.hurts ? 85 : 100);
        EXPECT_EQ(far->GetLife(), 100);
    }
}

TEST_F(EnemyDamage, AThrownBrickHitsTheEnemyItCrossesAndBreaksOnIt)
{
    CAIEnemy* e = add(CAIEnemy::KIND_ANGER, 300 * 256, 280 * 256, 100);
    run(e, 1);
    CAIObject* thrower =
        CAIObject::CreateEmptyMovableStructureThrower(300 * 256, 600 * 256, 0, 0, 0, -1, 15, 0, 0, -1, 0, 0);
    // A brick of the thrower just under the enemy, 24 x 24 px, strength 15, power 10.
    CAIBrick* brick = place(0, 0, 1, 1, m_plain);
    CAIGame::_map_groups.data[0].data[0] = -1;
    brick->m_structureIndex = 0;
    brick->m_x = 288 * 256, brick->m_y = 300 * 256;
    thrower->UpdateStructureBrick_Thrower(brick);
    EXPECT_LT(brick->GetBrickTop(), 300 * 256);  // thrown up
    EXPECT_LE(brick->GetStrength(), 0);          // 35 against its 15
    run(e, 1);
    EXPECT_EQ(e->GetLife(), 90);

    // A brick away from every enemy only flies.
    CAIBrick* free = place(1, 0, 1, 1, m_plain);
    CAIGame::_map_groups.data[1].data[0] = -1;
    free->m_structureIndex = 0;
    free->m_x = 100 * 256, free->m_y = 700 * 256;
    thrower->UpdateStructureBrick_Thrower(free);
    EXPECT_EQ(free->GetStrength(), 15);
    delete thrower;
}

TEST_F(EnemyDamage, TheDrillHurtsTheEnemiesAtItsCorners)
{
    auto* r = new CAIRacket(0, 0, 0);
    r->SetRacketSize(2);
    r->SetPosition(300 * 256, 800 * 256);
    r->SetDrillRacket(true);
    r->Enable();
    CAIGame::_rackets[0] = r;
    CAIEnemy* corner = add(CAIEnemy::KIND_ANGER, r->GetRacketLeft(), r->GetRacketTop(), 100);
    CAIEnemy* clear = add(CAIEnemy::KIND_ANGER, 300 * 256, 500 * 256, 100);
    run(corner, 1), run(clear, 1);
    r->UpdateBonusesAndMalus();
    EXPECT_NE(corner->m_hitInfo, 0);  // a drill hit carries no power of its own
    EXPECT_EQ(clear->m_hitInfo, 0);
    r->SetDrillRacket(false);
    corner->m_hitInfo = 0;
    r->UpdateBonusesAndMalus();
    EXPECT_EQ(corner->m_hitInfo, 0);
}

}  // namespace
