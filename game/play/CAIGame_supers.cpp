// The shop's consumables in play: three super add-ons of 90 s each (the shooter firing by
// itself, the bigger racket, the super absorber), acting on the protagonist racket or else the
// first racket in view; and the bomb, which darkens the screen, destroys the bricks on screen
// one a step while explosions go off, kills the ordinary enemies in view and lightens again.
// The bomb steps a fixed 20 ms a frame.
#include "framework/CGame.h"
#include "framework/CKezManager.h"
#include "framework/CRandom.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <cstring>

namespace {

// The length of each super add-on, in the same millisecond units as _timeElapsed.
constexpr int kSuperTime = 90000;
constexpr int kBombEffect = 65;

// Matches the layout of a s_SuperBombRect entry, four 32-bit values. It is copied in and out with
// memcpy.
struct Zone {
    int32_t x, y, w, h;
};

Zone zoneAt(int i)
{
    Zone z{};
    std::memcpy(&z, CAIGame::s_SuperBombRect[i], sizeof z);
    return z;
}

// The view width in level units: the screen without the left border on both sides, times 256.
int viewWidthUnits() { return (Screen_Width() - 2 * Display_Border_Left()) * 256; }

bool overlaps(int l, int t, int r, int b, int vl, int vt, int vr, int vb)
{
    // The comparisons are strict, so rectangles that only share an edge do not overlap.
    return l < vr && r > vl && t < vb && b > vt;
}

// The bomb kills an enemy in view that is no boss, not dying and not a thrown kamikaze.
void bombEnemy(CAIEnemy* e, int x, int y, int w, int h)
{
    if (!e->IsBoss() && !e->IsAlreadyDying() && e->GetKind() != CAIEnemy::KIND_KAMIKAZE &&
        e->IsAreaCollidingRect(x, y, w, h))
        e->Die();
}

}  // namespace

// ---- Super add-ons

void CAIGame::InitSuperShooter()
{
    if (CAIGame* g = GetInstance())
        g->m_superShooter = {};
}

void CAIGame::InitSuperRacketBigger()
{
    if (CAIGame* g = GetInstance())
        g->m_biggerRacket = {};
    // The bigger-racket width is reset even when there is no game instance.
    s_nSuperRacketBiggerWidth = 0;
}

void CAIGame::InitSuperAbsober()
{
    if (CAIGame* g = GetInstance())
        g->m_superAbsorber = {};
}

void CAIGame::CancelSuperShooter()
{
    InitSuperShooter();
    // Each cancel also clears its equip lock: 1 for the shooter, 2 for the bigger racket and 0 for
    // the absorber.
    m_bEquipLock[1] = 0;
}

void CAIGame::CancelSuperRacketBigger()
{
    InitSuperRacketBigger();
    m_bEquipLock[2] = 0;
}

void CAIGame::CancelSuperAbsober()
{
    InitSuperAbsober();
    m_bEquipLock[0] = 0;
}

void CAIGame::CancelAllSupperAddon()
{
    CancelSuperShooter();
    CancelSuperRacketBigger();
    CancelSuperAbsober();
}

void CAIGame::InitSuperAddon()
{
    if (CAIGame* g = GetInstance())
        g->m_pSuperAddonRacket = nullptr;
    InitSuperShooter();
    InitSuperRacketBigger();
    InitSuperAbsober();
    // The cancels repeat the resets and also clear all three equip locks.
    CancelAllSupperAddon();
}

void CAIGame::UseSuperShooter()
{
    if (CAIGame* g = GetInstance())
        g->m_superShooter = {true, {0, 0, 0}};
}

void CAIGame::UseSuperRacketBigger()
{
    if (CAIGame* g = GetInstance())
        g->m_biggerRacket = {true, 0};
    // The width step is set even when there is no game instance.
    s_nSuperRacketBiggerWidth = 2;
}

void CAIGame::UseSuperAbsober()
{
    if (CAIGame* g = GetInstance()) {
        g->m_superAbsorber.active = true;
        g->m_superAbsorber.value = 0;
    }
}

CAIRacket* CAIGame::ChooseSuperAddonRacket()
{
    // Without a protagonist, the first racket in _rackets order that is not inactive and overlaps
    // the view is chosen. The view's bottom leaves out only the top border.
    if (s_protagonistRacket)
        return s_protagonistRacket;
    const int vl = s_cameraX, vt = s_cameraY;
    const int vr = vl + viewWidthUnits(), vb = vt + (Screen_Height() - Display_Border_Top()) * 256;
    for (CAIRacket* r : _rackets)
        if (r && !r->IsInactive() &&
            overlaps(r->GetRacketLeft(), r->GetRacketTop(), r->GetRacketRight(), r->GetRacketBottom(), vl, vt, vr, vb))
            return r;
    return nullptr;
}

void CAIGame::UpdateSuperAddon()
{
    CAIGame* g = GetInstance();
    if (!g || !IsBallLaunched())
        return;
    // The racket is chosen again every frame, so the super add-ons follow whichever racket
    // qualifies at the time.
    g->m_pSuperAddonRacket = ChooseSuperAddonRacket();
    if (!g->m_pSuperAddonRacket)
        return;
    UpdateSuperShooter();
    UpdateSuperRacketBigger();
    UpdateSuperAbsober();
}

void CAIGame::UpdateSuperShooter()
{
    CAIGame* g = GetInstance();
    if (!g || !g->m_superShooter.active || !g->m_pSuperAddonRacket)
        return;
    int32_t* v = g->m_superShooter.values;  // elapsed, shot timer, previous shot timer
    v[0] += _timeElapsed;
    // The shooter ends once more than 90 s have passed in total.
    if (v[0] > kSuperTime) {
        CancelSuperShooter();
        return;
    }
    const int upgrade = _upgrades_bought[6];
    // For example, with no upgrade a shot comes every 300 units, and with upgrade 2 one comes
    // every 100. Integer division rounds the interval down.
    const int interval = 300 / (upgrade + 1);
    v[2] = v[1];
    v[1] += _timeElapsed;
    // A shot fires when the timer passes the interval during this frame. Subtracting the interval
    // keeps the remainder: 290 + 20 = 310 fires a shot and leaves 10.
    if (v[2] < interval && v[1] >= interval) {
        CAIRacket* r = g->m_pSuperAddonRacket;
        // A damaged save's upgrade still gives at most the shooter's five guns.
        if (r->GetShooterLevel() == 0)
            r->m_shooterLevel = std::min(upgrade + 1, 5);
        r->AddBullet(0, 0);
        v[1] -= interval;
    }
}

void CAIGame::UpdateSuperRacketBigger()
{
    CAIGame* g = GetInstance();
    if (!g || !g->m_biggerRacket.active)
        return;
    g->m_biggerRacket.value += _timeElapsed;
    if (g->m_biggerRacket.value > kSuperTime)
        CancelSuperRacketBigger();
}

void CAIGame::UpdateSuperAbsober()
{
    CAIGame* g = GetInstance();
    if (!g || !g->m_superAbsorber.active || !g->m_pSuperAddonRacket)
        return;
    CAIRacket* r = g->m_pSuperAddonRacket;
    // The absorber level is set once for each new target racket, capped at 4, and not again on
    // every frame.
    if (g->m_superAbsorber.target != r) {
        r->m_addonLevel = std::min(CAIRacket::GetAddonBaseLevel(CAIRacket::ADDON_ABSORBER), 4);
        g->m_superAbsorber.target = r;
    }
    g->m_superAbsorber.value += _timeElapsed;
    if (g->m_superAbsorber.value > kSuperTime)
        CancelSuperAbsober();
}

// ---- The bomb

bool CAIGame::BombBallQualifies()
{
    // At most 32 balls are checked. A ball qualifies if it is active, swallowed, or held by a
    // racket with a magnet.
    for (int i = 0; i < _nb_ball && i < 32; ++i) {
        const CAIBall* b = _ball[i];
        if (b &&
            (b->IsBallActive() || b->m_state == CAIBall::STATE_SWALLOWED || (b->m_racket && b->m_racket->HasMagnet())))
            return true;
    }
    return false;
}

bool CAIGame::CanUseBomb()
{
    // The bomb needs a stock in m_arrayEquipCount[1] as well as a launched ball that qualifies,
    // outside cinematics.
    return m_arrayEquipCount[1] > 0 && !IsInCinematic() && IsBallLaunched() && BombBallQualifies();
}

bool CAIGame::IsBombRunning()
{
    const CAIGame* g = GetInstance();
    return g && g->m_destroyAllBricks.running;
}

void CAIGame::InitGameData()
{
    if (CAIGame* g = GetInstance())
        g->m_destroyAllBricks = {};
    // -1 makes the next brick walk start at group 0.
    s_nDestroyAllBrickesGroup = -1;
}

void CAIGame::StartDestroyAllBricks(bool flag)
{
    CAIGame* g = GetInstance();
    // A second start while the bomb is running is ignored, because it would restart the phases.
    if (!g || !IsBallLaunched() || !BombBallQualifies() || g->m_destroyAllBricks.running)
        return;
    g->m_destroyAllBricks = {};
    g->m_destroyAllBricks.running = true;
    g->m_destroyAllBricks.unlimited = flag;
}

void CAIGame::AddSuperBombRect(int x, int y, int w, int h)
{
    // At most 32 zones are kept. Each is turned into level units, so (2, 3, 4, 5) is stored as
    // (512, 768, 1024, 1280).
    if (s_nSuperBombRectCount < 0 || s_nSuperBombRectCount >= 32)
        return;
    const Zone z{x * 256, y * 256, w * 256, h * 256};
    std::memcpy(s_SuperBombRect[s_nSuperBombRectCount++], &z, sizeof z);
}

void CAIGame::UpdateDestroyAllBrickes(int ms)
{
    CAIGame* g = GetInstance();
    if (!g || !g->m_destroyAllBricks.running)
        return;
    auto& bomb = g->m_destroyAllBricks;
    int32_t& time = bomb.timer[0];
    int32_t& previous = bomb.timer[1];
    // The previous time and the current time bracket this step, so each 150 and 20 boundary
    // crossed fires at most once per call.
    previous = time;
    time += ms;
    switch (bomb.phase) {
    case 0:
        // The screen darkens at 0.6 per unit of time. At 335 the value passes 200 and the brick
        // phase begins.
        bomb.brightness = int(time * 0.6);
        if (bomb.brightness > 200) {
            bomb.brightness = 200;
            bomb.phase = 1;
            time = previous = 0;
            bomb.counter[0] = bomb.counter[1] = 0;
            s_nDestroyAllBrickesGroup = -1;
            SND_StopAndPlaySFXSound(SND_BONUS_SUPERNOVA_EXPLOSION);
        }
        break;
    case 1: {
        int32_t& effects = bomb.counter[0];
        int32_t& steps = bomb.counter[1];
        // The first explosion fires on the first step, because 0 lies in the range. After that one
        // fires each time 150 × count is crossed, anywhere in the middle 60% of the screen.
        if (previous <= 150 * effects && 150 * effects < time) {
            ++effects;
            const int w = Screen_Width(), h = Screen_Height();
            const int x = CRandom::Random(int(0.2 * w), int(0.8 * w));
            const int y = CRandom::Random(int(0.2 * h), int(0.8 * h));
            if (CGame* game = CGame::GetGame())
                game->PlayEffectAtRealSrcPos(kBombEffect, x, y, 5.0f);
        }
        // One call to DestoryAllBricks happens every 20 units. Story mode and instant play limit
        // the destruction to the bomb zones.
        if (previous <= 20 * steps && 20 * steps < time) {
            ++steps;
            // A result of 1 means the walk found nothing more to hit, which starts the fade back.
            if (DestoryAllBricks(_game_mode == GAME_MODE_STORY || _game_mode == GAME_MODE_INSTANT_PLAY)) {
                bomb.phase = 2;
                time = previous = 0;
            }
        }
        break;
    }
    case 2:
        // The screen lightens at 0.5 per unit of time, so it goes from 200 to 0 in 400.
        bomb.brightness = int(200 - 0.5 * time);
        if (bomb.brightness <= 0) {
            bomb.brightness = 0;
            bomb.phase = 0;
            time = previous = 0;
            s_nDestroyAllBrickesGroup = -1;
            bomb.running = false;
            CKezManager* kez = CKezManager::GetInstance();
            if (kez && kez->IsSoundPlaying(SND_BONUS_SUPERNOVA_EXPLOSION))
                kez->StopSound(SND_BONUS_SUPERNOVA_EXPLOSION, true, 1.0f);
        }
        break;
    default: break;
    }
}

int CAIGame::DestoryAllBricks(int zonesOnly)
{
    // Returns 1, ending the brick phase, when it cannot act: during a cinematic, with a ball
    // waiting to be launched, or with no balls.
    if (IsInCinematic() || (s_protagonistBall && !s_bBallCanLauched) || _nb_ball <= 0)
        return 1;
    CAIBall* ball = nullptr;
    // The first non-null ball is named as the source of every hit.
    for (int i = 0; i < _nb_ball && i < 32 && !ball; ++i)
        ball = _ball[i];
    if (!ball)
        return 1;
    int result = 1;
    // The view and the zones once for the walk (CAIBrick::IsInScreen's rectangle).
    const int screenW = viewWidthUnits(), screenH = Level_Display_Height() * 256;
    Zone zones[32];
    // Zones are used only in zone mode, and no more than 32 of them.
    const int zoneCount = zonesOnly ? std::clamp(s_nSuperBombRectCount, 0, 32) : 0;
    for (int z = 0; z < zoneCount; ++z)
        zones[z] = zoneAt(z);
    // The walk resumes just after the last group handled, so each call hits at most one brick
    // before it returns 0.
    for (int i = std::max(s_nDestroyAllBrickesGroup + 1, 0); i < kMaxGroups; ++i) {
        CAIBrick* b = _groups[i];
        if (!b || b->IsClipped() || b->IsBrickDestroyed() || b->IsBrickFrozen() || b->IsFreezeBrick() ||
            (b->IsMovableBrick() && !b->IsMovableStructureActive()) ||
            !b->IsRectCollidingBrick(s_cameraX, s_cameraY, screenW, screenH))
            continue;
        if (!zonesOnly) {
            HitBrick(i, ball, 100, 2, 1);
            s_nDestroyAllBrickesGroup = i;
            result = 0;
            break;
        }
        bool hit = false;
        const int l = b->GetBrickLeft(), t = b->GetBrickTop(), r = b->GetBrickRight(), bottom = b->GetBrickBottom();
        for (int z = 0; z < zoneCount; ++z) {
            const Zone& zone = zones[z];
            // A brick is hit only if it lies fully inside a zone. It is hit once for each zone
            // that contains it.
            if (l >= zone.x && t >= zone.y && r <= zone.x + zone.w && bottom <= zone.y + zone.h) {
                HitBrick(i, ball, 100, 2, 1);
                hit = true;
            }
        }
        // In zone mode the cursor also moves past bricks that lie outside every zone, so they are
        // not checked again.
        s_nDestroyAllBrickesGroup = i;
        if (hit) {
            result = 0;
            break;
        }
    }
    // Ordinary enemies in view are killed on every call, whether or not a brick was hit.
    for (int i = 0; i < 20; ++i)
        if (CAIEnemy* e = s_enemyInstance[i])
            bombEnemy(e, s_cameraX, s_cameraY, screenW, screenH);
    return result;
}
