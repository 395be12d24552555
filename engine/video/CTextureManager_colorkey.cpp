// Colour-keyed textures (fonts) and normal maps, rewritten in place in level 0 of face 0.

#include "engine/video/CTextureManager.h"

#include "engine/os/Printer.h"
#include "engine/video/image/ColorKeyNormalMap.h"
#include "engine/video/ITexture.h"
#include "engine/video/image/pixel_format.h"

namespace pravik::video {

namespace {

// Level 0 of face 0 mapped for writing, unmapped when the holder goes; holds the texture.
class SMappedLevel0 {
public:
    // Maps level 0 of face 0 for client writing when the holder is built; m_data stays null when
    // the map fails, and the held pointer keeps the texture alive for as long as it is mapped.
    explicit SMappedLevel0(const boost::intrusive_ptr<ITexture>& texture)
        : m_texture(texture), m_data(static_cast<unsigned char*>(texture->map(EBMA_CLIENT_WRITE, ETCMF_POSITIVE_X, 0)))
    {
    }
    ~SMappedLevel0()
    {
        // Unmaps only what was mapped, so a holder whose map failed leaves the texture alone.
        if (m_data) m_texture->unmap();
    }
    // Copies are refused because each copy's destructor would unmap the same level again.
    SMappedLevel0(const SMappedLevel0&) = delete;
    SMappedLevel0& operator=(const SMappedLevel0&) = delete;

    // The pitch is computed from the format and the width rather than read from the texture, so
    // every row is taken as tightly packed.
    texture_pixels::SLevelView view() const
    {
        const E_PIXEL_FORMAT format = m_texture->getPixelFormat();
        const unsigned width = unsigned(m_texture->getWidth());
        return {format, m_data, width, unsigned(m_texture->getHeight()), pixel_format::computePitch(format, width)};
    }
    unsigned char* data() const { return m_data; }

private:
    boost::intrusive_ptr<ITexture> m_texture;
    unsigned char* m_data;
};

// Checked before any mapping, so a texture in an unsupported format is never mapped; the refusal
// is logged here.
bool keyable(const boost::intrusive_ptr<ITexture>& texture)
{
    if (texture_pixels::isSupportedFormat(texture->getPixelFormat())) return true;
    os::Printer::log("Error: Unsupported texture color format for making color key channel.", ELL_ERROR);
    return false;
}

}  // namespace

void CTextureManager::makeColorKeyTexture(const TexturePtr& texture, SColor color) const
{
    if (!texture || !keyable(texture)) return;
    const SMappedLevel0 level(texture);
    if (!level.data()) {
        os::Printer::log("Could not lock texture for making color key channel.", ELL_ERROR);
        return;
    }
    texture_pixels::applyColorKey(level.view(), texture_pixels::colorKeyFromColor(texture->getPixelFormat(), color));
}

// The key is the colour already stored at the given pixel of level 0, read after mapping.
void CTextureManager::makeColorKeyTexture(const TexturePtr& texture, core::position2d<int> position) const
{
    if (!texture || !keyable(texture)) return;
    const SMappedLevel0 level(texture);
    if (!level.data()) {
        os::Printer::log("Could not lock texture for making color key channel.", ELL_ERROR);
        return;
    }
    uint32_t key = 0;
    // Negative coordinates are refused before the cast, where they would wrap to huge unsigned
    // values; a false from colorKeyAt is reported as the same out-of-range error.
    if (position.X < 0 || position.Y < 0 ||
        !texture_pixels::colorKeyAt(level.view(), unsigned(position.X), unsigned(position.Y), key)) {
        os::Printer::log("Error: Color key position lies outside the texture.", ELL_ERROR);
        return;
    }
    // Every early return above still unmaps the level through the holder's destructor, leaving the
    // pixels unchanged.
    texture_pixels::applyColorKey(level.view(), key);
}

void CTextureManager::makeNormalMapTexture(const TexturePtr& texture, float amplitude) const
{
    if (!texture) return;
    if (!texture_pixels::isSupportedFormat(texture->getPixelFormat())) {
        os::Printer::log("Error: Unsupported texture color format for making normal map.", ELL_ERROR);
        return;
    }
    const SMappedLevel0 level(texture);
    if (!level.data()) {
        os::Printer::log("Could not lock texture for making normal map.", ELL_ERROR);
        return;
    }
    // Mipmaps are regenerated only after the normal map was written; a false from makeNormalMap
    // leaves the lower levels as they were.
    if (!texture_pixels::makeNormalMap(level.view(), amplitude)) return;
    texture->generateMipmaps();
}

}  // namespace pravik::video
