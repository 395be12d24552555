#include "engine/video/TexelOpacity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace pravik::video;

const ITexture* key(int n) { return reinterpret_cast<const ITexture*>(uintptr_t(0x1000 + n)); }

struct SRect {
    int x0, y0, x1, y1;
    bool opaque;
};

// A 70 x 5 RGBA texture (rows padded to 300 bytes), opaque but for texel (37, 2) at alpha 254 and
// column 69 at alpha 0: the wide path's 16-texel blocks and the scalar tail both see their texels.
TEST(TexelOpacity, RgbaTexelsByRectangle)
{
    const int w = 70, h = 5, pitch = 300;
    std::vector<unsigned char> texels(size_t(pitch) * h, 0xff);
    texels[2 * pitch + 37 * 4 + 3] = 254;
    for (int y = 0; y < h; ++y)
        texels[size_t(y) * pitch + 69 * 4 + 3] = 0;
    NoteTexelOpacity(key(1), EPF_R8G8B8A8, texels.data(), pitch, w, h);
    const SRect cases[] = {
        {0, 0, 69, 2, true}, {0, 0, 69, 3, false},  {38, 0, 69, 5, true}, {36, 2, 37, 3, true}, {37, 2, 38, 3, false},
        {0, 3, 69, 5, true}, {68, 0, 70, 1, false}, {0, 0, 0, 1, false},  {0, 0, 71, 1, false}, {-1, 0, 3, 1, false},
    };
    for (const SRect& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        EXPECT_EQ(TexelsOpaque(key(1), c.x0, c.y0, c.x1, c.y1), c.opaque);
    }
    ForgetTexelOpacity(key(1));
    EXPECT_FALSE(TexelsOpaque(key(1), 0, 0, 1, 1));
}

// 16-bit texels keep their alpha in the low bits; formats without alpha are opaque throughout;
// no texels (a texture GL draws into) and unknown formats are never opaque.
TEST(TexelOpacity, OtherFormatsAndUnknownTexels)
{
    const uint16_t rgba4[4] = {0x123f, 0xffff, 0x000e, 0x000f};
    NoteTexelOpacity(key(2), EPF_R4G4B4A4, rgba4, 8, 4, 1);
    EXPECT_TRUE(TexelsOpaque(key(2), 0, 0, 2, 1));
    EXPECT_FALSE(TexelsOpaque(key(2), 1, 0, 3, 1));
    EXPECT_TRUE(TexelsOpaque(key(2), 3, 0, 4, 1));

    const uint16_t rgb565[2] = {0, 0};
    NoteTexelOpacity(key(3), EPF_R5G6B5, rgb565, 4, 2, 1);
    EXPECT_TRUE(TexelsOpaque(key(3), 0, 0, 2, 1));
    EXPECT_FALSE(TexelsOpaque(key(3), 0, 0, 3, 1));

    NoteTexelOpacity(key(3), EPF_R8G8B8A8, nullptr, 8, 2, 1);
    EXPECT_FALSE(TexelsOpaque(key(3), 0, 0, 1, 1));
    const unsigned char bytes[8] = {};
    NoteTexelOpacity(key(4), EPF_COMPRESSED_RGB_S3TC_DXT1, bytes, 8, 2, 1);
    EXPECT_FALSE(TexelsOpaque(key(4), 0, 0, 1, 1));
    // A pitch shorter than a row of texels is refused.
    const unsigned char row[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    NoteTexelOpacity(key(5), EPF_R8G8B8A8, row, 4, 2, 1);
    EXPECT_FALSE(TexelsOpaque(key(5), 0, 0, 1, 1));
    for (int k = 2; k <= 5; ++k)
        ForgetTexelOpacity(key(k));
}

// Clear texels are kept beside the opaque ones, for either width of alpha; a texture with clear
// texels and no opaque one keeps its record, and one without clear texels answers "not clear".
TEST(TexelOpacity, ClearTexelsByRectangle)
{
    // 70 x 3: alpha 0 but for column 20 (alpha 1) and texel (66, 1) (alpha 255).
    const int w = 70, h = 3, pitch = 280;
    std::vector<unsigned char> texels(size_t(pitch) * h, 0x80);
    for (int i = 3; i < pitch * h; i += 4)
        texels[size_t(i)] = 0;
    for (int y = 0; y < h; ++y)
        texels[size_t(y) * pitch + 20 * 4 + 3] = 1;
    texels[1 * pitch + 66 * 4 + 3] = 255;
    NoteTexelOpacity(key(6), EPF_R8G8B8A8, texels.data(), pitch, w, h);
    const SRect cases[] = {
        {0, 0, 20, 3, true},   {21, 0, 66, 3, true},  {19, 0, 21, 1, false}, {67, 0, 70, 3, true},
        {60, 0, 70, 1, true},  {60, 0, 70, 2, false}, {0, 0, 70, 0, false},  {-1, 0, 5, 1, false},
        {65, 2, 71, 3, false}, {66, 1, 67, 2, false},
    };
    for (const SRect& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        EXPECT_EQ(TexelsClear(key(6), c.x0, c.y0, c.x1, c.y1), c.opaque);  // `opaque` read as clear here
    }
    EXPECT_TRUE(TexelsOpaque(key(6), 66, 1, 67, 2));

    const unsigned char none[8] = {9, 9, 9, 0, 9, 9, 9, 7};  // no opaque texel: kept for the clear one
    NoteTexelOpacity(key(7), EPF_R8G8B8A8, none, 8, 2, 1);
    EXPECT_TRUE(TexelsClear(key(7), 0, 0, 1, 1));
    EXPECT_FALSE(TexelsClear(key(7), 0, 0, 2, 1));

    const uint16_t rgba4[3] = {0x1230, 0x0001, 0xfff0};
    NoteTexelOpacity(key(8), EPF_R4G4B4A4, rgba4, 6, 3, 1);
    EXPECT_TRUE(TexelsClear(key(8), 0, 0, 1, 1));
    EXPECT_FALSE(TexelsClear(key(8), 0, 0, 2, 1));
    EXPECT_TRUE(TexelsClear(key(8), 2, 0, 3, 1));

    const unsigned char opaque[4] = {1, 2, 3, 255};
    NoteTexelOpacity(key(9), EPF_R8G8B8A8, opaque, 4, 1, 1);
    EXPECT_FALSE(TexelsClear(key(9), 0, 0, 1, 1));
    const uint16_t rgb565[1] = {0};
    NoteTexelOpacity(key(9), EPF_R5G6B5, rgb565, 2, 1, 1);
    EXPECT_FALSE(TexelsClear(key(9), 0, 0, 1, 1));
    EXPECT_FALSE(TexelsClear(key(10), 0, 0, 1, 1));  // never noted
    for (int k = 6; k <= 9; ++k)
        ForgetTexelOpacity(key(k));
}

}  // namespace
