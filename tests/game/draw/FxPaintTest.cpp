// Quads of the screen-effect textures (the textured quad, the ball glows), the end-of-level
// background's beams, the full-screen darkenings, the cinematic bars, the goal text and the
// fade texts chosen for painting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/CAISprite.h"
#include "framework/CM3DRender.h"
#include "framework/CRandom.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "tests/framework/RecordingTarget.h"
#include "tests/framework/SizedTexture.h"
#include "tests/game/GameTestSupport.h"
#include "tools/formats/SpriteWriter.h"

namespace {

using test::SizedTexture;

struct Quads : ::testing::Test {
    Quads()
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        batcher.Begin2DRender();
    }
    template <typename V>
    const V* quad(int run = 0) const
    {
        return reinterpret_cast<const V*>(batcher.Run(run).storage);
    }
    CM3DRender batcher;
};

// BltTexture's third and fourth arguments are a width and height, not a far corner: (10, 20, 30,
// 40) must give corners x 10..40 and y 20..60, with u and v running from 0 to 1 across the quad.
TEST_F(Quads, TexturedQuadCornersAndBlend)
{
    auto a = SizedTexture::make(8, 8), b = SizedTexture::make(8, 8);
    // Each call that changes blend or texture should open a new run. Mode 0 gives blend 1 and mode
    // 7 gives blend 2 on run 1. Texture b opens run 2, and the null texture must add nothing.
    CAIGame::BltTexture(10, 20, 30, 40, a, 0);
    CAIGame::BltTexture(1, 2, 3, 4, a, 7);
    CAIGame::BltTexture(1, 2, 3, 4, b, 1);
    CAIGame::BltTexture(1, 2, 3, 4, nullptr, 1);  // nothing without a texture
    ASSERT_EQ(batcher.CurrentRun(), 2);
    EXPECT_EQ(batcher.Run(0).blend, 1);
    EXPECT_EQ(batcher.Run(0).texture.get(), a.get());
    EXPECT_EQ(batcher.Run(1).blend, 2) << "any mode but 0 is additive";
    EXPECT_EQ(batcher.Run(1).count, 1);
    EXPECT_EQ(batcher.Run(2).texture.get(), b.get());
    EXPECT_EQ(batcher.Run(2).count, 1);
    const M3DXVertex_XYZT* q = quad<M3DXVertex_XYZT>();
    const float want[4][4] = {{10, 20, 0, 0}, {40, 20, 1, 0}, {10, 60, 0, 1}, {40, 60, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(q[i].x, want[i][0]);
        EXPECT_EQ(q[i].y, want[i][1]);
        EXPECT_EQ(q[i].u, want[i][2]);
        EXPECT_EQ(q[i].v, want[i][3]);
    }
}

// Table of which glow each power-up picks. Freezer outranks cannon, fire (plain or timed) outranks
// freezer, and crazy outranks fire. None of these rows picks slot 5.
TEST_F(Quads, BallGlowByPowerUp)
{
    TextureHandle glows[6];
    for (int i = 0; i < 6; ++i)
        CAIGame::g_pBallShineTex[i] = glows[i] = SizedTexture::make(4 + i, 4);
    const struct {
        const char* why;
        int powerUp, index;
    } rows[] = {
        {"normal", 0, 0},
        {"cannon", CAIBall::POWER_CANNON, 1},
        {"freezer", CAIBall::POWER_FREEZER, 2},
        {"freezer cannon", CAIBall::POWER_FREEZER | CAIBall::POWER_CANNON, 2},
        {"fire", CAIBall::POWER_FIRE, 3},
        {"timed fire", CAIBall::POWER_TEMP_FIRE, 3},
        {"fire and freezer", CAIBall::POWER_FIRE | CAIBall::POWER_FREEZER, 3},
        {"crazy", CAIBall::POWER_CRAZY, 4},
        {"fire and crazy", CAIBall::POWER_FIRE | CAIBall::POWER_CRAZY, 4},
    };
    CAIBall ball;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        ball.m_powerUp = r.powerUp;
        EXPECT_EQ(CAIGame::BallShineIndex(ball), r.index);
        // A fresh batch per row leaves run 0 with this row's glow only.
        batcher.Begin2DRender();
        CAIGame::RenderBallShine(200, 300, &ball);
        ASSERT_EQ(batcher.Run(0).count, 1);
        EXPECT_EQ(batcher.Run(0).texture.get(), glows[r.index].get());
        EXPECT_EQ(batcher.Run(0).blend, 2);
        const M3DXVertex_XYZT* q = quad<M3DXVertex_XYZT>();
        // Centre (200, 300) must give corners at 150..250 and 250..350. The glow is 100 x 100
        // whatever the texture's own size.
        EXPECT_EQ(q[0].x, 150);
        EXPECT_EQ(q[0].y, 250);
        EXPECT_EQ(q[3].x, 250);
        EXPECT_EQ(q[3].y, 350);
    }
    batcher.Begin2DRender();
    CAIGame::RenderBallShine(200, 300, nullptr);
    EXPECT_EQ(batcher.Run(0).count, 0);
    // Clears the global glow slots so later tests do not find these textures.
    for (auto& t : CAIGame::g_pBallShineTex)
        t = nullptr;
}

// The fixture's CRandom(1) seeds the shared generator before each test. The destructor releases
// the end-level beams so their global slots start empty next time.
struct Beams : Quads {
    Beams() : rng(1) {}
    ~Beams() override { CAIGame::ReleaseEndLevelExpoBG(); }
    CRandom rng;
};

TEST_F(Beams, StartFromTheSharedGenerator)
{
    // Seed 1 gives, per beam, r(20), r(100), r(100), r(60): 16, 0, 46, 55 / 12, 16, 74, 30 /
    // 0, 93, 13, 20 (the generator's own sequence, computed apart).
    CAIGame::LoadEndLevelExpoBG();
    // Each angle is the beam's third draw times 1.0471976 over 100 (46, 74, 13). The base y is 855
    // for all three.
    const struct {
        int x, y;
        float speed, angle, halfWidth, limit;
    } want[3] = {{30, 855, 1.0471976f / 96, 46 * 1.0471976f / 100, 225, 0.1745329f},
                 {161, 855, -1.0471976f / 32, 74 * 1.0471976f / 100, 150, 0.7853982f},
                 {500, 855, -1.0471976f / 20, 13 * 1.0471976f / 100, 120, 0.7853982f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& b = CAIGame::g_EndLevelExpoLight[i];
        EXPECT_EQ(b.x, want[i].x);
        EXPECT_EQ(b.y, want[i].y);
        EXPECT_FLOAT_EQ(b.speed, want[i].speed);
        EXPECT_FLOAT_EQ(b.angle, want[i].angle);
        EXPECT_FLOAT_EQ(b.halfWidth, want[i].halfWidth);
        EXPECT_FLOAT_EQ(b.limit, want[i].limit);
    }
    // Loading must also zero slots 3 to 7.
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(CAIGame::g_EndLevelExpoLight[i].limit, 0.f) << "cleared";
    // Twelve numbers drawn, no more.
    const int next = CRandom::Random(1 << 15);
    CRandom again(1);
    for (int i = 0; i < 12; ++i)
        CRandom::Random(2);
    EXPECT_EQ(CRandom::Random(1 << 15), next);
}

TEST_F(Beams, BeamPastItsLimitIsPutBackAndSwingsBack)
{
    CAIGame::LoadEndLevelExpoBG();
    auto light = SizedTexture::make(16, 16);
    for (int i = 0; i < 3; ++i)
        CAIGame::g_EndLevelExpoLight[i].texture = light;
    auto& beam = CAIGame::g_EndLevelExpoLight[0];
    // Beam 0's angle, 46 x 1.0471976 / 100 ≈ 0.482, exceeds its limit 0.1745, so the first frame
    // must clamp it.
    ASSERT_GT(beam.angle, beam.limit) << "beam 0 starts at 27.6 degrees, past its 10";
    const float start = beam.angle, speed = beam.speed;

    // With no background texture loaded, the three textured beams make one run of three quads.
    CAIGame::DrawEndLevelExpoBG();
    // No background texture here: the three lines only, each from its base 1200 px along its angle.
    ASSERT_EQ(batcher.CurrentRun(), 0);
    ASSERT_EQ(batcher.Run(0).count, 3);
    const M3DXVertex_XYZT* q = quad<M3DXVertex_XYZT>();
    // The far end is 1200 px from the base along the starting angle, measured from vertical and up
    // the screen. The quad uses the angle before this frame's update, and truncation to int
    // explains the tolerance of 1.
    const int x2 = 30 + int(std::sin(start) * 1200), y2 = 855 - int(std::cos(start) * 1200);
    // Vertices 2 and 3 straddle the far end. Vertices 0 and 1 straddle the base, 450 px apart.
    EXPECT_NEAR((q[2].x + q[3].x) / 2, x2, 1);
    EXPECT_NEAR((q[2].y + q[3].y) / 2, y2, 1);
    EXPECT_NEAR(std::hypot(q[0].x - q[1].x, q[0].y - q[1].y), 2 * 225, 2) << "twice the half-width across";

    // After drawing, the angle is clamped onto the limit and the speed reversed. The next frame
    // then moves it back by one step.
    EXPECT_FLOAT_EQ(beam.angle, beam.limit) << "on the limit after frame 1";
    EXPECT_FLOAT_EQ(beam.speed, -speed);
    CAIGame::DrawEndLevelExpoBG();
    EXPECT_FLOAT_EQ(beam.angle, beam.limit - speed) << "and swinging back";
    // It keeps swinging between the limits.
    for (int f = 0; f < 200; ++f) {
        CAIGame::DrawEndLevelExpoBG();
        // Over 200 more frames the angle must stay within plus or minus its limit.
        ASSERT_LE(std::abs(beam.angle), beam.limit + 1e-6f);
    }
    // A beam without texture is skipped; release empties every slot.
    CAIGame::g_EndLevelExpoLight[1].texture = nullptr;
    batcher.Begin2DRender();
    CAIGame::DrawEndLevelExpoBG();
    EXPECT_EQ(batcher.Run(0).count, 2);
    CAIGame::ReleaseEndLevelExpoBG();
    for (const auto& b : CAIGame::g_EndLevelExpoLight)
        EXPECT_FALSE(b.texture);
}

// The darkening's alpha in each pass, 0 when nothing is drawn.
int darkening(const CM3DRender& b)
{
    // An empty run 0 counts as alpha 0. Otherwise the quad must be black and reach (600, 1024),
    // the whole screen.
    if (b.Run(0).count == 0)
        return 0;
    const auto* v = reinterpret_cast<const M3DXVertex_XYZD*>(b.Run(0).storage);
    EXPECT_EQ(v[0].r | v[0].g | v[0].b, 0);
    EXPECT_EQ(v[3].x, 600);
    EXPECT_EQ(v[3].y, 1024);
    return v[0].a;
}

TEST_F(Quads, ComboDarkeningHoldsThenFades)
{
    // A pass time of 40 must hold alpha 150 for ten passes, then fade by 5 per pass from 145. Pass
    // 38 gives 5, pass 39 gives 0, and the time counter ends at 0.
    CAIGame::s_nFlickerPassTime = 40;  // after a combo of 40
    std::vector<int> alphas;
    for (int pass = 0; pass < 42; ++pass) {
        batcher.Begin2DRender();
        CAIGame::PaintFlickerBackGround();
        alphas.push_back(darkening(batcher));
    }
    for (int pass = 0; pass < 10; ++pass)
        EXPECT_EQ(alphas[size_t(pass)], 150) << pass;
    for (int pass = 10; pass < 42; ++pass)
        EXPECT_EQ(alphas[size_t(pass)], std::max(0, 5 * (29 - (pass - 10)))) << pass;
    EXPECT_EQ(alphas[38], 5);
    EXPECT_EQ(alphas[39], 0) << "clear after 30 passes of fading";
    EXPECT_EQ(CAIGame::s_nFlickerPassTime, 0);
}

struct Cinematic : ::testing::Test {
    Cinematic() { batcher.Begin2DRender(); }
    test::GameFixture f;
    CM3DRender batcher;
};

TEST_F(Cinematic, BarsGrowWithTheirTimer)
{
    const struct {
        int timer, bar;
    } rows[] = {{0, 0}, {-5, 0}, {125, 40}, {250, 80}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.timer);
        CAIGame::s_cinematicFramesTimer = r.timer;
        batcher.Begin2DRender();
        // The small clip set first must come back 600 wide even when nothing is drawn, since the
        // check comes before the early continue.
        ViDuz::SetClip(5, 5, 5, 5);
        CAIGame::PaintCinematic();
        EXPECT_EQ(ViDuz::GetClipWidth(), 600);
        if (r.timer <= 0) {
            EXPECT_EQ(batcher.Run(0).count, 0);
            continue;
        }
        // Two opaque black quads: the top bar from 0 down to the bar height, and the bottom bar
        // from 1024 minus the bar height to 1024.
        ASSERT_EQ(batcher.Run(0).count, 2);
        const auto* v = reinterpret_cast<const M3DXVertex_XYZD*>(batcher.Run(0).storage);
        EXPECT_EQ(v[0].y, 0);
        EXPECT_EQ(v[3].y, r.bar);
        EXPECT_EQ(v[4].y, 1024 - r.bar);
        EXPECT_EQ(v[7].y, 1024);
        EXPECT_EQ(v[7].x, 600);
        EXPECT_EQ(v[0].r | v[0].g | v[0].b, 0);
        EXPECT_EQ(v[0].a, 255);
    }
    CAIGame::s_cinematicFramesTimer = 0;
}

// FadeTextsToPaint walks the 48-slot ring from s_currentMessage, wrapping past 47. It looks at no
// more than eight slots, and no more than the count, skipping free ones without looking further. A
// head of 50 acts as 2, a negative count gives nothing, and a count of 1000 still stops at eight.
TEST(FadeTexts, TheFirstEightLiveOnesFromTheHead)
{
    CAIObject texts[48];
    for (int i = 0; i < 48; ++i) {
        CAIGame::_fade_text_instance[i] = &texts[i];
        texts[i].m_kind = CAIObject::KIND_FADE_TEXT;
    }
    const struct {
        const char* why;
        int head, count;
        std::vector<int> freed;
        std::vector<int> painted;
    } rows[] = {
        {"twelve queued: eight drawn", 5, 12, {}, {5, 6, 7, 8, 9, 10, 11, 12}},
        {"fewer than eight", 0, 3, {}, {0, 1, 2}},
        {"round the ring's end", 45, 10, {}, {45, 46, 47, 0, 1, 2, 3, 4}},
        {"a free one among them is skipped, not replaced", 0, 12, {2}, {0, 1, 3, 4, 5, 6, 7}},
        {"none", 0, 0, {}, {}},
        {"counts past the ring", 0, 1000, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"a negative count", 0, -3, {}, {}},
        {"a head past the ring", 50, 2, {}, {2, 3}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        for (auto& t : texts)
            t.m_kind = CAIObject::KIND_FADE_TEXT;
        for (int f : r.freed)
            texts[f].m_kind = CAIObject::KIND_FREE;
        CAIGame::s_currentMessage = r.head;
        CAIGame::s_messageCount = r.count;
        CAIObject* out[8];
        const int n = CAIGame::FadeTextsToPaint(out);
        std::vector<int> got;
        for (int i = 0; i < n; ++i)
            got.push_back(int(out[i] - texts));
        EXPECT_EQ(got, r.painted);
    }
    // PaintFadeTexts runs once on the last row's state; nothing of its output is checked.
    CAIGame::PaintFadeTexts();
    for (auto& t : CAIGame::_fade_text_instance)
        t = nullptr;
    // Resets the ring pointers and both message counters so later tests find them empty.
    CAIGame::s_messageCount = CAIGame::s_currentMessage = 0;
}

TEST(GoalText, NumberPictureAboveOrBelowTheStar)
{
    ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    // Ten frames, each a 4 x 4 rectangle whose red byte is its frame number. The recorded quad's
    // red therefore tells which frame was drawn.
    formats::sprites::Sprite f;
    for (int k = 0; k < 10; ++k) {
        formats::sprites::Module m;
        m.type = 0xFE;
        m.colour = 0xFF000000u | uint32_t(k);  // red in the low byte
        m.w = m.h = 4;
        f.modules.push_back(m);
        f.addFrame({{k, 0, 0, 0}});
    }
    const auto bytes = formats::sprites::Write(f);
    CAISprite numbers;
    ASSERT_TRUE(numbers.Load(bytes.data(), bytes.size()));
    // The number pictures go in sprite slot 74, cleared again at the end.
    CAIGame::_sprites[74] = &numbers;
    test::RecordingTarget rec;
    const struct {
        const char* why;
        int balls, starY;
        bool drawn;
        int frame, y;
    } rows[] = {
        {"star below the middle: 100 px above it", 3, 700, true, 2, 600},
        {"star above the middle: 100 px below it", 1, 300, true, 0, 400},
        {"at the middle: below it", 10, 512, true, 9, 612},
        {"a count past the pictures", 11, 700, false, 0, 0},
        {"no ball collected", 0, 700, false, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        CAIGame::s_ballsCollected = r.balls;
        CAIGame::s_goalStarCrtYPos = r.starY;
        rec.quads.clear();
        CAIGame::PaintGoalText();
        ASSERT_EQ(rec.quads.size(), r.drawn ? 1u : 0u);
        if (r.drawn) {
            EXPECT_EQ(rec.quads[0].v[0].r, r.frame);
            // Taking the minimum over two opposite corners finds the left and top edges whichever
            // way the corners run. The left edge must be 300 in every row.
            EXPECT_EQ(std::min({rec.quads[0].v[0].x, rec.quads[0].v[3].x}), 300);
            EXPECT_EQ(std::min({rec.quads[0].v[0].y, rec.quads[0].v[3].y}), r.y);
        }
    }
    CAIGame::_sprites[74] = nullptr;
    CAIGame::s_ballsCollected = 0;
}

}  // namespace
