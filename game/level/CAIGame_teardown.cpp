// A level's teardown: what one level built and the next must not inherit. The rackets, the
// pools' objects, the maps and brick groups, the targets, paths, instances and camera limits are
// all freed here, so that a level never finds a racket, an item or a brick of the one before.
#include "game/controller/CAIGame.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/CAIGame_items_view.h"

#include <algorithm>
#include <iterator>

namespace {

// Frees the elements (a map's row arrays with them) and leaves the array empty.
template <class T>
void release(CDataArray<T>& array)
{
    delete[] array.data;
    array.data = nullptr;
    array.length = 0;
}

}  // namespace

void CAIGame::ClearIngameObjects()
{
    for (CAIRacket*& racket : _rackets) {
        if (racket)
            racket->Disable();  // its touch button goes with it
        delete racket;
        racket = nullptr;
    }
    s_protagonistRacket = nullptr;
    s_lastRacket = nullptr;
    s_extraRacketCount = 0;
    // The balls themselves belong to the ball pool; only the references go.
    std::fill(_ball, _ball + std::clamp(int(_nb_ball), 0, int(std::size(_ball))), nullptr);
    std::fill(_puckBalls, _puckBalls + std::clamp(int(_nbPuckBalls), 0, int(std::size(_puckBalls))), nullptr);
    // Under the level-complete screen the effects are still being drawn.
    if (!m_bShowLevelCompleteWhenLoading)
        ClearFX();
    ClearBullets();
    ClearExplosions();
    ClearItems();
    // A box still queued may name an item of this level: the box stays, its picture goes.
    std::fill(std::begin(s_popUpBoxObject), std::end(s_popUpBoxObject), nullptr);
    ClearFadeTexts();
    ClearBallModifiers();
    _nb_ball = 0;
    ClearPhisicals();
}

void CAIGame::ClearLevelData()
{
    release(_map);
    release(_randomMap);
    release(_template);
    release(_map_groups);
    release(_map_glow_bricks);
    release(_map_tiles);
    release(_group_masks);
    for (CAIBrick*& brick : _groups) {
        delete brick;
        brick = nullptr;
    }
    m_groupsNumber = 0;
}

void CAIGame::ClearEndlessBlockMasterLevelData()
{
    release(m_blockMasterBuffer);
    ClearMovableStructuresData();
}

void CAIGame::ClearIngameData()
{
    ClearEndlessBlockMasterLevelData();
    ClearIngameObjects();
    ClearLevelData();
    ClearTargets();
    ClearPath();
    ClearInstanceManager();
    ClearCameraLimits();
    ClearCameraPath();
}

// Key-hole triggers stay live wherever the camera is: a ball may be carried into one off screen.
void CAIGame::ClipTriggers()
{
    for (int i = 0; i < s_triggerCount; ++i) {
        if (CAIObject* t = GetTrigger(i))
            t->SetClipped(t->GetTriggerType() != CAIObject::TRIGGER_KEY_HOLE &&
                          !itemview::inCamera(t->GetTriggerPositionX(), t->GetTriggerPositionY(), t->GetTriggerWidth(),
                                              t->GetTriggerHeight()));
    }
}
