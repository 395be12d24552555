// The sounds of a ball bouncing off a racket or a shield: the bounce by the ball's speed, and on
// a racket the fire and freezer balls' own sound after it; a held ball and a probe stay silent.
#include "tests/game/play/ItemTestSupport.h"

#include "game/play/CAIBall.h"

#include <algorithm>

namespace {

struct BounceSounds : test::ItemLevel {
    static bool bounce(int id) { return id >= 108 && id <= 110; }
};

TEST_F(BounceSounds, ARacketBounceSoundsByTheBallsKind)
{
    const struct {
        uint32_t power;
        int state;
        int bounces;      // 108-110
        int first, last;  // the kind's own sound, one of first..last; 0 none
    } kCases[] = {
        {0, CAIBall::STATE_FREE, 1, 0, 0},
        {CAIBall::POWER_FIRE, CAIBall::STATE_FREE, 1, 118, 119},
        {CAIBall::POWER_FREEZER, CAIBall::STATE_FREE, 1, 120, 121},
        {0, CAIBall::STATE_RACKET, 0, 0, 0},  // a ball the racket holds
    };
    CAIRacket* r = racket(0, 300 * 256, 900 * 256);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.power * 10 + c.state);
        CAIBall* b = ball(300 * 256, 895 * 256, c.power);
        b->SetBallState(c.state);
        b->SetVelocity(0, 3584);
        clearRecords();
        EXPECT_EQ(b->collideRacket(r), 1);
        const std::vector<int> s = sounds();
        EXPECT_EQ(std::count_if(s.begin(), s.end(), bounce), c.bounces);
        const bool own = std::any_of(s.begin(), s.end(), [&](int id) { return id >= 118 && id <= 121; });
        EXPECT_EQ(own, c.first != 0);
        if (c.first) {
            EXPECT_TRUE(std::any_of(s.begin(), s.end(), [&](int id) { return id >= c.first && id <= c.last; }));
        }
    }
}

TEST_F(BounceSounds, AShieldBounceSoundsOnceAFlipButNotInAProbe)
{
    CAIRacket* r = racket(3, 300 * 256, 900 * 256);
    r->m_shieldStrength = 5;
    for (const bool apply : {true, false}) {
        SCOPED_TRACE(apply);
        CAIBall* b = ball(300 * 256, 880 * 256);
        b->SetVelocity(500, 2000);
        clearRecords();
        b->CollideShield(8 | 2 | 3 << 5, apply);  // both flips
        const std::vector<int> s = sounds();
        EXPECT_EQ(std::count_if(s.begin(), s.end(), bounce), apply ? 2 : 0);
        EXPECT_EQ(r->m_shieldStrength, 3);  // worn twice by the applied bounce alone
    }
}

}  // namespace
