// Every damage to a brick goes through HitBrick: iron, frozen, binary, puck, freeze,
// colour-changing and gift-box rules, the ball's power-ups, sounds and effects, the start of
// vanishing. Around it the area effects (explosion ranges and rectangles, an explosive brick's
// neighbours, the missile, freezing rectangles, merging two bricks) and the per-frame brick
// drivers. Positions and sizes are in 1/256 px; cells and rectangles are clamped to the map and
// indices outside the group slots or on empty slots are ignored.
#include "game/controller/CAIGame.h"
#include "game/play/LevelSounds.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "framework/CGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/LevelEffects.h"

namespace {

// Applies damage to bricks and spreads it over areas of the level. HitBrick takes a group index
// into _groups, an optional ball, a damage (-1 picks a default), a kind and a force flag that
// breaks what would otherwise resist. The explosion, missile, neighbour and point helpers find
// group indices through the cell map _map_groups or by overlap with movable structures, then call
// HitBrick with kind 2. The freeze helpers bypass HitBrick and freeze directly. MeltBricks
// rewrites the map when two bricks merge, and the per-frame drivers walk the clipping window's
// cells so each group updates once per pass.
constexpr int kCell = CAIBrick::kCell;
// The damage used by explosions, neighbour blasts and DestroyMovingBrickInPoint.
constexpr int kAreaDamage = 35;

// Clamped to the array size so a bad count never walks past _groups.
int groupCount() { return std::clamp(CAIGame::m_groupsNumber, 0, int(std::size(CAIGame::_groups))); }

// The cells of a rectangle, clamped to the level map: [x0, x1] x [y0, y1]; false when none.
bool rectCells(int x, int y, int w, int h, int& x0, int& y0, int& x1, int& y1)
{
    const auto& map = CAIGame::_map_groups;
    // A negative coordinate clamps to cell 0. The far edge x + w is included, so a rectangle
    // ending exactly on a cell border also takes the next cell. The sum is done in 64 bits. Column
    // height comes from column 0, and an empty map yields false.
    x0 = std::max(0, x / kCell);
    y0 = std::max(0, y / kCell);
    x1 = int(std::min<int64_t>(map.length - 1, (int64_t(x) + w) / kCell));
    y1 = int(std::min<int64_t>(map.length > 0 ? map.data[0].length - 1 : -1, (int64_t(y) + h) / kCell));
    return x0 <= x1 && y0 <= y1;
}

// Calls f(index) for the brick of every non-empty cell of the rectangle, once per cell.
template <class F>
void forEachCell(int x, int y, int w, int h, F f)
{
    // A brick covering several cells of the rectangle is passed once for each of them. Area damage
    // therefore grows with the overlap.
    int x0, y0, x1, y1;
    if (!rectCells(x, y, w, h, x0, y0, x1, y1))
        return;
    for (int cx = x0; cx <= x1; ++cx)
        for (int cy = y0; cy <= y1; ++cy) {
            const int index = CAIGame::getBrick(cx, cy);
            if (index >= 0)
                f(index);
        }
}

// Live bricks of activated, unclipped movable structures that overlap the rectangle.
template <class F>
void forEachMovingBrick(int x, int y, int w, int h, F f)
{
    // Movable bricks are matched by rectangle overlap, not by cells, so each is visited at most
    // once.
    const auto& structures = CAIGame::_movables_instance;
    for (int i = 0; i < groupCount(); ++i) {
        CAIBrick* b = CAIGame::_groups[i];
        if (!b || !b->IsMovableBrick() || b->IsBrickDestroyed() || !b->IsMovableStructureActive())
            continue;
        // An out-of-range structure index counts as no structure, and the brick is skipped.
        const CAIObject* s = b->m_structureIndex < structures.length ? structures.data[b->m_structureIndex] : nullptr;
        if (!s || s->IsClipped() || !b->IsRectCollidingBrick(x, y, w, h))
            continue;
        f(i);
    }
}

int32_t frenzyValue(int i)
{
    int32_t v;
    // Copying bytes reads the i-th 32-bit value in host byte order without needing an aligned
    // pointer.
    std::memcpy(&v, CAIGame::m_frenzyModeGameFileData + 4 * i, sizeof v);
    return v;
}

// Metal sparks at the ball's edge on the side it struck.
void metalSparks(const CAIBall& ball)
{
    // Each listed collision side moves the spark to a corner or an edge midpoint of the ball. For
    // example, side 1 gives (x + r, y + r). Any other side sparks at the centre.
    const int x = ball.m_x, y = ball.m_y, r = ball.m_radius;
    int px = x, py = y;
    switch (ball.m_collisionSide) {
    case 1: px = x + r, py = y + r; break;
    case 2: px = x - r, py = y + r; break;
    case 3: py = y + r; break;
    case 4: px = x + r, py = y - r; break;
    case 5: px = x + r; break;
    case 8: px = x - r, py = y - r; break;
    case 10: px = x - r; break;
    case 12: py = y - r; break;
    default: break;
    }
    PlayLevelEffect(12, px, py);
}

}  // namespace

CAIBrick* CAIGame::GroupAt(int index)
{
    // Null for an index outside the array or an empty slot.
    return index >= 0 && index < int(std::size(_groups)) ? _groups[index] : nullptr;
}

void CAIGame::HitBrick(int i, CAIBall* ball, int damage, int kind, unsigned char force)
{
    CAIBrick* b = GroupAt(i);
    if (!b)
        return;
    // The hit is recorded and reported before any rule can return early, so even a resisting iron
    // brick sees it.
    b->m_lastHitKind = kind;
    b->OnBallHit(ball);
    if (ball)
        b->CheckAndImpactMovingBrick(ball);

    // A frozen brick shatters at strength 0 whatever the damage.
    if (b->IsBrickFrozen()) {
        b->m_strength = 0;
    } else if (b->IsIronBrick()) {
        // Without force, a ball breaks an iron brick only where IsBallDestroyingIronBrick allows.
        // Otherwise the brick gives a hit sound and keeps everything. A ball-less kind-1 hit
        // leaves properties 16 to 18 alone. A broken iron brick vanishes (explosive ones with 5)
        // and falls through to the common rules below.
        if (ball) {
            if (!force && !b->IsBallDestroyingIronBrick(ball->m_x, ball->m_y)) {
                SND_PlaySFXSound(SND_BRICK_NORMAL_HIT);
                return;
            }
            ball->ResetDeadLock();
            ++ball->m_bricksSinceRacket;
        } else if (kind == 1) {
            const int p = b->GetBrickProperty();
            if (p == 16 || p == 17 || p == 18)
                return;
        }
        if (!b->IsVanishing()) {
            if (b->IsExplosiveBrick())
                b->VanishBrick(5);
            else
                b->VanishBrick();
            SND_StopAndPlaySFXSound(SND_BRICK_DESTROY);
        }
    }

    if (damage == -1)
        damage = ball ? ball->GetBallDamage() : kind == 1 ? 15 : 10;
    // Kept so a gift box with gifts left can get its strength back.
    const int before = b->m_strength;

    if (b->IsBinaryBrick()) {
        b->m_binaryOn = 0;
        // Sound is skipped for area hits (kind 2).
        checkAndDestroyBinaryBricks(b->m_structureIndex, kind != 2);
    } else if (b->IsPuckBrick()) {
        // A puck brick counts hits and never loses strength here.
        ++b->m_hitCount;
    } else if (b->m_destroyNeeded) {
        const bool meltsFreeze = ball && (ball->IsFireball() || ball->IsSuperJumpBall());
        // A freeze brick resists unless a fireball or super-jump ball hits it, or force is set.
        if (b->IsFreezeBrick() && !meltsFreeze) {
            b->StartSFXEffect(12, 0, 1);
            if (kind == 1)
                SND_PlaySFXSound(SND_BRICK_NORMAL_HIT);
            else if (kind != 2) {
                if (!ball || ball->IsCannonBall())
                    SND_PlayBallBounceSound(ball, nullptr, b);
                else
                    SND_PlaySFXSound(SND_BRICK_NORMAL_HIT);
            }
            // Force still breaks it: the end-of-level clearing must be able to empty a level.
            if (force)
                b->m_strength = 0;
        } else {
            b->m_strength = force ? 0 : b->m_strength - damage;
        }
        // A non-frozen material-0 brick hit by a stoppable freezer ball stays at strength 1, so it
        // survives to be frozen at the end.
        if (b->GetMaterialFlag() == 0 && ball && ball->IsFreezerBall() && !ball->IsFreezerBallUnstopable() &&
            !b->IsBrickFrozen())
            b->m_strength = 1;
    } else if (kind == 0) {
        SND_PlayBallBounceSound(ball, nullptr, b);
    }

    if (b->m_strength > 0) {
        b->CheckColorChange();
        if (b->GetMaterial() == 8 && ball && ball->m_collisionSide != 0)
            metalSparks(*ball);
    } else {
        // In frenzy mode, breaking a brick raises the ball's speed bonus by value 1 of the frenzy
        // data, capped at value 2.
        if (_game_mode == GAME_MODE_FRENZY && ball)
            ball->m_speedBonus = std::min(ball->m_speedBonus + frenzyValue(1), frenzyValue(2));
        // While this flag is set, UpdateAllBricks plays one explosion for the frame instead of
        // these sounds.
        if (!m_bNeedPlayFrozenBrickDestroyedSound) {
            if (ball && ball->IsCannonBall()) {
                SND_StopAndPlaySFXSound(SND_CANNON_BALL_IMPACT);
            } else {
                if (b->IsArcBrick() && !LevelSoundPlaying(SND_SLIDE))
                    SND_PlaySFXSound(SND_SLIDE);
                SND_StopAndPlaySFXSound(SND_BRICK_DESTROY);
            }
        }
        const bool hitAnimIdle = !b->m_hitAnim || b->m_hitAnim->m_kind == CAIObject::KIND_FREE;
        // The box acts only while its hit animation is idle. With no gifts left it is replaced by
        // a group of tile (6, 5), if that tile exists.
        if (b->IsGiftBoxBrick() && hitAnimIdle) {
            if (b->m_giftsLeft <= 0) {
                b->m_strength = -1;
                const int tile = GetTile(6, 5);
                if (tile > 0)
                    CreateGroup(b->m_x, b->m_y, b->m_w, b->m_h, tile, _map_groups, 0);
                // A static brick runs its update only through its map cells: once the new group
                // holds them, the box would never finish vanishing and a clear zone would wait
                // for it for ever. It is done now.
                if (!b->IsMovableBrick() && getBrick(b->m_x, b->m_y) != i)
                    b->Destroy();
            }
            // Called both when gifts remain and when the box has just run out.
            b->AddGiftBoxItem(0, 0);
        }
        // A box with gifts left gets its strength back and stops vanishing, so it survives until
        // the last gift.
        if (b->IsGiftBoxBrick() && b->m_giftsLeft > 0) {
            b->m_strength = before;
            b->m_vanishCountdown = -1;
            b->ResetVanishBrick();
        }
        // Vanishing starts once. The ball's deadlock is reset, and the break counts toward its
        // bricks since the racket.
        if (b->m_strength <= 0 && !b->IsVanishing()) {
            b->VanishBrick();
            if (ball) {
                ball->ResetDeadLock();
                ++ball->m_bricksSinceRacket;
            }
        }
    }

    const int hitAnim = CAIBrick::TemplateValue(b->m_templateIndex, CAIBrick::TEMPLATE_HIT_ANIM, -1);
    const int slot = int16_t(CAIBrick::kAnimSpriteBase + hitAnim);
    // The hit animation needs a template entry, an idle animation object and a loaded sprite in
    // the slot.
    if (hitAnim >= 0 && b->m_hitAnim && b->m_hitAnim->m_kind == CAIObject::KIND_FREE &&
        slot < int(std::size(_sprites)) && _sprites[slot]) {
        const int params[3] = {CAIBrick::TemplateValue(b->m_templateIndex, CAIBrick::TEMPLATE_HIT_PARAM), 0, 0};
        // A structure's brick holds its place inside the structure, not a cell of the map.
        b->m_hitAnim->SetObject(CAIObject::KIND_ANIM, b->GetBrickLeft(), b->GetBrickTop(), params, slot);
    }

    // Runs after the damage rules. An unstoppable freezer ball freezes the neighbours. Otherwise a
    // brick of material 0 to 6 that is not yet frozen is frozen itself.
    if (ball && ball->IsFreezerBall()) {
        if (ball->IsFreezerBallUnstopable())
            b->FreezeNeighbors();
        else if (!b->IsBrickFrozen() && b->GetMaterial() >= 0 && b->GetMaterial() <= 6)
            b->FreezeBrick();
    }
}

void CAIGame::SND_PlayBallBounceSound(CAIBall* ball, CAIRacket* racket, CAIBrick* brick)
{
    if (!ball) {
        SND_PlaySFXSound(SND_BALL_BOUNCE_NORMAL);
        return;
    }
    if (ball->IsCrazyBall() ||
        (ball->IsHotBall() && !ball->IsFireball() && !ball->IsFreezerBall() && !ball->IsCannonBall())) {
        SND_PlaySFXSound(SND_UNSTABLE_BALL);
    } else {
        // m is midway between the maximum speed and the level start speed minus 512. For example,
        // with max 4096 and start 2560, m is 3072: below 2816 plays 109, above 3584 plays 110, and
        // anything between plays 108.
        const int max = m_maximumBallSpeed, m = (max + m_levelInitBallSpeed - 512) / 2, s = ball->GetSpeed();
        SND_PlaySFXSound(s < (m + 2560) / 2 ? 109 : s > (max + m) / 2 ? 110 : 108);
    }
    // Whoosh sounds play only for racket bounces, picking one of two at random.
    if (racket) {
        if (ball->IsFireball())
            SND_PlaySFXSound(SND_FIRE_BALL_WHOOSH_1 + Random(2));
        else if (ball->IsFreezerBall())
            SND_PlaySFXSound(SND_FREEZE_BALL_WHOOSH_1 + Random(2));
    }
    if (brick && ball->IsCannonBall())
        SND_StopAndPlaySFXSound(SND_CANNON_BALL_IMPACT);
}

void CAIGame::checkAndDestroyBinaryBricks(int structure, int playSound)
{
    // A negative structure selects every binary brick.
    auto inSet = [&](const CAIBrick* b) {
        return b && b->IsBinaryBrick() && (structure < 0 || b->m_structureIndex == structure);
    };
    for (int i = 0; i < groupCount(); ++i) {
        const CAIBrick* b = _groups[i];
        // While any brick of the set is still on and not vanishing, the hit only makes a sound.
        // Once none is, the whole set vanishes.
        if (inSet(b) && !b->IsBrickDestroyed() && b->m_binaryOn && !b->IsVanishing()) {
            if (playSound)
                SND_PlaySFXSound(SND_BRICK_NORMAL_HIT);
            return;
        }
    }
    for (int i = 0; i < groupCount(); ++i)
        if (inSet(_groups[i]) && !_groups[i]->IsBrickDestroyed())
            _groups[i]->VanishBrick();
    if (playSound)
        SND_StopAndPlaySFXSound(SND_BRICK_DESTROY);
}

// ---- Area effects

void CAIGame::ExplodeRange(int x, int y, int r)
{
    // Three rectangles approximate a disc: two crossing strips about 0.87 r long and a square of
    // half-side about 0.71 r. For example, r = 1000 gives g = 867 and e = 707. A brick where the
    // strips overlap is hit once per rectangle.
    const int g = int((222 * int64_t(r) + 128) / 256), e = int((181 * int64_t(r) + 128) / 256);
    const int even = r & ~1;
    const int rects[3][4] = {
        {x - r / 2, y - g, even, 2 * g}, {x - g, y - r / 2, 2 * g, even}, {x - e, y - e, 2 * e, 2 * e}};
    for (const auto& rc : rects)
        ExplodeDestroyNeededMovingBricksInRect(rc[0], rc[1], rc[2], rc[3]);
    for (const auto& rc : rects)
        ExplodeDestroyNeededStaticBricksInRect(rc[0], rc[1], rc[2], rc[3]);
    for (const auto& rc : rects)
        ExplodeEnemiesInRect(rc[0], rc[1], rc[2], rc[3]);
}

void CAIGame::ExplodeDestroyNeededStaticBricksInRect(int x, int y, int w, int h, unsigned char force)
{
    forEachCell(x, y, w, h, [&](int index) { HitBrick(index, nullptr, kAreaDamage, 2, force); });
}

void CAIGame::ExplodeDestroyNeededMovingBricksInRect(int x, int y, int w, int h, unsigned char force)
{
    forEachMovingBrick(x, y, w, h, [&](int index) { HitBrick(index, nullptr, kAreaDamage, 2, force); });
}

void CAIGame::InsertGroupInList(int group)
{
    // Fills the first -1 slot. When no slot is free, the group is not recorded.
    for (int32_t& g : groupList)
        if (g == -1) {
            g = group;
            return;
        }
}

bool CAIGame::IsGroupInList(int group)
{
    return std::find(std::begin(groupList), std::end(groupList), group) != std::end(groupList);
}

void CAIGame::ExplodeNeighbours(int i)
{
    CAIBrick* b = GroupAt(i);
    if (!b)
        return;
    b->VanishBrick();
    // groupList is cleared so each neighbouring group is hit once, however many ring cells it
    // covers.
    std::fill(std::begin(groupList), std::end(groupList), -1);
    auto visit = [&](int cx, int cy) {
        const int g = getBrick(cx, cy);
        if (g < 0 || IsGroupInList(g))
            return;
        InsertGroupInList(g);
        HitBrick(g, nullptr, kAreaDamage, 2, 0);
    };
    // The ring of cells just outside the brick's cell rectangle, corners included. For example, a
    // 2 × 1 brick at (5, 3) gives 4 + 4 + 2 = 10 cells.
    for (int cx = b->m_x - 1; cx <= b->m_x + b->m_w; ++cx) {
        visit(cx, b->m_y - 1);
        visit(cx, b->m_y + b->m_h);
    }
    for (int cy = b->m_y; cy < b->m_y + b->m_h; ++cy) {
        visit(b->m_x - 1, cy);
        visit(b->m_x + b->m_w, cy);
    }
}

void CAIGame::DestroyMovingBrickInPoint(int x, int y, unsigned char throwItem)
{
    CAIBrick* b = GetMovingBrickInPoint(x, y);
    // The brick must still be the one registered at its own group index.
    if (!b || GroupAt(b->m_groupIndex) != b)
        return;
    if (!throwItem)
        b->SetThrowItemOnDestroy(false);
    // Force is set, so a moving brick in the point breaks even if iron.
    HitBrick(b->m_groupIndex, nullptr, kAreaDamage, 2, 1);
}

void CAIGame::CheckImpactOfMissileOnBricks(int x, int y)
{
    // Covers 5 × 5 cells around the impact, with damage falling by 5 per Manhattan step: 40 at the
    // centre, 20 at the corners.
    const int cx = x / kCell, cy = y / kCell;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            const int index = getBrick(cx + dx, cy + dy);
            if (index >= 0)
                HitBrick(index, nullptr, 40 - 5 * (std::abs(dx) + std::abs(dy)), 2, 0);
        }
    CheckMissileEffectOnMovableInstances(x, y);
}

void CAIGame::CheckMissileEffectOnLayers(int x, int y) { CheckImpactOfMissileOnBricks(x, y); }

namespace {

bool freezable(const CAIBrick* b)
{
    // Only a live brick that needs destroying, is not a freeze or binary brick and is not yet
    // frozen can be frozen.
    return b && b->IsDestroyNeededFlag() && !b->IsFreezeBrick() && b->GetStrength() > 0 && !b->IsBrickFrozen() &&
           !b->IsBinaryBrick();
}

void freeze(CAIBrick* b)
{
    // Strength 1 means any later hit on the frozen brick breaks it, and HitBrick zeroes frozen
    // bricks anyway.
    b->m_strength = 1;
    b->FreezeBrick();
}

}  // namespace

void CAIGame::FreezeDestroyNeededStaticBricksInRect(int x, int y, int w, int h)
{
    forEachCell(x, y, w, h, [](int index) {
        if (freezable(_groups[index]))
            freeze(_groups[index]);
    });
}

void CAIGame::FreezeDestroyNeededMovingBricksInRect(int x, int y, int w, int h)
{
    forEachMovingBrick(x, y, w, h, [](int index) {
        if (freezable(_groups[index]))
            freeze(_groups[index]);
    });
}

// Returns the surviving index, or -1 when nothing merges. The merged rectangle runs from A's
// corner to B's far corner. Its shape is 1 when it is at least 2 × 2, 3 when only wide, 2 when
// only tall, and -1 for a single cell. For example, 1 × 1 bricks at (2, 3) and (3, 3) give w 2, h
// 1 and shape 3.
int CAIGame::MeltBricks(int a, int b)
{
    CAIBrick* A = GroupAt(a);
    CAIBrick* B = GroupAt(b);
    if (!A || !B || A == B)
        return -1;
    if (A->m_x >= B->m_x && A->m_y >= B->m_y) {
        std::swap(A, B);
        std::swap(a, b);
    }
    const int x = A->m_x, y = A->m_y;
    const int w = B->m_x + B->m_w - x, h = B->m_y + B->m_h - y;
    if (w <= 0 || h <= 0)
        return -1;  // b does not reach past a: nothing to merge into
    const int shape = w >= 2 && h >= 2 ? 1 : w >= 2 ? 3 : h >= 2 ? 2 : -1;
    const int templateIndex = SearchType(A->GetMaterial() / 2, shape);
    // The item comes from A if A carries one, otherwise from B.
    const CAIBrick* carrier = A->GetItemId(0) ? A : B;
    const uint8_t item[4] = {carrier->m_item[0], carrier->m_item[1], carrier->m_item[2], carrier->m_item[3]};
    delete B;
    _groups[b] = nullptr;
    A->InitBrick(x, y, w, h, templateIndex);
    A->m_groupIndex = a;
    A->InsertItem(0, item[0], item[1], item[2], item[3]);
    A->m_melted = 1;
    A->ResetBrickTemplateData();
    A->ForceRepaint();
    auto& map = _map_groups;
    // Bounds are checked per column, so the cells are rewritten only inside the map.
    for (int cx = std::max(0, x); cx < x + w && cx < map.length; ++cx)
        for (int cy = std::max(0, y); cy < y + h && cy < map.data[cx].length; ++cy)
            map.data[cx].data[cy] = int16_t(a);
    return a;
}

// ---- Per-frame drivers

void CAIGame::PreUpdateAllBricks()
{
    for (int i = 0; i < groupCount(); ++i)
        if (_groups[i])
            _groups[i]->PreUpdate();
}

namespace {

template <class F>
void forEachWindowCell(F f)
{
    const auto& map = CAIGame::_map_groups;
    // The clipping window is clamped to the map. A group covering several window cells is passed
    // once per cell.
    const int x0 = std::max(0, CAIGame::s_clipTileX), y0 = std::max(0, CAIGame::s_clipTileY);
    const int x1 = std::min(map.length, CAIGame::s_clipTileX + CAIGame::s_clipTileW);
    for (int cx = x0; cx < x1; ++cx) {
        const int y1 = std::min(map.data[cx].length, CAIGame::s_clipTileY + CAIGame::s_clipTileH);
        const int16_t* column = map.data[cx].data;
        for (int cy = y0; cy < y1; ++cy) {
            const int index = column[cy];
            if (index >= 0 && index < int(std::size(CAIGame::_groups)) && CAIGame::_groups[index])
                f(CAIGame::_groups[index]);
        }
    }
}

}  // namespace

void CAIGame::ClipStaticBricks()
{
    // Marks every brick in the window as not clipped.
    forEachWindowCell([](CAIBrick* b) { b->SetClipped(false); });
}

void CAIGame::UpdateAllBricks()
{
    // Updates may set this flag, so one explosion sound plays after the pass however many frozen
    // bricks broke.
    m_bNeedPlayFrozenBrickDestroyedSound = 0;
    // Each group once a pass, however many cells of the window it covers: its timers and
    // countdowns run at the same pace whatever its size.
    const uint32_t pass = ++CAIBrick::s_updatePass;
    forEachWindowCell([pass](CAIBrick* b) {
        if (b->m_clipped || b->m_updatePass == pass)  // a clipped brick's update does nothing
            return;
        b->m_updatePass = pass;
        b->UpdateBrick();
    });
    // Movable structures update after the static bricks.
    UpdateMovableStructuresBricks();
    if (m_bNeedPlayFrozenBrickDestroyedSound) {
        SND_PlaySFXSound(SND_EXPLOSION);
        m_bNeedPlayFrozenBrickDestroyedSound = 0;
    }
}
