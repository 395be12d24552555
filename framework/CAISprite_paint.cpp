// Sprite painting: frames, frame-modules (nested frames), animation frames and modules, with
// flips, a 90-degree turn, per-axis scale, opacity, palette colours and the current clip. One
// quad per image module goes to the sprite target; records are decoded from the raw bytes.
// What every module of one paint shares (target, clip, screen size, the brick exchange, the
// batcher) is read once when the paint starts; the record form is resolved once per frame, and
// a quad is written straight into the batcher's run when it joins it.

#include "framework/CAISprite.h"

#include "engine/video/ITexture.h"
#include "framework/CBatchSpriteTarget.h"
#include "framework/CM3DRender.h"
#include "framework/GameInterface.h"
#include "framework/ISpriteTarget.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

static ISpriteTarget* g_spriteTarget = nullptr;
ISpriteTarget* SpriteTarget() { return g_spriteTarget; }
void SetSpriteTarget(ISpriteTarget* target) { g_spriteTarget = target; }

void ISpriteTarget::BltImage(pravik::video::ITexture* texture, bool blend, const M3DXVertex_XYZT quad[4])
{
    M3DXVertex_XYZDT q[4];
    for (int k = 0; k < 4; ++k) {
        q[k].x = quad[k].x, q[k].y = quad[k].y, q[k].z = quad[k].z, q[k].u = quad[k].u, q[k].v = quad[k].v;
        q[k].r = q[k].g = q[k].b = q[k].a = 255;
    }
    SetTexture(texture);
    SetAlphaBlend(blend);
    Blt(EQK_TEXTURED, q);
}

void ISpriteTarget::BltImage(pravik::video::ITexture* texture, bool blend, const M3DXVertex_XYZDT quad[4])
{
    SetTexture(texture);
    SetAlphaBlend(blend);
    Blt(EQK_COLOURED_TEXTURED, quad);
}

namespace {

static_assert(std::endian::native == std::endian::little, "frame-module records are read with native loads");

template <typename T>
[[gnu::always_inline]] inline T load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A frame-module record of Size bytes (4 or 6, plus 6 with the extension) in fixed-size loads;
// the loader has checked every record of the sprite.
template <int Size>
[[gnu::always_inline]] inline CAISprite::SFModule decodeFModule(const uint8_t* p)
{
    constexpr bool wide = Size == 6 || Size == 12;
    constexpr int base = wide ? 6 : 4;
    CAISprite::SFModule r;
    if constexpr (wide) {
        r.x = load<int16_t>(p + 1);
        r.y = load<int16_t>(p + 3);
        r.flags = p[5];
    } else {
        const uint32_t w = load<uint32_t>(p);
        r.x = int(w >> 8 & 0xFF);
        r.y = int(w >> 16 & 0xFF);
        r.flags = int(w >> 24);
    }
    r.index = p[0] | (r.flags & 0xC0) << 2;
    if constexpr (Size > base) {
        r.extra = load<int16_t>(p + base);
        r.scaleX = load<int16_t>(p + base + 2);
        r.scaleY = load<int16_t>(p + base + 4);
    } else {
        r.extra = 0;
        r.scaleX = r.scaleY = 100;
    }
    return r;
}

// texel / size, by a reciprocal when the size is a power of two (the same float then).
struct STexelScale {
    float size = 1.f, inverse = 1.f;
    bool exact = true;
    void set(int n)
    {
        size = float(n);
        inverse = 1.f / size;
        exact = n > 0 && (n & (n - 1)) == 0;
    }
    [[gnu::always_inline]] void apply(float& a, float& b) const
    {
        if (exact) {
            a *= inverse, b *= inverse;
        } else {
            a /= size, b /= size;
        }
    }
};

// An image quad to the batcher, written in place when it can be, else through the target.
template <typename V, typename Context, typename Fill>
[[gnu::always_inline]] inline void sendQuad(const Context& ctx, pravik::video::ITexture* texture, bool blend,
                                            const Fill& fill)
{
    if (ctx.batcher) {
        CBatchSpriteTarget::BltInto<V>(ctx.batcher, texture, blend, fill);
        return;
    }
    V q[4];
    fill(q);
    ctx.target->BltImage(texture, blend, q);
}

// Moves texel a toward texel b by d, one texel per clipped pixel.
[[gnu::always_inline]] inline void pull(int& a, int b, int d) { a += d * ((b > a) - (b < a)); }

// A module's texel spans along the screen's axes: across (left edge a0, right edge a1) and down
// (top d0, bottom d1). A turned module runs v across and u down; either span may run backwards.
struct STexelSpans {
    int a0, a1, d0, d1;
};
[[gnu::always_inline]] inline STexelSpans texelSpans(int u0, int v0, int w, int h, bool turned, bool backAcross,
                                                     bool backDown)
{
    STexelSpans s{turned ? v0 : u0, 0, turned ? u0 : v0, 0};
    s.a1 = s.a0 + (turned ? h : w);
    s.d1 = s.d0 + (turned ? w : h);
    if (backAcross)
        std::swap(s.a0, s.a1);
    if (backDown)
        std::swap(s.d0, s.d1);
    return s;
}

// Cuts the screen box to the clip, the spans moving with each cut edge.
[[gnu::always_inline]] inline void clipBox(const int clip[4], int& L, int& T, int& R, int& B, STexelSpans& s)
{
    if (L < clip[0]) {
        pull(s.a0, s.a1, clip[0] - L);
        L = clip[0];
    }
    if (R > clip[2]) {
        pull(s.a1, s.a0, R - clip[2]);
        R = clip[2];
    }
    if (T < clip[1]) {
        pull(s.d0, s.d1, clip[1] - T);
        T = clip[1];
    }
    if (B > clip[3]) {
        pull(s.d1, s.d0, B - clip[3]);
        B = clip[3];
    }
}

// For the caller's flips (F & 3) and a frame-module's own flips and turn (G & 7), with no turn
// from the caller: bit 0, the texel span across the screen runs backwards; bit 1, the one down;
// bit 2, a turned box moves right by W - H. The G & 7 == 7 exchange is folded in.
enum : uint8_t { ORIENT_BACK_ACROSS = 1, ORIENT_BACK_DOWN = 2, ORIENT_SHIFT = 4 };
constexpr std::array<std::array<uint8_t, 8>, 4> kOrient = [] {
    std::array<std::array<uint8_t, 8>, 4> t{};
    for (int f = 0; f < 4; ++f)
        for (int g = 0; g < 8; ++g) {
            const int e = f ^ g;
            int row = e;
            if (g == 7 && ((row ^ row >> 1) & 1))
                row ^= 3;
            const bool turned = row & 4;
            const bool backAcross = turned ? !(row & 2) : (row & 1);
            const bool backDown = row & (turned ? 1 : 2);
            const bool shift = turned && (f & FLIP_Y) && (e & 3) == FLIP_Y;
            t[size_t(f)][size_t(g)] = uint8_t((backAcross ? ORIENT_BACK_ACROSS : 0) |
                                              (backDown ? ORIENT_BACK_DOWN : 0) | (shift ? ORIENT_SHIFT : 0));
        }
    return t;
}();

// The quad (right, bottom), (right, top), (left, bottom), (left, top): texels aL, aR at the left
// and right edges, dT, dB at the top and bottom; Turned: a is v and d is u, else a is u and d is v.
template <bool Turned>
[[gnu::always_inline]] inline void writeQuad(M3DXVertex_XYZT* q, float l, float t, float r, float b, float aL, float aR,
                                             float dT, float dB, const uint8_t*)
{
    if constexpr (!Turned) {
        q[0] = {r, b, 0.f, aR, dB};
        q[1] = {r, t, 0.f, aR, dT};
        q[2] = {l, b, 0.f, aL, dB};
        q[3] = {l, t, 0.f, aL, dT};
    } else {
        q[0] = {r, b, 0.f, dB, aR};
        q[1] = {r, t, 0.f, dT, aR};
        q[2] = {l, b, 0.f, dB, aL};
        q[3] = {l, t, 0.f, dT, aL};
    }
}

template <bool Turned>
[[gnu::always_inline]] inline void writeQuad(M3DXVertex_XYZDT* q, float l, float t, float r, float b, float aL,
                                             float aR, float dT, float dB, const uint8_t* c)
{
    const float uRB = Turned ? dB : aR, uRT = Turned ? dT : aR, uLB = Turned ? dB : aL, uLT = Turned ? dT : aL;
    const float vRB = Turned ? aR : dB, vRT = Turned ? aR : dT, vLB = Turned ? aL : dB, vLT = Turned ? aL : dT;
    q[0] = {r, b, 0.f, c[0], c[1], c[2], c[3], uRB, vRB};
    q[1] = {r, t, 0.f, c[0], c[1], c[2], c[3], uRT, vRT};
    q[2] = {l, b, 0.f, c[0], c[1], c[2], c[3], uLB, vLB};
    q[3] = {l, t, 0.f, c[0], c[1], c[2], c[3], uLT, vLT};
}

}  // namespace

struct CAISprite::SPaintContext {
    ISpriteTarget* target = nullptr;
    CM3DRender* batcher = nullptr;  // takes image quads directly; null: they go through the target
    int clip[4] = {};
    int screenW = 0, screenH = 0;
    bool software = false;       // a software render buffer takes the modules
    bool brickWhite = false;     // a brick sprite slot in palette 9 paints image 1 at image 0's size
    bool opaqueModule0 = false;  // the game turns blending off for plain quads of module 0
    mutable const pravik::video::ITexture* scaled = nullptr;  // the texture su and sv belong to
    mutable STexelScale su, sv;
};

// Installs a context for the paint it opens; nested paints reuse the outer one.
struct CAISprite::SPaintScope {
    explicit SPaintScope(CAISprite& s) : sprite(s), outer(!s.m_paint)
    {
        if (outer) {
            if (!sprite.m_pendingImages.empty()) [[unlikely]]
                sprite.makePendingTextures();
            sprite.MakePaintContext(ctx);
            sprite.m_paint = &ctx;
        }
    }
    ~SPaintScope()
    {
        if (outer)
            sprite.m_paint = nullptr;
    }
    SPaintScope(const SPaintScope&) = delete;
    SPaintScope& operator=(const SPaintScope&) = delete;
    CAISprite& sprite;
    SPaintContext ctx;
    const bool outer;
};

void CAISprite::MakePaintContext(SPaintContext& ctx) const
{
    ctx.target = SpriteTarget();
    if (ctx.target) {
        ctx.target->GetClip(ctx.clip);
        ctx.batcher = ctx.target->Batcher();
    }
    ctx.screenW = Screen_Width();
    ctx.screenH = Screen_Height();
    ctx.software = bool(ViDuz::s_pSoftwareRenderBuffer);
    ctx.brickWhite = m_palette == 9 && (GameInterface().Sprite(27) == this || GameInterface().Sprite(28) == this);
    ctx.opaqueModule0 = GameInterface().DontUseAlphaBlend();
}

void CAISprite::PaintFModule(int frame, int i, int x, int y, int flags, int hx, int hy, int alpha, int extra,
                             int scaleX, int scaleY, EXT_DRAW_INFO* info, int palette)
{
    if (frame < 0 || frame >= m_frameCount || i < 0 || i >= m_frameFmCount[frame])
        return;
    const SPaintScope scope(*this);
    const SPaintArgs a{hx, hy, alpha, extra, scaleX, scaleY, info, palette};
    switch (m_fmoduleSize) {
    case 4: paintFModules<4>(frame, i, i + 1, x, y, flags, a, false); break;
    case 6: paintFModules<6>(frame, i, i + 1, x, y, flags, a, false); break;
    case 10: paintFModules<10>(frame, i, i + 1, x, y, flags, a, false); break;
    default: paintFModules<12>(frame, i, i + 1, x, y, flags, a, false); break;
    }
}

// Frame-modules [begin, end) of a frame whose origin is (x, y), with the record form resolved
// once for the loop; `current` keeps the current frame-module index up to date.
template <int Size>
void CAISprite::paintFModules(int frame, int begin, int end, int x, int y, int flags, const SPaintArgs& a, bool current)
{
    const uint8_t* p = m_fmodules.data() + (size_t(m_frameFirst[frame]) + size_t(begin)) * Size;
    for (int i = begin; i < end; ++i, p += Size) {
        if (current)
            m_curFModule = i;
        const SFModule fm = decodeFModule<Size>(p);
        int px = flags & FLIP_X ? x - fm.x : x + fm.x;
        int py = flags & FLIP_Y ? y - fm.y : y + fm.y;
        const int E = flags ^ (fm.flags & 0x0F);
        if (fm.flags & FM_NESTED) {
            paintNested(fm.index, px, py, E, a);
            continue;
        }
        const int w = m_moduleW[fm.index], h = m_moduleH[fm.index];
        const bool turned = fm.flags & ROT_90;
        if (flags & FLIP_X)
            px -= turned ? h : w;
        if (flags & FLIP_Y)
            py -= turned ? w : h;
        m_rotCompX = turned && (flags & FLIP_X);
        m_rotCompY = turned && (flags & FLIP_Y);
        int extra = a.extra, scaleX = a.scaleX, scaleY = a.scaleY;
        if constexpr (Size >= 10) {
            extra += fm.extra;
            scaleX = scaleX * fm.scaleX / 100;
            scaleY = scaleY * fm.scaleY / 100;
        }
        (void)extra;  // handed down, not used by module painting
        m_curFModuleFlags = fm.flags;
        // PaintModule is final: this is its body, its checks made here.
        if (fm.index < m_moduleCount)
            paintModule(fm.index, px, py, E, scaleX, scaleY, a.alpha, a.info, a.palette);
        m_curFModuleFlags = 0;
    }
}

void CAISprite::paintFrameModules(int frame, int x, int y, int flags, const SPaintArgs& a, bool current)
{
    const int n = m_frameFmCount[frame];
    if (m_paint->batcher && !m_paint->software && !(flags & ROT_90)) {
        using T = M3DXVertex_XYZT;
        using DT = M3DXVertex_XYZDT;
        const bool plain = a.alpha == 255 && a.palette == -1;
        switch (m_fmoduleSize) {
        case 4:
            plain ? batchFModules<4, T>(frame, 0, n, x, y, flags, a, current)
                  : batchFModules<4, DT>(frame, 0, n, x, y, flags, a, current);
            break;
        case 6:
            plain ? batchFModules<6, T>(frame, 0, n, x, y, flags, a, current)
                  : batchFModules<6, DT>(frame, 0, n, x, y, flags, a, current);
            break;
        case 10:
            plain ? batchFModules<10, T>(frame, 0, n, x, y, flags, a, current)
                  : batchFModules<10, DT>(frame, 0, n, x, y, flags, a, current);
            break;
        default:
            plain ? batchFModules<12, T>(frame, 0, n, x, y, flags, a, current)
                  : batchFModules<12, DT>(frame, 0, n, x, y, flags, a, current);
            break;
        }
        return;
    }
    switch (m_fmoduleSize) {
    case 4: paintFModules<4>(frame, 0, n, x, y, flags, a, current); break;
    case 6: paintFModules<6>(frame, 0, n, x, y, flags, a, current); break;
    case 10: paintFModules<10>(frame, 0, n, x, y, flags, a, current); break;
    default: paintFModules<12>(frame, 0, n, x, y, flags, a, current); break;
    }
}

// Frame-modules [begin, end) straight into the batcher, for a paint with no turn of its own:
// the same quads as the general loop, with the work per image module cut to the record, the
// module's box, one bounding test and the quad. An image's texture and texel scale are looked
// up when the image changes; the quads of one texture go into one reserved stretch of the
// batcher's current run. Anything else (nested frames, shapes, images without a texture,
// module 0 while blending is off, no run to be had) goes through the general loop one
// frame-module at a time.
template <int Size, typename V>
void CAISprite::batchFModules(int frame, int begin, int end, int x, int y, int flags, const SPaintArgs& a, bool current)
{
    const SPaintContext& ctx = *m_paint;
    CM3DRender* const batcher = ctx.batcher;
    const uint8_t* const first = m_fmodules.data() + (size_t(m_frameFirst[frame]) + size_t(begin)) * Size;
    const uint8_t* const last = first + size_t(end - begin) * Size;
    const int16_t *const mx = m_moduleX.data(), *const my = m_moduleY.data();
    const int16_t *const mw = m_moduleW.data(), *const mh = m_moduleH.data();
    const uint8_t *const mimage = m_moduleImage.data(), *const mkind = m_moduleKind.data();
    const unsigned moduleCount = unsigned(m_moduleCount);
    const int c0 = ctx.clip[0], c1 = ctx.clip[1], c2 = ctx.clip[2], c3 = ctx.clip[3];
    const int screenW = ctx.screenW, screenH = ctx.screenH;
    const bool flipX = flags & FLIP_X, flipY = flags & FLIP_Y;
    const uint8_t* const orient = kOrient[size_t(flags & 3)].data();
    constexpr bool plain = std::is_same_v<V, M3DXVertex_XYZT>;
    const unsigned opaqueModule = plain && ctx.opaqueModule0 ? 0u : ~0u;
    const bool brickWhite = ctx.brickWhite;
    const int paintScaleX = a.scaleX, paintScaleY = a.scaleY;
    const bool paintScaled = paintScaleX != 100 || paintScaleY != 100;
    uint8_t colour[4] = {255, 255, 255, uint8_t(a.alpha)};
    if (!plain && a.palette != -1) {
        const int k = std::clamp(a.palette, 0, int(COLOR_COUNT) - 1);
        std::copy(ColorsDefinedForFont[k], ColorsDefinedForFont[k] + 3, colour);
    }

    int key = -1;  // the module image byte that texture and the scales belong to; -1: none
    pravik::video::ITexture* texture = nullptr;
    // Texels to texture coordinates: times the reciprocals when both sizes are powers of two
    // (the same floats), else divided by the sizes.
    float tu = 1.f, tv = 1.f;
    bool divide = false;
    V* at = nullptr;  // the next quad in the reserved stretch; null: none reserved
    V* start = nullptr;
    const auto commit = [&] {
        if (!at)
            return;
        if (at != start)
            m_pCurrentTexture = texture;
        batcher->CommitQuads(at);
        at = nullptr;
    };
    const auto general = [&](const uint8_t* p) {
        commit();
        key = -1;
        const int i = begin + int((p - first) / Size);
        paintFModules<Size>(frame, i, i + 1, x, y, flags, a, current);
    };

    for (const uint8_t* p = first; p != last; p += Size) {
        const SFModule fm = decodeFModule<Size>(p);
        const unsigned m = unsigned(fm.index);
        if (fm.flags & FM_NESTED) [[unlikely]] {
            general(p);
            continue;
        }
        if (m >= moduleCount) [[unlikely]] {
            general(p);
            continue;
        }
        if (mkind[m] != MODULE_IMAGE || m == opaqueModule) [[unlikely]] {
            general(p);
            continue;
        }
        if (mimage[m] != key) [[unlikely]] {
            commit();
            const size_t image = brickWhite ? 1 : mimage[m], sizeImage = brickWhite ? 0 : image;
            const pravik::video::ITexture* sized =
                image < m_textures.size() && sizeImage < m_textures.size() ? m_textures[sizeImage].get() : nullptr;
            texture = sized ? m_textures[image].get() : nullptr;
            if (!texture) {
                general(p);
                continue;
            }
            key = mimage[m];
            STexelScale su, sv;
            su.set(sized->getWidth() * (m_halfTexel ? 2 : 1));
            sv.set(sized->getHeight() * (m_halfTexel ? 2 : 1));
            divide = !(su.exact && sv.exact);
            tu = divide ? su.size : su.inverse;
            tv = divide ? sv.size : sv.inverse;
        }

        // The box: placed by the flips, scaled about its centre, turned by the record's own bit.
        const int w = mw[m], h = mh[m];
        const bool turned = fm.flags & ROT_90;
        int px = flipX ? x - fm.x - (turned ? h : w) : x + fm.x;
        int py = flipY ? y - fm.y - (turned ? w : h) : y + fm.y;
        if (std::min(w, h) < 1 || px >= screenW || py >= screenH)
            continue;
        int W = w, H = h;
        int scaleX = paintScaleX, scaleY = paintScaleY;
        bool scaled = paintScaled;
        if constexpr (Size >= 10) {
            scaleX = scaleX * fm.scaleX / 100;
            scaleY = scaleY * fm.scaleY / 100;
            scaled = scaleX != 100 || scaleY != 100;
        }
        if (scaled) {
            W = scaleX * w / 100;
            H = scaleY * h / 100;
            px -= (W - w) >> 1;
            py -= (H - h) >> 1;
        }
        const int o = orient[fm.flags & 7];
        const auto emit = [&]<bool Turned>() __attribute__((always_inline))
        {
            int L = px, T = py;
            if (Turned && (o & ORIENT_SHIFT))
                L += W - H;
            int R = L + (Turned ? H : W), B = T + (Turned ? W : H);
            if (L > c2 || R < c0 || T > c3 || B < c1)
                return;
            if (!at) [[unlikely]] {
                if (batcher->CurrentTexture() != texture)
                    batcher->SetTexture(boost::intrusive_ptr<pravik::video::ITexture>(texture));
                batcher->m_nBlendMode = 1;
                at = start = batcher->ReserveQuads<V>(int((last - p) / Size));
                if (!at) {
                    general(p);
                    return;
                }
            }
            // Texel spans across and down the screen, clipped one texel per pixel.
            STexelSpans span = texelSpans(mx[m], my[m], w, h, Turned, o & ORIENT_BACK_ACROSS, o & ORIENT_BACK_DOWN);
            if (L < c0 || R > c2 || T < c1 || B > c3) [[unlikely]]
                clipBox(ctx.clip, L, T, R, B, span);
            float fa0 = float(span.a0), fa1 = float(span.a1), fd0 = float(span.d0), fd1 = float(span.d1);
            const float ta = Turned ? tv : tu, td = Turned ? tu : tv;
            if (!divide) [[likely]] {
                fa0 *= ta, fa1 *= ta, fd0 *= td, fd1 *= td;
            } else {
                fa0 /= ta, fa1 /= ta, fd0 /= td, fd1 /= td;
            }
            writeQuad<Turned>(at, float(L), float(T), float(R), float(B), fa0, fa1, fd0, fd1, colour);
            at += 4;
        };
        if (!turned)
            emit.template operator()<false>();
        else
            emit.template operator()<true>();
    }
    commit();
    if (current && end > begin)
        m_curFModule = end - 1;
}

// A nested frame at (px, py): the current frame and origin are the outer frame's again after it.
[[gnu::noinline, gnu::cold]] void CAISprite::paintNested(int frame, int px, int py, int flags, const SPaintArgs& a)
{
    const int savedFrame = m_curFrame, savedX = m_frameOriginX, savedY = m_frameOriginY;
    m_curFrame = frame;
    m_frameOriginX = px;
    m_frameOriginY = py;
    paintFrameModules(frame, px, py, flags, a, false);
    m_curFrame = savedFrame;
    m_frameOriginX = savedX;
    m_frameOriginY = savedY;
}

void CAISprite::PaintFrame(int frame, int x, int y, int flags)
{
    PaintFrame(frame, x, y, flags, 0, 0, 255, 0, 100, 100, nullptr, -1);
}

void CAISprite::PaintFrame(int frame, int x, int y, int flags, int hx, int hy, int alpha, int extra, int scaleX,
                           int scaleY, EXT_DRAW_INFO* info, int palette)
{
    if (frame < 0 || frame >= m_frameCount)
        return;
    const SPaintScope scope(*this);
    m_curFrame = frame;
    m_frameOriginX = x;
    m_frameOriginY = y;
    paintFrameModules(frame, x, y, flags, {hx, hy, alpha, extra, scaleX, scaleY, info, palette}, true);
}

void CAISprite::PaintAFrame(int anim, int aframe, int x, int y, int flags, int hx, int hy, int alpha, int extra,
                            int scaleX, int scaleY, EXT_DRAW_INFO* info)
{
    if (anim < 0 || anim >= m_animCount || aframe < 0 || aframe >= m_animFrameCount[anim])
        return;
    const SPaintScope scope(*this);
    m_curAnim = anim;
    m_curAFrame = aframe;
    const SAFrame af = AFrame(m_animFirst[anim] + aframe);
    m_lastAFrameDX = af.dx;
    m_lastAFrameDY = af.dy;
    const int ox = flags & FLIP_X ? hx + af.dx : hx - af.dx;
    const int oy = flags & FLIP_Y ? hy + af.dy : hy - af.dy;
    m_curFrame = af.frame;
    m_frameOriginX = x - ox;
    m_frameOriginY = y - oy;
    paintFrameModules(af.frame, x - ox, y - oy, flags ^ (af.flags & 0x0F),
                      {ox, oy, alpha, extra, scaleX, scaleY, info, -1}, true);
}

void CAISprite::PaintModule(int module, int x, int y, int flags, int, int scaleX, int scaleY, int alpha,
                            EXT_DRAW_INFO* info, int palette)
{
    if (module < 0 || module >= m_moduleCount)
        return;
    const SPaintScope scope(*this);  // a module painted on its own opens its own paint
    paintModule(module, x, y, flags, scaleX, scaleY, alpha, info, palette);
}

// Rectangles and gradients; the other shapes draw nothing here.
[[gnu::noinline, gnu::cold]] void CAISprite::paintShape(int module, int x, int y, int E)
{
    const SPaintContext& ctx = *m_paint;
    ISpriteTarget* target = ctx.target;
    const int kind = m_moduleKind[module];
    const int mw = m_moduleW[module], mh = m_moduleH[module];
    if (kind != MODULE_RECT && kind != MODULE_GRADIENT)
        return;
    if (!target || mw < 1 || mh < 1 || x >= ctx.screenW || y >= ctx.screenH || x + mw < 0 || y + mh < 0)
        return;
    const uint32_t c = m_moduleColor[module];
    if (kind == MODULE_RECT) {
        const int W = E & ROT_90 ? mh : mw, H = E & ROT_90 ? mw : mh;
        M3DXVertex_XYZDT q[4];
        const int xs[4] = {x, x + W, x, x + W}, ys[4] = {y, y, y + H, y + H};
        for (int k = 0; k < 4; ++k) {
            q[k].x = float(xs[k]);
            q[k].y = float(ys[k]);
            q[k].r = uint8_t(c);
            q[k].g = uint8_t(c >> 8);
            q[k].b = uint8_t(c >> 16);
            q[k].a = uint8_t(c >> 24);
        }
        target->SetAlphaBlend(true);
        target->Blt(EQK_COLOURED, q);
        return;
    }
    uint32_t c1 = c, c2 = m_moduleColor2.empty() ? 0 : m_moduleColor2[module];
    const int dir = m_moduleDirection.empty() ? 0 : m_moduleDirection[module];
    if (((E & FLIP_X) && (dir == 0 || dir == 1)) || ((E & FLIP_Y) && (dir == 2 || dir == 3)))
        std::swap(c1, c2);
    int gk = dir == 0 ? 4 : dir == 1 ? 8 : dir == 2 ? 16 : 32;
    if (E & ROT_90)
        gk = gk == 4 ? 16 : gk == 8 ? 32 : gk == 16 ? 8 : 4;
    target->DrawGradientRect(x, y, mw, mh, c1, c2, gk);
}

// The turned box of a module whose frame-module has no rotate bit of its own: the unturned box
// (x, y, W, H) turns clockwise about the frame origin, moved by the last animation offset unless
// the current animation frame turns by itself.
[[gnu::noinline, gnu::cold]] void CAISprite::turnedBox(int x, int y, int W, int H, int E, int box[4]) const
{
    int qx = m_frameOriginX, qy = m_frameOriginY;
    bool animRot = false;
    if (m_curAnim >= 0 && m_curAnim < m_animCount && m_curAFrame >= 0 && m_curAFrame < m_animFrameCount[m_curAnim])
        animRot = AFrame(m_animFirst[m_curAnim] + m_curAFrame).flags & ROT_90;
    if (!animRot) {
        const int s = (E & 3) == 3 || (E & 3) == 2 ? 1 : -1;
        qx += s * m_lastAFrameDX;
        qy += s * m_lastAFrameDY;
    }
    box[0] = qx + qy - y - H;
    box[2] = qx + qy - y;
    box[1] = qy + (x - qx);
    box[3] = box[1] + W;
}

// A module of a running paint (m_paint set, index checked).
inline __attribute__((always_inline)) void CAISprite::paintModule(int module, int x, int y, int E, int scaleX,
                                                                  int scaleY, int alpha, EXT_DRAW_INFO* info,
                                                                  int palette)
{
    if (m_moduleKind[module] != MODULE_IMAGE) {
        paintShape(module, x, y, E);
        return;
    }
    const SPaintContext& ctx = *m_paint;
    const size_t images = m_textures.size();

    // 1. Image, with the white-brick exchange of the two brick sprite slots.
    size_t image = m_moduleImage[module];
    size_t sizeImage = image;
    if (ctx.brickWhite) {
        image = 1;
        sizeImage = 0;
    }
    if (image >= images || sizeImage >= images)
        return;
    pravik::video::ITexture* texture = m_textures[image].get();
    const pravik::video::ITexture* sized = m_textures[sizeImage].get();
    if (!texture || !sized)
        return;
    const int G = m_curFModuleFlags;
    const int mw = m_moduleW[module], mh = m_moduleH[module];

    // 2. A software target takes the module's pixels from the shared brick image instead.
    if (ctx.software) {
        ViDuz::BitBlt_Software(g_pImage.get(), x, y, m_moduleX[module], m_moduleY[module], mw, mh, E,
                               (G & ROT_90) || info);
        return;
    }

    // 3. Visibility.
    if (!ctx.target || mw < 1 || mh < 1 || x >= ctx.screenW || y >= ctx.screenH)
        return;

    // 4. Scale about the unscaled box's centre.
    int W = mw, H = mh;
    if (scaleX != 100 || scaleY != 100) {
        W = scaleX * mw / 100;
        H = scaleY * mh / 100;
        x -= (W - mw) >> 1;
        y -= (H - mh) >> 1;
    }

    // 5. Screen box.
    int L, T, R, B;
    if (!(E & ROT_90)) {
        L = x;
        R = x + W;
        T = y;
        B = y + H;
    } else if (G & ROT_90) {
        L = (E & 3) == FLIP_Y && m_rotCompY ? x + W - H : x;
        R = L + H;
        T = y;
        B = y + W;
    } else {
        int box[4];
        turnedBox(x, y, W, H, E, box);
        L = box[0];
        T = box[1];
        R = box[2];
        B = box[3];
    }

    // 7 (first the cheap refusal). Wholly outside the clip: nothing. A turned quad is left whole.
    const int* clip = ctx.clip;
    if (!m_turn.on && (L > clip[2] || R < clip[0] || T > clip[3] || B < clip[1]))
        return;

    // 6. Corners, as the texel span along each screen axis: rows 0-3 put u across and v down,
    // rows 4-7 v across and u down; the row's bits say which spans run backwards. G & 7 == 7
    // exchanges rows 1/2 and 5/6.
    int row = E & 7;
    if ((G & 7) == 7 && ((row ^ row >> 1) & 1))
        row ^= 3;
    const bool turned = row & 4;
    STexelSpans span = texelSpans(m_moduleX[module], m_moduleY[module], mw, mh, turned, turned ? !(row & 2) : (row & 1),
                                  row & (turned ? 1 : 2));

    // 7. Clip, moving texels one per clipped pixel.
    if (!m_turn.on)
        clipBox(clip, L, T, R, B, span);

    // 8. Texel to texture coordinates.
    if (ctx.scaled != sized) {
        ctx.scaled = sized;
        ctx.su.set(sized->getWidth() * (m_halfTexel ? 2 : 1));
        ctx.sv.set(sized->getHeight() * (m_halfTexel ? 2 : 1));
    }
    float fa0 = float(span.a0), fa1 = float(span.a1), fd0 = float(span.d0), fd1 = float(span.d1);
    (turned ? ctx.sv : ctx.su).apply(fa0, fa1);
    (turned ? ctx.su : ctx.sv).apply(fd0, fd1);
    // Per corner (right, bottom), (right, top), (left, bottom), (left, top): u and v.
    float u[4], v[4];
    if (!turned) {
        u[0] = fa1, u[1] = fa1, u[2] = fa0, u[3] = fa0;
        v[0] = fd1, v[1] = fd0, v[2] = fd1, v[3] = fd0;
    } else {
        u[0] = fd1, u[1] = fd0, u[2] = fd1, u[3] = fd0;
        v[0] = fa1, v[1] = fa1, v[2] = fa0, v[3] = fa0;
    }

    // 9-11. The quad: (right, bottom), (right, top), (left, bottom), (left, top).
    const float fl = float(L), ft = float(T), fr = float(R), fb = float(B);
    // Blending stays on except for a plain quad of module 0 while the game turns it off.
    // The texture is always handed on: other painters (ViDuz's images) and the batcher's
    // flush change it behind the sprites' back; the target skips one it already has.
    m_pCurrentTexture = texture;
    if (m_turn.on) {
        paintTurned(ctx, texture, fl, ft, fr, fb, u, v, alpha, palette);
        return;
    }
    if (alpha == 255 && palette == -1) {
        const auto fill = [&](M3DXVertex_XYZT * q) __attribute__((always_inline))
        {
            q[0] = {fr, fb, 0.f, u[0], v[0]};
            q[1] = {fr, ft, 0.f, u[1], v[1]};
            q[2] = {fl, fb, 0.f, u[2], v[2]};
            q[3] = {fl, ft, 0.f, u[3], v[3]};
        };
        sendQuad<M3DXVertex_XYZT>(ctx, texture, !(module == 0 && ctx.opaqueModule0), fill);
        return;
    }
    uint8_t c[4] = {255, 255, 255, uint8_t(alpha)};
    if (palette != -1) {
        const int p = std::clamp(palette, 0, int(COLOR_COUNT) - 1);
        std::copy(ColorsDefinedForFont[p], ColorsDefinedForFont[p] + 3, c);
    }
    const auto fill = [&](M3DXVertex_XYZDT * q) __attribute__((always_inline))
    {
        q[0] = {fr, fb, 0.f, c[0], c[1], c[2], c[3], u[0], v[0]};
        q[1] = {fr, ft, 0.f, c[0], c[1], c[2], c[3], u[1], v[1]};
        q[2] = {fl, fb, 0.f, c[0], c[1], c[2], c[3], u[2], v[2]};
        q[3] = {fl, ft, 0.f, c[0], c[1], c[2], c[3], u[3], v[3]};
    };
    sendQuad<M3DXVertex_XYZDT>(ctx, texture, true, fill);
}

// The quad of paintModule's step 9, its corners turned about m_turn's point.
void CAISprite::paintTurned(const SPaintContext& ctx, pravik::video::ITexture* texture, float fl, float ft, float fr,
                            float fb, const float* u, const float* v, int alpha, int palette)
{
    const float xs[4] = {fr, fr, fl, fl}, ys[4] = {fb, ft, fb, ft};
    float x[4], y[4];
    for (int k = 0; k < 4; ++k) {
        const float dx = xs[k] - m_turn.x, dy = ys[k] - m_turn.y;
        x[k] = dx * m_turn.cos - dy * m_turn.sin + m_turn.x;
        y[k] = dx * m_turn.sin + dy * m_turn.cos + m_turn.y;
    }
    uint8_t c[4] = {255, 255, 255, uint8_t(alpha)};
    if (palette != -1) {
        const int p = std::clamp(palette, 0, int(COLOR_COUNT) - 1);
        std::copy(ColorsDefinedForFont[p], ColorsDefinedForFont[p] + 3, c);
    }
    sendQuad<M3DXVertex_XYZDT>(ctx, texture, true, [&](M3DXVertex_XYZDT* q) {
        for (int k = 0; k < 4; ++k)
            q[k] = {x[k], y[k], 0.f, c[0], c[1], c[2], c[3], u[k], v[k]};
    });
}

void CAISprite::PaintModule_Line(int module, int x, int y, int flags, int, int, int, int, EXT_DRAW_INFO*, int)
{
    ISpriteTarget* target = SpriteTarget();
    if (!target || module < 0 || module >= m_moduleCount || m_moduleKind[module] != MODULE_LINE)
        return;
    const uint32_t c = m_moduleColor[module];  // 0xAARRGGBB
    target->SetColor(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24));
    const int w = m_moduleW[module], h = m_moduleH[module];
    if (flags & FLIP_X)
        target->DrawLine(x + w, y, x, y + h);
    else if (flags & FLIP_Y)
        target->DrawLine(x, y + h, x + w, y);
    else
        target->DrawLine(x, y, x + w, y + h);
}
