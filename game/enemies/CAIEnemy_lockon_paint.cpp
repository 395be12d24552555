// The Lockon's looks: the body animation by state, eyes whose pupils follow its motion, a heart
// that beats faster as its life goes, and the five rays painted beneath it.
#include "game/enemies/CAIEnemy.h"

#include "framework/CAISprite.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy_lockon.h"
#include "game/play/CAIObject.h"
#include "game/play/ScreenPos.h"

#include <algorithm>

using namespace lockon;

namespace {

// Marker ids looked for in the body frame's markers: each eye marker gets both eye whites, a pupil
// and one eye object, and the heart marker gets the heart object.
constexpr int kMarkerEye1 = 26, kMarkerEye0 = 27, kMarkerHeart = 28;
// Module indices of the two eye whites; the pupil module comes from the PUPIL entry and is kept
// within 18 to 21 when painted.
constexpr int kEyeWhite0 = 16, kEyeWhite1 = 17;

void setOnce(CAIObject* o, int anim) { o->SetAnimIfDiferent(anim); }
void setLoop(CAIObject* o, int anim) { o->SetRepetitiveAnimIfDiferent(anim); }

// Moves value a fraction f/256 of the way to target, with f growing with the frame's time: at 33
// ms f is 51, so from 0 toward 1280 the value becomes 65280 / 256 = 255 in one frame.
int easeStep(int value, int target)
{
    const int f = CAIGame::_timeElapsed * 51 / 33;
    return value + int(int64_t(target - value) * f / 256);
}

}  // namespace

// In the blinking states the palette switches between 1 and 0 each time bit 0x40 of the total
// execution time flips, that is every 64 ms; in other states it stays 0.
void CAIEnemy::SetPalette_Lockon(CAIObject* o) const
{
    if (!o)
        return;
    const bool blink =
        m_state == STATE_HURT || m_state == STATE_RAGE || m_state == STATE_OUTRO || m_state == STATE_WHEEL_HIT;
    o->SetAnimPalette(blink && (CAIGame::s_game_totalExecutionTime & 0x40) ? 1 : 0);
}

void CAIEnemy::SetDesiredAnimation_Lockon()
{
    m_shake = 0;
    const int progression = GetEnemyProgression();
    const int phase = GetSpecificData(INTRO_PHASE);
    if (CAIObject* body = m_body) {
        switch (m_state) {
        case STATE_APPEARING: setOnce(body, 0); break;
        case STATE_ACTIVE:
        // From progression 80 on, animation 14 wins over everything else; below it a positive
        // SLEEP gives 4 and otherwise 0.
        case STATE_RETURN: setLoop(body, progression >= 80 ? 14 : GetSpecificData(SLEEP) > 0 ? 4 : 0); break;
        case STATE_HURT: setOnce(body, 5); break;
        case STATE_DYING: setOnce(body, 12); break;
        // Phase 4 and phases past 7 leave the body on whatever animation it already plays.
        case STATE_INTRO:
            if (phase == 0)
                setLoop(body, 0);
            else if (phase == 1 || (phase >= 5 && phase <= 7))
                setLoop(body, 1);
            else if (phase == 2)
                setOnce(body, 5);
            else if (phase == 3)
                setOnce(body, 0);
            break;
        case STATE_RAGE: setLoop(body, 5); break;
        case STATE_SPIT:
        case STATE_MALUS: setOnce(body, 2); break;
        case STATE_SPIN_SPIT:
        case STATE_ATTACK_SPIN:
        case STATE_ATTACK: setLoop(body, progression < 80 ? 1 : 14); break;
        case STATE_THROW: setLoop(body, 1); break;
        case STATE_REBUILD: setLoop(body, 3); break;
        case STATE_WHEEL_HIT: setOnce(body, 5); break;
        default: break;
        }
        SetPalette_Lockon(body);
    }
    int pupil = 18;
    switch (m_state) {
    case STATE_HURT:
    case STATE_HOLES_CHANGED:
    case STATE_WHEEL_HIT: pupil = 21; break;
    case STATE_INTRO: {
        // Indexed by intro phase; a phase outside 0 to 7 falls back to 18.
        static constexpr int kByPhase[8] = {18, 19, 18, 18, 18, 19, 19, 19};
        pupil = phase >= 0 && phase < 8 ? kByPhase[phase] : 18;
        break;
    }
    case STATE_SPIT:
    case STATE_MALUS:
    case STATE_ATTACK: pupil = 20; break;
    case STATE_SPIN_SPIT:
    case STATE_ATTACK_SPIN:
    case STATE_THROW:
    case STATE_REBUILD: pupil = 19; break;
    default: break;
    }
    // Paint_Lockon reads this entry and paints the module it names.
    if (!m_specific.empty())
        m_specific[PUPIL] = pupil;
    // Entries 0 and 1 of the extra objects are the eyes Paint_Lockon moves, and entry 2 is the
    // heart.
    for (size_t i = 0; i < m_extraObjects.size() && i < 2; ++i)
        SetPalette_Lockon(m_extraObjects[i]);
    if (m_extraObjects.size() > 2 && m_extraObjects[2]) {
        CAIObject* heart = m_extraObjects[2];
        SetPalette_Lockon(heart);
        // Life is scaled to 0..5 and capped at 4, so the heart animation runs from 7 at full life
        // to 11 near death; with life 30 of 100, 150 / 100 = 1 gives animation 10. A zero initial
        // life would divide by zero, so the heart is left alone then.
        if (m_initialLife != 0)
            setLoop(heart, 11 - std::min(m_life * 5 / m_initialLife, 4));
    }
    PositionEyes_Lockon();
}

// m_savedX is the position from the last BackupPositions, so dx is this frame's horizontal move.
// Entries 39 to 41 lie one after another, so EYE_WHITE_0 + k reaches both whites and the pupil,
// easing them toward 5, 7 and 8 px on the side of the motion, or back to 0 when still.
void CAIEnemy::PositionEyes_Lockon()
{
    if (m_specific.size() < ENTRIES || m_movementKind == 0)
        return;
    const int dx = m_x - m_savedX;
    const int sign = dx < 0 ? -1 : dx > 0 ? 1 : 0;
    const int aims[3] = {1280 * sign, 1792 * sign, 2048 * sign};
    for (int k = 0; k < 3; ++k)
        m_specific[size_t(EYE_WHITE_0 + k)] = easeStep(m_specific[size_t(EYE_WHITE_0 + k)], aims[k]);
}

void CAIEnemy::Paint_Lockon()
{
    if (!m_body || !m_body->m_sprite || m_specific.size() < ENTRIES)
        return;
    CAISprite* sprite = m_body->m_sprite;
    const int frame = m_body->GetCurrentFrame();
    if (frame < 0)
        return;
    // Four ints per marker; n is capped at 50, so the read never needs more than this buffer
    // holds.
    int markers[4 * 50];
    const int n = std::min(sprite->GetNumFrameMarkers(frame, -1), 50);
    if (n <= 0 || !sprite->GetFrameMarkers(frame, markers, 4 * n, 1, -1))
        return;
    // The frame painted the body at the enemy's place; markers are relative to it.
    const int sx = LevelToScreenX(m_x), sy = LevelToScreenY(m_y);
    for (int k = 0; k < n; ++k) {
        const int mx = markers[4 * k], my = markers[4 * k + 1], id = markers[4 * k + 2];
        if (id == kMarkerEye0 || id == kMarkerEye1) {
            const int palette = m_body->GetAnimPalette();
            // The offsets are stored in 1/256 px, so 1792 shifts the module by 7 screen pixels.
            sprite->PaintModule(kEyeWhite0, sx + mx + m_specific[EYE_WHITE_0] / 256, sy + my, 0, 0, 100, 100, 255,
                                nullptr, palette);
            sprite->PaintModule(kEyeWhite1, sx + mx + m_specific[EYE_WHITE_1] / 256, sy + my, 0, 0, 100, 100, 255,
                                nullptr, palette);
            const int pupil = std::clamp(m_specific[PUPIL], 18, 21);
            sprite->PaintModule(pupil, sx + mx + m_specific[EYE_PUPIL] / 256, sy + my, 0, 0, 100, 100, 255, nullptr,
                                palette);
            // Marker kMarkerEye0 moves eye object 0 and the other eye marker moves object 1, in
            // level units, which are marker pixels times 256.
            if (CAIObject* eye = m_extraObjects.size() > 1 ? m_extraObjects[id == kMarkerEye0 ? 0 : 1] : nullptr) {
                eye->SetPosition(m_x + (mx * 256) + m_specific[EYE_WHITE_0], m_y + my * 256);
                eye->PaintAnim();
            }
        } else if (id == kMarkerHeart && m_extraObjects.size() > 2 && m_extraObjects[2]) {
            m_extraObjects[2]->SetPosition(m_x + mx * 256, m_y + my * 256);
            m_extraObjects[2]->PaintAnim();
        }
    }
}

// Each of the five rays runs from 84 px out to the RAY length. Two lines in the outer colour, one
// pixel to each side, are drawn first, so the centre line in the second colour stays on top.
void CAIEnemy::PrePaint_Lockon()
{
    if (m_specific.size() < ENTRIES || m_specific[RAY] < 1)
        return;
    for (int i = 0; i < 5; ++i) {
        int x0, y0, x1, y1;
        RayEnd_Lockon(i, 84 * 256, m_specific[RAY], x0, y0, x1, y1);
        const int a = LevelToScreenX(x0), b = LevelToScreenY(y0), c = LevelToScreenX(x1), d = LevelToScreenY(y1);
        ViDuz::SetColor(0xFFA841B7u);
        ViDuz::DrawLine(a - 1, b, c - 1, d);
        ViDuz::DrawLine(a + 1, b, c + 1, d);
        ViDuz::SetColor(0xFFF6BDFFu);
        ViDuz::DrawLine(a, b, c, d);
    }
}
