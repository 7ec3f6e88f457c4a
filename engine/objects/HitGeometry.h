#pragma once
// Geometry of possibly turned object rectangles: the screen rectangle an object may
// cover, point rotation with integer rounding, and the test whether an object meets a
// screen rectangle. Rectangles hold left <= x < right and top <= y < bottom.

#include "engine/paint/DrawList.h"

#include <cstdint>

struct EnginePoint {
    int32_t x;
    int32_t y;

    friend bool operator==(const EnginePoint&, const EnginePoint&) = default;
};

// Degrees to radians, with the engine's value of pi.
constexpr double kEnginePi = 3.14159;
inline double EngineRadians(double degrees)
{
    return degrees * kEnginePi / 180.0;
}

bool RectContains(const EngineRect& rect, int32_t x, int32_t y);
bool RectIsEmpty(const EngineRect& rect);
// The intersection; empty (all 0) when they do not meet.
EngineRect IntersectRects(const EngineRect& a, const EngineRect& b);
bool RectsMeet(const EngineRect& a, const EngineRect& b);
// The smallest rectangle holding both.
EngineRect UnionRects(const EngineRect& a, const EngineRect& b);

// The object's rectangle at angle 0; a square holding it at every angle otherwise.
EngineRect GetBoundingRect(const GeometryBlock& g);
// 1 when centre, size and angle are exactly equal.
int IsSameGeometry(const GeometryBlock& a, const GeometryBlock& b);
// Turns (x, y) about (cx, cy) by the angle (forward), or back (forward 0).
EnginePoint RotatePoint(int32_t x, int32_t y, int32_t cx, int32_t cy, double angle, int forward);
// Which side of the line from a to b the point p lies on.
double CrossProduct2D(double ax, double ay, double bx, double by, double px, double py);
// The dot product of b - a and p - a.
double DotProduct2D(double ax, double ay, double bx, double by, double px, double py);
// 1 when the segments p1p2 and p3p4 cross or touch.
int SegmentsMeet(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
// 1 when the object may meet the rectangle (never 0 when it does).
int HitTestRotatedRect(const EngineRect& rect, const GeometryBlock& g);
