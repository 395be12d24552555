// Decoding a 1024x1024 PNG and JPEG through the engine's loaders, beside libpng and libjpeg
// called directly on the same bytes. The loaders should cost the libraries' time plus little.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderJPG.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "engine/video/image/CImageWriterJPG.h"
#include "engine/video/image/CImageWriterPNG.h"
#include "engine/io/CMemoryWriteFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include <jpeglib.h>
#include <png.h>

namespace {

using namespace pravik;
using namespace pravik::video;

// Each image is SIZE x SIZE pixels, so every benchmark reports 1024 * 1024 = 1,048,576 items per
// iteration.
constexpr int SIZE = 1024;

// A photograph-like picture: smooth gradients with some noise, so both codecs do real work.
CImagePtr picture(bool alpha)
{
    CImagePtr img = new CImage(alpha ? EPF_R8G8B8A8 : EPF_R8G8B8, core::dimension2d<int>(SIZE, SIZE));
    // The fixed seed gives the same pixels on every call, so the RGBA PNG, the RGB PNG and the
    // JPEG all encode one picture.
    std::mt19937 rng(5);
    for (unsigned y = 0; y < SIZE; ++y)
        for (unsigned x = 0; x < SIZE; ++x) {
            // n is noise in 0..15 added to red and green; blue follows the diagonal and alpha
            // drops by one every 8 columns. For example, x=16, y=8, n=3 gives (7, 5, 3, 253).
            const int n = int(rng() % 16);
            img->setPixel(x, y,
                          SColor(uint8_t((x / 4 + n) & 255), uint8_t((y / 4 + n) & 255), uint8_t(((x + y) / 8) & 255),
                                 uint8_t(255 - (x / 8))));
        }
    return img;
}

// Writes into a memory file and copies its buffer into a string, so the bytes outlive the file
// dropped just after.
std::string encode(const IImageWriter& writer, const CImagePtr& img, unsigned param)
{
    auto* file = new io::CMemoryWriteFile();
    writer.writeImage(file, img, param);
    std::string out(reinterpret_cast<const char*>(file->getBuffer()), file->getBufferSize());
    file->drop();
    return out;
}

const std::string& pngFile(bool alpha)
{
    // Function-local statics: the first call builds both PNGs, whichever flag it has, and later
    // calls return the same strings.
    static const std::string rgba = encode(CImageWriterPNG(), picture(true), 0);
    static const std::string rgb = encode(CImageWriterPNG(), picture(false), 0);
    return alpha ? rgba : rgb;
}

const std::string& jpegFile()
{
    // One JPEG with writer parameter 90, built on first use and shared by both JPEG benchmarks.
    static const std::string jpg = encode(CImageWriterJPG(), picture(false), 90);
    return jpg;
}

// Each iteration wraps the shared bytes in a fresh memory read file. The timed cost therefore
// covers creating and dropping that file as well as decoding.
void loadThroughEngine(benchmark::State& state, const IImageLoader& loader, const std::string& bytes)
{
    for (auto _ : state) {
        io::IReadFile* f = io::createMemoryReadFile(const_cast<char*>(bytes.data()), int32_t(bytes.size()), "b", false);
        CImagePtr img = loader.loadImage(f);
        f->drop();
        if (!img)
            state.SkipWithError("load failed");
        // Passing the pixel data to DoNotOptimize keeps the decoded image from being treated as
        // unused.
        benchmark::DoNotOptimize(img->getData());
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}

// A cursor over an encoded string for libpng's read callback; pos only advances after a bounds
// check, so it stays within bytes->size().
struct MemoryReader {
    const std::string* bytes;
    size_t pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t n)
{
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Comparing n with size - pos cannot wrap, because pos never passes size. A short read raises
    // png_error, which longjmps back to the setjmp in decodePngDirect.
    if (n > r->bytes->size() - r->pos)
        png_error(png, "short");
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
}

// libpng alone: the same expansion to 8-bit RGB(A) into one block of rows.
void decodePngDirect(const std::string& bytes)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Any libpng error, including a short read from pngRead, returns here: both structs are
    // destroyed and nothing is decoded.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    MemoryReader reader{&bytes, 0};
    png_set_read_fn(png, &reader, pngRead);
    png_read_info(png, info);
    // png_read_update_info must follow the transforms so that rowbytes reflects the 8-bit expanded
    // rows. For the 1024-wide RGBA file that is 4096 bytes.
    png_set_expand(png);
    png_set_strip_16(png);
    png_read_update_info(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // One contiguous pixel block plus a table of row pointers into it, because png_read_image
    // takes one pointer per row.
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[rowBytes * h]);
    std::unique_ptr<png_bytep[]> rows(new png_bytep[h]);
    for (png_uint_32 i = 0; i < h; ++i)
        rows[i] = pixels.get() + rowBytes * i;
    png_read_image(png, rows.get());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.get());
}

// libjpeg alone: memory source, RGB out, the loader's upsampling setting.
void decodeJpegDirect(const std::string& bytes)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // With jpeg_std_error's default handler and no setjmp, a decode error ends the process instead
    // of returning.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    // JCS_RGB output has 3 bytes per pixel: 1024 wide gives 3072 bytes per row.
    const size_t rowBytes = size_t(cinfo.output_width) * 3;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[rowBytes * cinfo.output_height]);
    std::unique_ptr<JSAMPROW[]> rows(new JSAMPROW[cinfo.output_height]);
    for (unsigned i = 0; i < cinfo.output_height; ++i)
        rows[i] = pixels.get() + rowBytes * i;
    // jpeg_read_scanlines may return fewer rows than asked, so the loop resumes from
    // output_scanline until every row is in.
    while (cinfo.output_scanline < cinfo.output_height)
        jpeg_read_scanlines(&cinfo, &rows[cinfo.output_scanline], cinfo.output_height - cinfo.output_scanline);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.get());
}

// Loader and library benchmarks come in pairs over the same bytes; the gap between a pair is what
// the engine adds.
void BM_ImageDecode_PngRGBA_Loader(benchmark::State& state)
{
    loadThroughEngine(state, CImageLoaderPng(), pngFile(true));
}
void BM_ImageDecode_PngRGBA_Libpng(benchmark::State& state)
{
    for (auto _ : state)
        decodePngDirect(pngFile(true));
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}
void BM_ImageDecode_PngRGB_Loader(benchmark::State& state)
{
    loadThroughEngine(state, CImageLoaderPng(), pngFile(false));
}
void BM_ImageDecode_PngRGB_Libpng(benchmark::State& state)
{
    for (auto _ : state)
        decodePngDirect(pngFile(false));
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}
void BM_ImageDecode_Jpeg_Loader(benchmark::State& state) { loadThroughEngine(state, CImageLoaderJPG(), jpegFile()); }
void BM_ImageDecode_Jpeg_Libjpeg(benchmark::State& state)
{
    for (auto _ : state)
        decodeJpegDirect(jpegFile());
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}

// Times are reported in milliseconds per decoded image.
BENCHMARK(BM_ImageDecode_PngRGBA_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageDecode_PngRGBA_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageDecode_PngRGB_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageDecode_PngRGB_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageDecode_Jpeg_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageDecode_Jpeg_Libjpeg)->Unit(benchmark::kMillisecond);

}  // namespace
