/*
 * A single object type serves every level entity kind (animations, items, fade texts, bullets,
 * particles, physical and movable structures, ball modifiers, triggers, explosions), with m_kind
 * choosing the behaviour. Construction sizes the integer parameter array for the kind, may attach
 * an animation player, and passes the starting values to SetObject, which then dispatches to each
 * kind's setup. Animation calls go through the player and record the current animation and frame,
 * and the frame-data readers use that record to find the sprite's frame records. Painting briefly
 * puts the object's transform and palette on the shared sprite and player and restores them
 * afterwards. An object marks itself done by setting m_kind to KIND_FREE.
 */
#include "game/play/CAIObject.h"
#include "game/play/ScreenPos.h"

#include "effects/EffectImpl.h"
#include "framework/CAISprite.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuzPlayer.h"
#include "game/controller/CAIGame.h"

#include <algorithm>

// One shared buffer filled by GetFrameRect and GetCurrentFrameRect. The pointer they return is
// overwritten by the next call from any object.
int CAIObject::animRect[4] = {};
wchar_t* CAIObject::s_dinamicMessageStrings[48] = {};
// One touch button pointer shared by every vortex cannon.
CAITouchObj* CAIObject::Vortex_button_TouchObj = nullptr;
int32_t CAIObject::m_waitToDropNextItem = 0;
int32_t CAIObject::m_followingBallPos = 0;

namespace {

// Parameter counts per movable structure type, chosen by parameters[0]. A type outside 0..8 gets
// 0.
constexpr int kStructureParams[9] = {23, 23, 27, 22, 27, 26, 24, 24, 27};
// Parameter counts per trigger type, chosen by parameters[1]. A type outside 0..6 gets 0.
constexpr int kTriggerParams[7] = {16, 11, 11, 11, 11, 11, 14};

// These kinds get a player in the positional constructor even without a sprite.
bool alwaysHasPlayer(int kind)
{
    return kind == CAIObject::KIND_ANIM || kind == CAIObject::KIND_ITEM || kind == CAIObject::KIND_EXPLOSION;
}

CAISprite* spriteSlot(int index)
{
    // The bound comes from the array itself. An index outside it gives no sprite instead of
    // reading past the table.
    constexpr int n = int(sizeof CAIGame::_sprites / sizeof CAIGame::_sprites[0]);
    return index >= 0 && index < n ? CAIGame::_sprites[index] : nullptr;
}

}  // namespace

// ---- Parameter counts

int CAIObject::GetMovableStructureParameterNumber(int type)
{
    return type >= 0 && type < 9 ? kStructureParams[type] : 0;
}

int CAIObject::GetTriggerParameterNumber(int type) { return type >= 0 && type < 7 ? kTriggerParams[type] : 0; }

// The kind-only constructor cannot know a movable or trigger type, so those two kinds take the
// largest count of their kind.
int CAIObject::ParameterCountForKind(int kind)
{
    switch (kind) {
    case KIND_ANIM: return 1;
    case KIND_ITEM: return 16;
    case KIND_FADE_TEXT: return 13;
    case KIND_BULLET: return 17;
    case KIND_PARTICLE: return 5;
    case KIND_PHYSICAL: return 10;
    case KIND_MOVABLE: return GetMovableStructureMaxParameterNumber();
    case KIND_BALL_MODIFIER: return 16;
    case KIND_TRIGGER: return GetTriggerMaxParameterNumber();
    case KIND_EXPLOSION: return 2;
    default: return 0;
    }
}

// ---- Life

CAIObject::CAIObject(int kind)
{
    InitializeVariable();
    m_params.NewArray(ParameterCountForKind(kind));
    switch (kind) {
    case KIND_ANIM:
    case KIND_ITEM:
    case KIND_BULLET:
    case KIND_PARTICLE:
    case KIND_PHYSICAL:
    case KIND_MOVABLE:
    case KIND_BALL_MODIFIER:
    case KIND_EXPLOSION: m_player = new ViDuzPlayer(); break;
    default: break;
    }
    if (kind == KIND_ITEM)
        CreateEffectForItem();
}

CAIObject::CAIObject(int kind, int x, int y, const int* parameters, int spriteIndex)
{
    InitializeVariable();
    int count = ParameterCountForKind(kind);
    // The exact count comes from the type in the parameters. Null parameters give an empty array
    // for these two kinds.
    if (kind == KIND_MOVABLE)
        count = parameters ? GetMovableStructureParameterNumber(parameters[0]) : 0;
    else if (kind == KIND_TRIGGER)
        count = parameters ? GetTriggerParameterNumber(parameters[1]) : 0;
    m_params.NewArray(count);
    // Sprite indices 0 and -1 both mean no sprite.
    const bool spriteGiven = spriteIndex != 0 && spriteIndex != -1;
    if (alwaysHasPlayer(kind) || (spriteGiven && kind != KIND_FADE_TEXT && ParameterCountForKind(kind) > 0))
        m_player = new ViDuzPlayer();
    if (kind == KIND_ITEM)
        CreateEffectForItem();
    // SetObject runs last, so the player already exists when it places the sprite on it.
    SetObject(kind, x, y, parameters, spriteIndex);
}

CAIObject::~CAIObject()
{
    delete m_player;
    m_player = nullptr;
    for (EffectImpl*& effect : m_itemEffects) {
        delete effect;
        effect = nullptr;
    }
    // The open-effect pointers are only cleared, never deleted here.
    m_openEffects[0] = m_openEffects[1] = nullptr;
    m_effectShown[0] = m_effectShown[1] = 0;
    // CDataArray members free their blocks (the cell map's columns with it).
}

void CAIObject::InitializeVariable()
{
    m_kind = 0;
    // -1 marks the position, animation and frame as not yet set.
    m_x = m_y = -1;
    m_currentAnim = m_currentFrame = -1;
    m_paintFlags = 0;
    m_palette = 0;
    m_ball = nullptr;
    m_sprite = nullptr;
    m_clipped = 0;
    std::fill(std::begin(m_touchRect), std::end(m_touchRect), 0);
    m_openEffects[0] = m_openEffects[1] = nullptr;
    m_effectShown[0] = m_effectShown[1] = 0;
    m_turboAngle = 0.0f;
}

void CAIObject::SetObject(int kind, int x, int y, const int* p, int spriteIndex)
{
    m_currentAnim = m_currentFrame = -1;
    m_paintFlags = 0;
    m_palette = 0;
    m_ball = nullptr;
    m_kind = uint8_t(kind);
    m_x = x;
    m_y = y;
    // Level coordinates are divided by 256 to give the player's starting position.
    if (spriteIndex != 0 && spriteIndex != -1)
        SetAnimPlayer(spriteSlot(spriteIndex), x / 256, y / 256);
    auto param = [&](int i) { return p ? p[i] : 0; };
    // Writes beyond the sized array are dropped. This matters for kinds whose array may be empty.
    auto store = [&](int i, int v) {
        if (i < m_params.length)
            m_params.data[i] = v;
    };
    switch (kind) {
    case KIND_ANIM:
        // The palette is also kept in parameter 0, so ResetAnimPalette can restore it after a
        // tint.
        store(0, param(1));
        m_palette = param(1);
        if (param(2))
            SetRepetitiveAnim(param(0));
        else
            SetAnim(param(0));
        break;
    case KIND_ITEM: SetItem(p); break;
    case KIND_FADE_TEXT: SetFadeText(p); break;
    case KIND_BULLET: SetBullet(p); break;
    case KIND_PHYSICAL: SetPhisical(p); break;
    case KIND_PARTICLE:
        // Parameter 0 is a lifetime from 750 to 1065 in steps of 45. Parameters 1 to 4 copy
        // p[0..3], so the palette p[2] lands in slot 3, where PaintParticle reads it.
        store(0, 750 + 45 * CAIGame::Random(8));
        for (int i = 0; i < 4; ++i)
            store(1 + i, param(i));
        m_palette = param(2);
        break;
    case KIND_MOVABLE: {
        for (int i = 0; i < m_params.length && p; ++i)
            m_params.data[i] = p[i];
        // The brick list length comes from parameter 6, is never negative, and starts with every
        // entry -1.
        m_brickList.NewArray(std::max(0, GetParameter(6)));
        std::fill(m_brickList.data, m_brickList.data + m_brickList.length, -1);
        break;
    }
    case KIND_BALL_MODIFIER: SetBallModifierObject(p); break;
    case KIND_TRIGGER: SetTriggerObject(p); break;
    case KIND_EXPLOSION:
        // Starting the stored width at -1 makes the first UpdateExplosion see a change and set off
        // the blast.
        store(0, -1);
        store(1, param(1));
        SetAnim(0);
        break;
    default:
        // Modifiers and triggers start with their own behaviour.
        break;
    }
}

void CAIObject::ResetAnimPalette() { m_palette = GetParameter(0); }

// ---- Animation

void CAIObject::SetAnimPlayer(CAISprite* sprite, int x, int y)
{
    // The sprite is kept even with no player, so frame-data lookups still work.
    m_sprite = sprite;
    if (!m_player)
        return;
    m_player->Reset();
    m_player->SetSprite(sprite);
    m_player->SetPos(x, y);
}

void CAIObject::SetAnimPlayer(CAISprite* sprite) { SetAnimPlayer(sprite, m_x, m_y); }

bool CAIObject::validAnim(int anim) const
{
    // Without a player or sprite, or with an index past the player's animation count, animation
    // requests are silently ignored.
    return m_player && m_sprite && m_player->GetSprite() && anim >= 0 && anim < m_player->GetNbanim();
}

void CAIObject::recordCurrent()
{
    if (!m_player)
        return;
    m_currentAnim = m_player->GetAnim();
    m_currentFrame = m_player->GetFrame();
}

void CAIObject::SetAnim(int anim)
{
    if (!validAnim(anim))
        return;
    m_player->SetAnim(anim, 1, 1);
    recordCurrent();
}

void CAIObject::SetRepetitiveAnim(int anim)
{
    if (!validAnim(anim))
        return;
    // Differs from SetAnim only in passing 0 instead of 1 as the player's second argument.
    m_player->SetAnim(anim, 0, 1);
    recordCurrent();
}

void CAIObject::SetAnimIfDiferent(int anim)
{
    // Comparing with the recorded animation keeps a call made every frame from restarting an
    // animation already playing.
    if (anim != m_currentAnim)
        SetAnim(anim);
}

void CAIObject::SetRepetitiveAnimIfDiferent(int anim)
{
    if (anim != m_currentAnim)
        SetRepetitiveAnim(anim);
}

void CAIObject::ResetAnim()
{
    if (!m_player)
        return;
    m_player->SetFrame(0);
    recordCurrent();
}

void CAIObject::SetFrame(int frame)
{
    if (m_player)
        m_player->SetFrame(frame);
}

int CAIObject::GetCurrAnimFrameNumber() const { return m_player ? m_player->GetNbFrame() : 0; }

bool CAIObject::IsAnimEnded() const { return m_player && m_player->IsAnimOver(); }

void CAIObject::UpdateAnim()
{
    // A finished animation frees the object before any further update.
    if (IsAnimEnded()) {
        m_kind = KIND_FREE;
        return;
    }
    if (!m_player)
        return;
    m_player->Update(CAIGame::_timeElapsed);
    recordCurrent();
}

void CAIObject::UpdateScreenAnim(int ms, bool stopAtEnd)
{
    if (!m_player)
        return;
    m_player->Update(ms);
    // With stopAtEnd, a finished animation is replaced by animation -1.
    if (stopAtEnd && m_player->IsAnimOver())
        m_player->SetAnim(-1, 1, 1);
}

// ---- Frame data

const uint8_t* CAIObject::currentFrameRecord() const
{
    const CAISprite* s = m_sprite;
    if (!s || m_currentAnim < 0 || m_currentAnim >= s->m_animCount || m_currentFrame < 0 ||
        m_currentFrame >= s->m_animFrameCount[size_t(m_currentAnim)])
        return nullptr;
    // Frame records are 7 bytes when the sprite uses 16-bit offsets and 5 bytes otherwise.
    // Example: first frame 10 of the animation, current frame 2, 5-byte records gives offset 60.
    const int size = (s->m_flags & BS_AF_OFF16) ? 7 : 5;
    const size_t at = (size_t(s->m_animFirst[size_t(m_currentAnim)]) + size_t(m_currentFrame)) * size_t(size);
    // A record size that disagrees with the sprite's, or a record past the data, gives no record.
    if (size != s->m_aframeSize || at + size_t(size) > s->m_aframes.size())
        return nullptr;
    return &s->m_aframes[at];
}

int CAIObject::GetCurrentFrame() const
{
    const uint8_t* r = currentFrameRecord();
    if (!r)
        return -1;
    const int flags = m_sprite->m_aframeSize == 7 ? r[6] : r[4];
    // The low 8 bits come from byte 0 and the flag byte's top two bits become bits 8 and 9.
    // Example: byte 0 = 5 with flags 0x40 gives 261.
    return r[0] | (flags & 0xC0) << 2;
}

int CAIObject::GetCurrAnimFrameOffsetX() const
{
    const uint8_t* r = currentFrameRecord();
    if (!r)
        return 0;
    // Wide records hold a little-endian signed 16-bit offset; narrow ones hold a signed byte.
    return m_sprite->m_aframeSize == 7 ? int16_t(r[2] | r[3] << 8) : int8_t(r[2]);
}

int CAIObject::GetCurrAnimFrameOffsetY() const
{
    const uint8_t* r = currentFrameRecord();
    if (!r)
        return 0;
    return m_sprite->m_aframeSize == 7 ? int16_t(r[4] | r[5] << 8) : int8_t(r[3]);
}

namespace {

struct SBox {
    // The box starts at the origin, so folding modules can only widen it and it always contains
    // (0, 0).
    int l = 0, t = 0, r = 0, b = 0;
    void fold(int ml, int mt, int mr, int mb)
    {
        r = std::max(r, mr);
        b = std::max(b, mb);
        t = std::min(t, mt);
        l = std::min(l, ml);
    }
};

void plainModuleBox(const CAISprite& s, const CAISprite::SFModule& fm, int& l, int& t, int& r, int& b)
{
    int w = 0, h = 0;
    // A module index outside the sprite's tables counts as zero size.
    if (fm.index >= 0 && fm.index < s.m_moduleCount && size_t(fm.index) < s.m_moduleW.size() &&
        size_t(fm.index) < s.m_moduleH.size()) {
        w = s.m_moduleW[size_t(fm.index)];
        h = s.m_moduleH[size_t(fm.index)];
    }
    if (fm.flags & ROT_90)
        std::swap(w, h);
    l = fm.x, t = fm.y, r = fm.x + w, b = fm.y + h;
}

}  // namespace

// Returns left, top, right and bottom, the union of every module box in the frame. A missing
// sprite gives all zeros.
int* CAIObject::GetFrameRect(int frame)
{
    SBox box;
    CAISprite* s = m_sprite;
    if (s) {
        const int first = s->FrameFirstFModule(frame), count = s->FrameFModuleCount(frame);
        for (int k = first; k < first + count; ++k) {
            const CAISprite::SFModule fm = s->FModule(k);
            int ml, mt, mr, mb;
            if (fm.flags & FM_NESTED) {
                // One level deep: the inner frame's modules, each placed by its own offset.
                SBox inner;
                const int ifirst = s->FrameFirstFModule(fm.index), icount = s->FrameFModuleCount(fm.index);
                for (int j = ifirst; j < ifirst + icount; ++j) {
                    const CAISprite::SFModule im = s->FModule(j);
                    int il, it, ir, ib;
                    if (im.flags & FM_NESTED) {
                        int rect[4];
                        // Deeper nesting is left to the sprite, with the outer and inner flip bits
                        // combined by XOR.
                        s->GetFrameRect(rect, im.index, 0, 0, (fm.flags ^ im.flags) & 7);
                        il = rect[0] + im.x, it = rect[1] + im.y, ir = rect[2] + im.x, ib = rect[3] + im.y;
                    } else {
                        plainModuleBox(*s, im, il, it, ir, ib);
                    }
                    inner.fold(il, it, ir, ib);
                }
                // A flipped nested frame is mirrored about the module's position. The width and
                // height stay the same.
                ml = (fm.flags & FLIP_X) ? fm.x - inner.r : fm.x + inner.l;
                mr = ml + (inner.r - inner.l);
                mt = (fm.flags & FLIP_Y) ? fm.y - inner.b : fm.y + inner.t;
                mb = mt + (inner.b - inner.t);
            } else {
                plainModuleBox(*s, fm, ml, mt, mr, mb);
            }
            box.fold(ml, mt, mr, mb);
        }
    }
    animRect[0] = box.l, animRect[1] = box.t, animRect[2] = box.r, animRect[3] = box.b;
    return animRect;
}

// Gives marker n of the current frame when it exists, and the whole frame's rectangle otherwise.
// Any failure leaves zeros.
int* CAIObject::GetCurrentFrameRect(int n)
{
    animRect[0] = animRect[1] = animRect[2] = animRect[3] = 0;
    const CAISprite* s = m_sprite;
    const int frame = GetCurrentFrame();
    if (!s || frame < 0 || frame >= s->m_frameCount)
        return animRect;
    // With 16-bit frame-module offsets, the last two values are read as unsigned.
    const bool wide = (s->m_flags & BS_FM_OFF16) != 0;
    auto take = [&](const std::vector<int16_t>& table, size_t index) {
        if (index * 4 + 3 >= table.size())
            return;
        const int16_t* v = &table[index * 4];
        animRect[0] = v[0];
        animRect[1] = v[1];
        animRect[2] = wide ? int(uint16_t(v[2])) : v[2];
        animRect[3] = wide ? int(uint16_t(v[3])) : v[3];
    };
    // markerStart holds each frame's first marker index, and the next frame's entry marks where
    // its markers end.
    if (size_t(frame) + 1 < s->m_markerStart.size()) {
        const int first = s->m_markerStart[size_t(frame)];
        const int count = s->m_markerStart[size_t(frame) + 1] - first;
        if (n >= 0 && n < count) {
            take(s->m_markerRects, size_t(first + n));
            return animRect;
        }
    }
    take(s->m_frameRects, size_t(frame));
    return animRect;
}

int CAIObject::GetMarkersNum(int frame) { return m_sprite ? m_sprite->GetNumFrameMarkers(frame, -1) : 0; }

int CAIObject::GetMarkersNum() { return GetMarkersNum(GetCurrentFrame()); }

// out receives x, y pairs, so count ints hold at most count / 2 markers. Returns the number
// written, or 0 on any failure.
int CAIObject::GetMarkersPos(int frame, int* out, int count)
{
    if (!m_sprite || !out || count <= 0)
        return 0;
    const int n = std::min(GetMarkersNum(frame), count / 2);
    if (n <= 0 || !m_sprite->GetFrameMarkers(frame, out, 2 * n, 0, -1))
        return 0;
    return n;
}

int CAIObject::GetMarkersPos(int* out, int count) { return GetMarkersPos(GetCurrentFrame(), out, count); }

// ---- Painting

void CAIObject::PaintAnimByScrPos(int sx, int sy)
{
    if (!m_sprite || !m_player)
        return;
    // The sprite and player are shared, so the object's own transform and palette are put on only
    // for this render and the old ones restored.
    const int savedFlags = m_player->GetTransform();
    const int savedPalette = m_sprite->m_palette;
    m_player->SetTransform(m_paintFlags);
    m_sprite->m_palette = m_palette;
    m_player->SetPos(sx, sy);
    m_player->Render();
    m_sprite->m_palette = savedPalette;
    m_player->SetTransform(savedFlags);
}

void CAIObject::PaintAnim(int x, int y) { PaintAnimByScrPos(LevelToScreenX(x), LevelToScreenY(y)); }

void CAIObject::PaintAnim() { PaintAnim(m_x, m_y); }

void CAIObject::PaintAnim(int dy) { PaintAnim(m_x, m_y + dy); }

// The stored position is used directly as screen coordinates, and the palette goes to the player,
// not the sprite.
void CAIObject::PaintScrAnim()
{
    if (!m_player)
        return;
    const int savedFlags = m_player->GetTransform();
    m_player->SetTransform(m_paintFlags);
    if (m_sprite)
        m_player->SetPalette(m_palette);
    m_player->SetPos(m_x, m_y);
    m_player->Render();
    m_player->SetTransform(savedFlags);
}

// ---- Particles and explosions

void CAIObject::UpdateParticle()
{
    if (m_params.length < 5)
        return;
    int* p = m_params.data;
    const int dt = CAIGame::_timeElapsed;
    // The velocity is scaled to the frame time against a 33.33 ms frame. Example: velocity 256
    // over 33 ms gives a step of 97320, so the position moves 380 and the velocity drops by 23 to
    // 233.
    const int stepX = int(float(int64_t(p[1]) * dt * 384) / 33.333332f);
    const int stepY = int(float(int64_t(p[2]) * dt * 384) / 33.333332f);
    m_x += stepX >> 8;
    m_y += stepY >> 8;
    p[1] -= stepX >> 12;
    p[2] -= stepY >> 12;
    // UpdateAnim may already have freed the particle when its animation ended.
    UpdateAnim();
    // Mode 0 lives out the lifetime in parameter 0. Any other mode lasts until the animation ends.
    if (p[4] == 0) {
        p[0] -= dt;
        if (p[0] <= 0)
            m_kind = KIND_FREE;
    } else if (IsAnimEnded()) {
        m_kind = KIND_FREE;
    }
}

void CAIObject::PaintParticle(int dy)
{
    m_palette = GetParameter(3);
    PaintAnim(dy);
}

void CAIObject::UpdateExplosion()
{
    UpdateAnim();
    // The rectangle's third value serves as the width. Each change sets off a blast whose range is
    // half that width in level units.
    const int width = GetCurrentFrameRect(0)[2];
    if (m_params.length >= 1 && width != m_params.data[0]) {
        m_params.data[0] = width;
        CAIGame::ExplodeRange(m_x, m_y, width * 128);
    }
}

void CAIObject::PaintExplosion()
{
    // Draws at the level position with the player's own transform and palette.
    if (!m_player)
        return;
    m_player->SetPos(LevelToScreenX(m_x), LevelToScreenY(m_y));
    m_player->Render();
}
