// Falling items (level objects of kind 2): a bonus or malus (ids 1-50), the level's star (51) or a
// gift (52-79). An item falls 300 ms in its direction, then either drops (falls freely) when a
// racket is in range or the mode does not restrict dropping, or hangs 30 px x n behind its ball
// until a racket comes in range. One drop is scheduled per 200 ms across all items. Each bonus or
// malus shows a coloured glow that travels with it. Positions are the centre, in 1/256 px.
#include "effects/EffectImpl.h"
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "game/SpecialFX/CSpecialFXManager.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CGameLink.h"
#include "framework/GameInterface.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIGame_items_view.h"
#include "game/play/CAIObject.h"
#include "game/play/ItemLooks.h"
#include "game/play/ScreenPos.h"
#include "game/play/CAIRacket.h"

#include <algorithm>

namespace {

// Effect types of the nine glows, in the order of CAIObject's glow slots.
constexpr int kGlowType[CAIObject::ITEM_GLOW_COUNT] = {119, 120, 121, 122, 123, 115, 116, 118, 117};

// Gives null when the game interface is not a CGameLink; glows are then simply not created.
CSpecialFXManager* effectManager()
{
    auto* link = dynamic_cast<CGameLink*>(&GameInterface());
    return link ? link->effects() : nullptr;
}

// Scales a per-frame value by the elapsed milliseconds against a 33.333 ms frame. For example, 256
// with 50 ms elapsed gives 384. The 64-bit product keeps large values from overflowing before the
// division.
int frameTimeScaled(int value) { return int(float(int64_t(value) * CAIGame::_timeElapsed) / 33.333332f); }

// Width and height in px of the first rectangle of frame 0; zeros without one.
void firstRectOfFrame0(const CAISprite* s, int& w, int& h)
{
    w = h = 0;
    if (!s || s->m_frameCount <= 0)
        return;
    // With this flag set, the rectangle sizes are read as unsigned 16-bit values instead of signed
    // ones.
    const bool wide = (s->m_flags & BS_FM_OFF16) != 0;
    auto take = [&](const std::vector<int16_t>& table, size_t index) {
        if (index * 4 + 3 >= table.size())
            return false;
        w = wide ? int(uint16_t(table[index * 4 + 2])) : table[index * 4 + 2];
        h = wide ? int(uint16_t(table[index * 4 + 3])) : table[index * 4 + 3];
        return true;
    };
    // The marker rectangles are used only when frame 0 has at least one marker; otherwise the
    // first frame rectangle is used. If the table is too short, take fails and the size stays 0 by
    // 0.
    if (s->m_markerStart.size() >= 2 && s->m_markerStart[1] > s->m_markerStart[0] &&
        take(s->m_markerRects, size_t(s->m_markerStart[0])))
        return;
    take(s->m_frameRects, 0);
}

// Takes the wider of the level (24 px per column) and the play area, in 1/256 px. For example, 20
// columns give 480 px, which beats a 400 px play area and gives 122880.
int levelRightLimit()
{
    const int play = Screen_Width() - 2 * Display_Border_Left();
    const int level = CAIGame::_nLevelWidth * 24;
    return (level > play ? level : play) * 256;
}

// Dropping is restricted only in story and instant-play modes, and never on a boss level.
bool limitedMode()
{
    return !CAIGame::s_isBossLevel &&
           (CAIGame::_game_mode == GAME_MODE_STORY || CAIGame::_game_mode == GAME_MODE_INSTANT_PLAY);
}

}  // namespace

// ---- Glows

int CAIObject::ItemGlowSlot(int id, int itemClass, int& which)
{
    which = -1;
    // Only ids 1 to 50 with class 0, 1 or 2 have a glow; for anything else, which stays -1.
    if (id < 1 || id > 50 || itemClass < 0 || itemClass > 2)
        return -1;
    const items::EColour colour = items::Look(id).glow[itemClass];
    // Classes 0 and 2 use the bonus glow (which 0); class 1 uses the malus glow (which 1), and any
    // colour other than silver, green or gold falls back to red.
    if (itemClass != 1) {
        which = 0;
        return ITEM_GLOW_BLUE + int(colour);  // the bonus glows run in colour order
    }
    which = 1;
    switch (colour) {
    case items::SILVER: return MALUS_GLOW_SILVER;
    case items::GREEN: return MALUS_GLOW_GREEN;
    case items::GOLD: return MALUS_GLOW_GOLD;
    default: return MALUS_GLOW_RED;
    }
}

void CAIObject::CreateEffectForItem()
{
    CSpecialFXManager* manager = effectManager();
    for (int i = 0; i < ITEM_GLOW_COUNT; ++i) {
        // Each slot is created only once and starts hidden, so calling this again fills only the
        // slots that are still empty.
        if (m_itemEffects[i] || !manager)
            continue;
        m_itemEffects[i] = manager->CreateEffect(SFX_EFFECT_TYPE(kGlowType[i]));
        if (m_itemEffects[i])
            m_itemEffects[i]->SetVisible(false);
    }
}

void CAIObject::OpenItemSFX(int id, int itemClass)
{
    // Hides any glow that is already open before the new one takes its place; an item without a
    // glow ends with none open.
    if (m_openEffects[0] || m_openEffects[1])
        CloseItemSFX();
    m_openEffects[0] = m_openEffects[1] = nullptr;
    int which;
    const int slot = ItemGlowSlot(id, itemClass, which);
    if (slot < 0)
        return;
    EffectImpl* effect = m_itemEffects[slot];
    m_openEffects[which] = effect;
    if (effect) {
        effect->ResetAll();
        effect->SetVisible(true);
    }
    // The shown flag is set even when the effect could not be created; the pause, resume and
    // update steps then skip it because its pointer is null.
    m_effectShown[which] = 1;
}

void CAIObject::CloseItemSFX(int)
{
    for (int i = 0; i < 2; ++i) {
        if (m_openEffects[i])
            m_openEffects[i]->SetVisible(false);
        m_effectShown[i] = 0;
    }
}

void CAIObject::SFXPause()
{
    // Pause and resume change only visibility and keep the shown flags, so resume brings back
    // exactly the glows that pause hid.
    for (int i = 0; i < 2; ++i)
        if (m_openEffects[i] && m_effectShown[i])
            m_openEffects[i]->SetVisible(false);
}

void CAIObject::SFXResume()
{
    for (int i = 0; i < 2; ++i)
        if (m_openEffects[i] && m_effectShown[i])
            m_openEffects[i]->SetVisible(true);
}

void CAIObject::UpdateSFX()
{
    CGame* game = CGame::GetGame();
    if (!game)
        return;
    // Keeps the glows on the item's centre every frame; UpdateItem calls this last, after the item
    // has moved.
    for (int i = 0; i < 2; ++i)
        if (m_openEffects[i] && m_effectShown[i])
            game->SetEffectPosition(m_openEffects[i], GetItemCenterX(), GetItemCenterY());
}

// ---- Set-up

void CAIObject::SetItem(const int* p)
{
    // A null parameter array makes every input 0.
    auto param = [&](int i) { return p ? p[i] : 0; };
    const int id = param(0);
    setParameter(0, id);
    setParameter(1, 0);
    setParameter(2, 12);
    setParameter(8, param(1));
    setParameter(12, param(2));
    setParameter(13, param(3));
    SetFallingSpeed();
    // The sprite slot is 12 by default, 13 for the star and 14 for gifts. A gift also records its
    // index in the shared pop-up gift: for example, id 55 gives 3.
    if (id == 51)
        setParameter(2, 13);
    else if (id < 51)
        m_palette = CAIGame::GetItemOmbrelType(id);
    else {
        setParameter(2, 14);
        CAIGame::s_nCurPopupGift = id - 52;
    }
    SetRepetitiveAnim(0);
    // The box size is always read from sprite slot 12, whatever slot the item paints with.
    int w, h;
    firstRectOfFrame0(CAIGame::_sprites[12], w, h);
    setParameter(3, w);
    setParameter(4, h);
    // Keeps the whole box inside the level horizontally: w * 128 is half the width in 1/256 px, so
    // with w 20 an x of 1000 becomes 2560.
    if (m_x - w * 128 < 0)
        m_x = w * 128;
    const int limit = levelRightLimit();
    if (int64_t(m_x) + w * 128 > limit)
        m_x = limit - w * 128;
    AddItemTutorials(id);
    InitItem();
}

// The pop-up boxes that explain a new item, around its box in whole pixels: each box is shown
// once, and the queue refuses them outside the story's levels.
void CAIObject::AddItemTutorials(int id)
{
    // Coordinates are shifted right by 8 to get whole pixels. Gifts get one box and the star gets
    // none. A bonus or malus gets box 2, adds boxes 3 and 4 for palette 1, and adds its own box id
    // + 20 (for example, 25 for id 5) when its stats entry has a nonzero second value.
    const int x = GetItemLeft() >> 8, y = GetItemTop() >> 8, w = GetItemWidth() >> 8, h = GetItemHeight() >> 8;
    if (id > 51) {
        CAIGame::addPopupBoxData(x, y, w, h, 59, this);
        return;
    }
    if (id > 50 || id < 1)
        return;
    CAIGame::addPopupBoxData(x, y, w, h, 2, this);
    if (m_palette == 1) {
        CAIGame::addPopupBoxData(x, y, w, h, 3, this);
        CAIGame::addPopupBoxData(x, y, w, h, 4, this);
    }
    const auto& stats = CAIGame::_items_stats;
    if (id - 1 < stats.length && stats.data[id - 1].length > 1 && stats.data[id - 1].data[1] != 0)
        CAIGame::addPopupBoxData(x, y, w, h, id + 20, this);
}

void CAIObject::SetFallingSpeed()
{
    // The speed is 1024, which is 4 once shifted right by 8. Direction 0 gives (0, -256), 1 gives
    // (0, 256), 2 gives (-256, 0) and 3 gives (256, 0); any other value leaves the direction
    // unchanged.
    setParameter(7, 1024);
    switch (GetParameter(8)) {
    case 0: setParameter(5, 0), setParameter(6, -256); break;
    case 1: setParameter(5, 0), setParameter(6, 256); break;
    case 2: setParameter(5, -256), setParameter(6, 0); break;
    case 3: setParameter(5, 256), setParameter(6, 0); break;
    default: break;
    }
}

void CAIObject::InitItem()
{
    // p[9] is the 300 ms initial fall, p[10] the drop delay, p[11] the free-fall flag and p[15]
    // the following flag. The item starts tied to the closest ball.
    setParameter(9, 300);
    setParameter(10, 0);
    setParameter(11, 0);
    setParameter(14, 0);
    setParameter(15, 0);
    m_ball = CAIGame::GetClosestBall(m_x, m_y);
}

// ---- Per frame

void CAIObject::UpdateItem()
{
    // UpdateItem and FollowBall index up to p[15], so an item with fewer parameters is left
    // untouched.
    if (m_params.length < 16)
        return;
    int* p = m_params.data;
    const int dt = CAIGame::_timeElapsed;
    // p[15] is cleared every frame, and FollowBall sets it again only while the item follows a
    // ball.
    p[15] = 0;
    UpdateAnim();
    m_kind = KIND_ITEM;  // an item ends by the item loop, never by its animation
    // Nothing moves until racket 0 exists and a ball has been launched.
    if (CAIGame::_rackets[0] && CAIGame::IsBallLaunched()) {
        // When the drop delay runs out, the item falls freely only if a racket is still in range
        // at that moment.
        if (p[10] > 0) {
            p[10] -= dt;
            if (p[10] <= 0) {
                if (IsInRangeToDrop())
                    p[11] = 1;
                p[10] = 0;
            }
        }
        // The item falls in its own direction while it is dropped, during its first 300 ms, or
        // when there is no protagonist ball. At the end of the 300 ms, whether it keeps falling
        // depends on whether a racket is in range.
        if (p[11] || p[9] != 0 || !CAIGame::s_protagonistBall) {
            SetFallingSpeed();
            if (p[9] != 0) {
                p[9] -= dt;
                if (p[9] <= 0) {
                    p[9] = 0;
                    p[11] = IsInRangeToFall() ? 1 : 0;
                }
            }
            // When the camera has moved to a new limit and this ball-following item, in limited
            // mode, lies inside the previous limit, it switches to the closest ball. A changeable
            // item also turns into item 8, and the item goes back to following.
            if (itemview::cameraChangedCameraLimit() && HasToFollowBall() && limitedMode() &&
                itemview::rectInCameraLimit(CAIGame::s_lastCameraLimitId, GetItemLeft(), GetItemTop(), GetItemWidth(),
                                            GetItemHeight())) {
                m_ball = CAIGame::GetClosestBall(m_x, m_y);
                if (CAIGame::IsItemChangeable(p[0])) {
                    p[0] = 8;
                    m_palette = CAIGame::GetItemOmbrelType(8);
                }
                SetRepetitiveAnim(0);
                p[11] = 0;
            }
        } else if (m_waitToDropNextItem != 0 || !IsInRangeToDrop()) {
            // The count passed to FollowBall rises by one every frame while the item waits, so the
            // point it aims at moves further behind the ball.
            ++m_followingBallPos;
            FollowBall(m_followingBallPos);
        } else {
            // Schedules the drop 100 ms later and sets the shared wait, which stops other items
            // from starting a drop on the same frames.
            m_waitToDropNextItem = 200;
            p[10] = 100;
        }
        // For example, a speed of 1024 gives 4, so each axis step is 256 * 4 = 1024 per nominal
        // frame, and a 33 ms frame moves the item 1013 units, about 4 px.
        const int speed = p[7] >> 8;
        m_x += frameTimeScaled(p[5] * speed);
        m_y += frameTimeScaled(p[6] * speed);
    }
    UpdateSFX();
}

bool CAIObject::HasToFollowBall() const
{
    // An item follows a ball only when p[13] is 1 and its type is not 1.
    return GetParameter(13) == 1 && CAIGame::GetItemOmbrelType(GetParameter(0)) != 1;
}

bool CAIObject::IsInCurrentCameraLimit() const
{
    return itemview::rectInCurrentCameraLimit(GetItemLeft(), GetItemTop(), GetItemWidth(), GetItemHeight());
}

bool CAIObject::IsInRangeToDrop() const
{
    // Outside limited mode, dropping is always allowed. Inside it, the item must lie in the active
    // camera limit, and so must an enabled racket whose own range test accepts the item.
    if (!limitedMode())
        return true;
    if (!itemview::anyCameraLimitActive() || !IsInCurrentCameraLimit())
        return false;
    for (const CAIRacket* r : CAIGame::_rackets) {
        if (!r || !r->IsEnabled())
            continue;
        if (!itemview::rectInCurrentCameraLimit(r->GetRacketLeft(), r->GetRacketTop(),
                                                r->GetRacketRight() - r->GetRacketLeft(),
                                                r->GetRacketBottom() - r->GetRacketTop()))
            continue;
        if (r->ItemIsInRangeToDrop(GetItemLeft(), GetItemTop(), GetItemWidth(), GetItemHeight(),
                                   GetItemFallDirection()))
            return true;
    }
    return false;
}

bool CAIObject::IsInRangeToFall() const
{
    // Unlike the drop test, this one does not look at camera limits; it needs only an enabled
    // racket whose range test accepts the item.
    if (!limitedMode())
        return true;
    for (const CAIRacket* r : CAIGame::_rackets)
        if (r && r->IsEnabled() &&
            r->ItemIsInRangeToFall(GetItemLeft(), GetItemTop(), GetItemWidth(), GetItemHeight(),
                                   GetItemFallDirection()))
            return true;
    return false;
}

void CAIObject::FollowBall(int n)
{
    if (m_params.length < 16)
        return;
    int* p = m_params.data;
    // When the item's ball no longer exists, the item is released to fall freely instead.
    if (CAIGame::GetBallIndex(m_ball) == -1) {
        p[11] = 1;
        return;
    }
    const int vx = m_ball->GetDx(), vy = m_ball->GetDy();
    const int len = Math_FixedPoint_Norm(vx, vy);
    int tx, ty;
    // A collected ball, or one slower than 256, is aimed at directly at the fixed speed 1536.
    if (m_ball->GetBallState() == CAIBall::STATE_COLLECTED || len < 256) {
        tx = m_ball->GetBallPosX();
        ty = m_ball->GetBallPosY();
        p[7] = 1536;
    } else {
        // The target lies 30 px times n behind the ball, along its velocity. For example, v (512,
        // 0) gives a len of 512 and a scale of 2, so with n 1 the offset is 512 * -30 / 2 = -7680,
        // which is -30 px. len is at least 256 here, so scale is never 0.
        const int64_t back = -30LL * n;
        const int64_t scale = len >> 8;
        tx = int(m_ball->GetBallPosX() + int64_t(vx) * back / scale);
        ty = int(m_ball->GetBallPosY() + int64_t(vy) * back / scale);
        const int distance = std::max(0, Math_FixedPoint_Norm(tx - GetItemCenterX(), ty - GetItemCenterY()));
        // The speed grows with the distance to the target up to 64000 (250 px) and stays the same
        // beyond that.
        p[7] = 50 * Math_FixedPoint_Divide(std::min(distance, 64000), 64000);
    }
    RotateItemDirToPoint(tx, ty);
    p[15] = 1;
}

void CAIObject::RotateItemDirToPoint(int x, int y)
{
    // Both components come from the cosine table, the y one with the angle shifted by 1024, and
    // the shift right by 4 scales the table value down to the direction's units.
    const int angle = CAIGame::atan2(x - GetItemCenterX(), y - GetItemCenterY());
    setParameter(5, CAIGame::getCos(angle) >> 4);
    setParameter(6, CAIGame::getCos(angle - 1024) >> 4);
}

bool CAIObject::CanDisapear() const
{
    // Items with p[12] set disappear only when they are wholly outside the level box, which uses
    // the larger of 24 px per row and the display height; other items disappear as soon as they
    // leave the camera.
    if (GetParameter(12)) {
        const int heightPx = std::max(CAIGame::_nLevelHeight * 24, Level_Display_Height());
        const int64_t w = levelRightLimit(), h = int64_t(heightPx) * 256;
        return GetItemRight() < 0 || GetItemLeft() > w || GetItemBottom() < 0 || GetItemTop() > h;
    }
    return !itemview::inCamera(GetItemLeft(), GetItemTop(), GetItemWidth(), GetItemHeight());
}

bool CAIObject::isColliding(const CAIRacket* r) const
{
    // Edges that only touch still count as colliding.
    return r && GetItemLeft() <= r->GetRacketRight() && GetItemRight() >= r->GetRacketLeft() &&
           GetItemTop() <= r->GetRacketBottom() && GetItemBottom() >= r->GetRacketTop();
}

// Only a dropped item is pulled. It moves along the unit vector to the racket centre by strength
// plus its own speed, minus its own fall step. When the two centres coincide, the vector left in
// the shared CAIGame fields by the previous call is used.
void CAIObject::GetAbsorbed(const CAIRacket* racket, int strength)
{
    if (!racket || !IsItemDropped())
        return;
    const int dx = racket->GetRacketCenterX() - GetItemCenterX();
    const int dy = racket->GetRacketCenterY() - GetItemCenterY();
    const int len = Math_FixedPoint_Norm(dx, dy);
    if (len != 0) {
        CAIGame::m_tmp_vectRes_x = Math_FixedPoint_Divide(dx, len);
        CAIGame::m_tmp_vectRes_y = Math_FixedPoint_Divide(dy, len);
    }
    const int s = GetParameter(7) >> 8;
    m_x += frameTimeScaled(Math_FixedPoint_Multiply(CAIGame::m_tmp_vectRes_x, strength + s) - s * GetParameter(5));
    m_y += frameTimeScaled(Math_FixedPoint_Multiply(CAIGame::m_tmp_vectRes_y, strength + s) - s * GetParameter(6));
}

// ---- Painting

void CAIObject::PaintItem(int dy)
{
    const int id = GetParameter(0);
    const int sx = LevelToScreenX(m_x);
    const int sy = LevelToScreenY(m_y + dy);
    // The star paints only its animation. A bonus or malus adds its icon from sprite 10, where
    // frame id - 1 means id 7 uses frame 6.
    if (id == 51) {
        PaintAnim(dy);
    } else if (id >= 1 && id <= 50) {
        PaintAnim(dy);
        if (CAISprite* icons = CAIGame::_sprites[10])
            icons->PaintFrame(id - 1, sx, sy, 0);
    } else if (id > 51) {
        // The slot is p[2], checked against the 116 sprite slots before use.
        const int slot = GetParameter(2);
        CAISprite* gift = slot >= 0 && slot < 116 ? CAIGame::_sprites[slot] : nullptr;
        const int language = CGame::GetGame() ? CGame::GetGame()->GetLanguage() : 0;
        // The gift's own picture: the shared pop-up number is the last gift placed, not this one.
        if (gift)
            gift->PaintFrame(language + 11 * (id - 52) + 2, sx, sy, 0);
    }
}
