// DDS and PVR containers built in code: mip chains, compressed data, prefixed ".btex" files and
// the headers each loader refuses, with their messages.

#include "engine/video/image/CImageLoaderDDS.h"
#include "engine/video/image/CImageLoaderPVR.h"
#include "engine/video/image/PVRTCDecompress.h"

#include "tests/engine/video/ImageTestSupport.h"
#include "tools/formats/DdsWriter.h"
#include "tools/formats/PvrWriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace pravik;
using namespace pravik::video;

namespace {

// Little-endian store of v into four existing bytes at `at`. It is used to write PVRTC block
// words.
void put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char(v >> (8 * i));
}

// Containers through the writers, with the defaults these tests start from.
struct DDS : formats::dds::File {
    // Only the size is set; every other field keeps the writer's default, which the loader reads
    // as DXT1.
    DDS() { width = height = 8; }
};
using PVR = formats::pvr::File;

// Opens the bytes as a memory file named `name`, which appears in messages such as "loading x.dds:
// ...". It then calls readFileDesc on whichever of the two loader types it gets; any other loader
// yields false.
bool readDesc(const IImageLoader& loader, const std::string& bytes, SImageFileDesc& desc, const char* name)
{
    io::IReadFile* f = io::createMemoryReadFile(const_cast<char*>(bytes.data()), int32_t(bytes.size()), name, false);
    bool ok = false;
    if (auto* dds = dynamic_cast<const CImageLoaderDDS*>(&loader))
        ok = dds->readFileDesc(f, desc);
    if (auto* pvr = dynamic_cast<const CImageLoaderPVR*>(&loader))
        ok = pvr->readFileDesc(f, desc);
    f->drop();
    return ok;
}

}  // namespace

TEST(ImageLoaderDDS, LoadsAMipChainOfCompressedBlocks)
{
    DDS dds;
    // DXT1 stores 8 bytes per 4 x 4 block: 8 x 8 takes 4 blocks, or 32 bytes, and each smaller
    // level still takes one whole block.
    dds.mips = 4;  // 8x8, 4x4, 2x2, 1x1: 32 + 8 + 8 + 8 bytes of DXT1
    // Each byte equals its own offset, so the data checks below show where each level starts.
    for (int i = 0; i < 56; ++i)
        dds.data += char(i);
    CImageLoaderDDS loader;
    test::LogCapture log;
    const CImagePtr img = test::loadBytes(loader, dds.bytes(), "a.dds");
    ASSERT_TRUE(img);
    EXPECT_EQ(log.first(), "DDS : EPF_DXT1 format");
    EXPECT_EQ(log.entries()[0].level, ELL_INFORMATION);
    EXPECT_EQ(img->getColorFormat(), EPF_COMPRESSED_RGBA_S3TC_DXT1);
    // With four levels in the file the count is 3, so the top level is not counted.
    ASSERT_EQ(img->getMipMapCount(), 3u);
    EXPECT_EQ(img->getImageDataSizeInBytes(), 56u);
    // Level 1 begins right after the 32 top-level bytes. Level 3 ends at byte 55, the last of the
    // 56.
    EXPECT_EQ(static_cast<const unsigned char*>(img->getMipMapData(1))[0], 32);
    EXPECT_EQ(static_cast<const unsigned char*>(img->getMipMapData(3))[7], 55);

    // Without extra levels, only the 32 bytes of the top level are kept.
    dds.mips = 0;  // no extra levels, a buffer of the top level
    dds.data.resize(32);
    const CImagePtr flat = test::loadBytes(loader, dds.bytes());
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->getMipMapCount(), 0u);
    EXPECT_EQ(flat->getImageDataSizeInBytes(), 32u);
}

TEST(ImageLoaderDDS, ImagePathRefusals)
{
    CImageLoaderDDS loader;
    DDS good;
    // 32 bytes are exactly one 8 x 8 DXT1 level, so every case below breaks just one thing.
    good.data = std::string(32, '\0');
    const struct {
        const char* why;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"volume",
         [&] {
             DDS d = good;
             d.flags |= 0x800000;
             d.depth = 4;
             return d.bytes();
         }(),
         "UNSUPPORTED DDS FORMAT TEXTURE"},
        {"no FourCC",
         [&] {
             DDS d = good;
             d.pfFlags = 0x40;
             return d.bytes();
         }(),
         "UNKNOWN DDS FORMAT TEXTURE"},
        {"other FourCC",
         [&] {
             DDS d = good;
             d.fourCC = "ATI2";
             return d.bytes();
         }(),
         nullptr},
        {"data cut short", good.bytes().substr(0, 128 + 31), "DDS level data runs past the end of the file"},
        {"chain past the file",
         [&] {
             // Forty declared levels need more data than the file has, which produces the same
             // message as truncated data.
             DDS d = good;
             d.mips = 40;
             return d.bytes();
         }(),
         "DDS level data runs past the end of the file"},
        {"huge",
         [&] {
             // The width is refused as a dimension before any size is derived from it.
             DDS d = good;
             d.width = 0x40000000;
             return d.bytes();
         }(),
         "DDS dimensions not supported"},
        {"header cut", good.bytes().substr(0, 100), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::LogCapture log;
        EXPECT_FALSE(test::loadBytes(loader, c.bytes));
        if (c.message) {
            // contains is used rather than first because the loader can log other lines, such as
            // the format line seen above, before the refusal.
            EXPECT_TRUE(log.contains(c.message)) << log.first();
        }
    }
}

TEST(ImageLoaderDDS, TextureHeaders)
{
    CImageLoaderDDS loader;
    SImageFileDesc desc;
    DDS cube;
    // With all six face bits in caps2, the description has type 2.
    cube.caps2 = 0xFE00;
    ASSERT_TRUE(readDesc(loader, cube.bytes(), desc, "c.dds"));
    EXPECT_EQ(desc.type, 2u);
    EXPECT_EQ(desc.format, EPF_COMPRESSED_RGBA_S3TC_DXT1);

    const auto refused = [&](const DDS& d, const char* message) {
        test::LogCapture log;
        SImageFileDesc out;
        EXPECT_FALSE(readDesc(loader, d.bytes(), out, "x.dds"));
        EXPECT_EQ(log.first(), message);
    };
    DDS partial = cube;
    // 0x7E00 is 0xFE00 without bit 15; a cube declared this way is refused as partial.
    partial.caps2 = 0x7E00;
    refused(partial, "loading x.dds: partial cube map not supported");
    DDS chain;
    chain.width = chain.height = 256;
    chain.caps = 0x400000;
    // A 256-pixel side needs 9 levels, 256 down to 1, so declaring 8 is refused and the message
    // shows both counts.
    chain.mips = 8;
    refused(chain, "loading x.dds: only complete mipmap chains are supported; expected 9, got 8");
    DDS ati;
    ati.fourCC = "ATI2";
    refused(ati, "loading x.dds: unknown FourCC -- ATI2");
    DDS odd;
    odd.pfFlags = 0x40;
    // These RGB masks match no known format. The message prints all four masks as eight hex
    // digits, with the unset alpha as zero.
    odd.masks[0] = 0x7C00, odd.masks[1] = 0x3E0, odd.masks[2] = 0x1F;
    refused(odd, "loading x.dds: unknown pixel format (0x00007c00, 0x000003e0, 0x0000001f, 0x00000000)");

    DDS rgba;
    // The same flag with byte-wide masks and the added 0x1 gives R8G8B8A8.
    rgba.pfFlags = 0x40 | 0x1;
    rgba.masks[0] = 0xFF, rgba.masks[1] = 0xFF00, rgba.masks[2] = 0xFF0000, rgba.masks[3] = 0xFF000000;
    // This completes the 256 x 256 chain with 9 levels, and the read at the end then reports
    // mipmaps.
    chain.mips = 9;
    ASSERT_TRUE(readDesc(loader, rgba.bytes(), desc, "r.dds"));
    EXPECT_EQ(desc.format, EPF_R8G8B8A8);
    ASSERT_TRUE(readDesc(loader, chain.bytes(), desc, "m.dds"));
    EXPECT_TRUE(desc.hasMipmaps);
}

TEST(ImageLoaderPVR, LoadsPvrtcAndPrefixedFiles)
{
    CImageLoaderPVR loader;
    PVR pvr;
    // Four 8-byte PVRTC blocks. The 64 RGBA bytes checked below are 16 pixels, all 255.
    for (int b = 0; b < 4; ++b) {  // four opaque white blocks
        put32(pvr.data, size_t(b) * 8, 0);
        put32(pvr.data, size_t(b) * 8 + 4, 0xFFFFFFFE);
    }
    for (const bool prefixed : {false, true}) {
        SCOPED_TRACE(prefixed);
        pvr.prefixed = prefixed;
        const std::string bytes = pvr.bytes();
        io::IReadFile* f =
            io::createMemoryReadFile(const_cast<char*>(bytes.data()), int32_t(bytes.size()), "t.btex", false);
        // The format probe must leave the file at position 0 so that a later load reads from the
        // start.
        EXPECT_TRUE(loader.isALoadableFileFormat(f));
        EXPECT_EQ(f->getPos(), 0);
        f->drop();
        const CImagePtr img = test::loadBytes(loader, bytes, "t.pvr");
        ASSERT_TRUE(img);
        EXPECT_EQ(img->getColorFormat(), EPF_COMPRESSED_RGBA_PVRTC_4BPP);
        EXPECT_EQ(test::rgbaOf(img), std::vector<unsigned char>(64, 255));
    }
    // An uncompressed image with its mip chain: 4x4, 2x2, 1x1 of R8G8B8A8.
    PVR mips;
    mips.flags = 18 | 0x100;
    mips.mips = 2;
    // 64 + 16 + 4 are 4 bytes per pixel for 4 x 4, 2 x 2 and 1 x 1, and the image counts 2 extra
    // levels.
    mips.dataSize = 64 + 16 + 4;
    mips.data = std::string(84, '\x40');
    const CImagePtr chain = test::loadBytes(loader, mips.bytes());
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->getMipMapCount(), 2u);
    EXPECT_EQ(chain->getPixel(3, 3), SColor(0x40, 0x40, 0x40, 0x40));
}

TEST(ImageLoaderPVR, HeaderChecks)
{
    CImageLoaderPVR loader;
    SImageFileDesc desc;
    PVR big;
    // A longest side of 512 needs 10 levels, so 9 extras form a full chain. The data size comes
    // from the same size function with 10 levels.
    big.width = 512, big.height = 256, big.flags = 13 | 0x100, big.mips = 9;
    big.dataSize = pixel_format::computeSizeInBytes(EPF_COMPRESSED_RGB_PVRTC_4BPP, 512, 256, 1, 10, false);
    big.data.assign(big.dataSize, '\0');
    ASSERT_TRUE(readDesc(loader, big.bytes(), desc, "b.pvr"));
    EXPECT_TRUE(desc.hasMipmaps);
    EXPECT_EQ(desc.format, EPF_COMPRESSED_RGB_PVRTC_4BPP);

    const auto refused = [&](const PVR& p, const char* message) {
        test::LogCapture log;
        EXPECT_FALSE(test::loadBytes(loader, p.bytes(), "x.pvr"));
        if (message) {
            EXPECT_EQ(log.first(), message);
        }
    };
    PVR shortChain = big;
    // One level short of the 10 that 512 needs.
    shortChain.mips = 8;
    refused(shortChain, "loading x.pvr: incomplete mipmap chain not supported");
    PVR twiddled;
    twiddled.flags = 2 | 0x200;
    refused(twiddled, "loading x.pvr: twiddled format not supported");
    PVR twiddledPvrtc;
    twiddledPvrtc.flags = 13 | 0x200;
    // Twiddled data is accepted for PVRTC, though it is refused for flag type 2 above.
    EXPECT_TRUE(test::loadBytes(loader, twiddledPvrtc.bytes()));
    PVR type3;
    type3.flags = 3;
    refused(type3, "loading x.pvr: pixel format 302u not supported");
    PVR sizeOff;
    // A declared size of 40 disagrees with the data actually present.
    sizeOff.dataSize = 40;
    refused(sizeOff, "loading x.pvr: file size mismatches header info");
    PVR cubeWithout6;
    cubeWithout6.flags |= 0x1000;
    refused(cubeWithout6, nullptr);
    // Data sizes that agree with the file but cannot hold what the header declares.
    PVR tooSmall;  // not even the top level
    tooSmall.flags = 18;
    // The declared size matches the file, but 16 bytes cannot hold even the 64-byte top level of
    // the default 4 x 4 RGBA image.
    tooSmall.dataSize = 16;
    tooSmall.data.resize(16);
    refused(tooSmall, "loading x.pvr: file size mismatches header info");
    PVR lastLevelShort = big;
    // One byte short of the complete chain's computed size.
    lastLevelShort.dataSize -= 1;
    lastLevelShort.data.resize(lastLevelShort.dataSize);
    refused(lastLevelShort, "loading x.pvr: file size mismatches header info");
    PVR nothing = big;  // a header alone
    nothing.dataSize = 0;
    nothing.data.clear();
    refused(nothing, "loading x.pvr: file size mismatches header info");
    std::string noTag = PVR().bytes();
    // Changing a byte of the tag at offset 44 makes the file unreadable to this loader.
    noTag[44] = 'X';
    EXPECT_FALSE(test::loadBytes(loader, noTag));
}
