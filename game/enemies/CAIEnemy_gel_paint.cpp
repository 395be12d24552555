// How the Gel looks: the animations of its body, eyes, tentacles and mask by state, the parts
// placed on the body's markers, the mask's cracks, balls seen inside it, and its bars (the mask's
// life, then the Angers it became).
#include "game/enemies/CAIEnemy.h"

#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/play/ScreenPos.h"
#include "game/enemies/CAIEnemy_gel.h"

#include <algorithm>

namespace {

using namespace gel;
// Indices into m_extraObjects: GLOW and the two objects after it (5 to 7), then five tentacle
// objects (8 to 12), which is why painting needs at least 13 objects.
enum { BODY = 0, MASK = 1, OVERLAY = 2, EYE_LEFT = 3, EYE_RIGHT = 4, GLOW = 5, FIRST_TENTACLE_OBJECT = 8 };
// With MULTICOLOUR set, BLINK_INDEX picks between these two palettes, so the parts alternate
// palette 2 and palette 0.
constexpr int kMultiColourPalettes[2] = {2, 0};
// Offset added to a base mask animation from the left and right side states; for example base 4
// with left 1 and right 0 plays 4 + 3 = 7.
constexpr int kMaskRaise[3][3] = {{0, 6, 24}, {3, 9, 27}, {12, 18, 36}};  // [left][right]
// Per mask part, the crack frame for life quarters 192..255 comes first, then the one for
// 128..191.
constexpr int kCrackFrames[3][2] = {{535, 536}, {541, 542}, {538, 539}};  // left, centre, right

void loop(CAIObject* o, int anim)
{
    if (o)
        o->SetRepetitiveAnimIfDiferent(anim);
}

void once(CAIObject* o, int anim)
{
    if (o)
        o->SetAnimIfDiferent(anim);
}

// Shown at a fraction of its length: the animation stands on the frame the stretch reaches.
void stretched(CAIObject* o, int anim, int stretch)
{
    if (!o)
        return;
    o->SetAnimIfDiferent(anim);
    // Maps stretch 0..256 onto the animation's frames: with 11 reported, stretch 128 gives frame
    // 10 * 128 / 256 = 5, and 256 or more gives frame 10.
    o->SetFrame(std::max(0, o->GetCurrAnimFrameNumber() - 1) * std::clamp(stretch, 0, 256) / 256);
}

// Every module of a frame of the sprite, at screen (x, y).
void paintFrame(CAISprite* sprite, int frame, int x, int y)
{
    // Out-of-range frames are skipped rather than painted.
    if (sprite && frame >= 0 && frame < sprite->m_frameCount)
        sprite->PaintFrame(frame, x, y, 0);
}

}  // namespace

CAIObject* CAIEnemy::Object_Gel(int i) const
{
    // Any out-of-range index gives nullptr, so helpers that check for null quietly skip missing
    // parts.
    return i >= 0 && i < int(m_extraObjects.size()) ? m_extraObjects[size_t(i)] : nullptr;
}

void CAIEnemy::SetPalette_Gel(CAIObject* o)
{
    if (!o)
        return;
    // Priority, lowest to highest: BODY_PALETTE, then FLASH blinking palette 2 while bit 0x40 of
    // the time is set, then MULTICOLOUR.
    int palette = m_specific[BODY_PALETTE];
    const bool bit = (CAIGame::s_game_totalExecutionTime & 0x40) != 0;
    if (m_specific[FLASH] && bit)
        palette = 2;
    if (m_specific[MULTICOLOUR])
        palette = kMultiColourPalettes[m_specific[BLINK_INDEX] & 1];
    o->SetAnimPalette(palette);
}

void CAIEnemy::SetAnim_Gel()
{
    // Every entry up to FRONT and all 13 objects are read below.
    if (m_specific.size() < ENTRIES || m_extraObjects.size() < 13)
        return;
    // Cleared each call and set again by state; FLASH is only set in the mask section below, after
    // the body, eyes and tentacles took their palettes, so here it reaches just the mask.
    m_specific[FLASH] = 0;
    m_specific[MULTICOLOUR] = 0;
    if (m_state == STATE_TORN)
        m_specific[MULTICOLOUR] = 1;
    // BLINK_INDEX flips only on each 0-to-1 change of time bit 0x40, with BLINK_BIT holding the
    // last bit.
    const int bit = (CAIGame::s_game_totalExecutionTime & 0x40) != 0;
    if (bit && !m_specific[BLINK_BIT])
        m_specific[BLINK_INDEX] = (m_specific[BLINK_INDEX] + 1) % 2;
    m_specific[BLINK_BIT] = bit;
    const int phase = m_specific[INTRO_PHASE];

    // Body.
    m_shake = 0;
    CAIObject* body = Object_Gel(BODY);
    // The most stretched tentacle, from entries 34 to 38, also stretches the body.
    int largest = 0;
    for (int i = FIRST_TENTACLE; i < FIRST_TENTACLE + 5; ++i)
        largest = std::max(largest, m_specific[size_t(i)]);
    switch (m_state) {
    case STATE_APPEARING:
    case STATE_INTRO:
        if (phase <= 1) {
            loop(body, 76);
        } else if (phase == 2) {
            m_shake = 1;
            m_specific[BODY_PALETTE] = 1;
            loop(body, 3);
        } else if (phase == 3) {
            m_specific[BODY_PALETTE] = 0;
            loop(body, 3);
        }
        break;
    case STATE_ACTIVE:
    case STATE_HURT: loop(body, 3); break;
    case STATE_DYING:
    case STATE_TRANSFORMED: loop(body, 76); break;
    // The body waits on 3 until the mask's animation ends, then shows 61.
    case STATE_MASK_GONE: loop(body, animEnded_Gel(MASK) ? 61 : 3); break;
    case STATE_TORN:
    case STATE_DROP_MALUS:
    case STATE_DROP_ASPIRATOR:
    case STATE_TENTACLES:
    case STATE_PULLED:
    case STATE_STRETCHING: {
        // TORN picks the body from 61 upwards, capped at 65; TORN 2 loops 63, or plays 58
        // stretched while any tentacle is out.
        const int d = std::min(m_specific[TORN], 4) + 61;
        if (largest > 0)
            stretched(body, d - 5, largest);
        else
            loop(body, d);
        break;
    }
    case STATE_MASK_STRUCK:
        m_shake = 1;
        loop(body, 3);
        break;
    default: break;
    }
    SetPalette_Gel(body);

    // Eyes.
    int eyes = -1;
    switch (m_state) {
    case STATE_ACTIVE:
    case STATE_TENTACLES: eyes = 46; break;
    case STATE_HURT: eyes = 54; break;
    case STATE_DROP:
    case STATE_DROP_MALUS: eyes = 48; break;
    case STATE_DROP_ASPIRATOR: eyes = 52; break;
    case STATE_PULLED:
    case STATE_STRETCHING:
    case STATE_TORN:
    case STATE_MASK_STRUCK: eyes = 50; break;
    // Intro phases 0 and 1 use 76 for both eyes, phase 4 uses 48/49, phases 2, 3 and 5 use 46/47;
    // later phases leave the eyes as they are.
    case STATE_INTRO: eyes = phase <= 1 ? 76 : phase == 4 ? 48 : phase <= 5 ? 46 : -1; break;
    default: break;
    }
    // Each other set gives the right eye the animation after the left one's.
    if (eyes == 76) {
        loop(Object_Gel(EYE_LEFT), 76);
        loop(Object_Gel(EYE_RIGHT), 76);
    } else if (eyes >= 0) {
        loop(Object_Gel(EYE_LEFT), eyes);
        loop(Object_Gel(EYE_RIGHT), eyes + 1);
    }
    SetPalette_Gel(Object_Gel(EYE_LEFT));
    SetPalette_Gel(Object_Gel(EYE_RIGHT));

    // Tentacles: objects 8-12 for entries 38 down to 34.
    const int front = m_specific[FRONT];
    for (int k = 0; k < 5; ++k) {
        CAIObject* t = Object_Gel(FIRST_TENTACLE_OBJECT + k);
        // Object 8 shows entry 38 and object 12 shows entry 34.
        const int i = FIRST_TENTACLE + 4 - k, s = m_specific[size_t(i)];
        // A tentacle is near when its entry lies within two of FRONT.
        const bool near = i >= front - 2 && i <= front + 2;
        switch (m_state) {
        case STATE_DROP_MALUS:
        case STATE_DROP_ASPIRATOR:
        case STATE_TENTACLES:
        case STATE_STRETCHING:
        case STATE_TORN:
            // Out (positive) tentacles stretch anim 2; pulled back (negative) ones play 73 once if
            // they are TORN_OBJECT, else loop 75 near FRONT or 74 elsewhere; zero rests on 1.
            if (s > 0)
                stretched(t, 2, s);
            else if (s < 0)
                FIRST_TENTACLE_OBJECT + k == m_specific[TORN_OBJECT] ? once(t, 73) : loop(t, near ? 75 : 74);
            else
                loop(t, 1);
            break;
        // While pulled, tentacles away from FRONT keep whatever they were showing.
        case STATE_PULLED:
            if (near)
                loop(t, s < 0 ? 75 : 79);
            break;
        default: loop(t, 1); break;
        }
        SetPalette_Gel(t);
    }

    // Mask.
    CAIObject* mask = Object_Gel(MASK);
    int base = -1;
    bool raise = true;
    switch (m_state) {
    case STATE_INTRO:
        if (phase == 4) {
            // On the first call where the mask is not yet on 82, the overlay is set again to its
            // current animation.
            if (mask && mask->GetCurrentAnim() != 82)
                if (CAIObject* overlay = Object_Gel(OVERLAY))
                    overlay->SetAnim(overlay->GetCurrentAnim());
            base = 82;
            // Anim 82 is shown as is, without the side offsets.
            raise = false;
        } else {
            base = 4;
        }
        break;
    case STATE_DROP: base = 6; break;
    case STATE_MASK_STRUCK:
        m_specific[FLASH] = 1;
        base = 4;
        break;
    case STATE_ACTIVE: base = 4; break;
    case STATE_HURT: {
        // The broken part picks the hurt mask: 1 follows the right side's state, 3 the left
        // side's, 2 always 72; any other value falls back to base 4.
        const int right = GetMaskState_Gel(RIGHT_LIFE), left = GetMaskState_Gel(LEFT_LIFE);
        int anim = -1;
        switch (m_specific[BROKEN_PART]) {
        case 1: anim = right == 0 ? 66 : right == 1 ? 67 : 70; break;
        case 2: anim = 72; break;
        case 3: anim = left == 0 ? 68 : left == 1 ? 69 : 71; break;
        default: base = 4; break;
        }
        // The effect plays only when the hurt animation changes and never for 72, so it is heard
        // once per hit rather than every frame.
        if (anim >= 0 && mask && mask->GetCurrentAnim() != anim) {
            mask->SetAnim(anim);
            if (anim != 72)
                if (CGame* game = CGame::GetGame())
                    game->PlayEffectAtLogicPos(31, m_x, m_y, 4.0f);
        }
        break;
    }
    default: break;
    }
    if (base >= 0 && mask) {
        int anim = base;
        // Offsets apply only while the centre stands; with both sides at state 2 the mask adds 36,
        // or 39 when the centre state is not 0.
        if (raise && GetMaskState_Gel(CENTRE_LIFE) != 2) {
            const int l = GetMaskState_Gel(LEFT_LIFE), r = GetMaskState_Gel(RIGHT_LIFE);
            anim += l == 2 && r == 2 ? (GetMaskState_Gel(CENTRE_LIFE) == 0 ? 36 : 39) : kMaskRaise[l][r];
        }
        const bool repeat = m_state == STATE_INTRO;
        // Only the intro loops its mask; other states play it once and hold.
        repeat ? loop(mask, anim) : once(mask, anim);
    }
    SetPalette_Gel(mask);
}

bool CAIEnemy::animEnded_Gel(int object) const
{
    const CAIObject* o = Object_Gel(object);
    // A missing object or sprite counts as ended, so waiting on it never stalls.
    return !o || !o->m_sprite || o->IsAnimEnded();
}

void CAIEnemy::PositionAnim_Gel()
{
    CAIObject* body = Object_Gel(BODY);
    if (!body)
        return;
    int dx = 0, dy = 0;
    // Shake jitters the body and all parts placed on its markers by whole steps of 256 units on
    // each axis.
    if (m_shake) {
        dx = (CAIGame::Random(3) - 1) * 256;
        dy = (CAIGame::Random(3) - 1) * 256;
    }
    body->SetPosition(m_x + dx, m_y + dy);
    if (CAIObject* o = Object_Gel(GLOW))
        o->SetPosition(m_x, m_y + 3 * 256);
    if (CAIObject* o = Object_Gel(GLOW + 1))
        o->SetPosition(m_x, m_y + 3 * 256);
    if (CAIObject* o = Object_Gel(GLOW + 2))
        o->SetPosition(m_x, m_y - 9 * 256);
    CAISprite* s = body->m_sprite;
    const int frame = body->GetCurrentFrame();
    // Without a sprite or frame, parts keep their last positions.
    if (!s || frame < 0)
        return;
    int xy[2 * 16];
    auto place = [&](int type, auto&& at) {
        // At most 16 markers of a type are read, matching the buffer; offsets are scaled by 256 to
        // the units of m_x and m_y.
        const int n = std::min(s->GetNumFrameMarkers(frame, type), 16);
        if (n > 0 && s->GetFrameMarkers(frame, xy, 2 * n, 0, type))
            for (int k = 0; k < n; ++k)
                at(k, m_x + dx + xy[2 * k] * 256, m_y + dy + xy[2 * k + 1] * 256);
    };
    // Marker type 67 places tentacles in marker order; markers beyond the fifth are ignored.
    place(67, [&](int k, int x, int y) {
        if (CAIObject* o = k < 5 ? Object_Gel(FIRST_TENTACLE_OBJECT + k) : nullptr)
            o->SetPosition(x, y);
    });
    // With several markers of types 68 to 70, the last one sets the position.
    place(68, [&](int, int x, int y) {
        if (CAIObject* o = Object_Gel(EYE_LEFT))
            o->SetPosition(x, y);
    });
    place(69, [&](int, int x, int y) {
        if (CAIObject* o = Object_Gel(EYE_RIGHT))
            o->SetPosition(x, y);
    });
    place(70, [&](int, int x, int y) {
        for (int i : {MASK, OVERLAY})
            if (CAIObject* o = Object_Gel(i))
                o->SetPosition(x, y);
    });
}

void CAIEnemy::PrePaint_Gel()
{
    // Only in intro phase 4 are the body and overlay painted here, ahead of the rest; Paint_Gel
    // then skips the body.
    if (m_specific.size() < ENTRIES || m_specific[INTRO_PHASE] != 4 || m_state != STATE_INTRO)
        return;
    PositionAnim_Gel();
    for (int i : {BODY, OVERLAY})
        if (CAIObject* o = Object_Gel(i))
            o->PaintAnim();
}

void CAIEnemy::Paint_Gel()
{
    if (m_specific.size() < ENTRIES || m_extraObjects.size() < 13)
        return;
    // While waiting only the mask shows.
    if (m_state == STATE_WAITING) {
        PositionAnim_Gel();
        if (CAIObject* mask = Object_Gel(MASK))
            mask->PaintAnim();
        return;
    }
    if (m_state == STATE_DYING || m_state == STATE_TRANSFORMED)
        return;
    const bool phase4 = m_state == STATE_INTRO && m_specific[INTRO_PHASE] == 4;
    PositionAnim_Gel();
    // In phase 4 the three glow objects take the body's place in this pass.
    if (phase4)
        for (int i = GLOW; i < GLOW + 3; ++i)
            Object_Gel(i)->PaintAnim();
    if (!phase4)
        Object_Gel(BODY)->PaintAnim();
    const bool centreGone = GetMaskState_Gel(CENTRE_LIFE) == 2;
    for (int k = 0; k < 5; ++k) {
        // Behind a standing mask only the tentacles under a fallen side show.
        const bool shown =
            centreGone || (k == 0 && GetMaskState_Gel(RIGHT_LIFE) == 2) || (k == 1 && GetMaskState_Gel(LEFT_LIFE) == 2);
        // With the centre gone all five tentacles show; objects 10 to 12 show only then.
        if (shown)
            Object_Gel(FIRST_TENTACLE_OBJECT + k)->PaintAnim();
    }
    // Order: mask over tentacles, cracks over mask, eyes on top.
    Object_Gel(MASK)->PaintAnim();
    PaintMaskCracks_Gel();
    Object_Gel(EYE_LEFT)->PaintAnim();
    Object_Gel(EYE_RIGHT)->PaintAnim();
}

void CAIEnemy::PaintMaskCracks_Gel()
{
    CAIObject* mask = Object_Gel(MASK);
    if (!mask || !mask->m_sprite || GetMaskState_Gel(CENTRE_LIFE) == 2)
        return;
    int xy[2] = {0, 0};
    const int frame = mask->GetCurrentFrame();
    // The mask frame's first marker of any type offsets the cracks; without one they sit at the
    // mask's position.
    if (frame >= 0 && mask->m_sprite->GetNumFrameMarkers(frame, -1) > 0)
        mask->m_sprite->GetFrameMarkers(frame, xy, 2, 0, -1);
    const int x = LevelToScreenX(mask->GetPositionX()) + xy[0], y = LevelToScreenY(mask->GetPositionY()) + xy[1];
    for (int part = 0; part < 3; ++part) {
        // Each part's life (entries 0 to 2) scaled by 256/40: life 30 gives 192 and the heavier
        // crack, 20 gives 128 and the lighter one, 40 or below 20 shows none.
        const int q = m_specific[size_t(part)] * 256 / 40;
        if (q >= 192 && q <= 255)
            paintFrame(mask->m_sprite, kCrackFrames[part][0], x, y);
        else if (q >= 128 && q <= 191)
            paintFrame(mask->m_sprite, kCrackFrames[part][1], x, y);
    }
}

void CAIEnemy::PosPaint_Gel()
{
    CAIObject* body = Object_Gel(BODY);
    if (!body || !body->m_sprite || m_state == STATE_TRANSFORMED)
        return;
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i) {
        const CAIBall* b = CAIGame::_ball[i];
        // Free balls inside the Gel are painted with frame 544 over the body.
        if (b && b->GetBallState() == CAIBall::STATE_FREE && IsBallInside(b))
            paintFrame(body->m_sprite, 544, LevelToScreenX(b->GetBallPosX()), LevelToScreenY(b->GetBallPosY()));
    }
}

void CAIEnemy::PaintInterface_Gel()
{
    if (m_specific.size() < ENTRIES || IsDisabled())
        return;
    const int width = Screen_Width() - 216;
    // The mask bar stays while the centre stands or the shown value is still draining.
    if (GetMaskState_Gel(CENTRE_LIFE) != 2 || m_specific[SHOWN_MASK] > 0) {
        PaintInterfaceLife();
        const int w = Screen_Width() - 218, initial = std::max(1, m_specific[INITIAL_MASK]);
        // SHOWN_MASK is the life times 256; with w 300, initial 120, life 60 and shown 90 * 256,
        // green fills 150 pixels and white trails 75 more.
        const int life = w * GetMaskLife_Gel() / initial, shown = w * (m_specific[SHOWN_MASK] / 256) / initial;
        ViDuz::SetColor(0xFFFFFFFFu);
        ViDuz::FillRect(109 + life, 129, std::max(0, shown - life), 6);
        ViDuz::SetColor(0xFF68B820u);
        ViDuz::FillRect(109, 129, life, 6);
        return;
    }
    const int n = GetActiveSupportEnemiesNumber(), c = m_specific[CORES], w = width / 7;
    int x = 108;
    if (c > 0) {
        // The cores bar takes c slots of w + 1, except that with seven in all it fills what the n
        // Anger slots leave of the full width.
        const int bar = (n + c == 7 ? width : (n + c) * (w + 1)) - n * (w + 1);
        PaintInterfaceLife(108, 128, bar, 8);
        x = 109 + bar;
    }
    for (int slot : m_supportEnemies)
        if (CAIEnemy* e = CAIGame::GetEnemy(slot); e && e->IsEnabled()) {
            // Each enabled Anger gets a slot w wide, with one pixel between slots.
            e->PaintInterface_Anger(x, w);
            x += w + 1;
        }
}

void CAIEnemy::UpdateSpecificInterfaceVariables_Gel()
{
    if (m_specific.size() < ENTRIES)
        return;
    int& shown = m_specific[SHOWN_MASK];
    const int target = GetMaskLife_Gel() * 256;
    // The shown value closes about 25/256 of the gap per 33 time units: gap 2560 at elapsed 33
    // moves 250; once the step rounds to zero it snaps to the target.
    const int step = (target - shown) * (25 * CAIGame::_timeElapsed / 33) / 256;
    if (step == 0)
        shown = target;
    else
        shown += step;
}
