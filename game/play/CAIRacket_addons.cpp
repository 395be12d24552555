// The racket's add-ons: one in use at a time for a time the shop's duration upgrade sets, the
// others waiting in a small queue, each a level stronger for every further copy caught (at most
// 4). Fire, hold and release act on the one in use; the HUD shows the queue and a progress
// square around the one in use. Times are milliseconds counted down by the frame time.
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/CStringManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/EffectShow.h"

#include <algorithm>

namespace {

// Index of the HUD parameter table read and written through GetParamValue and SetParamValue.
// Element 3 is the in-use slot, elements 4 onward are the queue slots, and column 2 holds x while
// column 3 holds y.
constexpr int kHud = 23, kTabEdge = 10;
// Caps every add-on level: base levels, repeated catches and UseAddon all clamp to 4.
constexpr int kMaxLevel = 4;
// Slots in CAIGame::_sprites. Add-on icons are painted at frame id - 1, and the explosive counter
// at frame 60 + charges left.
constexpr int kIconSlot = 11, kChargesSlot = 49;
// The jetpack moves kJetRise units per millisecond and turns from rising to falling once its
// height reaches kJetTop. Positions are in the 1/256 units that painting divides out, so the top
// is 15 pixels.
constexpr int kJetRise = 25, kJetTop = 3840;
// Cooldown in milliseconds after each melter volley.
constexpr int kMelterPause = 600;

// The queue holds 1-4 add-ons: a saved upgrade above 3 counts as 3.
int queueSizeFromUpgrade() { return std::min<int>(CAIGame::_upgrades_bought[11], 3) + 1; }

// Bounds the index to the 32 entries of CAIGame::_ball, so loops running to _nb_ball get null
// instead of reading past the table.
CAIBall* ballAt(int i) { return i >= 0 && i < 32 ? CAIGame::_ball[i] : nullptr; }

// The first add-on caught opens a pop-up box around the in-use slot of the HUD.
void popupAroundSlot(int x, int y) { CAIGame::addPopupBoxData(x - 26, y - 26, 50, 50, 7, nullptr, false); }

}  // namespace

// ---- Levels and times

int CAIRacket::GetAddonBaseLevel(int id)
{
    // Each add-on starts at the level of one shop upgrade counter. Ids not listed start at level
    // 0.
    int upgrade;
    switch (id) {
    case ADDON_MAGNET: upgrade = 0; break;
    case ADDON_ASPIRATOR: upgrade = 1; break;
    case ADDON_EXPLOSIVE: upgrade = 2; break;
    case ADDON_JETPACK: upgrade = 3; break;
    case ADDON_MELTER: upgrade = 4; break;
    case ADDON_FORCE_WAVE: upgrade = 5; break;
    case ADDON_ABSORBER: upgrade = 13; break;
    default: return 0;
    }
    // A saved count above 4 clamps to kMaxLevel, so the shop can never start an add-on past the
    // cap.
    return std::min<int>(CAIGame::_upgrades_bought[upgrade], kMaxLevel);
}

// The duration upgrade picks 20, 25, 30 or 40 seconds. Any other value returns `current`
// unchanged; for example, an upgrade of 4 with 3000 ms left keeps 3000.
int CAIRacket::AddonDuration(int current)
{
    switch (CAIGame::_upgrades_bought[12]) {
    case 0: return 20000;
    case 1: return 25000;
    case 2: return 30000;
    case 3: return 40000;
    default: return current;
    }
}

// The queue is stored flat as pairs: [2*i] is the id and [2*i+1] its level. An index outside both
// the count and the capacity yields -1.
int CAIRacket::GetAddonQueueId(int i) const
{
    return i >= 0 && i < m_addonCount && i < m_addonCapacity ? m_addonQueue[2 * i] : -1;
}

int CAIRacket::GetAddonQueueLevel(int i) const
{
    return i >= 0 && i < m_addonCount && i < m_addonCapacity ? m_addonQueue[2 * i + 1] : -1;
}

// The absorber counts when it is the add-on in use, and also while the game's super absorber is
// active, whatever the add-on.
bool CAIRacket::IsAbsorberRacket() const
{
    if (m_addonId == ADDON_ABSORBER)
        return true;
    const CAIGame* game = CAIGame::GetInstance();
    return game && game->m_superAbsorber.active;
}

// Ids not listed, such as the magnet or -1 for nothing in use, return false.
bool CAIRacket::canFire() const
{
    switch (m_addonId) {
    case ADDON_JETPACK:
    case ADDON_MELTER:
    case ADDON_EXPLOSIVE:
    case ADDON_ASPIRATOR:
    case ADDON_ABSORBER:
    case ADDON_FORCE_WAVE: return true;
    default: return false;
    }
}

// ---- The queue

void CAIRacket::InitAddonQueue()
{
    // Runs while the old buffer and capacity still match, so its fill stays inside the old array
    // before that array is freed.
    ResetAddonQueue();
    m_addonTime = 0;
    delete[] m_addonQueue;
    // The capacity follows the upgrade only if InitAddonQueueGlobals has already set
    // s_addonStackSize. It is at least 1, so the array is never empty.
    m_addonCapacity = std::max(1, CAIGame::s_addonStackSize);
    m_addonQueue = new int32_t[size_t(m_addonCapacity) * 2];
    // -1 marks both an empty id and an empty level.
    std::fill(m_addonQueue, m_addonQueue + size_t(m_addonCapacity) * 2, -1);
}

void CAIRacket::ResetAddonQueue()
{
    // Bricks still held by the aspirator are thrown before the add-on is cleared. ThrowAllBricks
    // returns at once when no thrower is registered.
    ThrowAllBricks();
    ResetCurrentAddon();
    // Only the contents reset; the buffer and capacity stay as allocated.
    m_addonCount = 0;
    m_addonTime = 0;
    if (m_addonQueue)
        std::fill(m_addonQueue, m_addonQueue + size_t(m_addonCapacity) * 2, -1);
}

void CAIRacket::InitAddonQueueGlobals()
{
    const int size = queueSizeFromUpgrade();
    CAIGame::s_addonStackSize = size;
    // x3 is the in-use slot's x, x4 the first queue slot's, and xN the last queue slot's (element
    // size + 3). The spacing x4 - x3 is kept when the row is moved.
    const int x3 = CAIGame::GetParamValue(kHud, 3, 2), xN = CAIGame::GetParamValue(kHud, size + 3, 2);
    const int x4 = CAIGame::GetParamValue(kHud, 4, 2);
    // Centred under the bar, but right of the time's tab (its edge, element 10): five slots
    // centred covered the tab's label.
    const int first = std::max((x3 - xN) / 2 + 320, CAIGame::GetParamValue(kHud, kTabEdge, 2) + 4);
    // Rewrites elements 3 to size + 3: the in-use slot and one slot per queue place, evenly spaced
    // from `first`.
    for (int i = 0; i <= size; ++i)
        CAIGame::SetParamValue(kHud, 3 + i, 2, first + i * (x4 - x3));
    CAIGame::SetParamValue(kHud, size + 3, 6, CAIGame::GetParamValue(kHud, 7, 6));
}

void CAIRacket::CollectAddonItem(int id)
{
    // The caught add-on's text is looked up by offsetting its id into the string table.
    if (g_pStringManager)
        CAIGame::s_genericString = g_pStringManager->GetString(272 + id);
    // With nothing in use and nothing waiting, the catch goes straight into use at its shop base
    // level.
    if (m_addonId < 0 && m_addonCount == 0) {
        popupAroundSlot(CAIGame::GetParamValue(kHud, 3, 2), CAIGame::GetParamValue(kHud, 3, 3));
        UseAddon(id, GetAddonBaseLevel(id));
    } else if (m_addonId == id) {
        UseAddon(id, std::min(m_addonLevel + 1, kMaxLevel));
    } else {
        // Uses the smaller of the current stack size and the allocated capacity, so a stack size
        // changed after InitAddonQueue cannot write past the buffer.
        const int room = std::min(CAIGame::s_addonStackSize, m_addonCapacity);
        // A copy already waiting only gains a level and never takes a second slot.
        for (int i = 0; i < m_addonCount && i < m_addonCapacity; ++i)
            if (m_addonQueue[2 * i] == id) {
                m_addonQueue[2 * i + 1] = std::min(m_addonQueue[2 * i + 1] + 1, kMaxLevel);
                return;
            }
        // A full queue drops the catch silently.
        if (m_addonCount < room) {
            m_addonQueue[2 * m_addonCount] = id;
            // A new waiting entry starts at the shop base level, not at the in-use add-on's level.
            m_addonQueue[2 * m_addonCount + 1] = GetAddonBaseLevel(id);
            ++m_addonCount;
        }
    }
}

void CAIRacket::UseAddon(int id, int level)
{
    // Reached for first catches, repeated catches and queue pops. Each call resets the timer
    // through AddonDuration.
    m_addonId = id;
    m_addonLevel = std::min(level, kMaxLevel);
    m_addonTime = AddonDuration(m_addonTime);
    switch (id) {
    case ADDON_MAGNET:
        // The magnet holds 2^level balls: level 0 holds 1 and level 4 holds 16. max(...,0) keeps
        // the shift non-negative.
        CAIGame::_nMagnetMaxBalls = uint8_t(1 << std::max(m_addonLevel, 0));
        if (m_anims[ANIM_MAGNET])
            m_anims[ANIM_MAGNET]->SetAnim(6);
        break;
    case ADDON_JETPACK:
        // Levels 0 to 3 give damage level + 1; level 4 gives 5.
        m_jetPackDamage = m_addonLevel >= 0 && m_addonLevel <= 3 ? m_addonLevel + 1 : 5;
        // Any height left from an earlier jump is dropped, so the jetpack starts on the ground in
        // the ready state.
        m_y += m_jumpHeight;
        m_jumpHeight = 0;
        m_state = STATE_JETPACK_READY;
        break;
    // Level 0 gives 3 charges and level 4 gives 7.
    case ADDON_EXPLOSIVE: m_explosiveCharges = m_addonLevel + 3; break;
    case ADDON_ASPIRATOR:
        if (m_anims[ANIM_ASPIRATOR])
            m_anims[ANIM_ASPIRATOR]->SetAnim(m_size);
        // Hands the aspirator's structures to the game and sets its level-dependent pace.
        PrepareToAspirate();
        if (!m_effectsPaused)
            play_fx::show(m_effects[FX_GLOW], true);
        break;
    default: break;
    }
}

void CAIRacket::UpdateAddonQueue()
{
    // Key 8 discards the add-on in use, except in add-on mania mode or inside a nested update
    // loop. The sound plays only if something was in use. Returning here means the next queued
    // add-on starts on a later call.
    if (CAIGame::WasKeyPressed(8) && CAIGame::_game_mode != GAME_MODE_ADDON_MANIA && !CAIGame::IsNestedUpdateLoop()) {
        if (m_addonId >= 0)
            CAIGame::SND_PlaySFXSound(SND_STORE_ADDON_USE);
        CancelAddon();
        return;
    }
    // Only pops when nothing is in use.
    if (m_addonId >= 0 || m_addonCount <= 0)
        return;
    // Pops the front pair and shifts the rest one pair left. For example, [A,B,C] with count 3
    // becomes [B,C,-1] with count 2, and A goes into use.
    const int id = m_addonQueue[0], level = m_addonQueue[1];
    --m_addonCount;
    for (int i = 0; i < m_addonCount && i + 1 < m_addonCapacity; ++i) {
        m_addonQueue[2 * i] = m_addonQueue[2 * i + 2];
        m_addonQueue[2 * i + 1] = m_addonQueue[2 * i + 3];
    }
    m_addonQueue[2 * m_addonCount] = m_addonQueue[2 * m_addonCount + 1] = -1;
    UseAddon(id, level);
}

// ---- Running

void CAIRacket::UpdateAddons()
{
    const int dt = CAIGame::_timeElapsed;
    // The timer runs down every frame, even with nothing in use, and can go negative. Each add-on
    // checks its own end below.
    m_addonTime -= dt;
    if (m_fireCooldown > 0)
        m_fireCooldown = std::max<int64_t>(0, m_fireCooldown - dt);
    // The melter ends at 0 and the force wave below 1. For whole milliseconds these are the same
    // test.
    if (IsMelterRacket() && m_addonTime <= 0)
        ResetCurrentAddon();
    if (IsForceWaveRacket() && m_addonTime < 1)
        ResetCurrentAddon();
    // The aspirator handles its own end through its closing animation in UpdateAspirator.
    if (IsAspiratorRacket())
        UpdateAspirator();
    if (HasMagnet()) {
        if (m_anims[ANIM_MAGNET])
            m_anims[ANIM_MAGNET]->UpdateAnim();
        // When the magnet runs out, any balls it holds are released.
        if (m_addonTime <= 0) {
            ResetCurrentAddon();
            CAIGame::ReleaseAllBalls();
        }
    }
    if (IsJetPackRacket()) {
        if (m_state == STATE_JETPACK_RISING) {
            // m_y decreases while rising. With 16 ms frames the height grows 400 per frame and
            // passes 3840 on the tenth frame, at 4000.
            m_y -= kJetRise * dt;
            m_jumpHeight += kJetRise * dt;
            if (m_jumpHeight >= kJetTop)
                m_state = STATE_JETPACK_FALLING;
        } else if (m_state == STATE_JETPACK_FALLING) {
            m_y += kJetRise * dt;
            m_jumpHeight -= kJetRise * dt;
            // The landing overshoot is negative, and adding it to m_y lifts the racket back by
            // that overshoot. For example, a height of -150 lifts m_y by 150, so the racket rests
            // where it took off.
            if (m_jumpHeight < 0) {
                m_y += m_jumpHeight;
                m_jumpHeight = 0;
                m_state = STATE_JETPACK_READY;
            }
        } else if (m_state == STATE_JETPACK_READY && m_addonTime <= 0) {
            m_state = STATE_NORMAL;
            m_notNormal = 0;
            ResetCurrentAddon();
        }
        if (CAIObject* jet = m_anims[ANIM_JETPACK]) {
            // Each racket size has three jetpack animations: ready (looped), rising (played once)
            // and falling (looped).
            const int base = 3 * m_size;
            if (m_state == STATE_JETPACK_READY)
                jet->SetRepetitiveAnimIfDiferent(base);
            else if (m_state == STATE_JETPACK_RISING)
                jet->SetAnimIfDiferent(base + 1);
            else if (m_state == STATE_JETPACK_FALLING)
                jet->SetRepetitiveAnimIfDiferent(base + 2);
            jet->UpdateAnim();
        }
    }
    // The explosive ends when either its charges or its time run out.
    if (IsExplosiveBallRacket() && (m_explosiveCharges <= 0 || m_addonTime <= 0))
        ResetCurrentAddon();
    CGame* game = CGame::GetGame();
    if (!m_effectsPaused) {
        // The glow shows while help fire is available, key 1 is held and a ball is launched. The
        // aspirator manages its own glow, so it is not hidden here.
        const bool glow = m_helpFireAvailable && game && game->IsKeyHold(1) && CAIGame::IsBallLaunched();
        if (glow)
            play_fx::place(m_effects[FX_GLOW], m_x, m_y);
        if (!IsAspiratorRacket())
            play_fx::show(m_effects[FX_GLOW], glow);
    }
    // Only the absorber add-on times out here; the super absorber alone is left alone.
    if (IsAbsorberRacket() && m_addonId == ADDON_ABSORBER) {
        if (m_addonTime <= 0) {
            // Releasing first clears the holding flag and automatic movement before the add-on is
            // gone.
            RacketAbsorberOnRelease();
            ResetCurrentAddon();
            if (!m_effectsPaused)
                play_fx::show(m_effects[FX_GLOW], false);
        } else if (!m_effectsPaused) {
            play_fx::place(m_effects[FX_GLOW], m_x, m_y);
            play_fx::show(m_effects[FX_GLOW], true);
        }
    }
}

// ---- Fire, hold and release

void CAIRacket::fire()
{
    // A frozen racket ignores every fire press.
    if (IsFrozenRacket())
        return;
    switch (m_addonId) {
    case ADDON_JETPACK:
        // A jump starts only from the ground and only while time remains.
        if (m_state == STATE_JETPACK_READY && m_addonTime > 0) {
            m_state = STATE_JETPACK_RISING;
            m_jumpHeight = 0;
            CAIGame::SND_PlaySFXSound(SND_WAV_JUMP);
        }
        break;
    case ADDON_MELTER: MelterOnPush(); break;
    case ADDON_EXPLOSIVE: ExplosiveRacketOnPush(); break;
    case ADDON_ASPIRATOR: RacketAspiratorOnPush(); break;
    case ADDON_FORCE_WAVE: FireForceWave(); break;
    // With no add-on handled above, a press still works the absorber while the super absorber is
    // active.
    default:
        if (IsAbsorberRacket())
            RacketAbsorberOnPush();
        break;
    }
}

void CAIRacket::fireKeyHolded()
{
    // The force wave and melter keep firing while the key is held, paced by m_fireCooldown.
    switch (m_addonId) {
    case ADDON_FORCE_WAVE: FireForceWave(); break;
    case ADDON_MELTER: MelterOnPush(); break;
    case ADDON_ASPIRATOR: break;  // holding keeps the aspirator's state
    default:
        if (IsAbsorberRacket())
            RacketAbsorberOnHold();
        break;
    }
}

void CAIRacket::fireKeyReleased()
{
    if (IsAspiratorRacket())
        RacketAspiratorOnRelease();
    // Called on every release, even without an absorber, so the holding flag never outlives the
    // key.
    RacketAbsorberOnRelease();
}

void CAIRacket::HelpFire()
{
    // The help-fire path drives the absorber whatever add-on is in use.
    if (m_helpFireAvailable)
        RacketAbsorberOnPush();
}

void CAIRacket::HelpFireKeyHolded()
{
    if (m_helpFireAvailable)
        RacketAbsorberOnHold();
}

void CAIRacket::HelpFireKeyReleased()
{
    if (m_helpFireAvailable)
        RacketAbsorberOnRelease();
}

// ---- Weapons

void CAIRacket::MelterOnPush()
{
    if (IsFrozenRacket() || m_fireCooldown > 0)
        return;
    // Cleared before the volley and checked after, so the sound plays only if something during
    // these AddBullet calls sets it.
    m_melterSoundPending = 0;
    const int level = std::max(m_addonLevel, 0);
    // Fires level + 1 bullets with offsets (level - i) * 12. For example, level 2 gives 24, 12 and
    // 0.
    for (int i = 0; i <= level; ++i)
        AddBullet(1, level, (level - i) * 12);
    m_fireCooldown = kMelterPause;
    if (m_melterSoundPending)
        CAIGame::SND_PlaySFXSound(SND_FORCE_FIELD);
}

void CAIRacket::FireForceWave()
{
    if (m_fireCooldown > 0)
        return;
    const int level = std::max(m_addonLevel, 0);
    AddBullet(2, level);
    // Level 0 waits 600 ms and level 4 waits 320 ms.
    m_fireCooldown = 600 - 70 * level;
}

void CAIRacket::ExplosiveRacketOnPush()
{
    // Each active, non-gel ball uses one charge until none remain. For example, 3 charges and 5
    // balls explode the first 3 eligible balls. Nothing explodes while any ball is in the vortex
    // cannon.
    for (int i = 0; i < CAIGame::_nb_ball && m_explosiveCharges > 0; ++i) {
        CAIBall* ball = ballAt(i);
        if (!ball || !ball->IsBallActive() || ball->IsGelBall() || CAIGame::s_isAnyBallInVortexCannon)
            continue;
        // Passes one below the add-on level, so level 0 passes -1.
        ball->ExecuteExplosion(m_addonLevel - 1);
        --m_explosiveCharges;
    }
}

// ---- The absorber

void CAIRacket::RacketAbsorberOnPush()
{
    // Only free balls are touched: each has its absorber state cleared, then engaged if
    // CanStartBoost accepts it. Sound and effects play once if any ball engaged.
    if (!CAIGame::s_isAnyBallInVortexCannon && CAIGame::_nb_ball > 0) {
        bool any = false;
        for (int i = 0; i < CAIGame::_nb_ball; ++i) {
            CAIBall* ball = ballAt(i);
            if (!ball || ball->m_state != CAIBall::STATE_FREE)
                continue;
            ball->m_absorberEngaged = 0;
            ball->m_absorberDirection = 0;
            ball->m_absorberAimed = 0;
            if (CAIGame::CanStartBoost(ball, this)) {
                ball->m_absorberEngaged = 1;
                any = true;
            }
        }
        if (any) {
            CAIGame::SND_PlaySFXSound(SND_ABSORPTION);
            CAIGame::AddFX(75, 12, 0, m_x, m_y, m_renderFlags);
            CAIGame::AddFX(75, 13, 0, m_x, m_y, m_renderFlags);
        }
    }
    // Cleared on every push, even when no ball engaged.
    CAIGame::m_superShotCalculated = false;
}

void CAIRacket::RacketAbsorberOnHold()
{
    m_absorberHolding = 1;
    for (int i = 0; i < CAIGame::_nb_ball; ++i) {
        CAIBall* ball = ballAt(i);
        if (!ball || !ball->CanBeAbsorbed())
            continue;
        // Engaged balls are boosted on every hold frame; others engage as soon as CanStartBoost
        // accepts them.
        if (ball->m_absorberEngaged) {
            CAIGame::ApplyBoost(ball, this);
        } else if (CAIGame::CanStartBoost(ball, this)) {
            ball->m_absorberEngaged = 1;
            CAIGame::AddFX(75, 12, 0, m_x, m_y, m_renderFlags);
            CAIGame::AddFX(75, 13, 0, m_x, m_y, m_renderFlags);
        }
    }
    // The same upgrade counter that sets the absorber's base level also pulls items, with strength
    // (upgrade + 1) * 256. For example, 2 gives 768.
    const int upgrade = CAIGame::_upgrades_bought[13];
    if (upgrade > 0 && IsAbsorberRacket())
        for (CAIObject* item : CAIGame::_items_instance)
            if (item && item->m_kind == CAIObject::KIND_ITEM)
                item->GetAbsorbed(this, (upgrade + 1) * 256);
}

void CAIRacket::RacketAbsorberOnRelease()
{
    UnsetAutomaticMovement();
    m_absorberHolding = 0;
}

// ---- Drawing

void CAIRacket::PaintAddonPieces()
{
    const int flags = m_renderFlags;
    if (IsJetPackRacket() && m_anims[ANIM_JETPACK]) {
        // The jetpack is drawn 5120 units (20 pixels) below the racket's position.
        m_anims[ANIM_JETPACK]->SetPosition(m_x, m_y + 5120);
        m_anims[ANIM_JETPACK]->m_paintFlags = flags;
        m_anims[ANIM_JETPACK]->PaintAnim();
    }
    if (IsExplosiveBallRacket() && m_explosiveCharges > 0) {
        if (CAISprite* charges = CAIGame::_sprites[kChargesSlot]) {
            // The low two bits of the orientation pick an offset of 5376 units (21 pixels) along
            // one axis.
            static constexpr int kBehind[4][2] = {{0, 5376}, {0, -5376}, {5376, 0}, {-5376, 0}};
            const int x = m_x + kBehind[m_orientation & 3][0], y = m_y + kBehind[m_orientation & 3][1];
            // World to screen: divide by 256, add the display border and subtract the camera.
            charges->PaintFrame(60 + m_explosiveCharges, x / 256 + Display_Border_Left() - CAIGame::s_cameraX / 256,
                                y / 256 + Display_Border_Top() - CAIGame::s_cameraY / 256, flags);
        }
    }
    if (IsAspiratorRacket() && m_anims[ANIM_ASPIRATOR]) {
        m_anims[ANIM_ASPIRATOR]->SetPosition(m_x, m_y);
        m_anims[ANIM_ASPIRATOR]->m_paintFlags = flags;
        m_anims[ANIM_ASPIRATOR]->PaintAnim();
    }
    if (IsAbsorberRacket() && m_anims[ANIM_ABSORBER]) {
        // Plays the m_size animation while holding, otherwise m_size + 6.
        m_anims[ANIM_ABSORBER]->SetRepetitiveAnimIfDiferent(m_absorberHolding ? m_size : m_size + 6);
        m_anims[ANIM_ABSORBER]->SetPosition(m_x, m_y);
        m_anims[ANIM_ABSORBER]->m_paintFlags = flags;
        m_anims[ANIM_ABSORBER]->PaintAnim();
    }
}

void CAIRacket::PaintAddonSquare(int x, int y, int w, int h, int p, uint32_t colour)
{
    // p runs from 0 to 100 and traces the border clockwise, one edge per 25: top left to right,
    // right edge down, bottom right to left, left edge up. p ≤ 0 draws nothing.
    if (p <= 0)
        return;
    ViDuz::SetColor(colour);
    const int bar = 4;
    if (p < 25) {
        ViDuz::FillRect(x + 1, y - 2, w * p / 25, bar);
        return;
    }
    ViDuz::FillRect(x + 1, y - 2, w, bar);
    if (p < 50) {
        ViDuz::FillRect(x + w - 2, y + 1, bar, h * (p - 25) / 25);
        return;
    }
    ViDuz::FillRect(x + w - 2, y + 1, bar, h);
    if (p < 75) {
        const int len = w * (p - 50) / 25;
        // For example, with p = 60 and w = 50, the top and right edges are full and 20 pixels of
        // the bottom are drawn from the right.
        ViDuz::FillRect(x + w - len, y + h - 2, len, bar);
        return;
    }
    ViDuz::FillRect(x, y + h - 2, w, bar);
    // The min keeps p above 100 from drawing past the top.
    const int len = std::min(h, h * (p - 75) / 25);
    ViDuz::FillRect(x - 2, y + h - len, bar, len);
}

void CAIRacket::PaintAddonQueue()
{
    CAISprite* icons = CAIGame::_sprites[kIconSlot];
    const int offset = CGame::GetLogicWidthOffset();
    for (int i = 0; i < m_addonCount && i < m_addonCapacity; ++i) {
        const int id = m_addonQueue[2 * i];
        // Only ids above 0 are painted, so the frame id - 1 is never negative.
        if (id > 0 && icons)
            icons->PaintFrame(id - 1, CAIGame::GetParamValue(kHud, i + 4, 2) + offset,
                              CAIGame::GetParamValue(kHud, i + 4, 3), 0);
    }
    if (m_addonId <= 0)
        return;
    const int x = CAIGame::GetParamValue(kHud, 3, 2) + offset, y = CAIGame::GetParamValue(kHud, 3, 3);
    if (icons)
        icons->PaintFrame(m_addonId - 1, x, y, 0);
    // The limit is floored at 1 so the division cannot be by zero. Progress is the elapsed share
    // of s_addonTimeLimit: a limit of 20000 with 15000 left gives p = 25, the top edge complete.
    const int limit = std::max(1, CAIGame::s_addonTimeLimit);
    // The subtraction and the * 100 are done in 64 bits, so a large limit cannot overflow.
    const int p = int(std::min<int64_t>(100, (int64_t(limit) - m_addonTime) * 100 / limit));
    if (p > 0)
        PaintAddonSquare(x - 26, y - 26, 50, 50, p, 0xFFFFFFFFu);
}
