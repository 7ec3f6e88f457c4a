/*
 * Computes where a possibly turned object rectangle lies on screen and whether it meets another
 * rectangle. The hit test first takes a bounding rectangle; for a turned object it then turns that
 * square's corners, checks edge against edge, and finally checks whether one shape lies inside the
 * other. The segment test rests on the signs of cross and dot products, and point turning rounds
 * to whole pixels. Nothing here keeps state, so calls may come in any order.
 */
#include "engine/objects/HitGeometry.h"

#include "engine/core/NumericCast.h"

#include <algorithm>
#include <cmath>

namespace {

int Sign(double v)
{
    // Values within 0.0000001 of zero count as zero, so tiny floating-point residue does not put a
    // point on one side of a line.
    if (std::fabs(v) < 0.0000001)
        return 0;
    return v > 0 ? 1 : -1;
}

}  // namespace

bool RectContains(const EngineRect& rect, int32_t x, int32_t y)
{
    return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

bool RectIsEmpty(const EngineRect& rect)
{
    // An inverted rectangle counts as empty too, which lets IntersectRects recognise a failed
    // overlap by its crossed edges.
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

EngineRect IntersectRects(const EngineRect& a, const EngineRect& b)
{
    EngineRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    if (RectIsEmpty(r))
        return EngineRect{0, 0, 0, 0};
    return r;
}

bool RectsMeet(const EngineRect& a, const EngineRect& b)
{
    // Touching edges do not meet: x ranges 0 to 10 and 10 to 20 intersect in 10 to 10, which is
    // empty.
    return !RectIsEmpty(IntersectRects(a, b));
}

EngineRect UnionRects(const EngineRect& a, const EngineRect& b)
{
    // Empty inputs are skipped so that an all-zero rectangle does not stretch the union to the
    // origin. When both are empty, b is returned as it is.
    if (RectIsEmpty(a))
        return b;
    if (RectIsEmpty(b))
        return a;
    return EngineRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
}

EngineRect GetBoundingRect(const GeometryBlock& g)
{
    if (g.angle == 0) {
        const int32_t w = TruncToInt32(g.width);
        const int32_t h = TruncToInt32(g.height);
        // Half the size is rounded up in whole pixels, so an odd width puts its extra pixel on the
        // left: x 10 and width 5 give 7 to 12, width 4 gives 8 to 12. The 64-bit sum keeps the + 1
        // from overflowing.
        const int32_t left = TruncToInt32(g.x - (int64_t{w} + 1) / 2);
        const int32_t top = TruncToInt32(g.y - (int64_t{h} + 1) / 2);
        return EngineRect{left, top, TruncToInt32(left + g.width), TruncToInt32(top + g.height)};
    }
    // The half diagonal reaches the corners at any angle: 6 by 8 gives r = 5. A zero or negative
    // size leaves r at 0 and the result empty.
    double r = 0;
    if (g.width > 0 && g.height > 0)
        r = std::sqrt((g.width / 2) * (g.width / 2) + (g.height / 2) * (g.height / 2));
    return EngineRect{TruncToInt32(g.x - r), TruncToInt32(g.y - r), TruncToInt32(g.x + r),
                      TruncToInt32(g.y + r)};
}

int IsSameGeometry(const GeometryBlock& a, const GeometryBlock& b)
{
    // Depth, layer, flags, alpha and clip are not compared, so a change in those alone still
    // counts as the same geometry.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.angle == b.angle;
}

EnginePoint RotatePoint(int32_t x, int32_t y, int32_t cx, int32_t cy, double angle, int forward)
{
    if (angle == 0)
        return EnginePoint{x, y};
    const double r = EngineRadians(angle);
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double dx = static_cast<double>(x) - cx;
    // Screen y grows downwards, so dy is flipped here and flipped back in the result. A positive
    // angle therefore turns counterclockwise on screen: (10, 0) about (0, 0) by 90 degrees gives
    // (0, -10).
    const double dy = static_cast<double>(cy) - y;
    double fx, fy;
    if (forward) {
        fx = c * dx - s * dy;
        fy = c * dy + s * dx;
    } else {
        fx = c * dx + s * dy;
        fy = c * dy - s * dx;
    }
    // Rounded half away from zero in doubles, so that only the sum is held to the range.
    auto round = [](double v) { return v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); };
    return EnginePoint{TruncToInt32(cx + round(fx)), TruncToInt32(cy - round(fy))};
}

double CrossProduct2D(double ax, double ay, double bx, double by, double px, double py)
{
    // For a line from (0, 0) to (1, 0), the point (0, 1) gives 1, (0, -1) gives -1, and points on
    // the line give 0.
    return (py - ay) * (bx - ax) - (by - ay) * (px - ax);
}

double DotProduct2D(double ax, double ay, double bx, double by, double px, double py)
{
    return (py - ay) * (by - ay) + (px - ax) * (bx - ax);
}

int SegmentsMeet(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    // d1 and d2 tell the sides of p1 and p2 along the line p3p4, d3 and d4 the reverse. A proper
    // crossing needs opposite sides in both pairs; (0,0)-(4,4) and (0,4)-(4,0) give -1 and 1 for
    // the first pair.
    const int d1 = Sign(CrossProduct2D(x3, y3, x4, y4, x1, y1));
    const int d2 = Sign(CrossProduct2D(x3, y3, x4, y4, x2, y2));
    const int d3 = Sign(CrossProduct2D(x1, y1, x2, y2, x3, y3));
    const int d4 = Sign(CrossProduct2D(x1, y1, x2, y2, x4, y4));
    if (d1 != 0 && d2 != 0 && d1 != d2 && d3 != 0 && d4 != 0 && d3 != d4)
        return 1;
    // A point on the other segment's line touches it when the two ends lie on opposite
    // sides of it (or one coincides with it).
    if (d1 == 0 && Sign(DotProduct2D(x1, y1, x3, y3, x4, y4)) <= 0)
        return 1;
    if (d2 == 0 && Sign(DotProduct2D(x2, y2, x3, y3, x4, y4)) <= 0)
        return 1;
    if (d3 == 0 && Sign(DotProduct2D(x3, y3, x1, y1, x2, y2)) <= 0)
        return 1;
    if (d4 == 0 && Sign(DotProduct2D(x4, y4, x1, y1, x2, y2)) <= 0)
        return 1;
    return 0;
}

int HitTestRotatedRect(const EngineRect& rect, const GeometryBlock& g)
{
    const EngineRect b = GetBoundingRect(g);
    if (g.angle == 0)
        return RectsMeet(rect, b) ? 1 : 0;
    const int32_t cx = TruncToInt32(g.x);
    const int32_t cy = TruncToInt32(g.y);
    // The corners run around the square, so neighbours in the array form its edges and the % 4
    // below closes the last one. The enlarged square is turned, not the object's own outline, so
    // near misses can count as hits.
    const EnginePoint corners[4] = {{b.left, b.top}, {b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}};
    EnginePoint p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = RotatePoint(corners[i].x, corners[i].y, cx, cy, g.angle, 1);
    const EnginePoint q[4] = {
        {rect.left, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.bottom}, {rect.right, rect.top}};
    for (int i = 0; i < 4; ++i) {
        const EnginePoint& a = p[i];
        const EnginePoint& a2 = p[(i + 1) % 4];
        for (int j = 0; j < 4; ++j) {
            const EnginePoint& c = q[j];
            const EnginePoint& c2 = q[(j + 1) % 4];
            if (SegmentsMeet(a.x, a.y, a2.x, a2.y, c.x, c.y, c2.x, c2.y))
                return 1;
        }
    }
    // With no edges meeting, either the shapes are apart or one holds the other. This finds the
    // object inside the rectangle; the step below turns the rectangle's centre back into the
    // object's unturned frame to find the opposite case.
    if (RectContains(rect, cx, cy))
        return 1;
    const EnginePoint centre =
        RotatePoint(int32_t((int64_t{rect.left} + rect.right + 1) / 2),
                    int32_t((int64_t{rect.top} + rect.bottom + 1) / 2), cx, cy, g.angle, 0);
    return RectContains(b, centre.x, centre.y) ? 1 : 0;
}
