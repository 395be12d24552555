#pragma once
// What the level actors' tests share: the controller statics the actors read, set to a known
// level (mode 9, location 1, 33 ms frames, no camera, tables of the sample data's values) and
// put back afterwards, and sprites made through the sprite writer.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/CAISprite.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAITouchObj.h"
#include "tools/formats/SpriteWriter.h"

#include <gtest/gtest.h>

namespace test {

// The angle tables as the data builder makes them.
inline std::vector<int16_t> cosTable()
{
    std::vector<int16_t> t;
    for (int i = 0; i <= 1024; ++i)
        t.push_back(int16_t(std::lround(4096 * std::cos(i * 2 * M_PI / 4096))));
    return t;
}

inline std::vector<uint8_t> atanTable()
{
    std::vector<uint8_t> t;
    for (int i = 0; i <= 512; ++i)
        t.push_back(uint8_t(std::min(255L, std::lround(std::atan(i / 512.0) * 1024 / M_PI))));
    return t;
}

inline CAISprite* loadSprite(const formats::sprites::Sprite& f)
{
    const std::vector<uint8_t> bytes = formats::sprites::Write(f);
    auto* sprite = new CAISprite;
    EXPECT_TRUE(sprite->Load(bytes.data(), bytes.size()));
    return sprite;
}

// `anims` animations of `frames` frames of one 33 ms unit each, over one 4 x 4 module.
inline CAISprite* animSprite(int anims, int frames = 1)
{
    formats::sprites::Sprite f;
    f.addImageModule(0, 0, 0, 4, 4);
    const int frame = f.addFrame({{0, 0, 0, 0}});
    for (int i = 0; i < anims; ++i)
        f.addAnim(std::vector<formats::sprites::AFrame>(size_t(frames), {frame, 1}));
    return loadSprite(f);
}

class ActorStatics : public testing::Test {
protected:
    void SetUp() override
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        m_cos = cosTable();
        m_atan = atanTable();
        CAIGame::m_cosinusArray = m_cos.data();
        CAIGame::s_atanTable = m_atan.data();
        CAIGame::_timeElapsed = 33;
        CAIGame::_game_mode = 9;
        CAIGame::_currentPlace = 1;
        CAIGame::_current_level = 20;
        CAIGame::s_isBossLevel = false;
        CAIGame::firstBall = true;
        CAIGame::m_levelInitBallSpeed = 3584;
        CAIGame::m_maximumBallSpeed = 20000;
        CAIGame::m_ballDifferentThanNormalTimer = 0;
        CAIGame::s_stateCurrent = STATE_INGAME;
        CAIGame::s_cameraX = CAIGame::s_cameraY = 0;
        CAIGame::s_racket_target_x = CAIGame::s_racket_target_y = 0;
        CAIGame::s_nSuperRacketBiggerWidth = 0;
        CAIGame::_nMagnetMaxBalls = 1;
        CAIGame::m_isGyroscope = false;
        CAIGame::s_game_totalExecutionTime = 0;
        std::memset(CAIGame::_upgrades_bought, 0, sizeof CAIGame::_upgrades_bought);
        CAIRacket::m_bDragTouchDown = CAIRacket::m_bDragging = 0;
        CAIRacket::SetDefaultSpeeds();
        CAIGame::InitPath();  // each ball pool takes paths of its own
    }
    void TearDown() override
    {
        for (CAIRacket*& r : CAIGame::_rackets) {
            delete r;
            r = nullptr;
        }
        for (int slot : m_spriteSlots) {
            if (CAIGame::_sprites[slot])
                CAIGame::_sprites[slot]->drop();
            CAIGame::_sprites[slot] = nullptr;
        }
        CAIGame::m_cosinusArray = nullptr;
        CAIGame::s_atanTable = nullptr;
        CAIGame::_timeElapsed = 0;
        CAIGame::_game_mode = 0;
        CAIGame::_currentPlace = CAIGame::_current_level = 0;
        CAIGame::s_stateCurrent = 1;
        CAIGame::s_lastRacket = nullptr;
        CAIRacket::m_bDragTouchDown = CAIRacket::m_bDragging = 0;
    }
    // A sprite in a slot of the game's sprite table, freed after the test.
    void putSprite(int slot, CAISprite* sprite)
    {
        if (CAIGame::_sprites[slot])
            CAIGame::_sprites[slot]->drop();
        CAIGame::_sprites[slot] = sprite;
        m_spriteSlots.push_back(slot);
    }

    std::vector<int16_t> m_cos;
    std::vector<uint8_t> m_atan;
    std::vector<int> m_spriteSlots;
};

// The touch registry as the controller builds it: three layers, 52 slots, 20 racket buttons.
struct TouchRegistry {
    TouchRegistry()
    {
        CAIGame::s_touch_vector.NewArray(3);
        for (int i = 0; i < 3; ++i)
            CAIGame::s_touch_vector.data[i] = new TouchLayer;
        CAIGame::s_slots.NewArray(52);
        CAIGame::s_Racket_button_TouchObj.NewArray(20);
    }
    ~TouchRegistry()
    {
        for (int i = 0; i < CAIGame::s_touch_vector.length; ++i)
            CAIGame::Touch_RemoveLayer(i);
        for (int i = 0; i < CAIGame::s_touch_vector.length; ++i)
            delete CAIGame::s_touch_vector.data[i];
        CAIGame::s_touch_vector.NewArray(0);
        CAIGame::s_slots.NewArray(0);
        CAIGame::s_Racket_button_TouchObj.NewArray(0);
    }
};

}  // namespace test
