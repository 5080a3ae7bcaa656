#pragma once
// A rectangle from its corner (x, y) with its width and height.

template <class T>
struct RectT
{
    T x, y, width, height;

    RectT() : x(0), y(0), width(0), height(0) {}
    RectT(T inX, T inY, T inWidth, T inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    T GetXMax() const { return x + width; }
    T GetYMax() const { return y + height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // The minimum edges belong to the rectangle, the maximum edges do not.
    bool Contains(T px, T py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool operator==(const RectT& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const RectT& o) const { return !(*this == o); }
};

typedef RectT<float> Rectf;
typedef RectT<int> RectInt;

// a becomes its overlap with b; without an overlap the width or height (or both) is 0.
template <class T>
inline void RectfIntersect(RectT<T>& a, const RectT<T>& b)
{
    const T x0 = a.x > b.x ? a.x : b.x;
    const T y0 = a.y > b.y ? a.y : b.y;
    const T x1 = a.GetXMax() < b.GetXMax() ? a.GetXMax() : b.GetXMax();
    const T y1 = a.GetYMax() < b.GetYMax() ? a.GetYMax() : b.GetYMax();
    a = RectT<T>(x0, y0, x1 > x0 ? x1 - x0 : T(0), y1 > y0 ? y1 - y0 : T(0));
}
