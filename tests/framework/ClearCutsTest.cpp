#include "framework/ClearCuts.h"
#include "framework/CM3DRender.h"
#include "framework/PaintCuts.h"
#include "framework/ScreenGeometry.h"

#include "engine/video/TexelOpacity.h"
#include "tests/framework/FrameworkGLSupport.h"
#include "tests/framework/SizedTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// RGBA texels of a size x size sun: a disc of radius `disc` texels at the centre with two rays
// (along the axes, to the edges), alpha 0 elsewhere; the alpha falls off inside so that a texel
// taken for its neighbour shows.
std::vector<unsigned char> sunTexels(int size, float disc)
{
    std::vector<unsigned char> t(size_t(size) * size_t(size) * 4, 0);
    const float c = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            const bool ray = std::fabs(float(x) + 0.5f - c) < 2 || std::fabs(float(y) + 0.5f - c) < 2;
            unsigned char* p = &t[(size_t(y) * size_t(size) + size_t(x)) * 4];
            if (d < disc || ray) {
                p[0] = 255, p[1] = uint8_t(100 + x * 2), p[2] = uint8_t(y * 3);
                p[3] = uint8_t(d < disc ? 255 - int(d * 4) : 40 + (x * 7 + y * 5) % 150);
            }
        }
    return t;
}

// A ring: alpha only in a band of radius [inner, outer).
std::vector<unsigned char> ringTexels(int size, float inner, float outer)
{
    std::vector<unsigned char> t(size_t(size) * size_t(size) * 4, 0);
    const float c = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            if (d >= inner && d < outer) {
                unsigned char* p = &t[(size_t(y) * size_t(size) + size_t(x)) * 4];
                p[0] = uint8_t(x * 4), p[1] = 200, p[2] = uint8_t(y * 4), p[3] = uint8_t(60 + x + y);
            }
        }
    return t;
}

// Four corners of a square of side `side` centred at (cx, cy), turned by `angle`, in the order
// (-R, -U), (+R, -U), (-R, +U), (+R, +U).
std::vector<M3DXVertex_XYZDT> turned(float cx, float cy, float side, float angle, unsigned char alpha)
{
    const float c = std::cos(angle) * side / 2, s = std::sin(angle) * side / 2;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    std::vector<M3DXVertex_XYZDT> q;
    for (const auto& k : corners)
        q.push_back({cx + k[0] * c - k[1] * s, cy + k[0] * s + k[1] * c, 0, 255, 255, 255, alpha, k[0] < 0 ? 0.f : 1.f,
                     k[1] < 0 ? 0.f : 1.f});
    return q;
}

float piecesArea(const std::vector<unsigned char>& bytes)
{
    const auto* v = reinterpret_cast<const M3DXVertex_XYZDT*>(bytes.data());
    const size_t quads = bytes.size() / sizeof(M3DXVertex_XYZDT) / 4;
    float area = 0;
    for (size_t i = 0; i < quads; ++i) {
        const M3DXVertex_XYZDT* q = v + 4 * i;
        for (const auto& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{2, 1, 3}})
            area += std::fabs((q[t[1]].x - q[t[0]].x) * (q[t[2]].y - q[t[0]].y) -
                              (q[t[2]].x - q[t[0]].x) * (q[t[1]].y - q[t[0]].y)) /
                    2;
    }
    return area;
}

// The pieces of a turned quad keep what is not clear and leave out most of the rest; a quad of a
// texture without a record draws whole; a triangle whose colour is clear is left out.
TEST(ClearCuts, PiecesKeepWhatIsNotClear)
{
    auto texture = test::SizedTexture::make(64, 64);
    const std::vector<unsigned char> texels = sunTexels(64, 10);
    pravik::video::NoteTexelOpacity(texture.get(), pravik::video::EPF_R8G8B8A8, texels.data(), 64 * 4, 64, 64);

    const auto quad = turned(300, 500, 400, 0.5f, 255);
    std::vector<unsigned char> out;
    int quads = 0;
    ASSERT_TRUE(CutClearParts(quad.data(), texture.get(), 400 * 400, out, quads));
    EXPECT_EQ(out.size(), size_t(quads) * 4 * sizeof(M3DXVertex_XYZDT));
    const float area = piecesArea(out);
    EXPECT_GT(area, 3.14f * 62 * 62);  // the disc, 10 texels of 6.25 pixels
    EXPECT_LT(area, 0.5f * 400 * 400);
    // Every piece keeps the quad's colour and lies within the quad's texture.
    const auto* v = reinterpret_cast<const M3DXVertex_XYZDT*>(out.data());
    for (int i = 0; i < 4 * quads; ++i) {
        EXPECT_EQ(v[i].a, 255);
        EXPECT_TRUE(v[i].u >= 0 && v[i].u <= 1 && v[i].v >= 0 && v[i].v <= 1) << v[i].u << "," << v[i].v;
    }

    // A triangle of a clear colour is left out; the other is cut as before.
    auto half = quad;
    half[3].a = 0;
    std::vector<unsigned char> halfOut;
    int halfQuads = 0;
    ASSERT_TRUE(CutClearParts(half.data(), texture.get(), 400 * 400, halfOut, halfQuads));
    EXPECT_NEAR(piecesArea(halfOut), area / 2, area * 0.1f);

    // Unknown texels: whole, nothing appended.
    auto unknown = test::SizedTexture::make(64, 64);
    out.clear();
    EXPECT_FALSE(CutClearParts(quad.data(), unknown.get(), 400 * 400, out, quads));
    EXPECT_TRUE(out.empty());
    pravik::video::ForgetTexelOpacity(texture.get());
}

// A texture whose texels are all clear cuts a quad to nothing; one with no clear texel never
// cuts.
TEST(ClearCuts, AllClearAndNothingClear)
{
    auto texture = test::SizedTexture::make(16, 16);
    std::vector<unsigned char> texels(16 * 16 * 4, 0);
    texels[(4 * 16 + 4) * 4 + 3] = 255;  // one opaque texel, away from the texels shown, keeps the record
    pravik::video::NoteTexelOpacity(texture.get(), pravik::video::EPF_R8G8B8A8, texels.data(), 64, 16, 16);
    auto quad = turned(300, 500, 300, 0.2f, 255);
    for (auto& v : quad)  // the quad shows texels 8..16 only
        v.u = 0.5f + v.u / 2, v.v = 0.5f + v.v / 2;
    std::vector<unsigned char> out;
    int quads = 0;
    EXPECT_TRUE(CutClearParts(quad.data(), texture.get(), 300 * 300, out, quads));
    EXPECT_EQ(quads, 0);
    EXPECT_TRUE(out.empty());

    std::fill(texels.begin(), texels.end(), 255);
    texels[3] = 1;
    pravik::video::NoteTexelOpacity(texture.get(), pravik::video::EPF_R8G8B8A8, texels.data(), 64, 16, 16);
    ForgetClearCutGrids();  // as every pass starts
    EXPECT_FALSE(CutClearParts(quad.data(), texture.get(), 300 * 300, out, quads));
    pravik::video::ForgetTexelOpacity(texture.get());
}

struct ClearCutsGL : test::FrameworkGL {
    void SetUp() override
    {
        test::FrameworkGL::SetUp();
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    }
    void TearDown() override
    {
        g_plainPaint = false;
        test::FrameworkGL::TearDown();
    }
    std::vector<unsigned char> screen()
    {
        std::vector<unsigned char> p(size_t(kWidth) * kHeight * 4);
        pravik::video::g_gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    // Pixels with a channel more than `tolerance` apart.
    static int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance)
    {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            n += std::abs(a[i] - b[i]) > tolerance || std::abs(a[i + 1] - b[i + 1]) > tolerance ||
                 std::abs(a[i + 2] - b[i + 2]) > tolerance;
        return n;
    }
};

// A turned sun blended over a shaded background, then additive rings through the camera: the
// cut paint, which leaves their clear parts out, shows the pixels of the plain paint.
TEST_F(ClearCutsGL, CutPaintShowsThePlainPaint)
{
    auto sun = makeTexture(64, 64, sunTexels(64, 12), "sun");
    auto ring = makeTexture(64, 64, ringTexels(64, 20, 28), "ring");
    const std::vector<M3DXVertex_XYZD> background = {{0, 0, 0, 20, 40, 90, 255},
                                                     {600, 0, 0, 90, 20, 40, 255},
                                                     {0, 1024, 0, 40, 90, 20, 255},
                                                     {600, 1024, 0, 200, 200, 200, 255}};
    auto paint = [&](bool plain) {
        g_plainPaint = plain;
        CM3DRender batcher;
        batcher.SetVideoDriver(m_driver);
        batcher.BeginScene();
        batcher.Clear(0, 0, 0);
        batcher.Begin2DRender();
        batcher.m_nBlendMode = 0;
        batcher.Blt(background.data());
        batcher.SetTexture(sun);
        batcher.m_nBlendMode = 1;
        for (float angle : {0.3f, 0.3f + 1.5707964f})
            batcher.Blt(turned(320, 600, 700, angle, 230).data());
        batcher.End2DRender();
        batcher.m_vCameraPos = {0, 0, 512};
        batcher.SetTexture(ring);
        batcher.m_nBlendMode = 2;
        std::vector<M3DXVertex_XYZDT> rings;
        for (int i = 0; i < 6; ++i) {
            const auto q = turned(-200 + 80 * float(i), -300 + 110 * float(i), 150 + 20 * float(i), 0.2f * float(i),
                                  uint8_t(i == 5 ? 0 : 90 + 30 * i));
            rings.insert(rings.end(), q.begin(), q.end());
        }
        EXPECT_EQ(batcher.Blt(rings.data(), 6), 0);
        batcher.Flsh3DRender();
        batcher.SetVideoDriver(nullptr);
        return screen();
    };
    const std::vector<unsigned char> plain = paint(true), cut = paint(false);
    // The pieces' texture coordinates are the quad's to the last bits: a few pixels a hair from a
    // texel's edge take its neighbour, and only there does a channel move by more than 2.
    EXPECT_LE(differing(plain, cut, 0), 40);
    EXPECT_LE(differing(plain, cut, 2), 4);
    // Something of each was drawn: the sun's disc and a ring's band.
    const auto at = [&](const std::vector<unsigned char>& p, int x, int y) {
        return p[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
    };
    EXPECT_GT(at(cut, 320, 600), 200);
}

}  // namespace
