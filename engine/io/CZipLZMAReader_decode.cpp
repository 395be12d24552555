// The LZMA decoder of the resource packs: range decoder, literal, length and distance coders.
// The whole output is the dictionary, so every distance is checked against what was produced.

#include "engine/io/CZipLZMAReader.h"

namespace pravik::io {

namespace {

constexpr int kNumBitModelTotalBits = 11;
constexpr uint32_t kBitModelTotal = 1u << kNumBitModelTotalBits;
constexpr int kNumMoveBits = 5;
constexpr uint32_t kTopValue = 1u << 24;

constexpr int kNumPosBitsMax = 4;
constexpr int kNumStates = 12;
constexpr int kNumLitStates = 7;
constexpr int kLenNumLowBits = 3;
constexpr int kLenNumMidBits = 3;
constexpr int kLenNumHighBits = 8;
constexpr int kLenChoice = 0;
constexpr int kLenChoice2 = 1;
constexpr int kLenLow = 2;
constexpr int kLenMid = kLenLow + (1 << kNumPosBitsMax << kLenNumLowBits);
constexpr int kLenHigh = kLenMid + (1 << kNumPosBitsMax << kLenNumMidBits);
constexpr int kNumLenProbs = kLenHigh + (1 << kLenNumHighBits);

constexpr int kNumPosSlotBits = 6;
constexpr int kNumLenToPosStates = 4;
constexpr int kStartPosModelIndex = 4;
constexpr int kEndPosModelIndex = 14;
constexpr int kNumFullDistances = 1 << (kEndPosModelIndex / 2);
constexpr int kNumAlignBits = 4;
constexpr int kMatchMinLen = 2;

constexpr int kIsMatch = 0;
constexpr int kIsRep = kIsMatch + (kNumStates << kNumPosBitsMax);
constexpr int kIsRepG0 = kIsRep + kNumStates;
constexpr int kIsRepG1 = kIsRepG0 + kNumStates;
constexpr int kIsRepG2 = kIsRepG1 + kNumStates;
constexpr int kIsRep0Long = kIsRepG2 + kNumStates;
constexpr int kPosSlot = kIsRep0Long + (kNumStates << kNumPosBitsMax);
constexpr int kSpecPos = kPosSlot + (kNumLenToPosStates << kNumPosSlotBits);
constexpr int kAlign = kSpecPos + kNumFullDistances - kEndPosModelIndex;
constexpr int kLenCoder = kAlign + (1 << kNumAlignBits);
constexpr int kRepLenCoder = kLenCoder + kNumLenProbs;
constexpr int kLiteral = kRepLenCoder + kNumLenProbs;
static_assert(kLiteral == 1846);

}  // namespace

// Sets up the range decoder over the whole packed stream. The five reads fill a 32-bit code, so
// the first byte is shifted out entirely and only bytes two to five remain in code.
void CZipLZMAReader::RangeDecoderInit(CRangeDecoder* rd, const unsigned char* stream, uint32_t size)
{
    rd->buffer = stream;
    rd->bufferLim = stream + size;
    rd->extraBytes = 0;
    rd->code = 0;
    // Starts with the widest range; every later step keeps it at or above kTopValue.
    rd->range = 0xFFFFFFFFu;
    for (int i = 0; i < 5; ++i) rd->code = (rd->code << 8) | RangeDecoderReadByte(rd);
}

// Past the end it returns 0xFF and sets extraBytes instead of reading out of bounds. LzmaDecode
// checks that flag before each symbol and then fails with LZMA_RESULT_DATA_ERROR.
uint32_t CZipLZMAReader::RangeDecoderReadByte(CRangeDecoder* rd)
{
    if (rd->buffer == rd->bufferLim) {
        rd->extraBytes = 1;
        return 0xFF;
    }
    return *rd->buffer++;
}

// Splits the range in proportion to *prob, the 11-bit chance of a 0, and then adapts it by 1/32 of
// the distance to the end. For example, from the starting 1024 a 0 moves it to 1056 and a 1 moves
// it to 992.
uint32_t CZipLZMAReader::RangeDecoderBitDecode(uint16_t* prob, CRangeDecoder* rd)
{
    const uint32_t bound = (rd->range >> kNumBitModelTotalBits) * *prob;
    uint32_t bit;
    if (rd->code < bound) {
        rd->range = bound;
        *prob = uint16_t(*prob + ((kBitModelTotal - *prob) >> kNumMoveBits));
        bit = 0;
    } else {
        rd->range -= bound;
        rd->code -= bound;
        *prob = uint16_t(*prob - (*prob >> kNumMoveBits));
        bit = 1;
    }
    // Renormalises by shifting in input bytes until range is at least 2^24 again, which keeps 11
    // bits of precision for the next bound.
    while (rd->range < kTopValue) {
        rd->range <<= 8;
        rd->code = (rd->code << 8) | RangeDecoderReadByte(rd);
    }
    return bit;
}

// Decodes bits at a fixed chance of one half by halving range each time, with no model. The bits
// come out most significant first.
uint32_t CZipLZMAReader::RangeDecoderDecodeDirectBits(CRangeDecoder* rd, int numTotalBits)
{
    uint32_t result = 0;
    for (int i = 0; i < numTotalBits; ++i) {
        rd->range >>= 1;
        uint32_t bit = 0;
        if (rd->code >= rd->range) {
            rd->code -= rd->range;
            bit = 1;
        }
        result = (result << 1) | bit;
        while (rd->range < kTopValue) {
            rd->range <<= 8;
            rd->code = (rd->code << 8) | RangeDecoderReadByte(rd);
        }
    }
    return result;
}

// m walks down a binary tree from node 1, so after n bits it lies in [2^n, 2^(n+1)). For example,
// with 3 levels and the bits 1,0,1, m goes 1,3,6,13 and the result is 13-8=5.
uint32_t CZipLZMAReader::RangeDecoderBitTreeDecode(uint16_t* probs, int numLevels, CRangeDecoder* rd)
{
    uint32_t m = 1;
    for (int i = 0; i < numLevels; ++i) m = (m << 1) | RangeDecoderBitDecode(probs + m, rd);
    return m - (1u << numLevels);
}

// Uses the same tree walk, but places the bits least significant first. The bits 1,1,0 give 3, not
// 6.
uint32_t CZipLZMAReader::RangeDecoderReverseBitTreeDecode(uint16_t* probs, int numLevels, CRangeDecoder* rd)
{
    uint32_t m = 1, symbol = 0;
    for (int i = 0; i < numLevels; ++i) {
        const uint32_t bit = RangeDecoderBitDecode(probs + m, rd);
        m = (m << 1) | bit;
        symbol |= bit << i;
    }
    return symbol;
}

// Decodes eight bits through a 256-node tree. symbol ends in 256..511, and the cast drops the
// leading 1.
uint8_t CZipLZMAReader::LzmaLiteralDecode(uint16_t* probs, CRangeDecoder* rd)
{
    uint32_t symbol = 1;
    do symbol = (symbol << 1) | RangeDecoderBitDecode(probs + symbol, rd);
    while (symbol < 0x100);
    return uint8_t(symbol);
}

// While the decoded bits agree with matchByte, it uses the two match-aware subtables at 0x100 and
// 0x200, chosen by the match bit. After the first disagreement it finishes in the plain table at
// 0. That makes 0x300 probabilities per literal coder.
uint8_t CZipLZMAReader::LzmaLiteralDecodeMatch(uint16_t* probs, CRangeDecoder* rd, uint8_t matchByte)
{
    uint32_t symbol = 1;
    do {
        const uint32_t matchBit = (matchByte >> 7) & 1;
        matchByte = uint8_t(matchByte << 1);
        const uint32_t bit = RangeDecoderBitDecode(probs + 0x100 + (matchBit << 8) + symbol, rd);
        symbol = (symbol << 1) | bit;
        if (matchBit != bit) {
            while (symbol < 0x100) symbol = (symbol << 1) | RangeDecoderBitDecode(probs + symbol, rd);
            break;
        }
    } while (symbol < 0x100);
    return uint8_t(symbol);
}

// Returns 0..7 from a low tree for each posState, 8..15 from a mid tree for each posState, or
// 16..271 from one shared high tree. With kMatchMinLen added, lengths run from 2 to 273.
uint32_t CZipLZMAReader::LzmaLenDecode(uint16_t* probs, CRangeDecoder* rd, int posState)
{
    if (RangeDecoderBitDecode(probs + kLenChoice, rd) == 0)
        return RangeDecoderBitTreeDecode(probs + kLenLow + (posState << kLenNumLowBits), kLenNumLowBits, rd);
    if (RangeDecoderBitDecode(probs + kLenChoice2, rd) == 0)
        return (1u << kLenNumLowBits) +
               RangeDecoderBitTreeDecode(probs + kLenMid + (posState << kLenNumMidBits), kLenNumMidBits, rd);
    return (1u << kLenNumLowBits) + (1u << kLenNumMidBits) +
           RangeDecoderBitTreeDecode(probs + kLenHigh, kLenNumHighBits, rd);
}

int CZipLZMAReader::LzmaDecode(uint8_t* probBuffer, uint32_t probsSize, int lc, int lp, int pb, const uint8_t* in,
                               uint32_t inSize, uint8_t* out, uint32_t outSize, uint32_t* outProduced)
{
    *outProduced = 0;
    // lc is limited to 8 so that previousByte >> (8 - lc) never shifts by a negative count; lc 0
    // gives a shift by 8, which is 0.
    if (lc < 0 || lc > 8 || lp < 0 || lp > 4 || pb < 0 || pb > 4) return LZMA_RESULT_DATA_ERROR;
    const uint32_t numProbs = probabilityCount(lc, lp);
    // probsSize is in bytes, and every probability takes two.
    if (probsSize < numProbs * sizeof(uint16_t)) return LZMA_RESULT_NOT_ENOUGH_MEM;
    auto* p = reinterpret_cast<uint16_t*>(probBuffer);
    // Every model starts at even odds, 1024 of 2048.
    for (uint32_t i = 0; i < numProbs; ++i) p[i] = kBitModelTotal >> 1;

    CRangeDecoder rd;
    RangeDecoderInit(&rd, in, inSize);

    // With pb = 2 the mask is 3, so posState cycles 0..3 with the output position.
    const uint32_t posStateMask = (1u << pb) - 1;
    const uint32_t literalPosMask = (1u << lp) - 1;
    // state 0..6 means the last symbol was a literal, 7..11 means a match or repeat; kNumLitStates
    // splits the two ranges.
    int state = 0;
    // Distances are kept plus one, so that the end marker (0xFFFFFFFF) wraps to 0.
    uint32_t rep0 = 1, rep1 = 1, rep2 = 1, rep3 = 1;
    uint8_t previousByte = 0;
    uint32_t nowPos = 0;

    while (nowPos < outSize) {
        // An input overrun from the previous symbol is reported before anything more is decoded.
        if (rd.extraBytes) return LZMA_RESULT_DATA_ERROR;
        const int posState = int(nowPos & posStateMask);
        if (RangeDecoderBitDecode(p + kIsMatch + (state << kNumPosBitsMax) + posState, &rd) == 0) {
            // Picks a literal coder from the low lp bits of the position and the top lc bits of
            // the previous byte. For example, lc 3, lp 0 and a previous byte of 0xE5 give coder 7.
            uint16_t* probs =
                p + kLiteral + 0x300 * (((nowPos & literalPosMask) << lc) + (uint32_t(previousByte) >> (8 - lc)));
            // Right after a match, the byte at rep0 guides the literal. Any rep0 has already been
            // checked against nowPos.
            if (state >= kNumLitStates) previousByte = LzmaLiteralDecodeMatch(probs, &rd, out[nowPos - rep0]);
            else previousByte = LzmaLiteralDecode(probs, &rd);
            out[nowPos++] = previousByte;
            // Moves back toward the literal states: 0..3 go to 0, 4..9 drop by 3, and 10..11 drop
            // by 6. For example, 7 becomes 4.
            state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
            continue;
        }
        uint32_t len;
        if (RangeDecoderBitDecode(p + kIsRep + state, &rd) == 1) {
            // A repeat needs earlier output to copy from.
            if (nowPos == 0) return LZMA_RESULT_DATA_ERROR;
            if (RangeDecoderBitDecode(p + kIsRepG0 + state, &rd) == 0) {
                // A short repeat copies a single byte from rep0 and skips the length coder.
                if (RangeDecoderBitDecode(p + kIsRep0Long + (state << kNumPosBitsMax) + posState, &rd) == 0) {
                    state = state < kNumLitStates ? 9 : 11;
                    previousByte = out[nowPos - rep0];
                    out[nowPos++] = previousByte;
                    continue;
                }
            } else {
                // Moves the chosen older distance to the front and shifts the ones before it down
                // one slot, so the four distances stay distinct recent ones.
                uint32_t distance;
                if (RangeDecoderBitDecode(p + kIsRepG1 + state, &rd) == 0) {
                    distance = rep1;
                } else {
                    if (RangeDecoderBitDecode(p + kIsRepG2 + state, &rd) == 0) {
                        distance = rep2;
                    } else {
                        distance = rep3;
                        rep3 = rep2;
                    }
                    rep2 = rep1;
                }
                rep1 = rep0;
                rep0 = distance;
            }
            len = LzmaLenDecode(p + kRepLenCoder, &rd, posState);
            state = state < kNumLitStates ? 8 : 11;
        } else {
            rep3 = rep2;
            rep2 = rep1;
            rep1 = rep0;
            len = LzmaLenDecode(p + kLenCoder, &rd, posState);
            state = state < kNumLitStates ? 7 : 10;
            // The distance model depends on the length: 0-based lengths 0, 1 and 2 each have their
            // own, and everything longer shares the last.
            const uint32_t lenState = len < kNumLenToPosStates ? len : kNumLenToPosStates - 1;
            const uint32_t posSlot =
                RangeDecoderBitTreeDecode(p + kPosSlot + (lenState << kNumPosSlotBits), kNumPosSlotBits, &rd);
            // Slots 0..3 are the distance itself. From slot 4 on, the slot gives the top two bits
            // and a count of lower bits. For example, slot 9 gives 3 lower bits over a base of 24,
            // so distances 24..31, decoded with the reverse tree at kSpecPos+14.
            if (posSlot >= uint32_t(kStartPosModelIndex)) {
                const int numDirectBits = int(posSlot >> 1) - 1;
                rep0 = (2 | (posSlot & 1)) << numDirectBits;
                if (posSlot < uint32_t(kEndPosModelIndex)) {
                    rep0 += RangeDecoderReverseBitTreeDecode(p + kSpecPos + rep0 - posSlot - 1, numDirectBits, &rd);
                } else {
                    rep0 += RangeDecoderDecodeDirectBits(&rd, numDirectBits - kNumAlignBits) << kNumAlignBits;
                    rep0 += RangeDecoderReverseBitTreeDecode(p + kAlign, kNumAlignBits, &rd);
                }
            } else {
                rep0 = posSlot;
            }
            ++rep0;
            if (rep0 == 0) break;  // end marker
            // The distance plus one may not exceed what has been produced. With nowPos 10, rep0 11
            // already points before the start.
            if (rep0 > nowPos) return LZMA_RESULT_DATA_ERROR;
        }
        // len is 0-based here. The copy stops at outSize even in the middle of a match, and the
        // part of the match that does not fit is dropped.
        len += kMatchMinLen;
        do {
            previousByte = out[nowPos - rep0];
            out[nowPos++] = previousByte;
        } while (--len > 0 && nowPos < outSize);
    }
    *outProduced = nowPos;
    return LZMA_RESULT_OK;
}

}  // namespace pravik::io
