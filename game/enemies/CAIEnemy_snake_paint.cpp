// How the Snake looks: the head's animation by state and by the way it heads (16 sectors,
// closed mouth from 6, open from 22), its palettes (blinking, suffering colours, the flicker at
// its last 100 life), the trail painted under the head and the fires over it, and the part bar
// over the life bar.
#include "game/enemies/CAIEnemy.h"

#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIObject.h"
#include "game/play/ScreenPos.h"
#include "game/enemies/CAIEnemy_snake.h"

#include <algorithm>

namespace {

using namespace snake;

}  // namespace

// atan2 gives an angle in 4096 steps; adding 1024 turns it a quarter and the mask wraps it into
// 0..4095. a*360/90112 then yields about one sector per 22 degrees: a=1024 gives 368640/90112 = 4,
// and a=4095 gives 16, which the %16 folds back to sector 0.
int CAIEnemy::GetDirectionSector_Snake() const
{
    const int a = (CAIGame::atan2(m_dirX, m_dirY) + 1024) & 4095;
    return a * 360 / 90112 % 16;
}

void CAIEnemy::SetDesiredAnimation_Snake()
{
    // The Snake's slots are read up to index 31 here and in the palette code, so a short array or
    // a missing body skips the whole update.
    if (!m_body || m_specific.size() < 35)
        return;
    const int s = GetDirectionSector_Snake();
    const int anim = m_body->GetCurrentAnim();
    // Cleared on every call and set again only while suffering, so the multicolour blink in
    // SetPalette_Snake lasts exactly as long as that state.
    m_specific[24] = 0;
    switch (m_state) {
    case STATE_APPEARING:
    case STATE_INTRO:
        // While appearing, animation 40 is allowed to play to its end before the head switches to
        // the closed mouth for its sector.
        if (anim != 40 || m_body->IsAnimEnded())
            m_body->SetRepetitiveAnimIfDiferent(s + 6);
        break;
    case STATE_ACTIVE: m_body->SetRepetitiveAnimIfDiferent(s + 6); break;
    case STATE_SECOND: m_body->SetRepetitiveAnimIfDiferent(s + 22); break;
    case STATE_OPENING:
        // Animations 39 and -1 are left running. Otherwise a non-zero count in slot 15 picks the
        // open mouth.
        if (anim != 39 && anim != -1)
            m_body->SetRepetitiveAnimIfDiferent(m_specific[15] >= 1 ? s + 22 : s + 6);
        break;
    case STATE_BALL_INSIDE:
    // The one non-repeating choice: the open mouth plays once.
    case STATE_FIRE_INSIDE: m_body->SetAnimIfDiferent(s + 22); break;
    case STATE_RACKET_KILLED:
        // Slot 4 holds the state the Snake was in before. Only a return to STATE_SECOND keeps the
        // mouth open.
        m_body->SetRepetitiveAnimIfDiferent(m_specific[4] == STATE_SECOND ? s + 22 : s + 6);
        break;
    case STATE_STAR: m_body->SetRepetitiveAnimIfDiferent(41); break;
    case STATE_SUFFERING:
        m_specific[24] = 1;
        m_body->SetRepetitiveAnimIfDiferent(s + 6);
        break;
    default: break;
    }
    SetPalette_Snake();
}

int CAIEnemy::GetNormalPalette_Snake()
{
    // The flicker runs only in STATE_SECOND at exactly 100 life. Anywhere else the palette is 0,
    // and the timer and index keep their values.
    if (m_state != STATE_SECOND || m_life != 100)
        return 0;
    int& timer = m_specific[30];
    int& index = m_specific[31];
    timer -= CAIGame::_timeElapsed;
    // The index cycles 0, 1, 2. Step 0 holds for 400 and the others for 50. For example, a timer
    // of 10 with 33 elapsed goes to -23, so the index moves from 0 to 1 and the timer is set to
    // 50.
    if (timer < 0) {
        index = (index + 1) % 3;
        timer = index == 0 ? 400 : 50;
    }
    return k_paranoicPalette_Snake[index];
}

void CAIEnemy::SetPalette_Snake()
{
    // Slot 18 keeps the unblinked palette for other code. The local copy gets the overrides.
    m_specific[18] = GetNormalPalette_Snake();
    int palette = m_specific[18];
    // Bit 0x40 of the running time flips every 64 units. Slot 19 uses it to blink between the
    // normal palette and palette 2.
    const bool bit = (CAIGame::s_game_totalExecutionTime & 0x40) != 0;
    if (m_specific[19] && bit)
        palette = 2;
    // Slot 26 remembers the bit from the last call, so the colour index in slot 25 advances only
    // when the bit rises, once per 128 units. This overrides the slot-19 blink.
    if (m_specific[24]) {
        if (bit && !m_specific[26])
            m_specific[25] = (m_specific[25] + 1) % 4;
        palette = k_multiColorBlinkPalette_Snake[m_specific[25]];
    }
    m_specific[26] = bit;
    m_body->SetAnimPalette(palette);
}

void CAIEnemy::Paint_Snake()
{
    // Shaking moves the whole body by one small random offset per frame, applied equally to nodes,
    // ornaments, head and fires.
    int dx = 0, dy = 0;
    if (m_shake) {
        dx = CAIGame::Random(2) - 1;
        dy = CAIGame::Random(2) - 1;
    }
    auto at = [&](ViDuzPlayer* p, int i) {
        p->SetPos(LevelToScreenX(GetNodePositionX(i)) + dx, LevelToScreenY(GetNodePositionY(i)) + dy);
        p->Render();
    };
    // Only nodes that both exist in the trail and have a body are painted.
    const int placed = std::min<int>(m_trail.nodeCount, int(m_nodeBodies.size()));
    for (int i = 0; i < placed; ++i)
        if (ViDuzPlayer* p = m_nodeBodies[size_t(i)])
            at(p, i);
    // The mouth open, the tail's last three parts show their ornaments once they stop burning.
    if (m_body && m_body->GetCurrentAnim() > 21)
        for (int i = 6; i < 9 && i < placed; ++i)
            if (CAIObject* o = size_t(8 - i) < m_extraObjects.size() ? m_extraObjects[size_t(8 - i)] : nullptr;
                o && IsNodeFireOver_Snake(i))
                o->PaintAnimByScrPos(LevelToScreenX(GetNodePositionX(i)) + dx,
                                     LevelToScreenY(GetNodePositionY(i)) + dy);
    // The head is painted after the trail and ornaments so it covers them.
    if (m_body)
        m_body->PaintAnim();
    // Fires are painted last, over the head. A fire whose animation is over is skipped.
    for (int i = 0; i < placed; ++i)
        if (ViDuzPlayer* p = m_nodeFires[size_t(i)]; p && !p->IsAnimOver())
            at(p, i);
}

// ---- The bars

void CAIEnemy::PaintInterface_Snake()
{
    // The part bar is drawn after the life bar and inside its one-pixel border.
    PaintInterfaceLife();
    PaintUpperBar_Snake();
}

void CAIEnemy::PaintUpperBar_Snake()
{
    const int64_t w = Screen_Width() - 218;
    const int64_t parts = GetSpecificData(20), shown = GetSpecificData(21);
    // p is the parts count as a width in 1/256 pixels, with 900 parts filling the bar. Slot 21 is
    // already kept times 256. For example, with w=262 and 450 parts, p=33536, which gives 131
    // pixels of green.
    const int64_t p = parts * 256 * w / 900;
    ViDuz::SetColor(0xFFFFFFFFu);
    // The white strip covers the gap between the eased value and the real count.
    ViDuz::FillRect(int(109 + p / 256), 129, int((w * shown / 900 - p) / 256), 6);
    ViDuz::SetColor(0xFF68B820u);
    ViDuz::FillRect(109, 129, int(p / 256), 6);
}

void CAIEnemy::UpdateInterfaceVariables_Snake()
{
    if (m_specific.size() < 35)
        return;
    const int parts = m_specific[20];
    int& shown = m_specific[21];
    if (shown == parts)
        return;
    const int before = shown;
    // The step is scaled by the elapsed time against a 33-unit frame, so the bar eases at the same
    // rate at any frame rate.
    const int factor = Math_FixedPoint_Divide(256, 2560) * CAIGame::_timeElapsed / 33;
    shown += Math_FixedPoint_Multiply(parts * 65536 - shown * 256, factor) / 256;
    // When rounding makes no progress, the value snaps to the target so the easing ends.
    if (shown == before)
        shown = parts * 256;
}
