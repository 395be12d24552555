// How a racket is drawn each frame: shown or blinked out by its malus, the frame its size and
// add-on choose on sprite slot 49, its palette, the touch flash over it, the glow, the pieces its
// bonuses add, its mirror image about a line, and the gate of its entry and exit.
#include "game/play/CAIRacket.h"
#include "game/play/ScreenPos.h"

#include <algorithm>
#include <iterator>

#include "framework/CAISprite.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIObject.h"

namespace {

// Slot 49 takes the racket's frames and slot 53 its glow; both are among the slots that
// LoadRacketSprites fills.
constexpr int kRacketSlot = 49, kGlowSlot = 53;
// The blink counter is read modulo this cycle; GetVisibility and PaintRacket split it into phases.
constexpr int kBlinkCycle = 104;
// Add-on ids that m_addonId is compared with to choose the racket's frame block.
constexpr int kMelter = 14, kMagnet = 11, kJetPack = 20, kForceWave = 33, kExplosiveBall = 35, kAbsorber = 37;

// Returns null for an index outside CAIGame::_sprites, so every caller tests the result before
// painting.
CAISprite* slot(int n) { return n >= 0 && n < int(std::size(CAIGame::_sprites)) ? CAIGame::_sprites[n] : nullptr; }


// Paints nothing when the slot is empty or out of range.
void paintWhole(CAISprite* s, int frame, int x, int y, int flags)
{
    if (s)
        s->PaintFrame(frame, x, y, flags);
}

}  // namespace

namespace {

// The racket's sprite slots and the items of pack "9" they take.
constexpr int kRacketSprites[8][2] = {{49, 30}, {50, 31}, {51, 32}, {52, 33}, {53, 35}, {54, 34}, {75, 36}, {76, 37}};

}  // namespace

// Each slot is loaded with its item from the table, and ReleaseRacketSprites unloads the same
// slots.
void CAIRacket::LoadRacketSprites()
{
    for (const auto& s : kRacketSprites)
        CAIGame::LoadSprite(s[0], s[1], 0, false);
}

void CAIRacket::ReleaseRacketSprites()
{
    for (const auto& s : kRacketSprites)
        CAIGame::UnloadSprite(s[0]);
}

// While blinking, the counter's phase p picks the look. Over [12,52) the racket is hidden and over
// [64,104) it is shown. Over [0,12) and [52,64) it flickers on c % 6, so c = 107 (p 3, c % 6 = 5)
// is shown. The flicker uses c itself, so a negative counter reads as hidden there.
bool CAIRacket::GetVisibility() const
{
    if (!m_visible)
        return false;
    if (m_blinkTimer <= 0)
        return true;
    // The double modulo keeps p in [0,104) even for a negative counter.
    const int c = m_blinkCounter, p = ((c % kBlinkCycle) + kBlinkCycle) % kBlinkCycle;
    if (p < 12 || (p >= 52 && p < 64))
        return c % 6 > 2;
    return p >= 64;
}

// Frames come in blocks of six sizes per look. The double racket wins over any add-on, and the
// add-on wins over the super absorber, so size 2 with the magnet gives frame 32.
int CAIRacket::GetRacketPaintFrame() const
{
    const int s = EffectiveSize();
    if (IsDoubleRacket())
        return s + 68;
    switch (m_addonId) {
    case kMelter: return s + 6;
    case kMagnet: return s + 30;
    case kForceWave: return s + 18;
    case kJetPack: return s + 24;
    case kExplosiveBall: return s + 36;
    case kAbsorber: return s + 12;
    default: break;
    }
    const CAIGame* game = CAIGame::GetInstance();
    return game && game->m_superAbsorber.active && game->m_superAbsorber.target == this ? s + 12 : s;
}

// The size bonus is capped at frame size 5: a size of 4 with a bonus of 2 gives 5.
int CAIRacket::EffectiveSize() const { return std::min(m_size + CAIGame::s_nSuperRacketBiggerWidth, 5); }

// The flash frames run from 176 for size 0 to 181 for size 5.
int CAIRacket::GetRacketFlashPaintFrame() const { return std::min(176 + EffectiveSize(), 181); }

// Precedence: the reflection's palette 3, then the timed palette 1, then 0 when recoiled, else 2.
int CAIRacket::RacketPalette(bool reflection) const
{
    if (reflection)
        return 3;
    if (m_timedPaletteFlag)
        return 1;
    return m_recoiled ? 0 : 2;
}

// The drill animation gets the same palette so that it matches the racket under it.
void CAIRacket::SetRacketPalette(bool reflection)
{
    const int p = RacketPalette(reflection);
    if (CAISprite* s = slot(kRacketSlot))
        s->m_palette = p;
    if (m_anims[ANIM_DRILL])
        m_anims[ANIM_DRILL]->SetAnimPalette(p);
}

void CAIRacket::PaintRacket()
{
    if (!IsEnabled())
        return;
    const bool shown = GetVisibility();
    if (CAIGame::s_stateCurrent == STATE_INGAME && CAIGame::IsBallLaunched() &&
        CAIGame::IsInCamera(GetRacketLeft(), GetRacketTop(), GetRacketWidth(), GetRacketHeightSHL())) {
        // Phases 1 and 53 fall just after the two flicker phases begin, so each sound plays once
        // per cycle.
        const int p = ((m_blinkCounter % kBlinkCycle) + kBlinkCycle) % kBlinkCycle;
        if (m_blinkTimer > 0 && p == 1)
            CAIGame::SND_PlaySFXSound(SND_PAD_BLINK_DISAPPEAR);
        else if (m_blinkTimer > 0 && p == 53)
            CAIGame::SND_PlaySFXSound(SND_PAD_BLINK_REAPPEAR);
    }
    // PaintReflex reads this, so the reflection is painted only when the racket itself was.
    m_shownLastPaint = shown;
    const int state = CAIGame::s_stateCurrent;
    const bool menu = state == STATE_INGAME_MENU || state == STATE_CONFIRM ||
                      (state >= STATE_IGM_OPTIONS && state <= STATE_EQUIP_MENU);
    // During cinematics and pop-ups outside the menus, touch layer 1 is replaced by one
    // full-screen touch area unless the game is paused.
    if (!menu && (CAIGame::IsInCinematic() || state == STATE_SHOW_BABE || state == STATE_LEVEL_START ||
                  state == STATE_GAME_POPUP_BOX)) {
        CAIGame::Touch_RemoveLayer(1);
        if (!CAIGame::_isGamePaused)
            CAIGame::Touch_add_full_screen();
    }
    if (shown) {
        PaintRacketNormal(m_x, m_y, false);
    } else if (CAIObject* outline = m_anims[ANIM_OUTLINE]) {
        // The outline uses the raw m_size, not the capped EffectiveSize.
        outline->SetRepetitiveAnimIfDiferent(18 + m_size);
        outline->m_paintFlags = m_renderFlags;
        outline->UpdateAnim();
        outline->SetPosition(m_x, m_y);
        outline->PaintAnim();
    }
    // The gate is painted even while the racket is hidden.
    if ((m_state == STATE_APPEARING || m_state == STATE_LEAVING) && m_anims[ANIM_GATE])
        m_anims[ANIM_GATE]->PaintAnim();
}

// A vertically shifted paint: no blink sounds, outline, gate or touch handling.
void CAIRacket::PaintRacket(int dy)
{
    if (!IsEnabled())
        return;
    m_shownLastPaint = GetVisibility();
    if (m_shownLastPaint)
        PaintRacketNormal(m_x, m_y + dy, false);
}

void CAIRacket::PaintRacketNormal(int x, int y, bool reflection)
{
    // Sprites take screen positions, while the animations below take level coordinates.
    const int sx = LevelToScreenX(x), sy = LevelToScreenY(y);
    SetRacketPalette(reflection);
    // A reflection skips the force field, the frozen and magnet animations, the shooter, the
    // add-on pieces and the glow; only the drill is drawn in both.
    if (!reflection)
        PaintForceField();
    CAISprite* racket = slot(kRacketSlot);
    paintWhole(racket, GetRacketPaintFrame(), sx, sy, m_renderFlags);
    // The flash frame is drawn over the racket while a touch is pressed.
    if (CAIGame::s_touchPressed)
        paintWhole(racket, GetRacketFlashPaintFrame(), sx, sy, m_renderFlags);
    if (!reflection) {
        if (m_frozenTimer > 0 && m_anims[ANIM_FROZEN]) {
            m_anims[ANIM_FROZEN]->SetPosition(x, y);
            m_anims[ANIM_FROZEN]->PaintAnim();
        }
        if (HasMagnet() && m_anims[ANIM_MAGNET]) {
            m_anims[ANIM_MAGNET]->SetPosition(x, y);
            m_anims[ANIM_MAGNET]->PaintAnim();
        }
        RacketShooterPaint();
        PaintAddonPieces();
        if (CAISprite* glow = slot(kGlowSlot)) {
            glow->m_palette = m_timedPaletteFlag ? 1 : 0;
            // For the double racket the glow frame moves 6 frames on, past the single racket's
            // frames.
            glow->PaintFrame(IsDoubleRacket() ? m_size + 6 : m_size, sx, sy, m_renderFlags);
        }
    }
    if (IsDrillRacket() && m_anims[ANIM_DRILL]) {
        m_anims[ANIM_DRILL]->m_paintFlags = 0;
        // During a reflection m_renderFlags holds the mirror flags, so the drill is mirrored with
        // the racket.
        m_anims[ANIM_DRILL]->m_paintFlags = m_renderFlags;
        m_anims[ANIM_DRILL]->SetPosition(x, y);
        m_anims[ANIM_DRILL]->PaintAnim();
    }
}

// Mirrors the racket about the line at y (or x), shifted by its thickness. For the bottom
// orientation, y 1000, m_y 900 and thickness 50 give ry = 2000 + 50 - 900 = 1150. For any other
// orientation it returns false, leaving the racket's own position.
bool CAIRacket::ReflexPosition(int x, int y, int& rx, int& ry) const
{
    rx = m_x, ry = m_y;
    switch (m_orientation) {
    case ORIENTATION_BOTTOM: ry = 2 * y + m_thickness - m_y; return true;
    case ORIENTATION_TOP: ry = 2 * y - m_y - m_thickness; return true;
    case ORIENTATION_RIGHT: rx = 2 * x + m_thickness - m_x; return true;
    case ORIENTATION_LEFT: rx = 2 * x - m_x - m_thickness; return true;
    default: return false;
    }
}

void CAIRacket::PaintReflex(int x, int y)
{
    // m_shownLastPaint is set by PaintRacket, so the reflection must be painted after the racket
    // in the same frame.
    if (!IsEnabled() || !m_shownLastPaint || CAIGame::IsKillingRackets())
        return;
    static const int kFlags[4] = {3, 0, 4, 7};  // by orientation: the reflex is mirrored
    int rx, ry;
    if (!ReflexPosition(x, y, rx, ry))
        return;
    // The mirror flags are swapped in only for this paint and then restored, so the next normal
    // paint is not mirrored.
    const int saved = m_renderFlags;
    m_renderFlags = kFlags[m_orientation];
    PaintRacketNormal(rx, ry, true);
    m_renderFlags = saved;
}
