#pragma once
// What the item, bonus and pool tests share: the brick tests' small level, the item table of the
// sample data (add-ons 11, 14, 20, 33, 35-37; malus 2, 5, 12, 16, 24, 27-31, 38; bonuses else,
// changeable), the item sprite (frame 0 a 32 x 32 rectangle), the pools made as a level start
// makes them, a camera view over the whole level and rackets placed by the test.

#include <memory>

#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "tests/game/play/BrickTestSupport.h"

namespace test {

class ItemLevel : public BrickLevel {
protected:
    void SetUp() override
    {
        BrickLevel::SetUp();
        CAIGame::_game_mode = 1;
        CAIGame::_items_stats.NewArray(50);
        for (int id = 1; id <= 50; ++id)
            setRow(CAIGame::_items_stats.data[id - 1], {editorType(id), id <= 42 ? 1 : 0, editorType(id) == 0 ? 1 : 0});
        formats::sprites::Sprite capsule;
        capsule.addImageModule(0, 0, 0, 32, 32);
        const int frame = capsule.addFrame({{0, 0, 0, 0}});
        capsule.frames[size_t(frame)].rect[2] = 32;
        capsule.frames[size_t(frame)].rect[3] = 32;
        capsule.addAnim({{frame, 1}});
        capsule.addAnim({{frame, 1}});
        putSprite(12, loadSprite(capsule));
        CAIGame::InitFX();
        CAIGame::InitBullets();
        CAIGame::InitExplosions();
        CAIGame::InitItems();
        CAIGame::InitFadeTexts();
        CAIGame::_nrPhisical = 0;
        view(0, 0, 600 * 256, 1024 * 256);
        CAIGame::s_currentCameraLimitId = CAIGame::s_lastCameraLimitId = -1;
        CAIGame::s_cameraLimitCount = 0;
        CAIGame::_life = 3;
        CAIGame::s_lifeSlots = 5;
        CAIGame::_nLevelItemsCaught = 0;
        CAIGame::SetBallLaunched(true);
        CAIGame::s_protagonistBall = nullptr;
        CAIGame::_nb_ball = 0;
        CAIGame::s_bulletCount = 0;
        CAIGame::_stars_status[CAIGame::_current_level] = 0;
    }
    void TearDown() override
    {
        CAIGame::ClearFX();
        CAIGame::ClearBullets();
        CAIGame::ClearExplosions();
        CAIGame::ClearItems();
        CAIGame::ClearFadeTexts();
        CAIGame::ClearPhisicals();
        CAIGame::_items_stats.NewArray(0);
        CAIGame::SetBallLaunched(false);
        CAIGame::_nb_ball = 0;
        CAIGame::s_protagonistBall = nullptr;
        CAIGame::s_currentCameraLimitId = CAIGame::s_lastCameraLimitId = -1;
        CAIGame::s_cameraLimitCount = 0;
        CAIObject::m_waitToDropNextItem = 0;
        BrickLevel::TearDown();
    }

    static int editorType(int id)
    {
        for (int a : {11, 14, 20, 33, 35, 36, 37})
            if (id == a)
                return 1;
        for (int m : {2, 5, 12, 16, 24, 27, 28, 29, 30, 31, 38})
            if (id == m)
                return 2;
        return 0;
    }

    static void view(int x, int y, int w, int h)
    {
        CAIGame::s_clipX = x, CAIGame::s_clipY = y, CAIGame::s_clipW = w, CAIGame::s_clipH = h;
    }

    // A racket of `size` in slot `slot`, its face middle at (x, y), free over the screen.
    CAIRacket* racket(int slot, int x, int y, int orientation = 0, int type = 0, int size = 2)
    {
        delete CAIGame::_rackets[slot];
        auto* r = new CAIRacket(type, orientation, slot);
        r->SetRacketSize(size);
        r->SetInitialPositionX(x);
        r->SetInitialPositionY(y);
        r->SetPosition(x, y);
        r->SetLimits(0, 600 * 256, 0, 1024 * 256);
        r->Enable();
        CAIGame::_rackets[slot] = r;
        return r;
    }

    // Live items, in slot order.
    static std::vector<CAIObject*> liveItems()
    {
        std::vector<CAIObject*> out;
        for (CAIObject* o : CAIGame::_items_instance)
            if (o && o->m_kind == CAIObject::KIND_ITEM)
                out.push_back(o);
        return out;
    }

    static void frames(int n, void (*update)())
    {
        for (int i = 0; i < n; ++i)
            update();
    }
};

}  // namespace test
