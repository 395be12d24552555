/*
 * Checks fixed-point helpers with 8 fraction bits, where 256 stands for 1.0 and a full circle is
 * 256 angle units. It covers rounding, saturation on division by zero, conversions, cosine,
 * tangent and arctangent, a stable index sort, integer-to-text and array copying. The cosine table
 * is global state set by Math_SetCosTable; the cosine test puts the computed table back at its
 * end, so later tests do not see the test's table.
 */
#include "framework/FixedPointMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(FixedPointMath, ArithmeticRoundsHalvesUp)
{
    // Worked cases: 1 x 128 is 0.5 and rounds to 1, while -0.5 rounds up to 0; 1/3 gives 256/3 =
    // 85.3, so 85; 383 is 1.496, so 1, and 384 is 1.5, so 2; 45 degrees is 45*256/360 = 32, and 1
    // degree gives 0, so degrees drop their fraction; log2 is the floor, so 24 gives 4.
    const struct {
        const char* what;
        int got, expected;
    } kCases[] = {
        {"mul 1.0 x 1.0", Math_FixedPoint_Multiply(256, 256), 256},
        {"mul half up", Math_FixedPoint_Multiply(1, 128), 1},
        {"mul -half up", Math_FixedPoint_Multiply(-1, 128), 0},
        {"mul wide operands", Math_FixedPoint_Multiply(0x40000000, 256), 0x40000000},
        {"div 1/2", Math_FixedPoint_Divide(256, 512), 128},
        {"div 1/3", Math_FixedPoint_Divide(1, 3), 85},
        {"div -1/3", Math_FixedPoint_Divide(-1, 3), -85},
        {"div by 0", Math_FixedPoint_Divide(5, 0), 0x7FFFFFFF},
        {"div -x by 0", Math_FixedPoint_Divide(-5, 0), -0x7FFFFFFF},
        {"div 0 by 0", Math_FixedPoint_Divide(0, 0), 0},
        {"to int 383", Math_FixedPointToInt(383), 1},
        {"to int 384", Math_FixedPointToInt(384), 2},
        {"to int -128", Math_FixedPointToInt(-128), 0},
        {"from int", Math_IntToFixedPoint(-3), -768},
        {"dot", Math_FixedPoint_DotProduct(256, 512, 512, 256), 1024},
        {"norm 3,4", Math_FixedPoint_Norm(3 * 256, 4 * 256), 5 * 256},
        {"norm pow", int(Math_FixedPoint_NormPow(256, 256)), 512},
        {"sqrt 4.0", Math_FixedPoint_Sqrt(1024.0f), 512},
        {"deg 45", Math_DegreeToFixedPointAngle(45), 32},
        {"deg 359", Math_DegreeToFixedPointAngle(359), 255},
        {"deg -90", Math_DegreeToFixedPointAngle(-90), -64},
        {"deg 1", Math_DegreeToFixedPointAngle(1), 0},
        {"log2 24", Math_Log2(24), 4},
        {"log2 16", Math_Log2(16), 4},
        {"log2 1", Math_Log2(1), 0},
        {"log2 -7", Math_Log2(-7), 0},
        {"log2 max", Math_Log2(0x7FFFFFFF), 30},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
    // The 64-bit dot product keeps 2 * 0x7FFFFFFF, a sum that an int could not hold.
    EXPECT_EQ(Math_FixedPoint_DotProduct_t(0x7FFFFFFF, 0x7FFFFFFF, 256, 256), 2 * int64_t(0x7FFFFFFF));
    EXPECT_EQ(Math_Angle90, 64);
    EXPECT_EQ(Math_Angle360, 256);
}

TEST(FixedPointMath, CosineUsesQuadrantsOfWhicheverTableIsIn)
{
    // Before any table arrives the computed one answers.
    EXPECT_EQ(Math_Cos(0), 256);
    EXPECT_EQ(Math_Cos(64), 0);
    EXPECT_EQ(Math_Cos(32), 181);  // round(256 cos 45 deg)

    // 65 entries cover one quarter circle, angles 0 to 64 inclusive.
    std::vector<int> table(65);
    for (int i = 0; i <= 64; ++i)
        table[size_t(i)] = 1000 + i;  // distinct, so each lookup shows its index
    Math_SetCosTable(table.data(), 65);
    const struct {
        int angle, expected;
    } kCases[] = {{256, 1000}, {-64, 1064}, {100, -1028}, {128, -1000}, {192, -1064}, {200, 1056}, {-300, 1044}};
    // Angles fold into the first quadrant with sign: 100 becomes 128-100 = 28, negated to -1028;
    // 200 becomes 256-200 = 56, so 1056; -300 wraps to 212, then 256-212 = 44, so 1044.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(Math_Cos(c.angle), c.expected);
    }
    // The sine is the cosine a quarter away: table[64] = 1064.
    EXPECT_EQ(Math_Sin(0), 1064);

    Math_SetCosTable(table.data(), 64);  // too short: the computed table again
    EXPECT_EQ(Math_Cos(0), 256);
    // Clears the global table again.
    Math_SetCosTable(nullptr, 0);
}

TEST(FixedPointMath, TangentAndArcTangent)
{
    EXPECT_EQ(Math_Tan(0), 0);
    // Tangent at a quarter circle saturates, as division by zero does.
    EXPECT_EQ(Math_Tan(64), 0x7FFFFFFF);
    EXPECT_EQ(Math_Tan(32), 256);
    const struct {
        int x, y, expected;
    } kCases[] = {
        {0, 0, 0},     {0, 5, 64},    {0, -5, 192},    {10, 0, 0},     {10, 10, 32},
        {-10, 0, 128}, {-10, 10, 96}, {-10, -10, 160}, {10, -10, 224}, {1000, -1, 256},
    };
    // The arctangent returns 0..256 counterclockwise from +x; (1000, -1), just short of a full
    // turn, comes back as 256, not 0.
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(Math_Atan(c.x, c.y), c.expected);
    }
    // Round trip over the circle stays within a unit of the angle.
    for (int a = 0; a < 256; a += 7) {
        SCOPED_TRACE(a);
        // Scaling by 16 enlarges the vector without turning it; % 256 folds an answer of 256 back
        // to 0.
        EXPECT_NEAR(Math_Atan(Math_Cos(a) * 16, Math_Sin(a) * 16) % 256, a, 1);
    }
}

TEST(FixedPointMath, SortsIndicesStablyWithoutTouchingValues)
{
    const int values[] = {30, 10, 20, 10};
    int indices[4] = {-1, -1, -1, -1};
    // Equal values keep their order: the two 10s give index 1 before index 3.
    Math_QuickSortIndices(values, indices, 4);
    EXPECT_EQ(std::vector<int>(indices, indices + 4), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(values[0], 30);

    std::vector<int> many(80), out(80, -1);
    for (int i = 0; i < 80; ++i)
        many[size_t(i)] = 80 - i;
    Math_QuickSortIndices(many.data(), out.data(), 80);  // only 64 are sorted
    // Only the first 64 values, 80 down to 17, are sorted, and the smallest of them, 17, sits at
    // index 63; out[64] keeps its -1.
    EXPECT_EQ(out[0], 63);
    EXPECT_EQ(out[64], -1);
}

TEST(FixedPointMath, ItoaAndArraycopy)
{
    const struct {
        int value;
        const wchar_t* text;
    } kCases[] = {{-305, L"-305"}, {0, L"0"}, {7, L"7"}, {-2147483647 - 1, L"-2147483648"}};
    for (const auto& c : kCases) {
        wchar_t buffer[16];
        MyItoa(buffer, c.value);
        EXPECT_EQ(std::wstring(buffer), c.text);
    }
    // A null buffer is passed to show the call returns without writing.
    MyItoa(nullptr, 5);
    const char src[] = "abcdef";
    char dst[] = "......";
    // Three chars from src[2] go to dst[1], giving "cde" in the middle.
    System_arraycopy(src, 2, dst, 1, 3);
    EXPECT_STREQ(dst, ".cde..");
}
