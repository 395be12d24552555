// Super-shot targets: the live bricks in front of the protagonist racket (counted up to 6), an
// enemy or a target point in view, and the hint shown when few bricks remain.
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIRacket.h"

namespace {

// Counting stops at this many, so a result of 6 means six or more; the availability checks below
// accept only 1 to 5.
constexpr int kSuperShotCount = 6;
constexpr int kHelpDelay = 200;
constexpr int kHelpText = 812;

}  // namespace

int CAIGame::BricksInRectForSuperShot(int x, int y, int w, int h)
{
    int n = 0;
    // The loop ends as soon as n reaches the cap, which saves testing the remaining groups.
    for (int i = 0; i < m_groupsNumber && i < kMaxGroups && n < kSuperShotCount; ++i) {
        const CAIBrick* b = GroupAt(i);
        // Frozen bricks, destroyed bricks, bricks that are not needed, inactive movable structures
        // and binary bricks that are off are never counted.
        if (!b || !b->IsDestroyNeededFlag() || b->IsFreezeBrick() || b->IsBrickDestroyed())
            continue;
        if (b->IsMovableBrick() && !b->IsMovableStructureActive())
            continue;
        if (b->IsBinaryBrick() && !b->m_binaryOn)
            continue;
        if (b->IsRectCollidingBrick(x, y, w, h))
            ++n;
    }
    return n;
}

// The rectangle spans the view from the camera edge to the racket on the racket's side. A bottom
// racket at ry uses the area from cy down to ry, with height ry - cy. H is the screen height minus
// the top border, in 1/256 px. Without a protagonist racket, or with an unknown orientation, the
// result is 0.
int CAIGame::SetNumberOfBricksForSuperShot()
{
    const CAIRacket* r = s_protagonistRacket;
    if (!r)
        return 0;
    const int cx = s_cameraX, cy = s_cameraY, rx = r->GetRacketPosX(), ry = r->GetRacketPosY();
    const int W = ViewWidthUnits(), H = (Screen_Height() - Display_Border_Top()) * 256;
    switch (r->GetRacketOrientation()) {
    case CAIRacket::ORIENTATION_BOTTOM: return BricksInRectForSuperShot(cx, cy, W, ry - cy);
    case CAIRacket::ORIENTATION_TOP: return BricksInRectForSuperShot(cx, ry, W, cy + H - ry);
    case CAIRacket::ORIENTATION_RIGHT: return BricksInRectForSuperShot(cx, cy, rx - cx, H);
    case CAIRacket::ORIENTATION_LEFT: return BricksInRectForSuperShot(rx, cy, cx + W - rx, H);
    default: return 0;
    }
}

// A count of 0 means there is no brick to aim at, and 6 means too many remain for the super shot
// to apply.
bool CAIGame::IsBrickAvailableForSuperShot() { return s_bricksLeftForSupershot >= 1 && s_bricksLeftForSupershot <= 5; }

bool CAIGame::IsEnemyAvailableForSuperShot() { return s_bricksLeftForSupershot <= 5 && IsEnemyInCamera(); }

bool CAIGame::IsTargetAvailableForSuperShot()
{
    return s_bricksLeftForSupershot <= 5 && TargetInCameraLimitId(s_currentCameraLimitId) >= 0;
}

bool CAIGame::IsSuperShotTargetAvailable()
{
    return IsBrickAvailableForSuperShot() || IsEnemyAvailableForSuperShot() || IsTargetAvailableForSuperShot();
}

void CAIGame::InitAbsorber()
{
    m_superShotCalculated = false;
    s_needHelpBonusTimer = 0;
}

// The help fire flag is cleared at the start of every frame and set again only while at most 5
// bricks remain, the camera is still and the timer has passed 200. The text appears only on the
// frame the timer crosses 200: for example, 190 + 33 = 223 shows it, while the next frame starts
// at 223 and does not repeat it. When more than 5 bricks remain, the timer restarts from 0.
void CAIGame::UpdateHelpBonus()
{
    CAIRacket* r = s_protagonistRacket;
    if (!r || !r->m_helpBonusEnabled)
        return;
    r->m_helpFireAvailable = 0;
    if (s_bricksLeftForSupershot > 5) {
        s_needHelpBonusTimer = 0;
        return;
    }
    const int before = s_needHelpBonusTimer;
    s_needHelpBonusTimer += _timeElapsed;
    if (IsCameraStatic() && s_needHelpBonusTimer > kHelpDelay) {
        r->m_helpFireAvailable = 1;
        if (before <= kHelpDelay)
            AddCameraFadeText(kHelpText, 1000, 288, 362, 0, 0, 0);
    }
}
