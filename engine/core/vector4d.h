// 4-component vector (X, Y, Z, W).
#pragma once

namespace pravik::core {

// Four components of one type T, with element-wise arithmetic.
template <typename T>
class vector4d {
public:
    // Each component is value-initialised, so a default-made vector of an arithmetic T is all
    // zeros.
    T X{}, Y{}, Z{}, W{};

    constexpr vector4d() = default;
    constexpr vector4d(T x, T y, T z, T w) : X(x), Y(y), Z(z), W(w) {}

    constexpr vector4d operator+(const vector4d& o) const { return {X + o.X, Y + o.Y, Z + o.Z, W + o.W}; }
    constexpr vector4d operator-(const vector4d& o) const { return {X - o.X, Y - o.Y, Z - o.Z, W - o.W}; }
    constexpr vector4d operator*(T v) const { return {X * v, Y * v, Z * v, W * v}; }
    // Equality is exact per component, so float vectors that differ only by rounding compare
    // unequal.
    constexpr bool operator==(const vector4d& o) const { return X == o.X && Y == o.Y && Z == o.Z && W == o.W; }
    constexpr bool operator!=(const vector4d& o) const { return !(*this == o); }
    // Sum of the component products, e.g. (1,2,3,4)·(1,1,1,1) = 1+2+3+4 = 10.
    constexpr T dotProduct(const vector4d& o) const { return X * o.X + Y * o.Y + Z * o.Z + W * o.W; }
};

using vector4df = vector4d<float>;

}  // namespace pravik::core
