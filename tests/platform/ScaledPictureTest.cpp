// The picture read back from GL scaled by the CPU into a window's pixels: rows turned top first,
// channels put where the window keeps them, linear filtering as a GL texture's (texel centres,
// edges clamped), nothing written outside the rectangle; and which renderers get it.

#include "platform/FrameFences.h"
#include "platform/ScaledPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr uint32_t kPoison = 0xDEADBEEFu;
constexpr PixelLayout kXrgb{16, 8, 0, 0};
constexpr PixelLayout kAbgr{0, 8, 16, 0xFF000000u};

// A picture as glReadPixels gives it, from grey levels listed top row first.
std::vector<uint8_t> greyPicture(int w, int h, const std::vector<int>& topFirst)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
            p[0] = p[1] = p[2] = uint8_t(topFirst[size_t(y * w + x)]);
            p[3] = 0x7F;
        }
    return rgba;
}

// The blue channel of a kXrgb window's pixels, top row first.
std::vector<int> blues(const std::vector<uint32_t>& pixels)
{
    std::vector<int> out;
    for (const uint32_t p : pixels)
        out.push_back(int(p & 0xFF));
    return out;
}

}  // namespace

// The same size: each pixel as it was, the bottom row read first landing at the top, red, green
// and blue where each layout keeps them, the rows' padding and the pixels beside left alone.
TEST(ScaledPicture, AtItsOwnSizeEachPixelLandsWhereTheLayoutSays)
{
    // 2x2, rows bottom first: (1,2,3) (4,5,6) / (7,8,9) (10,11,12).
    const uint8_t rgba[] = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99};
    const struct {
        const char* name;
        PixelLayout layout;
        uint32_t topLeft, bottomRight;
    } cases[] = {
        {"xrgb", kXrgb, 0x00070809u, 0x00040506u},
        {"abgr", kAbgr, 0xFF090807u, 0xFF060504u},
        {"rgbx", {24, 16, 8, 0xFFu}, 0x070809FFu, 0x040506FFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A window 4 wide, the picture put at (1, 1).
        std::vector<uint32_t> window(4 * 4, kPoison);
        ScaledPicture().scale(rgba, 2, 2, &window[5], 4, 2, 2, c.layout);
        EXPECT_EQ(window[5], c.topLeft);
        EXPECT_EQ(window[10], c.bottomRight);
        for (const size_t outside : {0, 1, 2, 3, 4, 7, 8, 11, 12, 13, 14, 15})
            EXPECT_EQ(window[outside], kPoison) << outside;
    }
}

// Linear filtering with GL's texel centres: a target pixel takes the texels around its centre
// in the picture, and beyond the outer centres the edge texel alone.
TEST(ScaledPicture, FiltersLinearlyBetweenTexelCentresAndClampsAtTheEdges)
{
    const struct {
        const char* name;
        int w, h;
        std::vector<int> picture;
        int toW, toH;
        std::vector<int> expected;
    } cases[] = {
        // Centres at -0.25, 0.25, 0.75 and 1.25 texels.
        {"twice as wide", 2, 1, {0, 255}, 4, 1, {0, 63, 191, 255}},
        {"twice as tall", 1, 2, {0, 255}, 1, 4, {0, 63, 191, 255}},
        // Centres at 0.5 and 2.5: each the mean of a pair.
        {"half as wide", 4, 1, {0, 100, 200, 250}, 2, 1, {50, 225}},
        {"both ways", 2, 2, {0, 200, 100, 40}, 3, 3, {0, 100, 200, 50, 85, 120, 100, 70, 40}},
        {"a single texel everywhere", 1, 1, {77}, 3, 2, {77, 77, 77, 77, 77, 77}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> rgba = greyPicture(c.w, c.h, c.picture);
        std::vector<uint32_t> window(size_t(c.toW) * size_t(c.toH), kPoison);
        ScaledPicture().scale(rgba.data(), c.w, c.h, window.data(), c.toW, c.toW, c.toH, kXrgb);
        EXPECT_EQ(blues(window), c.expected);
        for (const uint32_t p : window)
            EXPECT_EQ(p >> 24, 0u);
    }
}

// One scaler shows frames of any window size in turn, as a window being resized does; an empty
// rectangle or picture writes nothing.
TEST(ScaledPicture, OneScalerServesChangingSizesAndEmptyOnesWriteNothing)
{
    ScaledPicture scaler;
    const std::vector<uint8_t> rgba = greyPicture(2, 2, {0, 200, 100, 40});
    for (int round = 0; round < 2; ++round) {
        std::vector<uint32_t> wide(4, kPoison), tall(9, kPoison);
        scaler.scale(rgba.data(), 2, 2, wide.data(), 2, 2, 2, kXrgb);
        EXPECT_EQ(blues(wide), (std::vector<int>{0, 200, 100, 40}));
        scaler.scale(rgba.data(), 2, 2, tall.data(), 3, 3, 3, kXrgb);
        EXPECT_EQ(blues(tall), (std::vector<int>{0, 100, 200, 50, 85, 120, 100, 70, 40}));
    }
    std::vector<uint32_t> window(4, kPoison);
    scaler.scale(rgba.data(), 2, 2, window.data(), 2, 0, 2, kXrgb);
    scaler.scale(rgba.data(), 2, 2, window.data(), 2, 2, 0, kXrgb);
    scaler.scale(rgba.data(), 0, 2, window.data(), 2, 2, 2, kXrgb);
    scaler.scale(nullptr, 2, 2, window.data(), 2, 2, 2, kXrgb);
    EXPECT_EQ(window, std::vector<uint32_t>(4, kPoison));
}

// Mesa's software rasterisers, as their GL_RENDERER strings read, and no name at all, are kept
// clear of; a GPU's driver is not, even when it names the LLVM it compiles shaders with.
TEST(SoftwareRasteriser, IsToldFromAGpuByTheRenderersName)
{
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"llvmpipe (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"", true},
        {nullptr, true},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(softwareRasteriser(c.renderer), c.software) << (c.renderer ? c.renderer : "(none)");
}
