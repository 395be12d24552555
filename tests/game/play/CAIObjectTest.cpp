// The level object: pool slots and their parameter arrays, the animation services, the frame
// records of the sprite, particles and explosions.
#include "tests/game/play/ActorTestSupport.h"

namespace {

constexpr int kSlot = 30;  // a sprite slot of the game's table the tests fill

struct LevelObject : test::ActorStatics {};

TEST_F(LevelObject, ParameterArraysAndPlayersByKind)
{
    const struct {
        int kind, params;
        bool player;
    } slots[] = {{1, 1, true},   {2, 16, true},  {3, 13, false},  {4, 17, true}, {6, 5, true},  {9, 10, true},
                 {10, 29, true}, {11, 16, true}, {12, 18, false}, {13, 2, true}, {5, 0, false}, {0, 0, false}};
    for (const auto& c : slots) {
        CAIObject o(c.kind);
        EXPECT_EQ(o.m_kind, 0) << c.kind;  // a pool slot starts free
        EXPECT_EQ(o.m_params.length, c.params) << c.kind;
        EXPECT_EQ(o.m_player != nullptr, c.player) << c.kind;
        EXPECT_EQ(o.GetPositionX(), -1);
        EXPECT_EQ(o.GetCurrentAnim(), -1);
    }
    const int structure[32] = {2, 0};  // as long as a record's block
    CAIObject wave(10, 0, 0, structure, 0);
    EXPECT_EQ(wave.m_params.length, 27);
    EXPECT_EQ(wave.m_player, nullptr);  // no sprite given
    const int badType[32] = {9, 0};
    CAIObject none(10, 0, 0, badType, 0);
    EXPECT_EQ(none.m_params.length, 0);
    const int trigger[32] = {0, 6};
    CAIObject t(12, 0, 0, trigger, 0);
    EXPECT_EQ(t.m_params.length, 14);
    const int badTrigger[32] = {0, -1};
    CAIObject u(12, 0, 0, badTrigger, 0);
    EXPECT_EQ(u.m_params.length, 0);
    CAIObject text(3, 0, 0, nullptr, 5);
    EXPECT_EQ(text.m_player, nullptr);
    CAIObject bullet(4, 0, 0, nullptr, 5);
    EXPECT_NE(bullet.m_player, nullptr);
    CAIObject quiet(4, 0, 0, nullptr, -1);
    EXPECT_EQ(quiet.m_player, nullptr);

    // A structure's brick list is sized by its capacity (parameter 6), every entry empty.
    int p[27] = {2, 0, 0, 0, 0, 0, 5};
    CAIObject s(10, 0, 0, p, 0);
    ASSERT_EQ(s.m_brickList.length, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.m_brickList.data[i], -1);
    p[6] = -4;  // a negative capacity gives an empty list
    s.SetObject(10, 0, 0, p, 0);
    EXPECT_EQ(s.m_brickList.length, 0);
}

TEST_F(LevelObject, PlayOnceAnimationFreesItsSlotLoopingNever)
{
    putSprite(kSlot, test::animSprite(2, 2));  // two frames of 33 ms
    CAIGame::_timeElapsed = 33;
    const struct {
        int loop;
        bool freed;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        CAIObject o(1);
        const int params[3] = {1, 4, c.loop};
        o.SetObject(1, 256 * 10, 256 * 20, params, kSlot);
        EXPECT_EQ(o.m_kind, 1);
        EXPECT_EQ(o.GetCurrentAnim(), 1);
        EXPECT_EQ(o.GetAnimPalette(), 4);
        EXPECT_EQ(o.GetParameter(0), 4);
        int updates = 0;
        while (o.m_kind != 0 && updates < 100) {
            o.UpdateAnim();
            ++updates;
        }
        EXPECT_EQ(o.m_kind == 0, c.freed) << c.loop;
        if (c.freed) {
            EXPECT_EQ(updates, 4);  // two frames, the end noticed, then the slot freed
        }
    }
}

TEST_F(LevelObject, SetAnimRestartsSetAnimIfDiferentDoesNot)
{
    putSprite(kSlot, test::animSprite(2, 3));
    CAIObject o(1);
    o.SetAnimPlayer(CAIGame::_sprites[kSlot]);
    o.SetRepetitiveAnim(0);
    CAIGame::_timeElapsed = 33;
    o.UpdateAnim();
    o.UpdateAnim();
    ASSERT_EQ(o.m_player->GetFrame(), 1);
    o.SetAnimIfDiferent(0);
    EXPECT_EQ(o.m_player->GetFrame(), 1);
    o.SetRepetitiveAnimIfDiferent(0);
    EXPECT_EQ(o.m_player->GetFrame(), 1);
    o.SetRepetitiveAnim(0);
    EXPECT_EQ(o.m_player->GetFrame(), 0);
    o.UpdateAnim();
    o.UpdateAnim();
    o.SetAnim(0);
    EXPECT_EQ(o.m_player->GetFrame(), 0);
    o.SetAnimIfDiferent(1);
    EXPECT_EQ(o.GetCurrentAnim(), 1);
    o.SetAnim(2);  // not below the animation count: nothing changes
    o.SetAnim(-1);
    EXPECT_EQ(o.GetCurrentAnim(), 1);
    EXPECT_EQ(o.GetCurrAnimFrameNumber(), 3);
    // Restarting with sprite index 0 or -1 keeps the sprite attached.
    const int params[3] = {0, 0, 0};
    o.SetObject(1, 0, 0, params, 0);
    EXPECT_EQ(o.GetCurrentAnim(), 0);
    o.SetObject(1, 0, 0, params, -1);
    EXPECT_EQ(o.GetCurrentAnim(), 0);
}

TEST_F(LevelObject, AParticleOfSevenHundredFiftyMillisecondsDiesOnTime)
{
    putSprite(kSlot, test::animSprite(1, 40));
    CAIGame::_timeElapsed = 50;
    CAIObject o(6);
    const int params[4] = {0, 0, 3, 0};
    o.SetObject(6, 0, 0, params, kSlot);
    EXPECT_GE(o.GetParameter(0), 750);
    EXPECT_LE(o.GetParameter(0), 1065);
    EXPECT_EQ((o.GetParameter(0) - 750) % 45, 0);
    EXPECT_EQ(o.GetAnimPalette(), 3);
    o.SetRepetitiveAnim(0);
    o.m_params.data[0] = 750;
    int ms = 0;
    while (o.m_kind != 0 && ms < 5000) {
        o.UpdateParticle();
        ms += 50;
    }
    EXPECT_EQ(ms, 750);

    // Life type 1 lives as long as its animation: a play-once animation of two frames.
    putSprite(kSlot + 1, test::animSprite(1, 2));
    const int byAnim[4] = {0, 0, 0, 1};
    o.SetObject(6, 0, 0, byAnim, kSlot + 1);
    o.SetAnim(0);
    CAIGame::_timeElapsed = 33;
    int updates = 0;
    while (o.m_kind != 0 && updates < 100) {
        o.UpdateParticle();
        ++updates;
    }
    EXPECT_EQ(updates, 3);

    // The move: speed x dt x 384 / 33.333332, then >> 8; the speed loses >> 12 of it.
    const int moving[4] = {1000, -1000, 0, 0};
    o.SetObject(6, 0, 0, moving, kSlot);
    o.SetRepetitiveAnim(0);
    o.UpdateParticle();
    EXPECT_EQ(o.GetPositionX(), 380160 >> 8);
    EXPECT_EQ(o.GetPositionY(), -380160 >> 8);
    EXPECT_EQ(o.GetParameter(1), 1000 - (380160 >> 12));
    EXPECT_EQ(o.GetParameter(2), -1000 - (-380160 >> 12));
}

TEST_F(LevelObject, FiveByteRecordsCarryFrameBitsInTheirFlags)
{
    formats::sprites::Sprite f;
    f.flags &= ~0x40000u;  // 5-byte animation frames
    f.addImageModule(0, 0, 0, 4, 4);
    const int frame = f.addFrame({{0, 0, 0, 0}});
    f.addAnim({{frame, 1, 7, -5, 0}, {frame, 1, -3, 9, 0}});
    CAISprite* sprite = test::loadSprite(f);
    ASSERT_EQ(sprite->m_aframeSize, 5);
    sprite->m_aframes[4] |= 0x40;  // bits 6-7 of the first record's flags: 01
    sprite->m_aframes[5] = 12;     // the second record names frame 12 + 512
    sprite->m_aframes[9] |= 0x80;
    putSprite(kSlot, sprite);
    CAIObject o(1);
    o.SetAnimPlayer(sprite);
    o.SetRepetitiveAnim(0);
    EXPECT_EQ(o.GetCurrentFrame(), frame + 256);
    EXPECT_EQ(o.GetCurrAnimFrameOffsetX(), 7);
    EXPECT_EQ(o.GetCurrAnimFrameOffsetY(), -5);
    o.m_currentFrame = 1;
    EXPECT_EQ(o.GetCurrentFrame(), 12 + 512);
    EXPECT_EQ(o.GetCurrAnimFrameOffsetY(), 9);
    o.m_currentFrame = 2;  // past the animation: no record
    EXPECT_EQ(o.GetCurrentFrame(), -1);
    EXPECT_EQ(o.GetCurrAnimFrameOffsetX(), 0);
    // The rectangle of a frame the sprite does not have is all zero.
    o.m_currentFrame = 0;
    const int* r = o.GetCurrentFrameRect(0);
    EXPECT_EQ(r[0] | r[1] | r[2] | r[3], 0);

    formats::sprites::Sprite wide;  // 7-byte records: 16-bit offsets, flags in byte 6
    wide.addImageModule(0, 0, 0, 4, 4);
    const int wf = wide.addFrame({{0, 0, 0, 0}});
    wide.addAnim({{wf, 1, -300, 400, 0}});
    CAISprite* w = test::loadSprite(wide);
    putSprite(kSlot + 1, w);
    w->m_aframes[6] |= 0xC0;
    o.SetAnimPlayer(w);
    o.SetAnim(0);
    EXPECT_EQ(o.GetCurrentFrame(), wf + 768);
    EXPECT_EQ(o.GetCurrAnimFrameOffsetX(), -300);
    EXPECT_EQ(o.GetCurrAnimFrameOffsetY(), 400);
}

TEST_F(LevelObject, FrameRectanglesAndBoxes)
{
    formats::sprites::Sprite f;
    const int small = f.addImageModule(0, 0, 0, 4, 6);
    const int f0 = f.addFrame({{small, 10, 20, 0}, {small, -8, 2, 4}});     // the second swapped
    const int f1 = f.addFrame({{f0, 100, 0, 0x10}, {f0, 0, 0, 0x10 | 1}});  // nested, one flipped in x
    f.frames[size_t(f0)].rect[0] = 1, f.frames[size_t(f0)].rect[1] = -2;
    f.frames[size_t(f0)].rect[2] = 40, f.frames[size_t(f0)].rect[3] = 50;
    f.addAnim({{f0, 1}, {f1, 1}});
    CAISprite* sprite = test::loadSprite(f);
    putSprite(kSlot, sprite);
    CAIObject o(1);
    o.SetAnimPlayer(sprite);
    o.SetAnim(0);
    // The box of the frame's modules, always taking in the origin.
    int* b = o.GetFrameRect(f0);
    EXPECT_EQ(b[0], -8);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 14);
    EXPECT_EQ(b[3], 26);
    // Nested frames: the inner box (-8, 0)-(14, 26) placed at +100, and mirrored at 0.
    b = o.GetFrameRect(f1);
    EXPECT_EQ(b[0], -14);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 114);
    EXPECT_EQ(b[3], 26);
    b = o.GetFrameRect(999);  // no such frame: the origin alone
    EXPECT_EQ(b[0] | b[1] | b[2] | b[3], 0);
    const int* r = o.GetCurrentFrameRect(3);  // no marker rectangles: the frame's own
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], -2);
    EXPECT_EQ(r[2], 40);
    EXPECT_EQ(r[3], 50);
    EXPECT_EQ(o.GetMarkersNum(), 0);
    int out[4] = {};
    EXPECT_EQ(o.GetMarkersPos(out, 4), 0);
}

TEST_F(LevelObject, ExplosionFollowsItsFirstRectanglesWidth)
{
    formats::sprites::Sprite f;
    f.addImageModule(0, 0, 0, 4, 4);
    const int narrow = f.addFrame({{0, 0, 0, 0}});
    const int broad = f.addFrame({{0, 0, 0, 0}});
    f.frames[size_t(narrow)].rect[2] = 40;
    f.frames[size_t(broad)].rect[2] = 60;
    f.addAnim({{narrow, 1}, {narrow, 1}, {broad, 1}});
    putSprite(kSlot, test::loadSprite(f));
    CAIGame::_timeElapsed = 33;
    CAIObject o(13);
    const int params[2] = {0, 77};
    o.SetObject(13, 1000, 2000, params, kSlot);
    EXPECT_EQ(o.GetParameter(0), -1);
    EXPECT_EQ(o.GetParameter(1), 77);
    std::vector<int> widths;
    for (int i = 0; i < 4; ++i) {
        o.UpdateExplosion();
        widths.push_back(o.GetParameter(0));
    }
    EXPECT_EQ(widths, (std::vector<int>{40, 40, 60, 60}));
}

TEST_F(LevelObject, PaintingWithoutASpriteDrawsNothing)
{
    CAIObject o(1);
    o.PaintAnim();
    o.PaintAnim(5);
    o.PaintAnimByScrPos(1, 2);
    o.PaintScrAnim();
    o.PaintParticle();
    o.PaintExplosion();
    o.SetRenderFlag(5);
    o.UnsetRenderFlag(1);
    EXPECT_EQ(o.m_paintFlags, 4);
    o.ClearRenderFlag();
    EXPECT_EQ(o.m_paintFlags, 0);
    EXPECT_FALSE(o.IsAnimEnded());
    o.UpdateAnim();  // nothing to play: the slot stays
    EXPECT_EQ(o.GetCurrentFrame(), -1);
}

}  // namespace
