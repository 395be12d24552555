/*
 * Provides fixed-point arithmetic with 8 fraction bits and angles of 256 units a turn. The cosine
 * comes from a 65-entry quarter-wave table: the one handed to Math_SetCosTable, or one computed
 * once on first use. Math_Cos folds any angle into 0..64 by symmetry, and Sin and Tan are built on
 * it. Math_Atan reads a 257-entry inverse table built lazily from Math_Tan and rebuilt after the
 * cosine table changes.
 */
#include "framework/FixedPointMath.h"

#include "framework/CRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// These are set during static initialisation, so 90 * 256 / 360 gives 64, and 180, 270 and 360
// give 128, 192 and 256.
int Math_Angle90 = Math_DegreeToFixedPointAngle(90);
int Math_Angle180 = Math_DegreeToFixedPointAngle(180);
int Math_Angle270 = Math_DegreeToFixedPointAngle(270);
int Math_Angle360 = Math_DegreeToFixedPointAngle(360);

namespace {

struct SComputedCos {
    int entries[65];
    SComputedCos()
    {
        for (int i = 0; i <= 64; ++i)
            entries[i] = int(std::lround(256.0 * std::cos(i * 3.14159265358979323846 / 128.0)));
    }
};

const int* computedCos()
{
    static const SComputedCos table;
    return table.entries;
}

const int* s_cosTable = nullptr;
bool s_atanBuilt = false;
int s_atanTable[257];

const int* cosTable() { return s_cosTable ? s_cosTable : computedCos(); }

void buildAtanTable()
{
    for (int i = 0; i <= 256; ++i) {
        // The search finds the largest lo in 0..64 with Math_Tan(lo) <= i. With the computed
        // table, i of 256 finds 32, because Math_Tan(32) is 181 * 256 / 181, which is 256.
        int lo = 0, hi = 64;  // tan(lo) <= i always holds (tan 0 = 0)
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (Math_Tan(mid) <= i)
                lo = mid;
            else
                hi = mid - 1;
        }
        s_atanTable[i] = lo;
    }
    s_atanBuilt = true;
}

}  // namespace

int Math_FixedPoint_Multiply(int a, int b) { return int((int64_t(a) * b + 128) >> 8); }

int Math_FixedPoint_Multiply_t(int a, int b) { return Math_FixedPoint_Multiply(a, b); }

int Math_FixedPoint_Divide(int a, int b)
{
    if (b == 0)
        return a == 0 ? 0 : (a > 0 ? 0x7FFFFFFF : -0x7FFFFFFF);
    // The quotient is taken with one extra bit, then 1 is added and the result halved to round.
    // For example, 256 / 768 gives 170, then 171 >> 1 is 85, which is about 0.33.
    const int q = int(int64_t(a) * 512 / b);
    return int(unsigned(q) + 1u) >> 1;
}

int Math_FixedPoint_DotProduct(int a, int b, int c, int d)
{
    // The sum is added as unsigned, so an overflowing total wraps instead of being signed
    // overflow.
    return int(unsigned(Math_FixedPoint_Multiply(a, c)) + unsigned(Math_FixedPoint_Multiply(b, d)));
}

int64_t Math_FixedPoint_DotProduct_t(int a, int b, int c, int d)
{
    return int64_t(Math_FixedPoint_Multiply(a, c)) + Math_FixedPoint_Multiply(b, d);
}

int64_t Math_FixedPoint_NormPow(int a, int b) { return (int64_t(a) * a + int64_t(b) * b + 128) >> 8; }

// The input is fixed point, so sqrt(x / 256) * 256 is its fixed-point root, truncated.
int Math_FixedPoint_Sqrt(float x) { return int(std::sqrt(x / 256.0f) * 256.0f); }

// For example, a 768 (3) and b 1024 (4) give 6400.5, whose root comes out as 1280 (5).
int Math_FixedPoint_Norm(int a, int b) { return Math_FixedPoint_Sqrt(((float)a * a + (float)b * b + 128.0f) / 256.0f); }

// Truncates: 45 degrees gives 11520 / 360, which is 32.
int Math_DegreeToFixedPointAngle(int degrees) { return degrees * 256 / 360; }

int Math_Cos(int angle)
{
    const int* t = cosTable();
    // The absolute value is taken in 64 bits so INT_MIN can be negated, then masked to one turn.
    // For example, 100 lands in the second quadrant as -t[28].
    const int m = int(unsigned(angle < 0 ? -int64_t(angle) : angle) & 255u);
    if (m <= 64)
        return t[m];
    if (m < 128)
        return -t[128 - m];
    if (m <= 192)
        return -t[m - 128];
    return t[256 - m];
}

int Math_Sin(int angle) { return Math_Cos(Math_Angle90 - angle); }

int Math_Tan(int angle)
{
    const int c = Math_Cos(angle);
    if (c == 0)
        return 0x7FFFFFFF;
    // Truncating integer division, so the result is the tangent times 256.
    return Math_Sin(angle) * 256 / c;
}

void Math_SetCosTable(const int* table, int count)
{
    s_cosTable = (table && count >= 65) ? table : nullptr;
    s_atanBuilt = false;  // built from the cosine, so it follows the table
}

int Math_Atan(int x, int y)
{
    if (!s_atanBuilt)
        buildAtanTable();
    // A vertical vector is 64 upward and 192 downward; (0, 0) gives 0.
    if (x == 0)
        return y > 0 ? 64 : (y == 0 ? 0 : 192);
    const int64_t ax = x < 0 ? -int64_t(x) : x, ay = y < 0 ? -int64_t(y) : y;
    const int64_t small = std::min(ax, ay), large = std::max(ax, ay);
    // The smaller-over-larger ratio, scaled by 256, indexes 0..256 and gives an angle within one
    // octant. The branches below mirror it into the right octant. For example, (5, 5) gives ratio
    // 256 and angle 32.
    const int r = s_atanTable[(small << 8) / large];
    if (x > 0 && y >= 0)
        return ax >= ay ? r : 64 - r;
    if (x > 0)
        return ax >= ay ? 256 - r : 192 + r;
    if (y >= 0)
        return ay <= ax ? 128 - r : 64 + r;
    return ax >= ay ? 128 + r : 192 - r;
}

int Math_Log2(int n)
{
    int i = 0;
    // For example, n 8 stops at i 3.
    while (i < 31 && (n >> i) > 1)
        ++i;
    return i;
}

int Math_Rand(int a, int b) { return CRandom::Random(a, b); }

void Math_QuickSortIndices(const int* values, int* indices, int count)
{
    // The local copy holds 64 values, so entries past 64 are neither sorted nor written.
    count = std::min(count, 64);
    if (count <= 0)
        return;
    int copy[64];
    for (int i = 0; i < count; ++i) {
        copy[i] = values[i];
        indices[i] = i;
    }
    // A bubble sort that swaps only on a strictly greater value, which keeps equal values in input
    // order.
    for (int pass = 0; pass < count - 1; ++pass)
        for (int i = 0; i + 1 < count - pass; ++i)
            if (copy[i] > copy[i + 1]) {
                std::swap(copy[i], copy[i + 1]);
                std::swap(indices[i], indices[i + 1]);
            }
}

void System_arraycopy(const void* src, int srcPos, void* dst, int dstPos, int length)
{
    // Offsets and length are in bytes, and memmove allows the two ranges to overlap.
    if (length > 0)
        std::memmove(static_cast<char*>(dst) + dstPos, static_cast<const char*>(src) + srcPos, std::size_t(length));
}

void MyItoa(wchar_t* buffer, int value)
{
    if (!buffer)
        return;
    // Widened so that negating INT_MIN fits. The buffer needs room for a sign, up to ten digits
    // and the terminator.
    int64_t magnitude = value;
    int n = 0;
    if (magnitude < 0) {
        buffer[n++] = L'-';
        magnitude = -magnitude;
    }
    wchar_t digits[12];
    int d = 0;
    do {
        digits[d++] = wchar_t(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    // Digits were produced least significant first and are copied out in reverse.
    while (d)
        buffer[n++] = digits[--d];
    buffer[n] = 0;
}
