// Filling textures straight from file data: one read for the whole block, faces to their
// aligned starts, file levels the texture does not want skipped, conversion from a buffer, and
// short or lying files refused.

#include "engine/video/ITextureDataLoading.h"

#include "tests/engine/video/CTextureManagerTestSupport.h"

using namespace pravik;
using namespace pravik::video;

namespace {

// The claimed data size and the level-0 pitch default to 0; every other level reports pitch 0.
// Data is always little-endian and never flipped.
struct DataInfo : IDataInfo {
    unsigned size = 0, pitch = 0, faceOffset = 0;
    unsigned getFileDataSize() const override { return size; }
    unsigned getFilePitch(unsigned char level) const override { return level == 0 ? pitch : 0; }
    unsigned getFaceStartOffset() const override { return faceOffset; }
    bool isLittleEndian() const override { return true; }
    bool needsFlip() const override { return false; }
};

class TextureDataLoading : public test::NullDriverTextures {
protected:
    // setData runs only when creation succeeded; a cube map the driver cannot make comes back
    // null.
    boost::intrusive_ptr<ITexture> make(E_PIXEL_FORMAT format, int size, bool mipmaps, E_TEXTURE_TYPE type = ETT_2D)
    {
        STextureDesc desc;
        desc.type = type;
        desc.format = format;
        desc.width = size;
        desc.height = unsigned(size);
        desc.hasMipmaps = mipmaps;
        auto texture = driver->createTexture("t", desc);
        if (texture)
            texture->setData(nullptr, true, false);
        return texture;
    }

    // The memory file is named f.dds, the name the loader quotes in its log messages.
    bool load(const std::string& bytes, const DataInfo& info, const STextureDesc& fileDesc,
              const boost::intrusive_ptr<ITexture>& texture)
    {
        auto file = test::adopt(test::memoryFile(bytes, "f.dds"));
        return loadData(file.get(), info, fileDesc, texture);
    }

    static STextureDesc fileDesc(E_PIXEL_FORMAT format, int size, bool mipmaps)
    {
        STextureDesc d;
        d.format = format;
        d.width = size;
        d.height = unsigned(size);
        d.hasMipmaps = mipmaps;
        return d;
    }
};

}  // namespace

// A 4 x 4 RGBA8 chain is 64 + 16 + 4 = 84 bytes. The texture's data must match them in order, with
// bit 0 of the dirty flags set, no mapping left open and nothing logged.
TEST_F(TextureDataLoading, SameFormatWithAFullChainIsOneRead)
{
    const auto texture = make(EPF_R8G8B8A8, 4, true);
    const std::string data = test::patternBytes(64 + 16 + 4);
    DataInfo info;
    info.size = unsigned(data.size());
    ASSERT_TRUE(load(data, info, fileDesc(EPF_R8G8B8A8, 4, true), texture));
    EXPECT_EQ(test::bytesAt(texture->getData(), data.size()), test::bytesAt(data.data(), data.size()));
    EXPECT_TRUE(texture->getDirtyFlags() & 0x0001);
    EXPECT_EQ(texture->getMapState(), 0);
    EXPECT_TRUE(log.empty()) << log.first();
}

// The texture wants no mipmaps, so only the first 64 bytes of level 0 are used, and a warning
// names the unused data.
TEST_F(TextureDataLoading, FileLevelsTheTextureDoesNotWantAreSkipped)
{
    const auto texture = make(EPF_R8G8B8A8, 4, false);
    const std::string data = test::patternBytes(64 + 16 + 4);
    DataInfo info;
    info.size = unsigned(data.size());
    ASSERT_TRUE(load(data, info, fileDesc(EPF_R8G8B8A8, 4, true), texture));
    EXPECT_EQ(test::bytesAt(texture->getData(), 64), test::bytesAt(data.data(), 64));
    EXPECT_EQ(log.first(),
              "loading f.dds: superfluous texture data (texture file has mipmaps but texture requests none)");
    EXPECT_EQ(log.entries().front().level, ELL_WARNING);
}

// The file packs each face's 64 bytes straight after the last one. Each face still has to appear
// at that face's own start in the texture.
TEST_F(TextureDataLoading, CubeFacesGoToTheirAlignedStarts)
{
    driver->setFeature(EVDF_TEXTURE_CUBE_MAP, true);
    const auto texture = make(EPF_R8G8B8A8, 4, false, ETT_CUBE_MAP);
    ASSERT_TRUE(texture);
    const std::string data = test::patternBytes(6 * 64);  // faces packed without alignment
    DataInfo info;
    info.size = unsigned(data.size());
    ASSERT_TRUE(load(data, info, fileDesc(EPF_R8G8B8A8, 4, false), texture));
    for (unsigned face = 0; face < 6; ++face)
        EXPECT_EQ(test::bytesAt(texture->getClientPointer(face, 0), 64), test::bytesAt(data.data() + face * 64, 64))
            << face;
}

// Each 3-byte file texel gains 255 as its fourth byte. The 2 x 2 level takes bytes 1 to 12, and
// the 1 x 1 level takes 13 to 15.
TEST_F(TextureDataLoading, NarrowerFileFormatsConvertFromABuffer)
{
    const auto texture = make(EPF_R8G8B8A8, 2, true);  // 2x2 and 1x1
    const std::string data =
        "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"
        "\x0d\x0e\x0f";  // R8G8B8 levels: 12 + 3 bytes
    DataInfo info;
    info.size = unsigned(data.size());
    ASSERT_TRUE(load(data, info, fileDesc(EPF_R8G8B8, 2, true), texture));
    EXPECT_EQ(test::bytesAt(texture->getClientPointer(0, 0), 16),
              (std::vector<unsigned char>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
    EXPECT_EQ(test::bytesAt(texture->getClientPointer(0, 1), 4), (std::vector<unsigned char>{13, 14, 15, 255}));
}

// The first case offers 50 of the 84 bytes a full read needs. A 4 x 4 R8G8B8 chain needs 48 + 12 +
// 3 = 63 bytes, but the second case has only 20. The third claims 4000 bytes of a 20-byte file.
TEST_F(TextureDataLoading, ShortAndLyingFilesAreRefused)
{
    const std::string data = test::patternBytes(64 + 16 + 4);
    const struct {
        const char* why;
        E_PIXEL_FORMAT fileFormat;
        std::string bytes;
        unsigned claimed;
    } kCases[] = {
        {"whole read cut short", EPF_R8G8B8A8, data.substr(0, 50), 84},
        {"converted levels past the data", EPF_R8G8B8, data.substr(0, 20), 20},
        {"claimed size past the file", EPF_R8G8B8, data.substr(0, 20), 4000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        log.clear();
        const auto texture = make(EPF_R8G8B8A8, 4, true);
        DataInfo info;
        info.size = c.claimed;
        EXPECT_FALSE(load(c.bytes, info, fileDesc(c.fileFormat, 4, true), texture));
        EXPECT_TRUE(log.contains("loading f.dds: read error")) << log.first();
        // Even a failed load leaves no mapping open.
        EXPECT_EQ(texture->getMapState(), 0);
    }
}
