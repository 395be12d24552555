// pixel_format::convert: picks, in a fixed order, a plain copy, a byte reordering between
// byte-aligned formats of one component type, a PVRTC decode, a conversion to luminance or a
// channel-by-channel packed conversion. Every refusal happens before anything is written.

#include "engine/video/image/PVRTCDecompress.h"
#include "engine/video/image/pixel_format.h"
#include "engine/video/image/pixel_format_log.h"
#include "engine/video/image/pixel_format_packed.h"

#include <cstring>
#include <memory>
#include <vector>

namespace pravik::video::pixel_format {

namespace packed {
// Each entry repeats its index's bit pattern across 16 bits, so 0 maps to 0x0000 and the largest
// index to 0xFFFF.
const uint16_t SPackedConverterBase::OneBitCvtTable[2] = {0x0000, 0xFFFF};
// Index 2 is binary 10, and repeating those two bits eight times gives 0xAAAA.
const uint16_t SPackedConverterBase::TwoBitsCvtTable[4] = {0x0000, 0x5555, 0xAAAA, 0xFFFF};
// Each nibble value is repeated four times, so index 0x7 becomes 0x7777 and index 0xF becomes
// 0xFFFF.
const uint16_t SPackedConverterBase::FourBitsCvtTable[16] = {0x0000, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555,
                                                             0x6666, 0x7777, 0x8888, 0x9999, 0xAAAA, 0xBBBB,
                                                             0xCCCC, 0xDDDD, 0xEEEE, 0xFFFF};
}  // namespace packed

namespace {

using namespace packed;
using detail::logError;
using detail::logWarning;

// Counts rows of blocks, rounding a partial block row up. With BlockHeight 4 and height 10, this
// is 10 / 4 = 2, plus 1 for the remainder, giving 3. A BlockHeight of 0 or 1 counts every pixel
// row.
unsigned rowCount(const SPixelFormatDesc& d, unsigned height)
{
    return d.BlockHeight <= 1 ? height : height / d.BlockHeight + (height % d.BlockHeight != 0);
}

// Moves whole rows of computePitch bytes. For compressed formats these are rows of blocks, so the
// copy stays block-aligned whatever the pitches are.
bool copySameFormat(E_PIXEL_FORMAT f, const unsigned char* src, unsigned srcPitch, unsigned char* dst,
                    unsigned dstPitch, unsigned width, unsigned height, bool flip)
{
    const SPixelFormatDesc& d = desc(f);
    // Rows here are block rows, so reversing them cannot reverse the pixel rows inside each block.
    if (d.has(EPFF_COMPRESSED) && flip) {
        logError("flipping compressed pixel format not supported");
        return false;
    }
    const size_t rowBytes = computePitch(f, width);
    const unsigned rows = rowCount(d, height);
    // The same buffer in the same format holds nothing to convert, so only a flip does any work.
    if (src == dst) {
        if (srcPitch != dstPitch) {
            logError("Bad conversion parameters", "in-place conversion with different pitch");
            return false;
        }
        // `rows < 2` also keeps `rows - 1` below from wrapping when rows is 0.
        if (!flip || rows < 2) return true;
        std::vector<unsigned char> scratch(rowBytes);
        // The rows meet in the middle, and an odd middle row stays where it is. With 5 rows the
        // swaps are (0,4) and (1,3).
        for (size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
            unsigned char* t = dst + top * dstPitch;
            unsigned char* b = dst + bottom * dstPitch;
            std::memcpy(scratch.data(), t, rowBytes);
            std::memcpy(t, b, rowBytes);
            std::memcpy(b, scratch.data(), rowBytes);
        }
        return true;
    }
    // An empty rectangle writes nothing, which also keeps `rows - 1` in the flip path from
    // wrapping.
    if (rows == 0 || rowBytes == 0) return true;
    // When both pitches are natural, the rows are contiguous on both sides, so one memcpy covers
    // all of them.
    if (!flip && srcPitch == rowBytes && dstPitch == rowBytes) {
        std::memcpy(dst, src, rowBytes * rows);
        return true;
    }
    // The step is signed so that dst can walk backward while src walks forward.
    std::ptrdiff_t step = std::ptrdiff_t(dstPitch);
    if (flip) {
        // Starts at the last destination row, so source row 0 lands in row rows - 1.
        dst += size_t(dstPitch) * (rows - 1);
        step = -step;
    }
    for (unsigned y = 0; y < rows; ++y, src += srcPitch, dst += step) std::memcpy(dst, src, rowBytes);
    return true;
}

// Destination unit i of every pixel takes source unit table[i]; U is the component's size, S the
// source pixel's units and K the destination's, all fixed per instance.
template <typename U, unsigned S, unsigned K>
void swizzleRows(const unsigned char* src, unsigned srcPitch, unsigned char* dst, unsigned dstPitch, unsigned width,
                 unsigned height, bool flip, const unsigned char* table)
{
    // SB and DB are the pixel sizes in bytes. For example, uint8_t with S = 4 and K = 3 gives SB 4
    // and DB 3.
    constexpr unsigned SB = S * sizeof(U), DB = K * sizeof(U);
    // The table is read once per call. t3 is used only when K is 4.
    const unsigned t0 = table[0], t1 = table[1], t2 = table[2];
    [[maybe_unused]] const unsigned t3 = table[3];
    auto pixel = [&](const unsigned char* s, unsigned char* d) {
        // `in` always has four zeroed slots, so any table entry from 0 to 3 reads inside it even
        // when S is smaller.
        U in[4] = {};
        std::memcpy(in, s, SB);  // whole source pixel first, so in place is safe
        U out[K];
        out[0] = in[t0];
        out[1] = in[t1];
        if constexpr (K > 2) out[2] = in[t2];
        if constexpr (K > 3) out[3] = in[t3];
        std::memcpy(d, out, DB);
    };
    // Returning early here also keeps `height - 1` below from wrapping.
    if (width == 0 || height == 0) return;
    // Reading and writing both step by SB. This relies on convert refusing in-place work when the
    // two formats' pitches differ.
    if (src == dst) {
        if (!flip) {
            for (unsigned y = 0; y < height; ++y, dst += dstPitch) {
                unsigned char* p = dst;
                for (unsigned x = 0; x < width; ++x, p += SB) pixel(p, p);
            }
            return;
        }
        // `top <= bottom` converts the middle row of an odd height exactly once. `bottom < height`
        // stops the loop when the size_t bottom wraps past 0. With height 1, row 0 is converted,
        // then bottom wraps and the loop ends.
        for (size_t top = 0, bottom = height - 1; top <= bottom && bottom < height; ++top, --bottom) {
            unsigned char* t = dst + top * dstPitch;
            unsigned char* b = dst + bottom * dstPitch;
            for (unsigned x = 0; x < width; ++x, t += SB, b += SB) {
                // The bottom pixel is converted into scratch before the top pixel overwrites it.
                // Scratch then fills the top, so both pixels end up converted and exchanged.
                unsigned char scratch[SB > DB ? SB : DB];
                pixel(b, scratch);
                pixel(t, b);
                std::memcpy(t, scratch, DB);
            }
        }
        return;
    }
    // Out of place, a flip walks dst backward from its last row, as copySameFormat does.
    std::ptrdiff_t step = std::ptrdiff_t(dstPitch);
    if (flip) {
        dst += size_t(dstPitch) * (height - 1);
        step = -step;
    }
    for (unsigned y = 0; y < height; ++y, src += srcPitch, dst += step) {
        const unsigned char* s = src;
        unsigned char* d = dst;
        for (unsigned x = 0; x < width; ++x, s += SB, d += DB) pixel(s, d);
    }
}

// Turns the run-time destination channel count into the compile-time K. Counts outside 2 to 4
// return false without writing.
template <typename U, unsigned S>
bool swizzleTo(unsigned dstChannels, const unsigned char* src, unsigned srcPitch, unsigned char* dst, unsigned dstPitch,
               unsigned width, unsigned height, bool flip, const unsigned char* table)
{
    switch (dstChannels) {
    case 2: swizzleRows<U, S, 2>(src, srcPitch, dst, dstPitch, width, height, flip, table); return true;
    case 3: swizzleRows<U, S, 3>(src, srcPitch, dst, dstPitch, width, height, flip, table); return true;
    case 4: swizzleRows<U, S, 4>(src, srcPitch, dst, dstPitch, width, height, flip, table); return true;
    default: return false;
    }
}

template <typename U>
bool swizzleUnits(E_PIXEL_FORMAT srcFormat, const unsigned char* src, unsigned srcPitch, E_PIXEL_FORMAT dstFormat,
                  unsigned char* dst, unsigned dstPitch, unsigned width, unsigned height, bool flip)
{
    // The table starts at zero because computeRelativeSwizzleTable leaves entries it does not
    // write unchanged. Those entries then take source unit 0.
    unsigned char table[4] = {0, 0, 0, 0};
    computeRelativeSwizzleTable(srcFormat, dstFormat, table);
    const unsigned n = desc(srcFormat).BytesPerPixel;
    // Counts component units per source pixel. For example, 8 bytes per pixel with uint16_t gives
    // 4 units.
    const unsigned units = n / sizeof(U);
    // A channel the source lacks ("none", as in STENCIL8) must not index past the source pixel.
    for (unsigned char& t : table)
        if (t >= units) t = 0;
    // Destination pixels are written as k units of U, so the destination's component size must
    // match the source's. convert ensures this by requiring equal ComponentType.
    const unsigned k = desc(dstFormat).ChannelCount;
    // Source pixels that do not split into 1 to 4 whole units are refused.
    switch (units) {
    case 1: return swizzleTo<U, 1>(k, src, srcPitch, dst, dstPitch, width, height, flip, table);
    case 2: return swizzleTo<U, 2>(k, src, srcPitch, dst, dstPitch, width, height, flip, table);
    case 3: return swizzleTo<U, 3>(k, src, srcPitch, dst, dstPitch, width, height, flip, table);
    case 4: return swizzleTo<U, 4>(k, src, srcPitch, dst, dstPitch, width, height, flip, table);
    default: return false;
    }
}

// Values are only moved, never reinterpreted, so 16-bit integers and half floats share 16-bit
// units, and 32-bit integers and floats share 32-bit units.
bool swizzle(E_PIXEL_FORMAT srcFormat, const unsigned char* src, unsigned srcPitch, E_PIXEL_FORMAT dstFormat,
             unsigned char* dst, unsigned dstPitch, unsigned width, unsigned height, bool flip)
{
    const unsigned channels = desc(dstFormat).ChannelCount;
    // This check makes the refusal happen before any pixel is touched.
    if (channels < 2 || channels > 4) return false;
    switch (desc(srcFormat).ComponentType) {
    case ECT_UNSIGNED_INT8:
        return swizzleUnits<uint8_t>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
    case ECT_UNSIGNED_INT16:
    case ECT_FLOAT16:
        return swizzleUnits<uint16_t>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
    case ECT_UNSIGNED_INT32:
    case ECT_FLOAT32:
        return swizzleUnits<uint32_t>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
    default: return false;
    }
}

// Builds one converter from both format descriptions. C is the kind used for the colour channels
// and A the kind used for alpha.
template <unsigned SB, unsigned DB, E_PACKED_CONVERTER_TYPE C, E_PACKED_CONVERTER_TYPE A>
void runPacked(E_PIXEL_FORMAT sf, const unsigned char* src, unsigned srcPitch, E_PIXEL_FORMAT df, unsigned char* dst,
               unsigned dstPitch, unsigned w, unsigned h, bool flip)
{
    const SPackedConverter<C, A> conv(sf, df);
    convertRows<SB, DB>(conv, src, srcPitch, dst, dstPitch, w, h, flip);
}

// Turns the run-time alpha kind into a template argument, completing the colour and alpha pair for
// runPacked.
template <unsigned SB, unsigned DB, E_PACKED_CONVERTER_TYPE C>
void pickAlpha(E_PACKED_CONVERTER_TYPE alpha, E_PIXEL_FORMAT sf, const unsigned char* src, unsigned srcPitch,
               E_PIXEL_FORMAT df, unsigned char* dst, unsigned dstPitch, unsigned w, unsigned h, bool flip)
{
    switch (alpha) {
    case EPCT_SHIFT: runPacked<SB, DB, C, EPCT_SHIFT>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip); break;
    case EPCT_REPLICATE: runPacked<SB, DB, C, EPCT_REPLICATE>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip); break;
    case EPCT_LOOKUP: runPacked<SB, DB, C, EPCT_LOOKUP>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip); break;
    }
}

// One instance per pair of source and destination pixel sizes (in bytes).
template <unsigned SB, unsigned DB>
void convertPackedImpl(E_PIXEL_FORMAT sf, const unsigned char* src, unsigned srcPitch, E_PIXEL_FORMAT df,
                       unsigned char* dst, unsigned dstPitch, unsigned w, unsigned h, bool flip)
{
    const SPixelFormatDesc& s = desc(sf);
    const SPixelFormatDesc& d = desc(df);
    // Only the second channel's bit counts decide the one kind used for every colour channel. The
    // alpha kind comes from the fourth channel.
    const E_PACKED_CONVERTER_TYPE color = chooseKind(s.ChannelBits[1], d.ChannelBits[1]);
    const E_PACKED_CONVERTER_TYPE alpha = chooseKind(s.ChannelBits[3], d.ChannelBits[3]);
    switch (color) {
    case EPCT_SHIFT: pickAlpha<SB, DB, EPCT_SHIFT>(alpha, sf, src, srcPitch, df, dst, dstPitch, w, h, flip); break;
    case EPCT_REPLICATE:
        pickAlpha<SB, DB, EPCT_REPLICATE>(alpha, sf, src, srcPitch, df, dst, dstPitch, w, h, flip);
        break;
    case EPCT_LOOKUP: pickAlpha<SB, DB, EPCT_LOOKUP>(alpha, sf, src, srcPitch, df, dst, dstPitch, w, h, flip); break;
    }
}

// The destination unit's size in bytes for a packed type, with the 3-byte formats kept at 3.
template <unsigned SB>
bool dispatchDst(E_PIXEL_FORMAT sf, const unsigned char* src, unsigned srcPitch, E_PIXEL_FORMAT df, unsigned char* dst,
                 unsigned dstPitch, unsigned w, unsigned h, bool flip)
{
    // Packed type 2 covers both 3-byte and 4-byte destinations, so the byte count picks between
    // the DB 3 and DB 4 instances.
    const unsigned bytes = desc(df).BytesPerPixel;
    switch (getPackedType(df)) {
    case 0: convertPackedImpl<SB, 1>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip); return true;
    case 1: convertPackedImpl<SB, 2>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip); return true;
    case 2:
        if (bytes == 3) convertPackedImpl<SB, 3>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip);
        else convertPackedImpl<SB, 4>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip);
        return true;
    default: return false;
    }
}

bool convertPacked(E_PIXEL_FORMAT sf, const unsigned char* src, unsigned srcPitch, E_PIXEL_FORMAT df,
                   unsigned char* dst, unsigned dstPitch, unsigned w, unsigned h, bool flip)
{
    // A destination with no packed unit (255) is refused before the source is dispatched, so
    // nothing is written.
    if (getPackedType(df) > 2) return false;
    switch (getPackedType(sf)) {
    case 0: return dispatchDst<1>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip);
    case 1: return dispatchDst<2>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip);
    case 2:
        // Only 4-byte formats get here: the 3-byte ones take convertPackedFromRGB8.
        return dispatchDst<4>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip);
    default: return false;
    }
}

// Colour uses EPCT_REPLICATE when the destination's second channel has more than 8 bits, and
// EPCT_SHIFT otherwise. Alpha always uses EPCT_SHIFT.
template <unsigned DB>
void fromRGB8(E_PIXEL_FORMAT sf, const unsigned char* src, unsigned srcPitch, E_PIXEL_FORMAT df, unsigned char* dst,
              unsigned dstPitch, unsigned w, unsigned h, bool flip)
{
    if (desc(df).ChannelBits[1] > 8)
        runPacked<3, DB, EPCT_REPLICATE, EPCT_SHIFT>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip);
    else runPacked<3, DB, EPCT_SHIFT, EPCT_SHIFT>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip);
}

// Mirrors dispatchDst with the source fixed at 3 bytes per pixel.
bool convertPackedFromRGB8(E_PIXEL_FORMAT sf, const unsigned char* src, unsigned srcPitch, E_PIXEL_FORMAT df,
                           unsigned char* dst, unsigned dstPitch, unsigned w, unsigned h, bool flip)
{
    switch (getPackedType(df)) {
    case 0: fromRGB8<1>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip); return true;
    case 1: fromRGB8<2>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip); return true;
    case 2:
        if (desc(df).BytesPerPixel == 3) fromRGB8<3>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip);
        else fromRGB8<4>(sf, src, srcPitch, df, dst, dstPitch, w, h, flip);
        return true;
    default: return false;
    }
}

bool convertToLuminance(E_PIXEL_FORMAT sf, const unsigned char* src, unsigned srcPitch, E_PIXEL_FORMAT df,
                        unsigned char* dst, unsigned dstPitch, unsigned w, unsigned h, bool flip)
{
    // Packs two choices into one number: component type plus 4 times the source's packed type. A
    // 32-bit-unit source with destination component value 1 gives 9. Byte-unit sources give keys 0
    // to 3, and sources with no packed unit give larger keys, so both fall to the default refusal.
    const unsigned key = desc(df).ComponentType + 4u * getPackedType(sf);
    const SPackedRGBtoLuminanceConverterBase conv(sf, df);
    const unsigned sb = desc(sf).BytesPerPixel;
    const unsigned db = desc(df).BytesPerPixel;
    switch (key) {
    case 4:
    case 5:
        if (db == 1) convertRows<2, 1>(conv, src, srcPitch, dst, dstPitch, w, h, flip);
        else convertRows<2, 2>(conv, src, srcPitch, dst, dstPitch, w, h, flip);
        return true;
    case 8:
    case 9:
        // Packed type 2 covers both 3-byte and 4-byte sources, so the real byte count picks the
        // instance.
        if (sb == 3) {
            if (db == 1) convertRows<3, 1>(conv, src, srcPitch, dst, dstPitch, w, h, flip);
            else convertRows<3, 2>(conv, src, srcPitch, dst, dstPitch, w, h, flip);
        } else {
            if (db == 1) convertRows<4, 1>(conv, src, srcPitch, dst, dstPitch, w, h, flip);
            else convertRows<4, 2>(conv, src, srcPitch, dst, dstPitch, w, h, flip);
        }
        return true;
    default: logError("conversion to luminance from float format not implemented yet"); return false;
    }
}

// `v & (v - 1)` clears the lowest set bit. For example, 8 & 7 is 0 but 6 & 5 is 4. Zero is
// excluded explicitly.
bool isPowerOfTwo(unsigned v) { return v != 0 && (v & (v - 1)) == 0; }

bool decodePVRTC(E_PIXEL_FORMAT sf, const unsigned char* src, unsigned srcPitch, E_PIXEL_FORMAT df, unsigned char* dst,
                 unsigned dstPitch, unsigned w, unsigned h, bool flip)
{
    // The decoder takes the compressed data as one contiguous block, so the pitch must equal the
    // natural one.
    if (srcPitch != computePitch(sf, w)) {
        logError("decompressing PVRTC formats with non \"natural\" pitch size not supported");
        return false;
    }
    // An empty rectangle succeeds without reading or writing anything, but only after the pitch
    // check.
    if (w == 0 || h == 0) return true;
    const bool twoBit = sf == EPF_COMPRESSED_RGB_PVRTC_2BPP || sf == EPF_COMPRESSED_RGBA_PVRTC_2BPP;
    // The decoder wraps with size - 1 as a mask and reads at least 2 x 2 blocks; data of
    // another shape would be read past its end.
    if (!isPowerOfTwo(w) || !isPowerOfTwo(h) || computeSizeInBytes(sf, w, h) < PVRTCDataSize(twoBit, int(w), int(h))) {
        logError("decompressing PVRTC data needs power-of-two sizes of at least 2 x 2 blocks");
        return false;
    }
    if (desc(df).has(EPFF_COMPRESSED)) return false;  // already refused by convert
    // R8G8B8A8 rows take 4 bytes per pixel with no padding, which is the layout the decoder
    // writes.
    const unsigned natural = w * 4;
    // The fast path decodes straight into dst. A flip then goes through convert with equal formats
    // and the same buffer, which reaches the row swap in copySameFormat.
    if (df == EPF_R8G8B8A8 && dstPitch == natural) {
        PVRTCDecompress(src, twoBit ? 1 : 0, int(w), int(h), dst);
        if (!flip) return true;
        return convert(EPF_R8G8B8A8, dst, natural, df, dst, dstPitch, w, h, true);
    }
    logWarning("slow path decompression",
               "destination is not R8G8B8A8 or does not have the \"natural\" pitch of that format");
    // The temporary buffer holds the whole decoded R8G8B8A8 image. The nested convert then applies
    // the format change, the pitch and the flip in one pass.
    std::unique_ptr<unsigned char[]> tmp(new unsigned char[size_t(w) * h * 4]);
    PVRTCDecompress(src, twoBit ? 1 : 0, int(w), int(h), tmp.get());
    return convert(EPF_R8G8B8A8, tmp.get(), natural, df, dst, dstPitch, w, h, flip);
}

}  // namespace

bool convert(E_PIXEL_FORMAT srcFormat, const void* srcData, unsigned srcPitch, E_PIXEL_FORMAT dstFormat, void* dstData,
             unsigned dstPitch, unsigned width, unsigned height, bool flipVertically)
{
    const auto* src = static_cast<const unsigned char*>(srcData);
    auto* dst = static_cast<unsigned char*>(dstData);
    // Zero pitches are replaced first, so the in-place checks below and in copySameFormat compare
    // the pitches actually used.
    if (srcPitch == 0) srcPitch = computePitch(srcFormat, width);
    if (dstPitch == 0) dstPitch = computePitch(dstFormat, width);
    const SPixelFormatDesc& s = desc(srcFormat);
    const SPixelFormatDesc& d = desc(dstFormat);

    // Equal formats are checked before the compressed-format checks, so compressed data can still
    // be copied between pitches, though not flipped.
    if (srcFormat == dstFormat)
        return copySameFormat(srcFormat, src, srcPitch, dst, dstPitch, width, height, flipVertically);

    // In place across formats is accepted only when both formats' natural pitches match and the
    // given pitches are equal. Pixels then occupy the same bytes before and after.
    if (src == dst && (computePitch(srcFormat, width) != computePitch(dstFormat, width) || srcPitch != dstPitch)) {
        logError("in place conversion with different format pitches not supported");
        return false;
    }
    // A compressed destination is refused for any differing source, because no encoder is reached
    // from here.
    if (d.has(EPFF_COMPRESSED)) {
        logError("Compressed destination format not supported", getName(dstFormat));
        return false;
    }
    if (s.has(EPFF_COMPRESSED)) {
        // The range test treats the DXT formats as consecutive enum values. Every other compressed
        // source goes to decodePVRTC.
        if (srcFormat >= EPF_COMPRESSED_RGB_S3TC_DXT1 && srcFormat <= EPF_COMPRESSED_RGBA_S3TC_DXT5) {
            logError("decompression of DXT formats not implemented");
            return false;
        }
        return decodePVRTC(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flipVertically);
    }
    // Only a switch into luminance takes this path. Luminance-to-luminance pairs fall through to
    // the later tests.
    if (d.has(EPFF_LUMINANCE) && !s.has(EPFF_LUMINANCE))
        return convertToLuminance(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flipVertically);
    // Swizzling applies only when bytes merely move: same component type, neither format packed,
    // no alpha the source lacks, and A8 on neither side.
    if (s.ComponentType == d.ComponentType && !s.has(EPFF_PACKED) && !d.has(EPFF_PACKED) &&
        !(d.has(EPFF_ALPHA) && !s.has(EPFF_ALPHA)) && srcFormat != EPF_A8 && dstFormat != EPF_A8)
        return swizzle(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flipVertically);
    // Float formats get here only when the swizzle conditions failed, and every such pair is
    // refused.
    if (s.has(EPFF_FLOAT) || d.has(EPFF_FLOAT)) {
        logError(
            "handling floating point conversion (except swizzle from RGBA to RGB with same "
            "component type) not implemented yet");
        return false;
    }
    // 3-byte RGB sources need their own path because convertPacked sends 32-bit-unit sources to
    // the 4-byte instances.
    if (srcFormat == EPF_R8G8B8 || srcFormat == EPF_B8G8R8)
        return convertPackedFromRGB8(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flipVertically);
    return convertPacked(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flipVertically);
}

}  // namespace pravik::video::pixel_format
