#include "tools/formats/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace formats::images {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

void pngError(png_structp png, png_const_charp message)
{
    std::fprintf(stderr, "png writer: %s\n", message);
    png_longjmp(png, 1);
}

// The library's jump-back point lives here, with nothing in this frame to lose.
bool writeRows(png_structp png, png_infop info, int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Chosen for the reader, which decodes the art at load time: unfiltered rows skip the
    // per-byte unfiltering, and zlib's fast levels leave long matches that inflate quickly.
    // Both cost 2 to 4 times less to decode for a file a little larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgba + size_t(y) * size_t(width) * 4);
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<uint8_t> PngRGBA(int width, int height, const uint8_t* rgba, size_t size)
{
    if (width < 1 || height < 1 || !rgba || size != size_t(width) * size_t(height) * 4)
        return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> out;
    if (!info || !writeRows(png, info, width, height, rgba, out))
        out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> PngRGBA(int width, int height, const std::vector<uint8_t>& rgba)
{
    return PngRGBA(width, height, rgba.data(), rgba.size());
}

std::vector<uint8_t> QuadrantsRGBA(int width, int height, const uint32_t colours[4])
{
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            uint8_t* p = &px[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
            p[3] = uint8_t(c);
        }
    return px;
}

}  // namespace formats::images
