#include "framework/CM3DRender.h"

#include "framework/AllocationHooks.h"
#include "framework/CGame.h"
#include "framework/ClearCuts.h"
#include "framework/GLTextureName.h"
#include "framework/PaintCuts.h"
#include "framework/ScreenGeometry.h"

#include "engine/video/IVideoDriver.h"
#include "engine/video/TexelOpacity.h"
#include "engine/video/gl/GLDispatch.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRendererManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using pravik::video::g_gl;
using pravik::video::ITexture;
using Matrix = pravik::core::CMatrix4<float>;

// QUENDRAX_PLAIN_PAINT=1 draws every run as painted, every quad blended as its run is: the
// reference the cuts are compared against (they must give the same pixels).
bool g_plainPaint = [] {
    const char* v = std::getenv("QUENDRAX_PLAIN_PAINT");
    return v && *v && *v != '0';
}();

namespace {

CM3DRender* g_pM3DRender = nullptr;
constexpr int kQuadBytes = 96;  // storage is sized for the largest format

int strideOf(int format)
{
    switch (format) {
    case M3DX_FVF_XYZD: return 16;
    case M3DX_FVF_XYZT: return 20;
    default: return 24;
    }
}

// Whole steps of GROW_QUADS, at least doubling, so filling a large first frame copies each
// quad a bounded number of times.
int GrownCapacity(int capacity, int more)
{
    constexpr int step = CM3DRender::GROW_QUADS;
    return std::max(capacity + (more + step - 1) / step * step, 2 * capacity);
}

int logicWidth() { return CGame::GetGame() ? CGame::GetLogicWidth() : Screen_Width(); }

int logicHeight() { return CGame::GetGame() ? CGame::GetLogicHeigh() : Screen_Height(); }

}  // namespace

CM3DRender::CM3DRender()
{
    m_worldMatrix.makeIdentity();
    g_pM3DRender = this;
    Initialize();
}

CM3DRender::~CM3DRender()
{
    if (g_pM3DRender == this)
        g_pM3DRender = nullptr;
    FreeStorage();
}

CM3DRender* CM3DRender::GetM3DRender() { return g_pM3DRender; }

void CM3DRender::Initialize()
{
    EndFastRun();
    for (auto& g : m_groups)
        g = _GroupInfo{};
    for (auto& r : m_runs)
        r = _GroupInfo_TextureAlphaFVF{};
    m_nCurRun = 0;
    InitializeAllVertexBuffer();
    m_nBlendMode = 0;
    m_pCurTexture = nullptr;
}

void CM3DRender::InitializeAllVertexBuffer()
{
    EndFastRun();
    m_nIndexQuads = 0;
    for (int i = 0; i < GROUP_COUNT; ++i) {
        _GroupInfo& g = m_groups[i];
        g.format = i == 0 ? M3DX_FVF_XYZT : (i == GROUP_COUNT - 1 ? M3DX_FVF_XYZD : M3DX_FVF_XYZDT);
        for (auto& b : g.buffers) {
            b.count = 0;
            b.capacity = ReAllocVertexBuffer(GROW_QUADS, 0, g.format, &b.storage) ? GROW_QUADS : 0;
        }
    }
    for (auto& r : m_runs) {
        r.count = 0;
        r.capacity = 0;
    }
    m_pCurGroup = nullptr;
    m_nCurFVF = 0;
    m_bSelectGroup = true;
}

void CM3DRender::FreeStorage()
{
    EndFastRun();
    for (auto& g : m_groups)
        for (auto& b : g.buffers) {
            delete[] b.storage;
            b = _GroupInfo_OneTexture_OneState{};
        }
    for (auto& r : m_runs) {
        delete[] r.storage;
        r.storage = nullptr;
        r.count = r.capacity = 0;
    }
    delete[] m_pIndices;
    m_pIndices = nullptr;
    m_nIndexQuads = 0;
}

void CM3DRender::SetVideoDriver(pravik::video::IVideoDriver* driver)
{
    EndFastRun();
    if (driver != m_driver) {
        for (auto& g : m_groups) {
            g.texture = nullptr;
            for (auto& b : g.buffers)
                b.count = 0;
        }
        for (auto& r : m_runs) {
            r.texture = nullptr;
            r.count = 0;
        }
        m_nCurRun = 0;
        m_pCurGroup = nullptr;
        m_bSelectGroup = true;
        m_pCurTexture = nullptr;
    }
    m_driver = driver;
}

void CM3DRender::ResetAllVertexBuffer()
{
    FreeStorage();
    InitializeAllVertexBuffer();
}

bool CM3DRender::ReAllocVertexBuffer(int newCapacity, int oldCapacity, int format, unsigned char** storage)
{
    unsigned char* block = new (__FILE__, __LINE__, 1, 2) unsigned char[std::size_t(newCapacity) * kQuadBytes];
    if (!block)
        return false;
    const std::size_t stride = std::size_t(strideOf(format));
    std::memset(block, 0, std::size_t(newCapacity) * 4 * stride);
    if (*storage) {
        std::memcpy(block, *storage, std::size_t(oldCapacity) * 4 * stride);
        delete[] * storage;
    }
    // One index list serves every draw; a draw never reaches past MAX_DRAW_QUADS quads.
    const int indexQuads = std::min(newCapacity, MAX_DRAW_QUADS);
    if (indexQuads > m_nIndexQuads) {
        uint16_t* indices = new (__FILE__, __LINE__, 1, 2) uint16_t[std::size_t(indexQuads) * 6];
        if (indices) {
            for (int i = 0; i < indexQuads; ++i) {
                const uint16_t v = uint16_t(4 * i);
                uint16_t* q = indices + 6 * i;
                q[0] = v, q[1] = uint16_t(v + 1), q[2] = uint16_t(v + 2);
                q[3] = uint16_t(v + 2), q[4] = uint16_t(v + 1), q[5] = uint16_t(v + 3);
            }
            delete[] m_pIndices;
            m_pIndices = indices;
            m_nIndexQuads = indexQuads;
        }
    }
    *storage = block;
    return true;
}

void CM3DRender::SetTexture(const boost::intrusive_ptr<ITexture>& texture)
{
    if (texture == m_pCurTexture)
        return;
    m_bSelectGroup = true;
    m_pCurTexture = texture;
}

_GroupInfo_TextureAlphaFVF* CM3DRender::RunFor(int format)
{
    ITexture* texture = format == M3DX_FVF_XYZD ? nullptr : m_pCurTexture.get();
    _GroupInfo_TextureAlphaFVF* run = &m_runs[m_nCurRun];
    if (run->count != 0) {
        if (run->blend == m_nBlendMode && run->format == format &&
            (format == M3DX_FVF_XYZD || run->texture.get() == texture))
            return run;
        if (m_nCurRun + 1 >= RUN_COUNT)
            return nullptr;
        run = &m_runs[++m_nCurRun];
        run->count = 0;
    }
    run->format = format;
    run->blend = m_nBlendMode;
    run->texture = texture;
    return run;
}

int CM3DRender::Blt_TAF(const void* quad, int format)
{
    EndFastRun();
    _GroupInfo_TextureAlphaFVF* run = RunFor(format);
    if (!run)
        return M3D_E_FAIL;
    if (run->count + 1 > run->capacity) {
        const int capacity = GrownCapacity(run->capacity, 1);
        if (!ReAllocVertexBuffer(capacity, run->capacity, format, &run->storage))
            return M3D_E_FAIL;
        run->capacity = capacity;
    }
    unsigned char* at = run->storage + std::size_t(run->count) * 4 * std::size_t(strideOf(format));
    switch (format) {
    case M3DX_FVF_XYZD: CopyQuadFlat<M3DXVertex_XYZD>(at, quad); break;
    case M3DX_FVF_XYZT: CopyQuadFlat<M3DXVertex_XYZT>(at, quad); break;
    default: CopyQuadFlat<M3DXVertex_XYZDT>(at, quad); break;
    }
    ++run->count;
    SetFastRun(run, format);
    return 0;
}

unsigned char* CM3DRender::ReserveRun(int format, int n)
{
    EndFastRun();
    _GroupInfo_TextureAlphaFVF* run = RunFor(format);
    if (!run || n < 0)
        return nullptr;
    if (run->count + n > run->capacity) {
        const int capacity = GrownCapacity(run->capacity, n);
        if (!ReAllocVertexBuffer(capacity, run->capacity, format, &run->storage))
            return nullptr;
        run->capacity = capacity;
    }
    SetFastRun(run, format);
    return m_fastAt;
}

// Later quads of this run's state are written at the run's end, up to its capacity.
void CM3DRender::SetFastRun(_GroupInfo_TextureAlphaFVF* run, int format)
{
    m_fastRun = run;
    m_fastStride = strideOf(format);
    m_fastAt = run->storage + std::size_t(run->count) * 4 * std::size_t(m_fastStride);
    m_fastEnd = run->storage + std::size_t(run->capacity) * 4 * std::size_t(m_fastStride);
    m_fastKey = format << 8 ^ run->blend;
    m_fastTexture = run->texture.get();
}

_GroupInfo_OneTexture_OneState* CM3DRender::Get2DGroupIDByTexture_XYZDT(int n)
{
    if (m_nCurFVF != M3DX_FVF_XYZDT) {
        m_nCurFVF = M3DX_FVF_XYZDT;
        m_bSelectGroup = true;
    }
    if (m_bSelectGroup) {
        _GroupInfo* found = nullptr;
        for (int i = m_firstGroup[1]; i <= m_lastGroup[1]; ++i) {
            _GroupInfo& g = m_groups[i];
            if (g.texture == m_pCurTexture || !g.texture) {
                found = &g;
                break;
            }
        }
        if (!found)
            return nullptr;
        m_bSelectGroup = false;
        m_pCurGroup = found;
    }
    if (!m_pCurGroup)
        return nullptr;
    m_pCurGroup->texture = m_pCurTexture;
    const int blend = std::clamp(m_nBlendMode, 0, 2);
    _GroupInfo_OneTexture_OneState* b = &m_pCurGroup->buffers[blend];
    if (b->count + n > b->capacity) {
        const int capacity = GrownCapacity(b->capacity, n);
        if (!ReAllocVertexBuffer(capacity, b->capacity, M3DX_FVF_XYZDT, &b->storage))
            return nullptr;
        b->capacity = capacity;
    }
    return b;
}

int CM3DRender::Blt(const M3DXVertex_XYZDT* quads, int n)
{
    if (!m_pCurTexture || n < 0)
        return M3D_E_FAIL;
    _GroupInfo_OneTexture_OneState* b = Get2DGroupIDByTexture_XYZDT(n);
    if (!b)
        return M3D_E_FAIL;
    M3DXVertex_XYZDT* out = reinterpret_cast<M3DXVertex_XYZDT*>(b->storage) + std::size_t(b->count) * 4;
    std::memcpy(out, quads, std::size_t(n) * kQuadBytes);
    // An emitter in local or parent space hands its transformation in; world-space ones identity.
    if (!m_worldMatrix.getDefinitelyIdentityMatrix()) {
        for (int v = 0; v < 4 * n; ++v) {
            pravik::core::vector3d<float> p(out[v].x, out[v].y, out[v].z);
            m_worldMatrix.transformVect(p);
            out[v].x = p.X, out[v].y = p.Y, out[v].z = p.Z;
        }
    }
    b->count += n;
    return 0;
}

void CM3DRender::BeginScene()
{
    for (auto& g : m_groups) {
        for (auto& b : g.buffers)
            b.count = 0;
        g.texture = nullptr;
    }
    m_pCurGroup = nullptr;
    m_nCurFVF = 0;
    m_bSelectGroup = true;
}

void CM3DRender::Clear(int r, int g, int b)
{
    g_gl.glClearColor(float(r) / 256.0f, float(g) / 256.0f, float(b) / 256.0f, 1.0f);
    g_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CM3DRender::Begin2DRender()
{
    EndFastRun();
    for (auto& r : m_runs) {
        r.count = 0;
        r.texture = nullptr;
    }
    m_nCurRun = 0;
}

void CM3DRender::fixUpProjectionMatrix(Matrix& m)
{
    if (m[11] != 0.f) {
        m[10] = 2 * m[10] - 1;
        m[14] = 2 * m[14];
    } else {
        m[14] = 2 * m[14] - 1;
        m[10] = 2 * m[10];
    }
    m.setDefinitelyIdentityMatrix(false);
}

void CM3DRender::SetGLPointer(int format, const unsigned char* buffer)
{
    const int stride = strideOf(format);
    g_gl.glVertexPointer(3, GL_FLOAT, stride, buffer);
    if (format == M3DX_FVF_XYZT) {
        g_gl.glTexCoordPointer(2, GL_FLOAT, stride, buffer + 12);
    } else if (format == M3DX_FVF_XYZDT) {
        g_gl.glColorPointer(4, GL_UNSIGNED_BYTE, stride, buffer + 12);
        g_gl.glTexCoordPointer(2, GL_FLOAT, stride, buffer + 16);
    } else {
        g_gl.glColorPointer(4, GL_UNSIGNED_BYTE, stride, buffer + 12);
    }
}

void CM3DRender::SwitchClientState(int format, bool runPass)
{
    if (format == M3DX_FVF_XYZT) {
        g_gl.glDisableClientState(GL_NORMAL_ARRAY);
        g_gl.glDisableClientState(GL_COLOR_ARRAY);
        g_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        g_gl.glColor4f(1, 1, 1, 1);
        g_gl.glEnable(GL_TEXTURE_2D);
    } else if (format == M3DX_FVF_XYZDT) {
        g_gl.glDisableClientState(GL_NORMAL_ARRAY);
        g_gl.glEnableClientState(GL_COLOR_ARRAY);
        g_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        g_gl.glEnable(GL_TEXTURE_2D);
    } else {
        g_gl.glDisableClientState(GL_NORMAL_ARRAY);
        g_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        g_gl.glEnableClientState(GL_COLOR_ARRAY);
        g_gl.glDisable(GL_TEXTURE_2D);
        if (!runPass)
            g_gl.glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (runPass)
        g_gl.glShadeModel(format == M3DX_FVF_XYZD ? GL_SMOOTH : GL_FLAT);
}

void CM3DRender::SetBlend(int blend)
{
    if (blend == 0) {
        g_gl.glDisable(GL_BLEND);
    } else {
        g_gl.glEnable(GL_BLEND);
        g_gl.glBlendFunc(GL_SRC_ALPHA, blend == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void CM3DRender::DrawQuads(int format, const unsigned char* storage, int count)
{
    if (!m_pIndices)
        return;
    const std::size_t pieceBytes = std::size_t(MAX_DRAW_QUADS) * 4 * std::size_t(strideOf(format));
    for (int first = 0; first < count; first += MAX_DRAW_QUADS) {
        const int quads = std::min({count - first, MAX_DRAW_QUADS, m_nIndexQuads});
        SetGLPointer(format, storage + std::size_t(first / MAX_DRAW_QUADS) * pieceBytes);
        g_gl.glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, m_pIndices);
    }
}

namespace {

// Quads smaller than this many pixels always draw as their run does: splitting a run for them
// costs more draws than their blending costs.
constexpr float kOpaqueQuadPixels = 8192.f;
// Particles of fewer pixels than this draw whole: their clear corners cost less than pieces.
constexpr float kClearCutPixels = 4096.f;

// The texels a quad's pixels sample along one axis: a, b the quad's edges on the screen, ta, tb
// the texture coordinates there, size texels. False when no pixel centre lies between the edges.
bool sampledTexels(float a, float b, float ta, float tb, int size, bool linear, int& lo, int& hi)
{
    if (b < a)
        std::swap(a, b), std::swap(ta, tb);
    const float first = std::ceil(a - 0.5f) + 0.5f, last = std::ceil(b - 0.5f) - 0.5f;
    if (last < first)
        return false;
    const float per = (tb - ta) / (b - a);
    const float t0 = (ta + (first - a) * per) * float(size), t1 = (ta + (last - a) * per) * float(size);
    // A sample a hair from a texel edge may land either side of it.
    lo = int(std::floor(std::min(t0, t1) - 1e-3f));
    hi = int(std::floor(std::max(t0, t1) + 1e-3f));
    if (linear)
        --lo, ++hi;
    return true;
}

// Upright: two xs and two ys, u following x alone and v following y alone; q[right] beside q[0],
// q[down] above or below it.
template <typename V>
bool upright(const V* q, int& right, int& down)
{
    right = down = -1;
    for (int k = 1; k < 4 && (right < 0 || down < 0); ++k) {
        if (q[k].y == q[0].y && q[k].x != q[0].x)
            right = k;
        else if (q[k].x == q[0].x && q[k].y != q[0].y)
            down = k;
    }
    if (right < 0 || down < 0)
        return false;
    const int far = 6 - right - down;
    return q[far].x == q[right].x && q[far].y == q[down].y && q[right].v == q[0].v && q[down].u == q[0].u &&
           q[far].u == q[right].u && q[far].v == q[down].v;
}

bool whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// A large upright quad drawn at one texel a pixel from whole texels in one colour of full alpha,
// cut into bands of 16 texel rows, each band's widest opaque middle (32 texels or more) apart
// from its blended sides. The pieces meet on whole pixels and sample the texels the quad did, so
// the screen shows the same. Appends the pieces (the opaque ones flagged); false when it does
// not cut the quad (nothing appended).
template <typename V>
bool splitQuad(const V* q, ITexture* texture, std::vector<unsigned char>& out, std::vector<uint8_t>& flags)
{
    if constexpr (sizeof(V) == sizeof(M3DXVertex_XYZDT)) {
        for (int k = 0; k < 4; ++k)
            if (q[k].a != 255 || q[k].r != q[0].r || q[k].g != q[0].g || q[k].b != q[0].b)
                return false;
    }
    int right, down;
    if (!upright(q, right, down))
        return false;
    const V& across = q[0].x < q[right].x ? q[0] : q[right];
    const V& acrossEnd = q[0].x < q[right].x ? q[right] : q[0];
    const V& top = q[0].y < q[down].y ? q[0] : q[down];
    const V& bottom = q[0].y < q[down].y ? q[down] : q[0];
    const float W = float(texture->getWidth()), H = float(texture->getHeight());
    const float w = acrossEnd.x - across.x, h = bottom.y - top.y;
    if (w * h < kOpaqueQuadPixels || acrossEnd.u <= across.u || bottom.v <= top.v ||
        std::fabs((acrossEnd.u - across.u) * W - w) > 1e-3f || std::fabs((bottom.v - top.v) * H - h) > 1e-3f ||
        !whole(across.x) || !whole(top.y) || !whole(w) || !whole(h) || !whole(across.u * W) || !whole(top.v * H))
        return false;
    const int tx0 = int(std::lround(across.u * W)), ty0 = int(std::lround(top.v * H));
    const int tx1 = tx0 + int(std::lround(w)), ty1 = ty0 + int(std::lround(h));
    if (tx0 < 0 || ty0 < 0 || tx1 > texture->getWidth() || ty1 > texture->getHeight())
        return false;
    const float x0 = std::round(across.x), y0 = std::round(top.y);
    const std::size_t start = out.size(), startFlags = flags.size();
    auto piece = [&](int a, int b, int c, int d, bool opaque) {
        if (a >= b || c >= d)
            return;
        const int xs[4] = {a, b, a, b}, ys[4] = {c, c, d, d};
        for (int k = 0; k < 4; ++k) {
            V v = q[0];
            v.x = x0 + float(xs[k] - tx0), v.y = y0 + float(ys[k] - ty0), v.z = 0.f;
            v.u = float(xs[k]) / W, v.v = float(ys[k]) / H;
            const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
            out.insert(out.end(), bytes, bytes + sizeof v);
        }
        flags.push_back(opaque);
    };
    constexpr int kBand = 16, kWidest = 32;
    std::vector<std::pair<int, int>> spans;  // by band: its opaque columns, or -1, -1
    for (int ty = ty0; ty < ty1; ty += kBand) {
        int a = -1, b = -1;
        if (!pravik::video::OpaqueColumns(texture, tx0, ty, tx1, std::min(ty + kBand, ty1), a, b) || b - a < kWidest)
            a = b = -1;
        spans.emplace_back(a, b);
    }
    // Bands in a row with one span draw as up to three pieces.
    bool cut = false;
    for (std::size_t i = 0, j; i < spans.size(); i = j) {
        for (j = i + 1; j < spans.size() && spans[j] == spans[i]; ++j) {}
        const int bandTop = ty0 + int(i) * kBand, bandEnd = std::min(ty0 + int(j) * kBand, ty1);
        const auto [spanA, spanB] = spans[i];
        if (spanA < 0) {
            piece(tx0, tx1, bandTop, bandEnd, false);
        } else {
            piece(tx0, spanA, bandTop, bandEnd, false);
            piece(spanB, tx1, bandTop, bandEnd, false);
            piece(spanA, spanB, bandTop, bandEnd, true);
            cut = true;
        }
    }
    if (!cut) {
        out.resize(start);
        flags.resize(startFlags);
    }
    return cut;
}

// The area of a quad whose corners 0, 1, 3, 2 go around it.
float cornersArea(const float (&p)[4][2])
{
    const int around[4] = {0, 1, 3, 2};
    float twice = 0;
    for (int k = 0; k < 4; ++k) {
        const float* a = p[around[k]];
        const float* b = p[around[(k + 1) % 4]];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return std::fabs(twice) * 0.5f;
}

// The area of a quad (vertices 0, 1, 3, 2 around it) of `stride` bytes a vertex, x and y first.
float quadArea(const unsigned char* q, int stride)
{
    float p[4][2];
    for (int k = 0; k < 4; ++k)
        std::memcpy(p[k], q + std::size_t(k) * std::size_t(stride), sizeof p[k]);
    return cornersArea(p);
}

// The screen area of a particle quad through `mvp` (column-major, to clip space) on a w x h
// screen; 0 when a corner lies at or behind the eye.
float projectedArea(const M3DXVertex_XYZDT* q, const float* mvp, float w, float h)
{
    float p[4][2];
    for (int k = 0; k < 4; ++k) {
        float c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = mvp[i] * q[k].x + mvp[4 + i] * q[k].y + mvp[8 + i] * q[k].z + mvp[12 + i];
        if (!(c[3] > 1e-6f))
            return 0;
        p[k][0] = c[0] / c[3] * 0.5f * w, p[k][1] = c[1] / c[3] * 0.5f * h;
    }
    return cornersArea(p);
}

// Whether a quad of a blended run draws the same pixels unblended: an upright rectangle of at
// least kOpaqueQuadPixels whose colour keeps full alpha and whose pixels sample only texels
// uploaded opaque.
template <typename V>
bool opaqueQuad(const V* q, ITexture* texture, bool linear)
{
    if constexpr (sizeof(V) == sizeof(M3DXVertex_XYZDT)) {
        for (int k = 0; k < 4; ++k)
            if (q[k].a != 255)
                return false;
    }
    int right, down;
    if (!upright(q, right, down))
        return false;
    if (std::fabs((q[right].x - q[0].x) * (q[down].y - q[0].y)) < kOpaqueQuadPixels)
        return false;
    int x0, x1, y0, y1;
    const int w = texture->getWidth(), h = texture->getHeight();
    if (!sampledTexels(q[0].x, q[right].x, q[0].u, q[right].u, w, linear, x0, x1) ||
        !sampledTexels(q[0].y, q[down].y, q[0].v, q[down].v, h, linear, y0, y1))
        return false;
    if (linear) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w - 1), y1 = std::min(y1, h - 1);
    }
    return pravik::video::TexelsOpaque(texture, x0, y0, x1 + 1, y1 + 1);
}

}  // namespace

bool CM3DRender::BindLiveTexture(ITexture* texture)
{
    // A texture the driver never uploaded has no GL name yet: the driver makes it once.
    unsigned name = GLTextureName(texture);
    if (name == 0) {
        texture->bind();
        g_gl.glActiveTexture(GL_TEXTURE0);  // the driver binds on its spare unit
        name = GLTextureName(texture);
    }
    if (name == 0 || !g_gl.glIsTexture(name))
        return false;
    g_gl.glBindTexture(GL_TEXTURE_2D, name);
    // Filters and wraps go through the driver's record: written past it, they would stay with
    // the texture while the driver thinks it holds its own, and draw later frames otherwise.
    UpdateGLTextureParameters(texture);
    return true;
}

void CM3DRender::RememberState()
{
    const GLenum caps[8] = {GL_DEPTH_TEST,   GL_BLEND,        GL_COLOR_MATERIAL, GL_CULL_FACE,
                            GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,    GL_TEXTURE_COORD_ARRAY};
    for (int i = 0; i < 8; ++i)
        m_saved[i] = g_gl.glIsEnabled(caps[i]) != GL_FALSE;
    // The driver leaves its other units' texturing and coordinate arrays on between its draws.
    // A pass drawing with them would sample their textures and read their arrays at every quad,
    // arrays that may lie in a mesh freed since (a level's, on the screens after it).
    if (m_otherUnits < 0) {
        GLint units = 1;
        g_gl.glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        m_otherUnits = std::clamp(int(units) - 1, 0, kOtherUnits);
    }
    for (int u = 0; u < m_otherUnits; ++u) {
        g_gl.glActiveTexture(GL_TEXTURE1 + GLenum(u));
        g_gl.glClientActiveTexture(GL_TEXTURE1 + GLenum(u));
        m_savedUnits[u][0] = g_gl.glIsEnabled(GL_TEXTURE_2D) != GL_FALSE;
        m_savedUnits[u][1] = g_gl.glIsEnabled(GL_TEXTURE_COORD_ARRAY) != GL_FALSE;
        g_gl.glDisable(GL_TEXTURE_2D);
        g_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    g_gl.glActiveTexture(GL_TEXTURE0);
    g_gl.glClientActiveTexture(GL_TEXTURE0);
}

void CM3DRender::RestoreState()
{
    const GLenum caps[4] = {GL_DEPTH_TEST, GL_BLEND, GL_COLOR_MATERIAL, GL_CULL_FACE};
    for (int i = 0; i < 4; ++i)
        m_saved[i] ? g_gl.glEnable(caps[i]) : g_gl.glDisable(caps[i]);
    g_gl.glDisable(GL_TEXTURE_2D);
    g_gl.glBindTexture(GL_TEXTURE_2D, 0);
    g_gl.glEnableClientState(GL_VERTEX_ARRAY);
    const GLenum arrays[4] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY};
    for (int i = 0; i < 4; ++i)
        m_saved[4 + i] ? g_gl.glEnableClientState(arrays[i]) : g_gl.glDisableClientState(arrays[i]);
    // The driver's record of its arrays holds again; it sets their pointers before its next draw.
    for (int u = 0; u < m_otherUnits; ++u) {
        g_gl.glActiveTexture(GL_TEXTURE1 + GLenum(u));
        g_gl.glClientActiveTexture(GL_TEXTURE1 + GLenum(u));
        if (m_savedUnits[u][0])
            g_gl.glEnable(GL_TEXTURE_2D);
        if (m_savedUnits[u][1])
            g_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    g_gl.glActiveTexture(GL_TEXTURE0);
    g_gl.glClientActiveTexture(GL_TEXTURE0);
    // The driver's shadow of GL (bound textures, render states, matrices, pointers) no longer
    // holds: it sends its state again, so its next draw binds what it needs.
    if (m_driver)
        m_driver->restoreShadowState();
}

namespace {

void commonPassState(bool smooth)
{
    g_gl.glDisable(GL_DEPTH_TEST);
    g_gl.glDepthMask(GL_FALSE);
    g_gl.glDepthFunc(GL_LESS);
    g_gl.glDisable(GL_BLEND);
    g_gl.glDisable(GL_COLOR_MATERIAL);
    g_gl.glDisable(GL_CULL_FACE);
    g_gl.glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
    g_gl.glDisable(GL_LIGHTING);
    g_gl.glDisable(GL_FOG);
    g_gl.glDisable(GL_NORMALIZE);
    g_gl.glDisable(GL_ALPHA_TEST);
}

void resetPointers()
{
    g_gl.glEnableClientState(GL_VERTEX_ARRAY);
    g_gl.glVertexPointer(3, GL_FLOAT, 0, nullptr);
    g_gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    g_gl.glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    g_gl.glNormalPointer(GL_FLOAT, 0, nullptr);
}

}  // namespace

void CM3DRender::End2DRender()
{
    EndFastRun();
    boost::intrusive_ptr<pravik::video::CMaterial> material;
    if (m_driver) {
        // Let the driver settle its own state before the batcher takes GL over.
        if (auto* renderers = m_driver->getMaterialRendererManager()) {
            unsigned short id = renderers->getBuiltInId(pravik::video::EMT_UNLIT_NON_TEXTURED_BLEND);
            if (id == 0xffff)
                id = renderers->createMaterialRenderer(pravik::video::EMT_UNLIT_NON_TEXTURED_BLEND);
            if (id != 0xffff)
                material = renderers->getMaterialInstance(id);
        }
        m_driver->setMaterial(material, material ? material->getTechnique() : 0xff);
        m_driver->draw2DLine({0, 0}, {0, 0}, pravik::video::SColor());
    }
    g_gl.glActiveTexture(GL_TEXTURE0);
    g_gl.glClientActiveTexture(GL_TEXTURE0);
    RememberState();
    commonPassState(true);
    // Each run's texture samples as it says itself (linear minification in mode 3), set
    // when the run binds it: the texture bound now is not the pass's to change.
    const int mode = ScreenGeometry_Mode();
    resetPointers();

    const float w = float(logicWidth()), h = float(logicHeight());
    Matrix projection(pravik::core::EM4CONST_NOTHING);
    if (mode == RESOLUTION_MODE_3) {
        projection = pravik::core::buildProjectionMatrixOrtho(0.f, w, h, 0.f, -100.f, 100.f);
        projection[12] += projection[0] * 0.5f;
        projection[13] += projection[5] * 0.5f;
    } else if (mode == RESOLUTION_MODE_480X800) {
        projection[0] = 0.003125f, projection[5] = -0.001874f, projection[10] = 0.01f;
        projection[12] = -0.998828f, projection[13] = 0.999297f, projection[15] = 1.f;
    } else {
        // glOrthof(0, w, h, 0, -1, 1): (0, 0) the top-left pixel, y downwards.
        projection[0] = 2.f / w, projection[5] = -2.f / h, projection[10] = -1.f;
        projection[12] = -1.f, projection[13] = 1.f, projection[15] = 1.f;
    }
    g_gl.glMatrixMode(GL_PROJECTION);
    g_gl.glLoadMatrixf(projection.pointer());
    g_gl.glMatrixMode(GL_MODELVIEW);
    g_gl.glLoadIdentity();
    g_gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    g_gl.glBindBuffer(GL_ARRAY_BUFFER, 0);

    // A blended run's large quads that sample only opaque texels draw without blending, in
    // their place in the run, and large quads at one texel a pixel draw their opaque middles so:
    // the same pixels, without the target read back under them.
    auto drawRun = [this](const _GroupInfo_TextureAlphaFVF& r, int& blend) {
        ITexture* texture = r.texture.get();
        if (r.blend != 1 || r.format == M3DX_FVF_XYZD || !texture || g_plainPaint) {
            DrawQuads(r.format, r.storage, r.count);
            return;
        }
        const bool linear =
            texture->getMagFilter() == pravik::video::ETFT_LINEAR || ScreenGeometry_Mode() == RESOLUTION_MODE_3;
        const bool xyzt = r.format == M3DX_FVF_XYZT;
        const std::size_t quadBytes = 4 * std::size_t(strideOf(r.format));
        static std::vector<unsigned char> pieces;
        static std::vector<uint8_t> opaque;  // by quad drawn
        pieces.clear();
        opaque.clear();
        bool anyCut = false;
        for (int i = 0; i < r.count; ++i) {
            const unsigned char* q = r.storage + std::size_t(i) * quadBytes;
            float area = 0;
            const std::size_t before = opaque.size();
            if (xyzt ? opaqueQuad(reinterpret_cast<const M3DXVertex_XYZT*>(q), texture, linear)
                     : opaqueQuad(reinterpret_cast<const M3DXVertex_XYZDT*>(q), texture, linear)) {
                opaque.push_back(1);
            } else if (!linear &&
                       (xyzt ? splitQuad(reinterpret_cast<const M3DXVertex_XYZT*>(q), texture, pieces, opaque)
                             : splitQuad(reinterpret_cast<const M3DXVertex_XYZDT*>(q), texture, pieces, opaque))) {
                anyCut = true;
                continue;
            } else if (int cuts = 0;
                       (area = quadArea(q, strideOf(r.format))) >= kOpaqueQuadPixels &&
                       (xyzt ? CutClearParts(reinterpret_cast<const M3DXVertex_XYZT*>(q), texture, area, pieces, cuts)
                             : CutClearParts(reinterpret_cast<const M3DXVertex_XYZDT*>(q), texture, area, pieces,
                                             cuts))) {
                opaque.insert(opaque.end(), std::size_t(cuts), 0);
                anyCut = true;
                continue;
            } else {
                opaque.push_back(0);
            }
            if (opaque.size() > before)
                pieces.insert(pieces.end(), q, q + quadBytes);
        }
        const unsigned char* storage = anyCut ? pieces.data() : r.storage;
        const int count = int(opaque.size());
        for (int start = 0, i = 1; i <= count; ++i) {
            if (i < count && opaque[std::size_t(i)] == opaque[std::size_t(start)])
                continue;
            const int want = opaque[std::size_t(start)] ? 0 : 1;
            if (want != blend) {
                SetBlend(want);
                blend = want;
            }
            // The index list reaches m_nIndexQuads quads: a longer row of pieces draws in parts.
            for (int at = start; at < i; at += std::max(1, m_nIndexQuads))
                DrawQuads(r.format, storage + std::size_t(at) * quadBytes,
                          std::min(i - at, std::max(1, m_nIndexQuads)));
            start = i;
        }
    };
    ForgetClearCutGrids();
    int format = -1, blend = -1;
    ITexture* texture = nullptr;
    bool first = true;
    for (int i = 0; i <= m_nCurRun; ++i) {
        _GroupInfo_TextureAlphaFVF& r = m_runs[i];
        if (r.count == 0)
            break;
        if (first || r.format != format) {
            SwitchClientState(r.format, true);
            format = r.format;
        }
        if (first || r.blend != blend) {
            SetBlend(r.blend);
            blend = r.blend;
        }
        if (r.format != M3DX_FVF_XYZD && (first || r.texture.get() != texture)) {
            texture = r.texture.get();
            if (texture) {
                if (mode == RESOLUTION_MODE_3)
                    texture->setMinFilter(pravik::video::ETFT_LINEAR);
                BindLiveTexture(texture);
            }
        }
        first = false;
        drawRun(r, blend);
    }
    RestoreState();
}

void CM3DRender::Flsh3DRender()
{
    if (m_driver)
        m_driver->flush();  // merged scene draws go out before the batcher takes GL over
    // The driver's state restore leaves its last texture unit active and only its own draws
    // select unit 0 again: a frame without one would texture the particles on the wrong unit.
    g_gl.glActiveTexture(GL_TEXTURE0);
    g_gl.glClientActiveTexture(GL_TEXTURE0);
    RememberState();
    commonPassState(false);
    resetPointers();

    Matrix projection = pravik::core::buildProjectionMatrixPerspectiveFov(
        1.5707964f, float(Screen_Width()) / float(Screen_Height()), 1.f, 10000.f);
    fixUpProjectionMatrix(projection);
    Matrix view = pravik::core::buildCameraLookAtMatrix(m_vCameraPos, m_vCameraTarget, m_vCameraUp);
    g_gl.glMatrixMode(GL_PROJECTION);
    g_gl.glLoadMatrixf(projection.pointer());
    g_gl.glMatrixMode(GL_MODELVIEW);
    g_gl.glLoadMatrixf(view.pointer());
    g_gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    g_gl.glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Blended particles leave out what draws nothing: quads whose colour is clear, and the
    // clear parts of large ones.
    ForgetClearCutGrids();
    float mvp[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + r] * view[c * 4 + k];
            mvp[c * 4 + r] = sum;
        }
    const float screenW = float(Screen_Width()), screenH = float(Screen_Height());
    static std::vector<unsigned char> kept;
    auto drawParticles = [&](const _GroupInfo& g, const _GroupInfo_OneTexture_OneState& b, int blend) {
        if (blend == 0 || g.format != M3DX_FVF_XYZDT || g_plainPaint) {
            DrawQuads(g.format, b.storage, b.count);
            return;
        }
        const auto* quads = reinterpret_cast<const M3DXVertex_XYZDT*>(b.storage);
        kept.clear();
        int count = 0;
        bool changed = false, copying = false;
        // Quads are copied aside only from the first one that may be left out or cut: a run that
        // keeps them all (a burst of thousands of sparks) is drawn from where it lies.
        auto copyFrom = [&](int i) {
            if (copying)
                return;
            copying = true;
            const auto* bytes = reinterpret_cast<const unsigned char*>(quads);
            kept.assign(bytes, bytes + std::size_t(i) * 4 * sizeof(M3DXVertex_XYZDT));
            count = i;
        };
        for (int i = 0; i < b.count; ++i) {
            const M3DXVertex_XYZDT* q = quads + 4 * std::size_t(i);
            if (ClearColourQuad(q)) {
                copyFrom(i);
                changed = true;
                continue;
            }
            if (const float area = projectedArea(q, mvp, screenW, screenH); area >= kClearCutPixels) {
                copyFrom(i);
                if (CutClearParts(q, g.texture.get(), area, kept, count)) {
                    changed = true;
                    continue;
                }
            }
            if (!copying)
                continue;
            const auto* bytes = reinterpret_cast<const unsigned char*>(q);
            kept.insert(kept.end(), bytes, bytes + 4 * sizeof(M3DXVertex_XYZDT));
            ++count;
        }
        if (!changed)
            DrawQuads(g.format, b.storage, b.count);
        else if (count > 0)
            for (int at = 0; at < count; at += std::max(1, m_nIndexQuads))
                DrawQuads(g.format, kept.data() + std::size_t(at) * 4 * sizeof(M3DXVertex_XYZDT),
                          std::min(count - at, std::max(1, m_nIndexQuads)));
    };
    int format = -1;
    for (_GroupInfo& g : m_groups) {
        if (g.buffers[0].count == 0 && g.buffers[1].count == 0 && g.buffers[2].count == 0)
            continue;
        if (g.texture && !BindLiveTexture(g.texture.get()))
            continue;  // its texture is gone from GL: the whole group is left out
        if (g.format != format) {
            SwitchClientState(g.format, false);
            format = g.format;
        }
        for (int blend = 0; blend < 3; ++blend) {
            const _GroupInfo_OneTexture_OneState& b = g.buffers[blend];
            if (b.count == 0)
                continue;
            SetBlend(blend);
            drawParticles(g, b, blend);
        }
    }
    RestoreState();
}
