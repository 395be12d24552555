// Bullets (level objects of kind 4) that rackets fire: the laser breaks the first brick it meets,
// the melter fuses two neighbouring bricks of one material into one, the force wave widens as it
// flies and knocks the first ball it touches. The position is the bullet's centre; its collision
// rectangle (parameters 1-4) follows it each frame. All four impacts run every frame, even after
// an earlier one ended the bullet.
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/ScreenPos.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIGame_items_view.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <algorithm>

namespace {

// One map cell in level units: 24 px × 256.
constexpr int kCell = 6144;
// This table is indexed by the low two bits of parameter 14.
constexpr int kPaintFlags[4] = {0, 2, 6, 4};
// These are melter alphas for timer values 1 to 9. Any other value uses 0.
constexpr uint8_t kMelterFade[9] = {0x11, 0x44, 0x88, 0xBB, 0xFF, 0xDD, 0x99, 0x66, 0x33};


bool meltable(const CAIBrick* b)
{
    return b && !b->IsDiagonalBrick() && !b->IsRingBrick() && !b->IsArcBrick() && !b->IsCircularBrick();
}

// Positions are clamped to the map, so a point outside maps to an edge cell. An empty map clamps
// to 0.
int column(int x) { return std::clamp(x / kCell, 0, std::max(0, CAIGame::_nLevelWidth - 1)); }
int row(int y) { return std::clamp(y / kCell, 0, std::max(0, CAIGame::_nLevelHeight - 1)); }

}  // namespace

void CAIObject::SetBullet(const int* p)
{
    // A null p yields zeros. The melt pair (5, 6) and the melt result (7) start at -1, and the
    // melter timer (8) starts at 200.
    auto param = [&](int i) { return p ? p[i] : 0; };
    setParameter(0, param(0));
    setParameter(5, -1);
    setParameter(6, -1);
    setParameter(7, -1);
    setParameter(8, 200);
    for (int i : {9, 10, 12, 13, 14, 16})
        setParameter(i, param(i));
    InitBullet();
}

void CAIObject::InitBullet()
{
    // This is the force wave's width growth per frame. For example, parameter 10 = 2 gives 3072.
    setParameter(11, GetParameter(10) * 1280 + 512);
    const int flags = kPaintFlags[GetParameter(14) & 3];
    setParameter(15, flags);
    m_paintFlags = flags;
}

void CAIObject::UpdateCollisionPosition()
{
    // The bullet's position is its centre, and the rectangle is placed around it.
    setParameter(1, m_x - GetParameter(3) / 2);
    setParameter(2, m_y - GetParameter(4) / 2);
}

void CAIObject::BulletMove()
{
    m_x += CAIGame::FrameScale(GetParameter(12));
    m_y += CAIGame::FrameScale(GetParameter(13));
    // The melter's area is re-derived every frame, and the force wave widens by parameter 11.
    if (GetBulletType() == 1)
        UpdateBulletMelterCollisionArea();
    else if (GetBulletType() == 2)
        setParameter(3, GetParameter(3) + CAIGame::FrameScale(GetParameter(11)));
}

void CAIObject::UpdateBulletMelterCollisionArea()
{
    // Parameter 14 of 2 or 3 gives a strip as wide as the screen and as tall as the racket.
    // Otherwise the strip is racket-wide and an eighth of the screen height tall.
    const int w = CAIRacket::k_racketWidth[std::clamp(GetParameter(16), 0, 5)];
    if (GetParameter(14) == 2 || GetParameter(14) == 3)
        SetBulletSize(Screen_Width() * 256, w * 256);
    else
        SetBulletSize(w * 256, Screen_Height() * 32);
}

void CAIObject::UpdateBullet()
{
    // Bullets with fewer than 17 parameters are not updated.
    if (m_params.length < 17)
        return;
    // The camera test uses last frame's rectangle, before the move.
    if (!itemview::inCamera(GetParameter(1), GetParameter(2), GetParameter(3), GetParameter(4))) {
        m_kind = KIND_FREE;
        return;
    }
    BulletMove();
    UpdateCollisionPosition();
    ImpactBricks();
    ImpactBalls();
    ImpactPhysicals();
    ImpactEnemies();
    if (GetBulletType() == 1)
        UpdateBulletMelter();
}

void CAIObject::UpdateBulletMelter()
{
    int* p = m_params.data;
    // The timer runs only once a pair is chosen.
    const int before = p[8];
    if (p[5] >= 0)
        p[8] -= CAIGame::_timeElapsed;
    // The melt happens on the frame the timer drops from 100 or more to below 100. For example,
    // from 200 at 16 per frame it melts on the seventh frame (104 → 88). A bullet freed earlier
    // this frame does not melt.
    if (before >= 100 && p[8] < 100 && m_kind == KIND_BULLET) {
        if (CAIGame::GroupAt(p[5]) && CAIGame::GroupAt(p[6]))
            p[7] = CAIGame::MeltBricks(p[5], p[6]);
        else
            m_kind = KIND_FREE;
    }
    if (p[8] <= 0)
        m_kind = KIND_FREE;
}

// ---- Impacts

int CAIObject::CheckIfBulletImpactedStaticBricks(int x, int y, int w, int h)
{
    if (CAIGame::_nLevelWidth <= 0 || CAIGame::_nLevelHeight <= 0)
        return -1;
    // Both ends are inclusive, and the sums are taken in 64 bits. The first occupied cell found,
    // scanning column by column, is returned.
    const int c0 = std::max(0, x / kCell), c1 = std::min(CAIGame::_nLevelWidth - 1, int((int64_t(x) + w) / kCell));
    const int r0 = std::max(0, y / kCell), r1 = std::min(CAIGame::_nLevelHeight - 1, int((int64_t(y) + h) / kCell));
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            const int v = CAIGame::getBrick(c, r);
            if (v >= 0)
                return v;
        }
    return -1;
}

// A bullet pushes a structure's brick as a ball heading straight up would.
int CAIObject::CheckIfBulletImpactedMovingBricks(int x, int y, int w, int h)
{
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i) {
        CAIObject* s = CAIGame::GetMovableStructure(i);
        // Structures that ignore bullets, or are not active, are skipped.
        if (!s || !s->MovableStructureHasCollisionsWithBullets() || !s->IsStructureActivated())
            continue;
        for (int e = 0; e < s->m_brickList.length; ++e) {
            const CAIBrick* b = s->ListedGroup(e);
            if (!b || b->IsBrickDestroyed() ||
                !itemview::overlaps(x, y, w, h, b->GetBrickLeft(), b->GetBrickTop(), b->GetBrickRight(),
                                    b->GetBrickBottom()))
                continue;
            const int index = b->m_groupIndex;
            // Only the first overlapping live brick is pushed, and its group is returned.
            s->HandleImpactToMovableStructure(1024, index);
            return index;
        }
    }
    return -1;
}

int CAIObject::CheckIfBulletImpactedPucks(int x, int y, int w, int h)
{
    // At most 10 pucks are checked. A puck's size is that of its brick group, or its diameter when
    // it has none.
    for (int i = 0; i < CAIGame::_nbPuckBalls && i < 10; ++i) {
        CAIBall* puck = CAIGame::_puckBalls[i];
        if (!puck)
            continue;
        const CAIBrick* group = CAIGame::GroupAt(puck->m_puckBrick);
        const int pw = group ? group->GetBrickWidth() : 2 * puck->m_radius;
        const int ph = group ? group->GetBrickHeight() : 2 * puck->m_radius;
        if (!itemview::overlaps(x, y, w, h, puck->GetBallLeft(), puck->GetBallTop(), puck->GetBallLeft() + pw,
                                puck->GetBallTop() + ph))
            continue;
        // Only the laser bounces a puck.
        if (GetBulletType() == 0)
            puck->collideWithBullet(m_x, m_y, CAIGame::FrameScale(2560));
        return puck->m_puckBrick;
    }
    return -1;
}

void CAIObject::ImpactBricks()
{
    const int type = GetBulletType();
    const int l = GetParameter(1), t = GetParameter(2), w = GetParameter(3), h = GetParameter(4);
    // The centre cell is checked for every type. The melter checks nothing else, and the force
    // wave checks moving bricks and pucks even after a hit, keeping the larger index.
    int b = CheckIfBulletImpactedStaticBricks(m_x, m_y, 0, 0);
    if (b < 0 && type != 1) {
        if (type == 0)
            b = CheckIfBulletImpactedStaticBricks(l, t, w, h);
        if (b < 0 || type == 2)
            b = std::max(b, CheckIfBulletImpactedMovingBricks(l, t, w, h));
        if (b < 0 || type == 2)
            b = std::max(b, CheckIfBulletImpactedPucks(l, t, w, h));
    }
    if (type == 0 && b >= 0) {
        // Hit kind 1 is one Destroy counts toward combos.
        CAIGame::HitBrick(b, nullptr, -1, 1, 0);
        m_kind = KIND_FREE;
    }
    // The melter keeps searching each frame until Melt sets a pair.
    if (type == 1 && GetParameter(5) < 0) {
        setParameter(5, -1);
        setParameter(6, -1);
        Melt(m_x, m_y);
    }
}

void CAIObject::ImpactBalls()
{
    if (GetBulletType() != 2)
        return;
    const int w = GetParameter(3), h = GetParameter(4);
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i) {
        CAIBall* ball = CAIGame::_ball[i];
        if (!ball || ball->IsInVortexCanon())
            continue;
        // The wave spans m_x ± w/2 horizontally and from m_y down by h. Every overlapping ball is
        // knocked this frame before the wave is freed.
        if (!itemview::overlaps(ball->GetBallLeft(), ball->GetBallTop(), 2 * ball->m_radius, 2 * ball->m_radius,
                                m_x - w / 2, m_y, m_x + w / 2, m_y + h))
            continue;
        ball->collideForceWave(this);
        m_kind = KIND_FREE;
    }
}

void CAIObject::ImpactPhysicals()
{
    if (GetBulletType() != 0)
        return;
    // The laser stops at the first physical object other than a collectable star, checking at most
    // 200.
    for (int i = 0; i < CAIGame::_nrPhisical && i < 200; ++i) {
        const CAIObject* o = CAIGame::_phisical_instances[i];
        if (o && !o->IsCollectableStar() &&
            o->IsRectCollidingPhisical(GetParameter(1), GetParameter(2), GetParameter(3), GetParameter(4))) {
            m_kind = KIND_FREE;
            return;
        }
    }
}

void CAIObject::ImpactEnemies()
{
    if (GetBulletType() != 0)
        return;
    const int l = GetParameter(1), t = GetParameter(2), w = GetParameter(3), h = GetParameter(4);
    bool hit = false;
    // Every enemy under the laser this frame takes the hit, then the laser is spent.
    for (int i = 0; i < CAIGame::s_enemyCount; ++i) {
        CAIEnemy* e = CAIGame::GetEnemy(i);
        if (!e || !e->IsEnabled() || !e->IsCollidingRect(l, t, w, h))
            continue;
        e->Hit(l, t, 15, CAIEnemy::HIT_BULLET);
        hit = true;
    }
    if (hit)
        m_kind = KIND_FREE;
}

// ---- Melting

bool CAIObject::MeltTwoGroups(int g, int n, const int* range)
{
    const CAIBrick* a = CAIGame::GroupAt(g);
    const CAIBrick* b = CAIGame::GroupAt(n);
    // The neighbour must share the brick's material and be meltable.
    if (!a || !b || !meltable(b) || a->GetMaterial() != b->GetMaterial())
        return false;
    // The two bricks must line up exactly as a column or as a row.
    const bool column = a->GetBrickLeft() == b->GetBrickLeft() && a->GetBrickWidth() == b->GetBrickWidth();
    const bool line = a->GetBrickTop() == b->GetBrickTop() && a->GetBrickHeight() == b->GetBrickHeight();
    if (!column && !line)
        return false;
    // One is subtracted from the right and bottom edges so that an edge lying exactly on a cell
    // border stays in the brick's last cell.
    const int c0 = b->GetBrickLeft() / kCell, c1 = (b->GetBrickRight() - 1) / kCell;
    const int r0 = b->GetBrickTop() / kCell, r1 = (b->GetBrickBottom() - 1) / kCell;
    // The neighbour must lie entirely within the cells under the bullet's rectangle.
    return c0 >= range[0] && c1 <= range[1] && r0 >= range[2] && r1 <= range[3];
}

int CAIObject::MeltGroup(int c, int r, const int* range)
{
    const int g = CAIGame::getBrick(c, r);
    const CAIBrick* brick = CAIGame::GroupAt(g);
    if (!meltable(brick))
        return -1;
    const int m = brick->GetMaterial();
    // Only materials 0, 2, 4 and 6 melt.
    if (m != 0 && m != 2 && m != 4 && m != 6)
        return -1;
    const int left = brick->GetBrickLeft() / kCell, top = brick->GetBrickTop() / kCell;
    const int right = brick->GetBrickRight() / kCell, bottom = brick->GetBrickBottom() / kCell;
    // The probes are one cell left, right, above and below, aligned to the top-left cell. For
    // example, a brick covering columns 2–3 probes columns 1 and 4.
    const int cells[4][2] = {{left - 1, top}, {right, top}, {left, top - 1}, {left, bottom}};
    for (const auto& cell : cells) {
        const int n = CAIGame::getBrick(cell[0], cell[1]);
        if (n >= 0 && n != g && MeltTwoGroups(g, n, range))
            return n;
    }
    return -1;
}

int CAIObject::Melt(int x, int y)
{
    // These are the cell ranges under the bullet's collision rectangle.
    const int range[4] = {column(GetParameter(1)), column(GetParameter(1) + GetParameter(3)), row(GetParameter(2)),
                          row(GetParameter(2) + GetParameter(4))};
    // The centre cell is tried first, then the rectangle's top-left and bottom-right cells. Only a
    // repeat of the group just tried is skipped.
    const int cells[3][2] = {{column(x), row(y)}, {range[0], range[2]}, {range[1], range[3]}};
    int tried = -1;
    for (const auto& cell : cells) {
        const int m = CAIGame::getBrick(cell[0], cell[1]);
        if (m < 0 || m == tried)
            continue;
        tried = m;
        const int t = MeltGroup(cell[0], cell[1], range);
        if (t >= 0) {
            // Parameter 5 holds the neighbour and 6 the brick found. UpdateBulletMelter melts the
            // pair once its timer crosses 100.
            setParameter(5, t);
            setParameter(6, m);
            ++CAIGame::g_nMelterSoundFlag;
            return 1;
        }
    }
    return 0;
}

// ---- Painting

void CAIObject::PaintBullet()
{
    switch (GetBulletType()) {
    case 0: PaintLaser(); break;
    case 1: PaintBulletMelter(); break;
    case 2: PaintForceWave(); break;
    default: break;
    }
}

void CAIObject::PaintLaser()
{
    if (CAISprite* s = CAIGame::_sprites[58])
        s->PaintFrame(0, LevelToScreenX(m_x), LevelToScreenY(m_y), GetParameter(15));
}

void CAIObject::PaintBulletMelter()
{
    const int timer = GetParameter(8);
    // The timer sits at 200 only until a pair is found, so until then the melter sprite is drawn
    // in the frame chosen by parameter 16.
    if (timer == 200) {
        if (CAISprite* s = CAIGame::_sprites[55])
            s->PaintFrame(GetParameter(16), LevelToScreenX(m_x), LevelToScreenY(m_y), GetParameter(15));
        return;
    }
    const unsigned alpha = timer >= 1 && timer <= 9 ? kMelterFade[timer - 1] : 0;
    // Once a pair is found, both bricks are filled with white at the fade alpha. Below 100 only
    // the melt result is filled.
    ViDuz::SetColor(alpha << 24 | 0xFFFFFFu);
    auto fill = [](int g) {
        if (const CAIBrick* b = CAIGame::GroupAt(g))
            ViDuz::FillRect(LevelToScreenX(b->GetBrickLeft()), LevelToScreenY(b->GetBrickTop()),
                            b->GetBrickWidth() / 256, b->GetBrickHeight() / 256);
    };
    if (timer >= 100) {
        fill(GetParameter(5));
        fill(GetParameter(6));
    } else if (timer > 0) {
        fill(GetParameter(7));
    }
}

void CAIObject::PaintForceWave()
{
    CAISprite* s = CAIGame::_sprites[59];
    if (!s || s->m_moduleW.empty())
        return;
    // Each tile is the width of the sprite's first module, at least 1 px.
    const int g = std::max(1, int(s->m_moduleW[0]));
    const int widthPx = GetParameter(3) / 256;
    const int flags = GetParameter(15);
    const int L = LevelToScreenX(m_x - GetParameter(3) / 2), R = L + widthPx - g, y = LevelToScreenY(m_y);
    s->PaintFrame(3, L, y, flags);
    s->PaintFrame(5, R, y, flags);
    s->PaintFrame(0, L, y, flags);
    s->PaintFrame(2, R, y, flags);
    const int inner = widthPx - 2 * g;
    if (inner > 0) {
        ViDuz::SetClip(L + g, Display_Border_Top(), inner, Level_Display_Height());
        // One extra tile covers the remainder, and the clip trims the overhang.
        const int count = inner / g + 1;
        for (int i = 0; i < count; ++i) {
            s->PaintFrame(4, L + g + i * g, y, flags);
            s->PaintFrame(1, L + g + i * g, y, flags);
        }
        // The clip is reset to the full screen afterwards.
        ViDuz::SetClip(0, 0, Screen_Width(), Screen_Height());
    }
}
