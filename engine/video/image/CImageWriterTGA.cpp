/*
 * Writes an uncompressed true-colour TGA. It writes an 18-byte header, then each row converted to
 * 16-, 24- or 32-bit BGR order depending on the image's bits per pixel, then the 26-byte TGA 2.0
 * footer. Any failed write or conversion returns false at once. The quality parameter is ignored.
 */
#include "engine/video/image/CImageWriterTGA.h"

#include "engine/io/IWriteFile.h"
#include "engine/video/image/CImageLoaderUtil.h"
#include "engine/video/image/pixel_format.h"

#include <vector>

namespace pravik::video {

namespace pf = pixel_format;

IImageWriter* createImageWriterTGA() { return new CImageWriterTGA(); }

bool CImageWriterTGA::isAWriteableFileExtension(const char* fileName) const
{
    return image_io::containsText(fileName, ".tga") || image_io::containsText(fileName, ".TGA");
}

bool CImageWriterTGA::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, unsigned) const
{
    if (!file || !image) return false;
    const core::dimension2d<int> dim = image->getDimension();
    // The header holds 16-bit sizes: a larger image cannot be described.
    if (dim.Width < 0 || dim.Height < 0 || dim.Width > 0xFFFF || dim.Height > 0xFFFF) return false;
    const unsigned bits = image->getBitsPerPixel();
    // 16 bits map to A1R5G5B5 and 24 bits to B8G8R8; any other depth is written as 32-bit
    // B8G8R8A8.
    const E_PIXEL_FORMAT stored = bits == 16 ? EPF_A1R5G5B5 : bits == 24 ? EPF_B8G8R8 : EPF_B8G8R8A8;
    unsigned char h[18] = {};
    // Image type 2 is uncompressed true-colour.
    h[2] = 2;
    // Sizes are little-endian: a width of 640 (0x0280) gives 0x80 then 0x02.
    h[12] = uint8_t(dim.Width), h[13] = uint8_t(dim.Width >> 8);
    h[14] = uint8_t(dim.Height), h[15] = uint8_t(dim.Height >> 8);
    h[16] = uint8_t(bits == 16 ? 16 : bits == 24 ? 24 : 32);
    // Bit 0x20 marks a top-left origin, which matches the top-to-bottom row order below; the low
    // bits give the alpha bits per pixel, 1 for 16-bit and 8 for 32-bit.
    h[17] = uint8_t(bits == 16 ? 0x21 : bits == 24 ? 0x20 : 0x28);
    if (file->write(h, 18) != 18) return false;
    if (!image->getData()) return false;

    const unsigned rowBytes = pf::computePitch(stored, unsigned(dim.Width));
    // A width of 0 passes the size check, so at least one byte is kept, which keeps row.data()
    // valid.
    std::vector<unsigned char> row(rowBytes ? rowBytes : 1);
    const auto* data = static_cast<const unsigned char*>(image->getData());
    for (int y = 0; y < dim.Height; ++y) {
        if (!pf::convert(image->getColorFormat(), data + size_t(y) * image->getPitch(), image->getPitch(), stored,
                         row.data(), rowBytes, unsigned(dim.Width), 1, false))
            return false;  // a format that has no TGA form
        if (file->write(row.data(), rowBytes) != int32_t(rowBytes)) return false;
    }
    // The footer holds zero extension and developer offsets, followed by the TGA 2.0 signature
    // text and a terminating zero.
    static const char footer[26] = {0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                                    'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
    return file->write(footer, 26) == 26;
}

}  // namespace pravik::video
