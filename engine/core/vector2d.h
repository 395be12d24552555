// 2D vector (also used as a 2D position).
#pragma once

#include <cmath>

namespace pravik::core {

// Value type with public X and Y that start at zero.
template <typename T>
class vector2d {
public:
    T X{}, Y{};

    constexpr vector2d() = default;
    constexpr vector2d(T x, T y) : X(x), Y(y) {}
    // Explicit so a lone scalar does not convert to a vector by accident.
    constexpr explicit vector2d(T n) : X(n), Y(n) {}

    constexpr vector2d operator-() const { return {-X, -Y}; }
    constexpr vector2d operator+(const vector2d& o) const { return {X + o.X, Y + o.Y}; }
    constexpr vector2d operator-(const vector2d& o) const { return {X - o.X, Y - o.Y}; }
    // Componentwise product, not the dot product; see dotProduct.
    constexpr vector2d operator*(const vector2d& o) const { return {X * o.X, Y * o.Y}; }
    // Componentwise division; a zero component in o divides by zero.
    constexpr vector2d operator/(const vector2d& o) const { return {X / o.X, Y / o.Y}; }
    constexpr vector2d operator*(T v) const { return {X * v, Y * v}; }
    constexpr vector2d operator/(T v) const { return {X / v, Y / v}; }
    vector2d& operator+=(const vector2d& o)
    {
        X += o.X;
        Y += o.Y;
        return *this;
    }
    vector2d& operator-=(const vector2d& o)
    {
        X -= o.X;
        Y -= o.Y;
        return *this;
    }
    vector2d& operator*=(T v)
    {
        X *= v;
        Y *= v;
        return *this;
    }
    vector2d& operator/=(T v)
    {
        X /= v;
        Y /= v;
        return *this;
    }
    constexpr bool operator==(const vector2d& o) const { return X == o.X && Y == o.Y; }
    constexpr bool operator!=(const vector2d& o) const { return !(*this == o); }

    vector2d& set(T x, T y)
    {
        X = x;
        Y = y;
        return *this;
    }
    constexpr T dotProduct(const vector2d& o) const { return X * o.X + Y * o.Y; }
    constexpr T getLengthSQ() const { return X * X + Y * Y; }
    // Square root taken in double and cast back; for int vectors this truncates, e.g. (1,1) gives
    // 1.
    T getLength() const { return static_cast<T>(std::sqrt(static_cast<double>(getLengthSQ()))); }
    T getDistanceFrom(const vector2d& o) const { return (*this - o).getLength(); }

    vector2d& normalize()  // a zero vector stays zero
    {
        // Works in double and casts each component back to T; for int vectors the scaled parts
        // truncate, e.g. (3,4) becomes (0.6, 0.8) and then (0,0).
        const double l = static_cast<double>(getLengthSQ());
        // Guards the division below.
        if (l == 0.0) return *this;
        const double k = 1.0 / std::sqrt(l);
        X = static_cast<T>(X * k);
        Y = static_cast<T>(Y * k);
        return *this;
    }

    // Linear interpolation: d = 1 gives this vector, d = 0 the other.
    vector2d getInterpolated(const vector2d& other, double d) const
    {
        // e is the weight of the other vector; with this (4,0), the other (0,0) and d = 0.25 the
        // result is (1,0).
        const double e = 1.0 - d;
        return {static_cast<T>(other.X * e + X * d), static_cast<T>(other.Y * e + Y * d)};
    }
};

// Allows the scalar on the left; T must match in both arguments, so 2.0 * vector2df does not
// deduce and needs 2.f.
template <typename T>
constexpr vector2d<T> operator*(T s, const vector2d<T>& v)
{
    return v * s;
}

using vector2df = vector2d<float>;
using vector2di = vector2d<int>;

}  // namespace pravik::core
