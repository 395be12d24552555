// The format table and its queries: sizes and pitches, mask lookup, swizzle tables, byte swapping
// and palette expansion.

#include "engine/video/image/pixel_format.h"

#include "tests/engine/video/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace pravik::video;
using namespace pravik::video::pixel_format;

TEST(PixelFormatTable, NamesEndWithNullAndUnknownHasAName)
{
    // The null pointer carries only its type, picking the pixel-format name table.
    const char* const* names = getStringsInternal(static_cast<E_PIXEL_FORMAT*>(nullptr));
    EXPECT_STREQ(names[0], "L8");
    EXPECT_STREQ(names[EPF_A2B10G10R10], "A2B10G10R10");
    EXPECT_STREQ(names[EPF_COMPRESSED_RGBA_PVRTC_4BPP], "COMPRESSED_RGBA_PVRTC_4BPP");
    EXPECT_STREQ(names[EPF_STENCIL8], "STENCIL8");
    // The table is null-terminated at EPF_COUNT, yet getName still answers "unknown" for that
    // value.
    EXPECT_EQ(names[EPF_COUNT], nullptr);
    EXPECT_STREQ(getName(EPF_COUNT), "unknown");
}

TEST(PixelFormatTable, RowsAgreeWithThemselves)
{
    // Every byte-aligned row's masks must follow from its channel bits and shifts, so a typo in
    // one column of the table shows here.
    for (unsigned i = 0; i < EPF_COUNT; ++i) {
        SCOPED_TRACE(getName(E_PIXEL_FORMAT(i)));
        const SPixelFormatDesc& d = desc(E_PIXEL_FORMAT(i));
        // Compressed, float, depth and stencil rows are skipped because their masks do not follow
        // this formula.
        if (d.has(EPFF_COMPRESSED) || d.has(EPFF_FLOAT) || d.has(EPFF_DEPTH) || d.has(EPFF_STENCIL))
            continue;
        for (int c = 0; c < 4; ++c) {
            // This is computed in 64 bits so that a 32-bit channel does not shift by 32 in a
            // 32-bit type. For example, R5G6B5 red, with 5 bits at shift 11, gives 0x1F << 11 =
            // 0xF800.
            const uint64_t expect = ((uint64_t(1) << d.ChannelBits[c]) - 1) << d.ChannelShifts[c];
            // Luminance rows may leave some channels at zero bits with a mask of their own, so
            // those channels are not checked.
            if (d.ChannelBits[c] == 0 && d.has(EPFF_LUMINANCE))
                continue;
            EXPECT_EQ(d.Masks[c], uint32_t(expect)) << "channel " << c;
        }
        EXPECT_EQ(d.BitsPerPixel, d.BytesPerPixel * 8);
    }
}

TEST(PixelFormatTable, PackedTypes)
{
    // The entries follow the enum order, so adding or moving a format shifts every entry after it.
    // The extra last entry covers EPF_COUNT itself.
    const unsigned char expected[EPF_COUNT + 1] = {0,   1,   0,   1,   1,   1,   1, 1, 1, 1,  // L8 .. R5G5B5A1
                                                   2,   2,   2,   2,   2,   2,   2,           // R8G8B8 .. A2B10G10R10
                                                   2,   2,   2,   2,   2,   2,   2, 2,        // compressed
                                                   255, 255, 255, 255,                        // float
                                                   1,   2,   2,   2,   255, 255, 0,           // depth, stencil
                                                   1};                                        // none
    // The loop is inclusive so that EPF_COUNT is checked too.
    for (unsigned i = 0; i <= EPF_COUNT; ++i) {
        SCOPED_TRACE(getName(E_PIXEL_FORMAT(i)));
        EXPECT_EQ(getPackedType(E_PIXEL_FORMAT(i)), expected[i]);
    }
}

TEST(PixelFormatTable, PitchesAndSizes)
{
    // A pitch of fewer than 8 one-bit pixels rounds down to 0 bytes. A single pixel of 2 bpp PVRTC
    // still takes an 8-byte pitch.
    EXPECT_EQ(computePitch(EPF_STENCIL1, 7), 0u);
    EXPECT_EQ(computePitch(EPF_STENCIL1, 8), 1u);
    EXPECT_EQ(computePitch(EPF_COMPRESSED_RGB_PVRTC_2BPP, 1), 8u);
    EXPECT_EQ(computePitch(EPF_R8G8B8, 5), 15u);
    // 4 x 4 and 8 x 8 at 4 bpp both give 32 bytes: four 8-byte blocks is the smallest size.
    EXPECT_EQ(computeSizeInBytes(EPF_COMPRESSED_RGB_PVRTC_4BPP, 4, 4), 32u);
    EXPECT_EQ(computeSizeInBytes(EPF_COMPRESSED_RGB_PVRTC_4BPP, 8, 8), 32u);
    EXPECT_EQ(computeSizeInBytes(EPF_COMPRESSED_RGBA_S3TC_DXT1, 1, 1), 8u);
    EXPECT_EQ(computeSizeInBytes(EPF_COMPRESSED_RGBA_S3TC_DXT5, 4, 4), 16u);
    // 5 x 9 rounds up to 2 x 3 blocks of 16 bytes.
    EXPECT_EQ(computeSizeInBytes(EPF_COMPRESSED_RGBA_S3TC_DXT5, 5, 9), 2u * 3u * 16u);
    // The fourth argument multiplies like a depth: 3 x 2 x 4 pixels of 4 bytes make 96.
    EXPECT_EQ(computeSizeInBytes(EPF_R8G8B8A8, 3, 2, 4u), 96u);
    // Level 8 of 256 x 64 clamps both sides to at least 1, giving one 4-byte pixel. Level 40 below
    // clamps the same way.
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 8, false), 4u);
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 8, true), 1024u);
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 256, 64, 40, false), 4u);
    // Level 1 of an 8 x 8 x 8 volume is 4 x 4 x 4 pixels of 4 bytes.
    EXPECT_EQ(computeMipmapSizeInBytes(EPF_R8G8B8A8, 8, 8, 8, 1, false), 4u * 4u * 4u * 4u);
    EXPECT_EQ(computeSizeInBytes(EPF_R8G8B8A8, 4, 4, 0, false), 0u);
    // Three levels of 4 x 4, 2 x 2 and 1 x 1 are 21 pixels of 4 bytes each. A count of 0 levels
    // above gives 0 bytes.
    EXPECT_EQ(computeSizeInBytes(EPF_R8G8B8A8, 4, 4, 3, false), (16u + 4u + 1u) * 4u);
    // The depth halves with the levels too: 4 x 2 x 2 = 16 bytes, then 2 x 1 x 1 = 2.
    EXPECT_EQ(computeSizeInBytes(EPF_L8, 4, 2, 2u, 2, false), 16u + 2u);
}

TEST(PixelFormatTable, FormatFromMasks)
{
    EXPECT_EQ(getFormat(0xFF, 0xFF00, 0xFF0000, 0xFF000000), EPF_R8G8B8A8);
    EXPECT_EQ(getFormat(0xFF0000, 0xFF00, 0xFF, 0xFF000000), EPF_B8G8R8A8);
    EXPECT_EQ(getFormat(0xF800, 0x7E0, 0x1F, 0), EPF_R5G6B5);
    EXPECT_EQ(getFormat(0, 0, 0, 0), EPF_COMPRESSED_RGB_S3TC_DXT1);
    // A 5-5-5 layout without an alpha mask matches no row, so the result is EPF_COUNT.
    EXPECT_EQ(getFormat(0x7C00, 0x3E0, 0x1F, 0), EPF_COUNT);
}

TEST(PixelFormatTable, RelativeSwizzleTables)
{
    unsigned char t[4] = {9, 9, 9, 9};
    // Entry i names the source byte that feeds destination byte i. Here R, G and B come from bytes
    // 1 to 3 of A, R, G, B, and alpha comes from byte 0.
    computeRelativeSwizzleTable(EPF_A8R8G8B8, EPF_R8G8B8A8, t);
    EXPECT_EQ(std::vector<int>(t, t + 4), (std::vector<int>{1, 2, 3, 0}));
    unsigned char u[4] = {9, 9, 9, 9};
    computeRelativeSwizzleTable(EPF_A8L8, EPF_R8G8B8, u);
    // All three colour channels read the luminance byte. Entry 3 keeps its 9 because the
    // destination has no fourth channel.
    EXPECT_EQ(std::vector<int>(u, u + 4), (std::vector<int>{1, 1, 1, 9}));
    unsigned char v[4] = {9, 9, 9, 9};
    computeRelativeSwizzleTable(EPF_R8G8B8A8, EPF_L8A8, v);  // luminance: red and alpha only
    // Only red feeds luminance, and alpha comes from byte 3. The unused entries stay 9.
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{0, 3, 9, 9}));
}

TEST(PixelFormatTable, SwapBytes)
{
    const unsigned char in[7] = {1, 2, 3, 4, 5, 6, 7};
    unsigned char out[7];
    // With the fourth argument true, every format is refused.
    for (unsigned i = 0; i < EPF_COUNT; ++i)
        EXPECT_FALSE(swapBytes(E_PIXEL_FORMAT(i), in, 6, true, out)) << getName(E_PIXEL_FORMAT(i));
    // Byte-ordered 8-bit formats and compressed formats are refused as well.
    EXPECT_FALSE(swapBytes(EPF_A8R8G8B8, in, 4, false, out));
    EXPECT_FALSE(swapBytes(EPF_COMPRESSED_RGBA_PVRTC_4BPP, in, 4, false, out));

    std::memset(out, 0xEE, sizeof out);
    // 16-bit pixels swap within each pair; the seventh byte is never touched.
    EXPECT_TRUE(swapBytes(EPF_R5G6B5, in, 6, false, out));
    EXPECT_EQ(std::vector<int>(out, out + 7), (std::vector<int>{2, 1, 4, 3, 6, 5, 0xEE}));

    std::memset(out, 0xEE, sizeof out);
    // RGB32F swaps 4-byte groups. Of 7 bytes only one whole group fits, and the 3 bytes after it
    // stay untouched.
    EXPECT_TRUE(swapBytes(EPF_RGB32F, in, 7, false, out));  // bytes after the last group untouched
    EXPECT_EQ(std::vector<int>(out, out + 7), (std::vector<int>{4, 3, 2, 1, 0xEE, 0xEE, 0xEE}));

    unsigned char inPlace[4] = {1, 2, 3, 4};
    EXPECT_TRUE(swapBytes(EPF_A2B10G10R10, inPlace, 4, false, inPlace));
    EXPECT_EQ(std::vector<int>(inPlace, inPlace + 4), (std::vector<int>{4, 3, 2, 1}));
}

TEST(PixelFormatTable, UnpackPalettizedIndexOrderAndFlip)
{
    const uint8_t palette[16] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    // The high nibble is read first, so 0x1F yields indices 1 and then 15.
    const unsigned char fourBit[1] = {0x1F};
    uint8_t out[2] = {};
    ASSERT_TRUE(unpackPalettized(fourBit, 1, 4, EPF_L8, palette, 16, out, 2, 2, 1, false));
    EXPECT_EQ(out[0], 11);  // index 1
    EXPECT_EQ(out[1], 25);  // index 15

    const unsigned char oneBit[1] = {0x80};
    uint8_t bits[8] = {};
    // Bits are read from the most significant bit down: 0x80 gives index 1 for the first pixel and
    // index 0 for the other seven.
    ASSERT_TRUE(unpackPalettized(oneBit, 1, 1, EPF_L8, palette, 2, bits, 8, 8, 1, false));
    EXPECT_EQ(std::vector<int>(bits, bits + 8), (std::vector<int>{11, 10, 10, 10, 10, 10, 10, 10}));

    // Two rows of 2-bit indices into 16-bit entries, written bottom row first.
    const uint16_t pal16[4] = {0x1000, 0x2000, 0x3000, 0x4000};
    // 0x1B is 00 01 10 11 and 0xE4 is 11 10 01 00.
    const unsigned char twoBit[2] = {0x1B, 0xE4};  // 0,1,2,3 then 3,2,1,0
    uint16_t rows[2][4] = {};
    // The flip sends source row 0 to rows[1], so rows[1] holds 0, 1, 2, 3 and rows[0] holds 3, 2,
    // 1, 0 as entries.
    ASSERT_TRUE(unpackPalettized(twoBit, 1, 2, EPF_R5G6B5, pal16, 4, rows, 8, 4, 2, true));
    EXPECT_EQ(rows[1][0], 0x1000);
    EXPECT_EQ(rows[1][3], 0x4000);
    EXPECT_EQ(rows[0][0], 0x4000);
    EXPECT_EQ(rows[0][3], 0x1000);
}

TEST(PixelFormatTable, UnpackPalettizedNeverReadsPastAShortPalette)
{
    const uint32_t palette[2] = {0x11111111, 0x22222222};
    const unsigned char indices[2] = {0, 200};
    uint32_t out[2] = {};
    // Index 200 with only 2 palette entries must not read past the palette.
    ASSERT_TRUE(unpackPalettized(indices, 2, 8, EPF_R8G8B8A8, palette, 2, out, 8, 2, 1, false));
    EXPECT_EQ(out[0], 0x11111111u);
    EXPECT_EQ(out[1], 0x22222222u);  // clamped to the last entry
}

TEST(PixelFormatTable, UnpackPalettizedRefusals)
{
    const uint8_t palette[4] = {};
    unsigned char buf[4] = {1, 2, 3, 4};
    unsigned char out[4] = {7, 7, 7, 7};
    const struct {
        const char* why;
        const void* src;
        unsigned char bits;
        E_PIXEL_FORMAT paletteFormat;
        const char* message;
        const char* hint;
    } cases[] = {
        {"in place", out, 8, EPF_L8, "in-place unpacking of palettized image not supported", ""},
        {"zero bits", buf, 0, EPF_L8, "invalid bpp value", "should be 1, 2, 4 or 8"},
        {"three bits", buf, 3, EPF_L8, "invalid bpp value", "should be 1, 2, 4 or 8"},
        {"3-byte entries", buf, 8, EPF_R8G8B8, "palette format not supported", "R8G8B8"},
        {"no format", buf, 8, EPF_COUNT, "palette format not supported", "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::LogCapture log;
        EXPECT_FALSE(unpackPalettized(c.src, 4, c.bits, c.paletteFormat, palette, 4, out, 4, 4, 1, false));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].text, c.message);
        EXPECT_EQ(log.entries()[0].hint, c.hint);
        EXPECT_EQ(log.entries()[0].level, pravik::ELL_ERROR);
        // The same out buffer is reused for every case, so each refusal must leave all four bytes
        // at 7.
        EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{7, 7, 7, 7}));
    }
}
