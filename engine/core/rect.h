// Axis-aligned 2D rectangle from its upper-left corner (inclusive) to its lower-right corner
// (exclusive for integer pixels).
#pragma once

#include <algorithm>

#include "engine/core/dimension2d.h"
#include "engine/core/position2d.h"

namespace pravik::core {

// Plain value type; nothing keeps the corners ordered, so sizes can be negative until repair is
// called.
template <typename T>
class rect {
public:
    position2d<T> UpperLeftCorner;
    position2d<T> LowerRightCorner;

    constexpr rect() = default;
    constexpr rect(T x, T y, T x2, T y2) : UpperLeftCorner(x, y), LowerRightCorner(x2, y2) {}
    constexpr rect(const position2d<T>& upperLeft, const position2d<T>& lowerRight)
        : UpperLeftCorner(upperLeft), LowerRightCorner(lowerRight)
    {
    }
    // Lower-right corner is position plus size, e.g. pos (10,20) with size (30,40) gives (40,60).
    constexpr rect(const position2d<T>& pos, const dimension2d<T>& size)
        : UpperLeftCorner(pos), LowerRightCorner(pos.X + size.Width, pos.Y + size.Height)
    {
    }

    constexpr bool operator==(const rect& o) const
    {
        return UpperLeftCorner == o.UpperLeftCorner && LowerRightCorner == o.LowerRightCorner;
    }
    constexpr bool operator!=(const rect& o) const { return !(*this == o); }
    constexpr rect operator+(const position2d<T>& p) const { return {UpperLeftCorner + p, LowerRightCorner + p}; }
    constexpr rect operator-(const position2d<T>& p) const { return {UpperLeftCorner - p, LowerRightCorner - p}; }
    // Moves both corners, so the size stays the same.
    rect& operator+=(const position2d<T>& p)
    {
        UpperLeftCorner += p;
        LowerRightCorner += p;
        return *this;
    }
    rect& operator-=(const position2d<T>& p)
    {
        UpperLeftCorner -= p;
        LowerRightCorner -= p;
        return *this;
    }

    // Negative when the corners are swapped; isValid and repair handle that case.
    constexpr T getWidth() const { return LowerRightCorner.X - UpperLeftCorner.X; }
    constexpr T getHeight() const { return LowerRightCorner.Y - UpperLeftCorner.Y; }
    constexpr dimension2d<T> getSize() const { return {getWidth(), getHeight()}; }
    constexpr T getArea() const { return getWidth() * getHeight(); }
    constexpr position2d<T> getCenter() const
    {
        // For int rectangles the halving truncates, e.g. x from 0 to 5 gives 2.
        return {(UpperLeftCorner.X + LowerRightCorner.X) / 2, (UpperLeftCorner.Y + LowerRightCorner.Y) / 2};
    }
    constexpr bool isValid() const
    {
        // Zero width or height still counts as valid.
        return LowerRightCorner.X >= UpperLeftCorner.X && LowerRightCorner.Y >= UpperLeftCorner.Y;
    }

    constexpr bool isPointInside(const position2d<T>& p) const
    {
        // Both edges are inclusive here, so a point exactly on LowerRightCorner counts as inside.
        return UpperLeftCorner.X <= p.X && UpperLeftCorner.Y <= p.Y && LowerRightCorner.X >= p.X &&
               LowerRightCorner.Y >= p.Y;
    }

    constexpr bool isRectCollided(const rect& o) const
    {
        // Strict comparisons: rectangles that only share an edge, such as (0,0,10,10) and
        // (10,0,20,10), do not collide.
        return LowerRightCorner.Y > o.UpperLeftCorner.Y && UpperLeftCorner.Y < o.LowerRightCorner.Y &&
               LowerRightCorner.X > o.UpperLeftCorner.X && UpperLeftCorner.X < o.LowerRightCorner.X;
    }

    // Shrinks this rectangle to its overlap with the other; an empty overlap leaves a
    // zero-sized rectangle.
    void clipAgainst(const rect& o)
    {
        // Example: (0,0,10,10) clipped by (20,20,30,30) first gets LR (10,10) and UL (20,20); the
        // clamps below then move UL to (10,10), leaving a zero-sized rectangle.
        LowerRightCorner.X = std::min(LowerRightCorner.X, o.LowerRightCorner.X);
        LowerRightCorner.Y = std::min(LowerRightCorner.Y, o.LowerRightCorner.Y);
        UpperLeftCorner.X = std::max(UpperLeftCorner.X, o.UpperLeftCorner.X);
        UpperLeftCorner.Y = std::max(UpperLeftCorner.Y, o.UpperLeftCorner.Y);
        // Clamping the upper-left corner to the lower-right one keeps width and height
        // non-negative after clipping.
        if (UpperLeftCorner.Y > LowerRightCorner.Y) UpperLeftCorner.Y = LowerRightCorner.Y;
        if (UpperLeftCorner.X > LowerRightCorner.X) UpperLeftCorner.X = LowerRightCorner.X;
    }

    // Swaps corners so that the upper-left one really is upper-left.
    void repair()
    {
        // Each axis is swapped on its own, so a rectangle inverted in only one axis is fixed in
        // that axis only.
        if (LowerRightCorner.X < UpperLeftCorner.X) std::swap(LowerRightCorner.X, UpperLeftCorner.X);
        if (LowerRightCorner.Y < UpperLeftCorner.Y) std::swap(LowerRightCorner.Y, UpperLeftCorner.Y);
    }

    // Grows the rectangle to include p; a default rectangle starts at (0,0,0,0), so the origin
    // always stays included.
    void addInternalPoint(const position2d<T>& p)
    {
        UpperLeftCorner.X = std::min(UpperLeftCorner.X, p.X);
        UpperLeftCorner.Y = std::min(UpperLeftCorner.Y, p.Y);
        LowerRightCorner.X = std::max(LowerRightCorner.X, p.X);
        LowerRightCorner.Y = std::max(LowerRightCorner.Y, p.Y);
    }
};

using rectf = rect<float>;
using recti = rect<int>;

}  // namespace pravik::core
