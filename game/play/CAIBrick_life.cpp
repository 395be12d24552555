// The brick's life: per-frame updates, vanishing, destruction with its effect and trace line,
// respawn of regenerating bricks, freezing, its own reaction to a hit, the colour change of a
// damaged brick, and the carried item.
#include "game/play/CAIBrick.h"

#include <algorithm>
#include <iterator>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "game/controller/CAIGame.h"
#include "game/play/LevelSounds.h"
#include "game/controller/CAchievement.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/LevelEffects.h"

// s_observer starts out null, and dropItem only calls it when it is set, so items drop whether or
// not an observer is installed.
CAIBrick::Observer CAIBrick::s_observer = nullptr;

namespace {

// An animation slot counts as running only while it points at an object whose kind is not
// KIND_FREE, so a freed animation is neither updated nor painted.
bool animActive(const CAIObject* anim) { return anim && anim->m_kind != CAIObject::KIND_FREE; }

}  // namespace

// ---- Per frame

void CAIBrick::PreUpdate()
{
    // PreUpdate sets m_clipped every frame, and UpdateBrick returns at once while it stays set. A
    // brick therefore only updates on frames where it is cleared after PreUpdate.
    m_clipped = 1;
    // The flash timer may go below zero. FlashOrNormalPalette flashes only while it is above zero,
    // and Respawn restarts it at kRespawnFlash.
    m_flashTime -= CAIGame::_timeElapsed;
    if (!IsGateBrick() || m_gatePassMask == 0)
        return;
    // Each bit is a ball pool slot. A bit is cleared when its slot lies past the pool, is empty,
    // now reports another slot for its ball, or holds a ball no longer touching the brick.
    for (int n = 0; n < 32; ++n) {
        if (!(m_gatePassMask & (1u << n)))
            continue;
        // Bits are pool slots (see CollideGateBricks).
        const CAIBall* ball = n < int(std::size(CAIGame::s_ballPool)) ? CAIGame::s_ballPool[n] : nullptr;
        if (!ball || CAIGame::GetBallPoolSlot(ball) != n || !IsBallCollidingBrick(ball))
            m_gatePassMask &= ~(1u << n);
    }
}

void CAIBrick::UpdateBrick()
{
    // A clipped brick skips everything, including a pending respawn countdown.
    if (m_clipped)
        return;
    // A destroyed brick only runs its respawn countdown, so the code below runs at most once per
    // life.
    if (m_destroyed) {
        if (UpdateRespawn())
            Respawn();
        return;
    }
    // Material 12 and 13 bricks take no thawing, vanishing or animation update.
    if (m_material == 12 || m_material == 13)
        return;
    if (IsBrickFrozen())
        UpdateFrozen();
    // The countdown only falls while it is positive. -1, as set by Respawn, means not vanishing,
    // and 0 is the frame the brick goes. VanishBrick(1) therefore ends the brick within this same
    // update.
    if (m_vanishCountdown > 0)
        --m_vanishCountdown;
    if (!IsMovableBrick()) {
        UpdateStandardBrick();
    } else {
        UpdateMovableStructureBrick();
        CheckMovableStructureCollisions();
    }
}

// The hit animation takes priority, and the look animation runs only when no hit animation is
// active.
void CAIBrick::UpdateStandardBrick()
{
    if (animActive(m_hitAnim))
        m_hitAnim->UpdateAnim();
    else if (animActive(m_lookAnim))
        m_lookAnim->UpdateAnim();
    // Only a countdown of exactly 0 ends the brick, so a brick at -1 never reaches the code below.
    if (m_vanishCountdown != 0)
        return;
    // DeleteFromBackground wipes the brick's tiles from the cached layer. It does nothing for
    // movable bricks.
    DeleteFromBackground();
    // A material 15 brick is kept and given a respawn timer, and UpdateRespawn later decides
    // whether it returns. Any other material is marked for removal.
    if (m_material == 15)
        m_respawnTimer = kRespawnTime;
    else
        m_remove = 1;
    Destroy();
    // The brick leaves the map here, and Respawn writes a returning static brick back with
    // FillMapArray.
    DeleteGroupFromMap();
}

void CAIBrick::UpdateMovableStructureBrick()
{
    // The offsets are saved before the structure moves the brick. CheckBricksCollisionWithBall
    // later sweeps from these saved values to the new ones.
    m_prevStructOffsetX = m_structOffsetX;
    m_prevStructOffsetY = m_structOffsetY;
    const auto& structures = CAIGame::_movables_instance;
    // An index past the list gives a null structure, and each later use checks for null.
    CAIObject* structure = m_structureIndex < structures.length ? structures.data[m_structureIndex] : nullptr;
    // Level units are 256 per pixel. With a 480 px high screen, the limit is 122880 - 73728 =
    // 49152. A brick of such a structure whose top passes that value ends endless-blocks mode.
    if (CAIGame::_game_mode == GAME_MODE_ENDLESS_BLOCKS && structure && structure->GetParameter(0) == 3 &&
        GetBrickTop() > Screen_Height() * 256 - 73728)
        CAIGame::EndlessBlockMasterModeLost();
    if (structure && m_followStructure)
        structure->UpdateStructureBrick(this);
    // A vanished structure brick is destroyed without wiping the background or the map, because it
    // is painted straight to the screen.
    if (m_vanishCountdown == 0) {
        Destroy();
        // A structure that cleans its bricks lets the controller delete the dead one, so that
        // its entry empties (a block row counts as cleared only once every entry is empty).
        if (structure && structure->GetStructureCleanBricks())
            m_remove = 1;
    }
    // Only the look animation runs here. Structure bricks never update m_hitAnim.
    if (animActive(m_lookAnim))
        m_lookAnim->UpdateAnim();
}

// ---- Moving bricks against balls and bricks

void CAIBrick::CheckMovableStructureCollisions()
{
    const CAIObject* structure = CAIGame::GetMovableStructure(m_structureIndex);
    if (m_destroyed || !structure || !structure->IsStructureActivated())
        return;
    // This depends on the offsets saved at the start of UpdateMovableStructureBrick, so that
    // method must run first in the same frame.
    CheckBricksCollisionWithBall(m_prevStructOffsetX, m_prevStructOffsetY);
    CheckBrickCollisionWithOtherBricks();
}

void CAIBrick::CheckBricksCollisionWithBall(int prevOffsetX, int prevOffsetY)
{
    CAIObject* structure = CAIGame::GetMovableStructure(m_structureIndex);
    const int type = structure ? structure->GetMovableStructureType() : -1;
    // The ball count is clamped to the array size, so a negative or oversized _nb_ball cannot
    // index past _ball.
    const int balls = std::clamp<int>(CAIGame::_nb_ball, 0, int(std::size(CAIGame::_ball)));
    // Only chain and wave structures are pushed by balls.
    if ((type != CAIObject::ST_CHAIN && type != CAIObject::ST_WAVE) || balls == 0)
        return;
    auto touchesBall = [&] {
        for (int i = 0; i < balls; ++i)
            if (IsBallCollidingBrick(CAIGame::_ball[i]))
                return true;
        return false;
    };
    // Swept from the previous offset at most one cell a step, so a fast brick cannot jump a ball.
    const int toX = m_structOffsetX, toY = m_structOffsetY;
    // The differences are taken in 64 bits so that subtracting large offsets cannot overflow int.
    const int64_t dx = int64_t(toX) - prevOffsetX, dy = int64_t(toY) - prevOffsetY;
    // For example, dx = 3 * kCell + 100 and dy = 0 give steps = 4. The loop then tests the old
    // offset, three positions each dx / 4 further on, and finally the exact target, which absorbs
    // the division remainder.
    const int64_t steps = std::max(std::abs(dx) / kCell, std::abs(dy) / kCell) + 1;
    m_structOffsetX = prevOffsetX;
    m_structOffsetY = prevOffsetY;
    for (int64_t step = 0; step <= steps; ++step) {
        if (step == steps) {
            m_structOffsetX = toX, m_structOffsetY = toY;  // the remainder
        } else if (step > 0) {
            m_structOffsetX += int(dx / steps), m_structOffsetY += int(dy / steps);
        }
        // At the first touching position the structure is flagged as pushed and the sweep stops.
        // The offsets stay at that position.
        if (touchesBall()) {
            structure->SetParam(CAIObject::SP_PUSHED, 1);
            return;
        }
    }
}

void CAIBrick::CheckBrickCollisionWithOtherBricks()
{
    CAIObject* structure = CAIGame::GetMovableStructure(m_structureIndex);
    if (!structure || !structure->GetStructureCollideOtherBricks())
        return;
    const int type = structure->GetMovableStructureType();
    // Wheels, linked wheels, throwers and mini-maps check every frame. Other structures check only
    // while they are displaced from their origin.
    const bool always = type == CAIObject::ST_WHEEL || type == CAIObject::ST_WHEEL_LINKED ||
                        type == CAIObject::ST_THROWER || type == CAIObject::ST_MINI_MAP;
    if (!always && m_structOffsetX == 0 && m_structOffsetY == 0)
        return;
    if (type != CAIObject::ST_MINI_MAP && CAIGame::_nLevelWidth > 0 && CAIGame::_nLevelHeight > 0) {
        // The cells under the box, clamped to the map: a brick far outside looks at nothing.
        auto cell = [](int v) { return int(v >= 0 ? v / kCell : -((int64_t(-v) + kCell - 1) / kCell)); };
        // Subtracting one from the right and bottom edges keeps a box that ends exactly on a cell
        // border out of the next cell. For example, left 0 and right kCell give c0 = c1 = 0.
        const int c0 = std::max(0, cell(GetBrickLeft())),
                  c1 = std::min(CAIGame::_nLevelWidth - 1, cell(GetBrickRight() - 1));
        const int r0 = std::max(0, cell(GetBrickTop())),
                  r1 = std::min(CAIGame::_nLevelHeight - 1, cell(GetBrickBottom() - 1));
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) {
                const int g = CAIGame::getBrick(c, r);
                const CAIBrick* other = CAIGame::GroupAt(g);
                // The checks skip empty cells, this brick itself, dead, clipped, vanishing and
                // movable bricks. Arc and circular bricks are skipped unless the structure is a
                // thrower.
                if (!other || other == this || other->IsBrickDestroyed() || other->m_clipped || other->IsVanishing() ||
                    other->IsMovableBrick() ||
                    ((other->IsArcBrick() || other->IsCircularBrick()) && type != CAIObject::ST_THROWER))
                    continue;
                // The other brick's power is read before either hit lands. Each brick is then hit
                // with the other's power, using hit kind 5 and no ball. Kind 5 is one of the kinds
                // Destroy feeds into the combo system.
                const int otherPower = other->GetPower();
                CAIGame::HitBrick(m_groupIndex, nullptr, otherPower, 5, 0);
                CAIGame::HitBrick(g, nullptr, m_power, 5, 0);
            }
    }
    // A thrower also hands this brick to every other movable structure.
    if (structure->IsThrowerStructure())
        for (int i = 0; i < CAIGame::_movables_instance.length; ++i)
            if (CAIObject* o = CAIGame::GetMovableStructure(i); o && o != structure)
                o->BrickCollideMovableStructure(this);
}

void CAIBrick::UpdateFrozen()
{
    m_frozenTime -= CAIGame::_timeElapsed;
    // Frozen time counts down. Once it drops below kThawVanishTime, a brick that is not already
    // vanishing starts to vanish with VanishBrick's default frame count.
    if (m_frozenTime >= kThawVanishTime)
        return;
    if (m_vanishCountdown < 0)
        VanishBrick();
}

bool CAIBrick::UpdateRespawn()
{
    // A timer at zero or below means no respawn is pending. Only UpdateStandardBrick, for material
    // 15, sets the timer.
    if (m_respawnTimer <= 0)
        return false;
    m_respawnTimer -= CAIGame::_timeElapsed;
    if (m_respawnTimer > 0)
        return false;
    // A brick of another material returns as soon as the timer expires.
    if (m_material != 15)
        return true;
    // A material 15 brick returns only when at least kRegenerateNeighbours live static material 15
    // bricks touch it. Otherwise it is removed, and since its timer is now spent it is never tried
    // again.
    if (adjacentBricksCount(15) >= kRegenerateNeighbours)
        return true;
    m_remove = 1;
    return false;
}

void CAIBrick::VanishBrick(int frames)
{
    m_vanishCountdown = frames;
    m_vanishing = 1;
    m_repaintNeeded = 1;
}

// Respawn restores a brick to a clean, unfrozen state, switches its binary state on and flashes
// it. A static brick is written back into _map_groups so that map lookups find it again.
void CAIBrick::Respawn()
{
    m_destroyed = 0;
    m_vanishCountdown = -1;
    m_flashTime = kRespawnFlash;
    ResetBrickInformationData();
    m_vanishing = 0;
    m_frozenTime = 0;
    m_binaryOn = 1;
    if (!IsMovableBrick())
        FillMapArray(CAIGame::_map_groups, m_groupIndex);
}

int CAIBrick::GetDestroyEffectClass() const
{
    // Frozen is tested before bonus, so a frozen bonus brick uses the frozen effect.
    if (IsBrickFrozen())
        return BRICK_TYPE_FROZEN;
    if (IsBonusBrick())
        return BRICK_TYPE_BONUS;
    if (IsFreezeBrick())
        return BRICK_TYPE_FROZEN;
    if (m_material == 10)
        return BRICK_TYPE_MATERIAL_10;
    if (m_material == 4)
        return BRICK_TYPE_MATERIAL_4;
    return BRICK_TYPE_NORMAL;
}

int CAIBrick::GetSFXIDByCombLevelAndBrickType(int comboLevel, int brickType)
{
    const int location = CAIGame::_currentPlace;
    // Any index out of range gives -1, and StartSFXEffect ignores -1.
    if (brickType < 0 || brickType >= kEffectClasses || location < 0 || location >= kEffectLocations ||
        comboLevel < 0 || comboLevel >= kEffectCombos)
        return -1;
    // Each brick type owns 21 entries and each location 3. For example, type 2, location 1 and
    // combo 2 read entry 42 + 3 + 2 = 47.
    return k_sfxid_brick_gate_comb[brickType * 21 + location * 3 + comboLevel];
}

void CAIBrick::Destroy()
{
    // The guard makes a second Destroy a no-op, so counts, effects and items happen once per life.
    if (m_destroyed)
        return;
    SetDestroyed();
    ++CAIGame::_nLevelBricksDestroyed;
    const int cx = GetBrickCenterX(), cy = GetBrickCenterY();
    {
        const int tile = CAIGame::GetTile(TemplateValue(m_templateIndex, TEMPLATE_TYPE),
                                          TemplateValue(m_templateIndex, TEMPLATE_SUBTYPE));
        // A movable brick logs its current cell, derived from its position. A static brick logs
        // its grid cell. The tile is logged minus one, or as -1 when there is none.
        const int cellX = IsMovableBrick() ? GetBrickLeft() / kCell : m_x;
        const int cellY = IsMovableBrick() ? GetBrickTop() / kCell : m_y;
        Trace("brick %d %d %d", cellX, cellY, tile > 0 ? tile - 1 : -1);
    }
    // Only a frozen brick with frozen time of 1600 or less raises the frozen sound flag and calls
    // the missile impact at its centre.
    if (IsBrickFrozen() && m_frozenTime <= 1600) {
        CAIGame::m_bNeedPlayFrozenBrickDestroyedSound = 1;
        CAIGame::CheckImpactOfMissileOnBricks(cx, cy);
    }
    if (IsExplosiveBrick()) {
        CAIGame::ExplodeNeighbours(m_groupIndex);
        CAIGame::SND_PlaySFXSound(SND_EXPLOSION);
    }
    if (m_throwItemOnDestroy)
        AddItemOnDestroy(cx, cy);
    // The flag is set again after the check, so a brick that respawns throws its item on its next
    // death unless the flag is cleared again.
    m_throwItemOnDestroy = 1;
    int combo = 0;
    // Only hit kinds 0, 1, 2 and 5 advance the combo and take its level. Other kinds use combo 0.
    if (m_lastHitKind == 0 || m_lastHitKind == 1 || m_lastHitKind == 2 || m_lastHitKind == 5) {
        CAIGame::CombSystemEvent_Hit();
        combo = CAIGame::GetCombLevel();
    }
    // The hit kind is reset, so a later Destroy without a new hit kind gets no combo.
    m_lastHitKind = -1;
    StartSFXEffect(GetSFXIDByCombLevelAndBrickType(combo, GetDestroyEffectClass()), 0, 1);
    CAchievement::OnHitBricks(m_lastPowerKind);
}

void CAIBrick::StartSFXEffect(int effect, int, int scale)
{
    // Material 8 shows no effects, a negative id is ignored, and a scale of zero or below is
    // treated as 1.
    if (m_material == 8 || effect < 0)
        return;
    PlayLevelEffect(effect, GetBrickCenterX(), GetBrickCenterY(), float(scale > 0 ? scale : 1));
}

void CAIBrick::FreezeBrick()
{
    // UpdateFrozen counts this down, and painting shows the frozen look while it is positive.
    m_frozenTime = kFreezeTime;
    m_repaintNeeded = 1;
}

void CAIBrick::FreezeNeighbors()
{
    const int half = 7680;  // a 60 x 60 px square
    // Static and moving bricks are checked in the same square around the brick's centre.
    CAIGame::FreezeDestroyNeededStaticBricksInRect(GetBrickCenterX() - half, GetBrickCenterY() - half, 2 * half,
                                                   2 * half);
    CAIGame::FreezeDestroyNeededMovingBricksInRect(GetBrickCenterX() - half, GetBrickCenterY() - half, 2 * half,
                                                   2 * half);
}

int CAIBrick::adjacentBricksCount(int material) const
{
    int count = 0;
    // The loop bound is clamped to the array size.
    const int n = std::min(CAIGame::m_groupsNumber, int(std::size(CAIGame::_groups)));
    for (int i = 0; i < n; ++i) {
        const CAIBrick* b = CAIGame::_groups[i];
        if (!b || b == this || b->IsMovableBrick() || b->m_destroyed || b->m_material != material)
            continue;
        // Edges are inclusive, so bricks that share only a side or a corner count. For example, a
        // brick at x 2 with width 2 touches one at x 4, since 4 <= 4 and 5 >= 2.
        if (b->m_x <= m_x + m_w && b->m_x + b->m_w >= m_x && b->m_y <= m_y + m_h && b->m_y + b->m_h >= m_y)
            ++count;
    }
    return count;
}

// ---- A hit's own reaction

void CAIBrick::OnBallHit(CAIBall* ball)
{
    // The trigger is tested before the null check on the ball, so it can fire with no ball. It
    // fires only when its parameter 2 is 1.
    if (m_triggerOnHit >= 0 && m_triggerOnHit < int(std::size(CAIGame::s_triggerInstance))) {
        const CAIObject* trigger = CAIGame::s_triggerInstance[m_triggerOnHit];
        if (trigger && trigger->GetParameter(2) == 1)
            CAIGame::TriggerTrigger(m_triggerOnHit, ball);
    }
    if (!ball)
        return;
    if (m_wheelBrick && CAIGame::s_enemyInstance[0])
        CAIGame::s_enemyInstance[0]->OnWheelBrickHit_Lockon(this);
    // m_lastPowerKind set here is what Destroy later reports to CAchievement::OnHitBricks.
    if (ball->IsFireball()) {
        StartSFXEffect(17, 0, 1);
        m_lastPowerKind = POWER_KIND_FIRE;
    } else if (ball->IsFreezerBall()) {
        StartSFXEffect(18, 0, 1);
        m_lastPowerKind = POWER_KIND_FREEZER;
    } else if (ball->IsCannonBall()) {
        const CAIRacket* racket = CAIGame::s_protagonistRacket;
        // The cannon effect switches to 65 once the player's racket add-on level is above 1.
        StartSFXEffect(racket && racket->m_addonLevel > 1 ? 65 : 19, 0, 1);
        m_lastPowerKind = POWER_KIND_CANNON;
    } else {
        m_lastPowerKind = POWER_KIND_NORMAL;
    }
}

void CAIBrick::CheckColorChange()
{
    // Arc bricks always take the arc path and never reach the material checks below.
    if (IsArcBrick()) {
        StartSFXEffect(114, 0, 4);
        if (!LevelSoundPlaying(SND_SLIDE))
            CAIGame::SND_PlaySFXSound(SND_SLIDE);
        CheckArcColorChange();
        return;
    }
    if (m_material >= 0 && m_material <= 7) {
        StartSFXEffect(114, 0, 4);
        CAIGame::SND_PlaySFXSound(SND_BRICK_NORMAL_HIT);
        // Only static bricks need their cached tiles repainted. Structure bricks are drawn to the
        // screen every frame.
        if (!IsMovableBrick())
            m_repaintNeeded = 1;
        // A brick with strength above 15 keeps its strength and template. Otherwise strength is
        // capped at 10, and the brick moves to the type 3 template of its subtype when SearchType
        // finds one.
        if (m_strength > 15)
            return;
        m_strength = std::min(m_strength, 10);
        const int damaged = CAIGame::SearchType(3, TemplateValue(m_templateIndex, TEMPLATE_SUBTYPE));
        // A brick already on its damaged template keeps its strength: reloading it would heal it.
        if (damaged >= 0 && damaged != m_templateIndex) {
            m_templateIndex = damaged;
            ResetBrickInformationData();
            ResetBrickTemplateData();
        }
        return;
    }
    if (m_material == 13)
        CAIGame::SND_PlaySFXSound(SND_NPC_SPHERE_HIT);
}

void CAIBrick::CheckArcColorChange()
{
    // Only material 4 arcs change. They become material 6, which also drops the +40 frame offset
    // used when painting material 4 arcs.
    if (m_material != 4)
        return;
    m_repaintNeeded = 1;
    CAIGame::SND_PlaySFXSound(SND_BRICK_NORMAL_HIT);
    if (m_strength <= 15) {
        m_strength = std::min(m_strength, 10);
        m_material = 6;
    }
}

// ---- Items

void CAIBrick::InitBrickItemsData() { std::fill(std::begin(m_item), std::end(m_item), 0); }

void CAIBrick::InsertItem(int id, int direction, int highPermanence, int followBall)
{
    // An item goes in only when the slot is empty, so the first item inserted wins.
    if (m_item[0] == 0)
        InsertItem(0, id, direction, highPermanence, followBall);
}

void CAIBrick::InsertItem(int slot, int id, int direction, int highPermanence, int followBall)
{
    // Only slot 0 exists, and every other slot is ignored.
    if (slot != 0)
        return;
    // Each field is truncated to 8 bits, so an id of 256 is stored as 0, which reads as no item.
    m_item[0] = uint8_t(id);
    m_item[1] = uint8_t(direction);
    m_item[2] = uint8_t(highPermanence);
    m_item[3] = uint8_t(followBall);
}

int CAIBrick::GetItemDirection(int slot) const
{
    if (slot != 0)
        return 0;
    // Two-player mode uses the shared s_itemDirection instead of the direction stored with the
    // item.
    return CAIGame::_game_mode == GAME_MODE_TWO_PLAYERS ? CAIGame::s_itemDirection : m_item[1];
}

namespace {

void dropItem(int id, int x, int y, int direction, int highPermanence, int followBall)
{
    // The observer hears about the drop before the item is added.
    if (CAIBrick::s_observer)
        CAIBrick::s_observer(CAIBrick::EVENT_ITEM, id, x, y);
    CAIGame::AddItem(id, x, y, direction, highPermanence, followBall);
}

}  // namespace

void CAIBrick::ThrowItem(int slot, int x, int y)
{
    // Id 0 means the slot is empty.
    if (GetItemId(slot) == 0)
        return;
    dropItem(GetItemId(slot), x, y, GetItemDirection(slot), GetItemHighPermanence(slot), GetItemFollowBall(slot));
}

void CAIBrick::AddItemOnDestroy(int x, int y)
{
    // A melted brick also drops an item chosen by its size in cells: 14+ gives 1, 12–13 gives 4,
    // 10–11 gives 3, 8–9 gives 8, and fewer gives none. For example, 11 cells drop id 3. The
    // carried item then drops as well.
    if (m_melted) {
        const int cells = GetBrickSize();
        const int id = cells >= 14 ? 1 : cells >= 12 ? 4 : cells >= 10 ? 3 : cells >= 8 ? 8 : 0;
        if (id)
            dropItem(id, x, y, CAIGame::s_itemDirection, 0, 1);
    }
    ThrowItem(0, x, y);
}

void CAIBrick::AddGiftBoxItem(int dx, int dy)
{
    // The item is copied first because InitBrickItemsData clears it. The drop lands 12 px plus dx
    // right of the brick's left edge, and dy pixels below its bottom cell row.
    const uint8_t item[4] = {m_item[0], m_item[1], m_item[2], m_item[3]};
    InitBrickItemsData();
    m_giftsLeft = 0;
    if (item[0] != 0)
        dropItem(item[0], GetBrickLeft() + 12 * 256 + dx * 256, (m_y + 1) * kCell + dy * 256, item[1], item[2],
                 item[3]);
}

void CAIBrick::AddRandomItem(int slot)
{
    const auto& list = CAIGame::_randomItems;
    // An empty list inserts nothing. Otherwise a random entry is stored, and only slot 0 accepts
    // it.
    if (list.length <= 0)
        return;
    InsertItem(slot, list.data[CAIGame::Random(list.length)], CAIGame::s_itemDirection, 0, 1);
}

void CAIBrick::AddBlockMasterRandomItem(int slot)
{
    InsertItem(slot, m_blockMasterItemsList[CAIGame::Random(int(std::size(m_blockMasterItemsList)))],
               CAIGame::s_itemDirection, 0, 1);
}
