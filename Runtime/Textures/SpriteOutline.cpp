/*
 * Turns the opaque pixels of a texture rectangle into closed outlines, and from them into
 * collision paths or a triangle mesh. The pixels become a grid of set corners; each region found
 * there is traced, erased from the grid, simplified and pushed outwards, and the finished outlines
 * are reduced, clipped and rounded in cut-out pixels. Only the last step maps them to the sprite's
 * space, where positions are divided by pixelsToUnits. Erasing a traced region exposes its holes
 * as new regions, so the tracing loop handles nesting without recursion. The orientation set after
 * tracing matters to everything later: normals, reduction and triangulation all expect solid area
 * on the left of the walk.
 */
#include "Runtime/Textures/SpriteOutline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "Platform/Tess2/Tess2.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Polygon2D.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// Neighbour steps in counter-clockwise order with y up, starting at the left. Adjacent indices lie
// 45 degrees apart and d + 4 is the opposite of d, so turning is index arithmetic modulo 8;
// TraceContour and DirectionBreaks rely on this order.
const int kDirections[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

// (w + 1) x (h + 1) pixel corners; reads outside answer clear, writes outside are ignored.
class CornerGrid
{
public:
    // A pixel spans four corners, hence one more column and row than pixels: a 4 x 3 picture has 5
    // x 4 corners.
    CornerGrid(int w, int h) : m_Width(w + 1), m_Height(h + 1), m_Bits(size_t(w + 1) * size_t(h + 1), 0) {}
    bool Test(int x, int y) const { return Inside(x, y) && m_Bits[Index(x, y)] != 0; }
    void Set(int x, int y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y)] = 1;
    }
    void Clear(int x, int y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y)] = 0;
    }
    void Toggle(int x, int y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y)] ^= 1;
    }
    // The lowest set bit index, or false when the grid is empty.
    bool FindFirst(int& x, int& y) const
    {
        // Resumes at the last hit instead of at zero. Set does not move m_Scan back, so the grid
        // has to be filled before the first search.
        for (size_t i = m_Scan; i < m_Bits.size(); ++i)
            if (m_Bits[i] != 0)
            {
                m_Scan = i;
                x = int(i % size_t(m_Width));
                y = int(i / size_t(m_Width));
                return true;
            }
        m_Scan = m_Bits.size();
        return false;
    }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    // Tracing probes one step beyond the edges, so coordinates of -1 and of the full width or
    // height do arrive here.
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t Index(int x, int y) const { return size_t(x) + size_t(y) * size_t(m_Width); }
    int m_Width, m_Height;
    std::vector<uint8_t> m_Bits;
    // Bits below it are known clear: the tracing only clears and toggles inside traced regions,
    // which lie at or above the first set bit.
    mutable size_t m_Scan = 0;
};

// Marks the four corners of each pixel whose alpha exceeds the tolerance or that lies within
// extrude steps of such a pixel. With extrude 1, a lone solid pixel grows into a plus of five
// pixels. The comparison is strict, so tolerance 0 counts alpha 1 as solid.
void BuildGrid(const ColorRGBA32* pixels, int w, int h, unsigned char tolerance, unsigned extrude, CornerGrid& grid)
{
    // City-block distance to the nearest solid pixel, in two passes.
    const int far = w + h;
    std::vector<int> distance(size_t(w) * size_t(h));
    // The start value w + h is above the greatest distance possible inside the picture, w + h - 2,
    // so a real distance always replaces it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            distance[size_t(x + y * w)] = pixels[size_t(x + y * w)].a > tolerance ? 0 : far;
    // The forward pass carries distances from the left and from lower rows, whose values are
    // already settled in this scan order.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int& d = distance[size_t(x + y * w)];
            if (x > 0)
                d = std::min(d, distance[size_t(x - 1 + y * w)] + 1);
            if (y > 0)
                d = std::min(d, distance[size_t(x + (y - 1) * w)] + 1);
        }
    // The backward pass brings in the right and upper neighbours. It has to run in reverse order,
    // and after the first pass, for distances to travel the whole way in one sweep.
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
        {
            int& d = distance[size_t(x + y * w)];
            if (x + 1 < w)
                d = std::min(d, distance[size_t(x + 1 + y * w)] + 1);
            if (y + 1 < h)
                d = std::min(d, distance[size_t(x + (y + 1) * w)] + 1);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (distance[size_t(x + y * w)] <= int(extrude))
            {
                grid.Set(x, y);
                grid.Set(x + 1, y);
                grid.Set(x, y + 1);
                grid.Set(x + 1, y + 1);
            }
}

struct GridPoint
{
    int x, y;
};

// Returns -1 for a step that does not lead to one of the eight neighbours, including the zero
// step.
int DirectionOf(int dx, int dy)
{
    for (int d = 0; d < 8; ++d)
        if (kDirections[d][0] == dx && kDirections[d][1] == dy)
            return d;
    return -1;
}

// Moore-neighbour tracing from the first set corner; the doubled signed area comes back.
std::vector<GridPoint> TraceContour(const CornerGrid& grid, int cx, int cy, double& area)
{
    std::vector<GridPoint> points;
    // The start is the lowest set corner in row order, so the corner to its left is clear and
    // serves as the point the walk came from. For one pixel at the origin the walk is (0,0),
    // (1,0), (1,1), (0,1), which is counter-clockwise and has doubled area 2.
    GridPoint current{cx, cy}, previous{cx - 1, cy};
    area = 0;
    // A backstop for walks that do not come back to the start corner. A corner may be visited
    // several times where the shape is thin, so the limit is a multiple of the corner count.
    const size_t limit = size_t(grid.Width()) * size_t(grid.Height()) * 4 + 8;
    points.push_back(current);
    while (points.size() < limit)
    {
        const int back = DirectionOf(previous.x - current.x, previous.y - current.y);
        bool found = false;
        GridPoint next{0, 0};
        // Searches counter-clockwise from just after the point the walk came from. That point
        // itself is tried last, at k = 8, which lets the walk turn round at the end of a
        // one-corner-wide line.
        for (int k = 1; k <= 8; ++k)
        {
            const int d = (back + k) & 7;
            const int nx = current.x + kDirections[d][0], ny = current.y + kDirections[d][1];
            if (grid.Test(nx, ny))
            {
                next = GridPoint{nx, ny};
                found = true;
                break;
            }
        }
        if (!found)
            break;
        // Summed before the test for the start corner, so that the closing edge is part of the
        // area.
        area += double(current.x) * next.y - double(current.y) * next.x;
        if (next.x == cx && next.y == cy)
            break;
        points.push_back(next);
        previous = current;
        current = next;
    }
    return points;
}

// Inverts the corners the contour encloses (even-odd) and clears the contour itself, so that the
// holes inside an outer contour are set regions traced next.
void RemoveContour(CornerGrid& grid, const std::vector<GridPoint>& contour)
{
    // Needs at least one point, which TraceContour supplies. The start corner is among the points
    // cleared at the end, so FindFirst moves past it and the tracing loop ends.
    int minY = contour[0].y, maxY = contour[0].y, minX = contour[0].x;
    for (const GridPoint& p : contour)
    {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x);
    }
    std::vector<double> crossings;
    const size_t n = contour.size();
    for (int y = minY; y <= maxY; ++y)
    {
        crossings.clear();
        for (size_t i = 0; i < n; ++i)
        {
            const GridPoint& a = contour[i];
            const GridPoint& b = contour[(i + 1) % n];
            // Half-open: a vertex on the row counts for the edge that leaves upwards only once.
            if ((a.y > y) != (b.y > y))
                crossings.push_back(a.x + double(y - a.y) * double(b.x - a.x) / double(b.y - a.y));
        }
        // Sorted crossings pair up as entry and exit. Toggling runs from the first whole x at or
        // after the entry to just before the exit; for crossings 2 and 5 that is 2, 3 and 4.
        std::sort(crossings.begin(), crossings.end());
        for (size_t c = 0; c + 1 < crossings.size(); c += 2)
            for (int x = std::max(minX, int(std::ceil(crossings[c]))); double(x) < crossings[c + 1]; ++x)
                grid.Toggle(x, y);
    }
    // Comes after the toggling, which may have flipped contour corners on its way. An island in a
    // hole is flipped by the outer contour and again by the hole's, so it is set once more and
    // traced as a shape of its own.
    for (const GridPoint& p : contour)
        grid.Clear(p.x, p.y);
}

// Positive when b points to the left of a, with y up.
float Cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// Splits a stretch at the point farthest from its chord until the chords fit, and emits only the
// end point of each piece. Consecutive stretches therefore share no duplicates, and the last one
// supplies the starting point. end may run past the contour's size, so indices wrap.
void SimplifySegment(const std::vector<GridPoint>& points, size_t start, size_t end, std::vector<GridPoint>& out)
{
    const size_t n = points.size();
    const GridPoint& s = points[start % n];
    const GridPoint& e = points[end % n];
    const float dx = float(e.x - s.x), dy = float(e.y - s.y);
    float best = -1;
    size_t split = 0;
    for (size_t i = start + 1; i < end; ++i)
    {
        const GridPoint& p = points[i % n];
        // The cross product is the distance from the chord times the chord's length, which spares
        // a square root and a division per point.
        const float c = std::fabs(Cross(dx, dy, float(p.x - s.x), float(p.y - s.y)));
        if (c > best)
        {
            best = c;
            split = i;
        }
    }
    // Compares against half the chord's longer side, so the allowed distance is about 0.35 to 0.5
    // pixel depending on slope. On the chord (0,0) to (5,2) the point (2,1) gives 1, below 2.5,
    // and is dropped; on (0,0) to (4,0) the point (2,1) gives 4, above 2, and splits it.
    if (best > std::max(std::fabs(dx), std::fabs(dy)) * 0.5f)
    {
        SimplifySegment(points, start, split, out);
        SimplifySegment(points, split, end, out);
        return;
    }
    out.push_back(e);
}

// Break points where the walk along the contour changes its general direction.
std::vector<size_t> DirectionBreaks(const std::vector<GridPoint>& points)
{
    const size_t n = points.size();
    std::vector<size_t> breaks{0};
    int runDirection = -1;
    int used[8] = {0};
    int usedCount = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const GridPoint& a = points[i];
        const GridPoint& b = points[(i + 1) % n];
        const int d = DirectionOf(b.x - a.x, b.y - a.y);
        if (d < 0)
            continue;
        if (runDirection < 0)
        {
            runDirection = d;
            std::fill(used, used + 8, 0);
            used[d] = 1;
            usedCount = 1;
            continue;
        }
        // A rasterised straight line uses at most two adjacent directions, so a run accepts its
        // first direction and one neighbour of it. Starting with 4, the steps 4, 5, 4, 5 stay in
        // one run, while 4, 5, 3 breaks at the 3.
        const bool near = d == runDirection || d == ((runDirection + 1) & 7) || d == ((runDirection + 7) & 7);
        const bool fresh = used[d] == 0;
        if (!near || (fresh && usedCount + 1 >= 3))
        {
            if (breaks.back() != i)
                breaks.push_back(i);
            // The step that broke the old run opens the new one.
            runDirection = d;
            std::fill(used, used + 8, 0);
            used[d] = 1;
            usedCount = 1;
            continue;
        }
        if (fresh)
        {
            used[d] = 1;
            ++usedCount;
        }
    }
    // With a single break the only stretch would run from point 0 back to itself. Its chord would
    // have no length, all cross products would be 0 and SimplifySegment would reduce the contour
    // to one point.
    if (breaks.size() < 2 && n > 2)
    {
        // One run around the whole contour: split it at the point farthest from the start.
        size_t farthest = 1;
        long best = -1;
        for (size_t i = 1; i < n; ++i)
        {
            const long dx = points[i].x - points[0].x, dy = points[i].y - points[0].y;
            if (dx * dx + dy * dy > best)
            {
                best = dx * dx + dy * dy;
                farthest = i;
            }
        }
        breaks.push_back(farthest);
    }
    return breaks;
}

// Averages the unit right-hand normals of the two edges at a point. With the solid area on the
// left this points away from it: outwards on an outer contour, into the opening on a hole. The
// corner (0,0) between (0,1) and (1,0) gets about (-0.71, -0.71).
void ComputeNormal(const std::vector<OutlinePoint>& points, size_t i, float& nx, float& ny)
{
    const size_t n = points.size();
    const OutlinePoint& p = points[i];
    const OutlinePoint& prev = points[(i + n - 1) % n];
    const OutlinePoint& next = points[(i + 1) % n];
    float sx = 0, sy = 0;
    for (const auto& edge : {std::pair<const OutlinePoint*, const OutlinePoint*>(&prev, &p), std::pair<const OutlinePoint*, const OutlinePoint*>(&p, &next)})
    {
        const float dx = edge.second->x - edge.first->x, dy = edge.second->y - edge.first->y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Edges without length add nothing. If both are missing or their normals cancel, as at the
        // tip of a spike, the result is the zero vector and the point is not pushed.
        if (length > 1e-5f)
        {
            sx += dy / length;
            sy += -dx / length;
        }
    }
    const float length = std::sqrt(sx * sx + sy * sy);
    nx = length > 1e-5f ? sx / length : 0.0f;
    ny = length > 1e-5f ? sy / length : 0.0f;
}

// Simplifies the contour, moves its points one pixel along their normals and records the bounds
// used for clipping. The contour must already be oriented, or the push would go into the solid
// area.
SpriteOutline BuildOutline(const std::vector<GridPoint>& contour, int w, int h, char kind, float area)
{
    SpriteOutline outline;
    outline.width = w;
    outline.height = h;
    outline.kind = kind;
    outline.doubledArea = area;
    std::vector<GridPoint> simplified;
    if (contour.size() >= 3)
    {
        const std::vector<size_t> breaks = DirectionBreaks(contour);
        for (size_t b = 0; b < breaks.size(); ++b)
        {
            const size_t start = breaks[b];
            const size_t end = b + 1 < breaks.size() ? breaks[b + 1] : breaks[0] + contour.size();
            SimplifySegment(contour, start, end, simplified);
        }
    }
    else
        simplified = contour;
    for (const GridPoint& p : simplified)
    {
        OutlinePoint point;
        point.x = float(p.x);
        point.y = float(p.y);
        outline.points.push_back(point);
    }
    if (contour.size() >= 3)
    {
        // Results go to a copy because each normal is computed from the neighbours' positions
        // before the push; moving points in place would skew the normals of those that follow.
        std::vector<OutlinePoint> moved = outline.points;
        for (size_t i = 0; i < outline.points.size(); ++i)
        {
            float nx, ny;
            ComputeNormal(outline.points, i, nx, ny);
            moved[i].normalX = nx;
            moved[i].normalY = ny;
            moved[i].x += nx;
            moved[i].y += ny;
        }
        outline.points.swap(moved);
    }
    float minX = float(w), minY = float(h), maxX = 0, maxY = 0;
    for (const OutlinePoint& p : outline.points)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // The push can carry points beyond the picture, such as to -0.71. Clamping keeps the bounds
    // inside the cut-out, and clipping later pulls the points back to them.
    outline.minX = std::clamp(minX, 0.0f, float(w));
    outline.minY = std::clamp(minY, 0.0f, float(h));
    outline.maxX = std::clamp(maxX, 0.0f, float(w));
    outline.maxY = std::clamp(maxY, 0.0f, float(h));
    // ReduceOutline starts from this copy and overwrites the working points.
    outline.saved = outline.points;
    return outline;
}

// One Sutherland-Hodgman pass against x >= or <= a bound (vertical side) or y against a bound.
template <class Inside, class Intersect>
void ClipPass(std::vector<OutlinePoint>& points, Inside inside, Intersect intersect)
{
    if (points.empty())
        return;
    std::vector<OutlinePoint> out;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& a = points[(i + n - 1) % n];
        const OutlinePoint& b = points[i];
        const bool ia = inside(a), ib = inside(b);
        if (ib)
        {
            if (!ia)
                out.push_back(intersect(a, b));
            out.push_back(b);
        }
        else if (ia)
            out.push_back(intersect(a, b));
    }
    points.swap(out);
}

// The point where the line a-b meets a vertical bound; other fields come from b. For (-1,0), (1,2)
// and x = 0 the slope and intercept are both 1, giving (0,1).
OutlinePoint AtX(const OutlinePoint& a, const OutlinePoint& b, float x)
{
    OutlinePoint p = b;
    p.x = x;
    if (a.x == b.x)
        p.y = b.y;
    else
    {
        const double slope = (double(b.y) - a.y) / (double(b.x) - a.x);
        const double intercept = double(a.y) - slope * a.x;
        p.y = float(slope * x + intercept);
    }
    return p;
}

OutlinePoint AtY(const OutlinePoint& a, const OutlinePoint& b, float y)
{
    OutlinePoint p = b;
    p.y = y;
    // A vertical edge has no finite slope, so its x is taken as it is.
    if (a.x == b.x)
        p.x = b.x;
    else
    {
        const double slope = (double(b.y) - a.y) / (double(b.x) - a.x);
        const double intercept = double(a.y) - slope * a.x;
        p.x = slope != 0.0 ? float((y - intercept) / slope) : b.x;
    }
    return p;
}

// Each pass works on the result of the one before. The bounds date from before the reduction, so
// whatever the reduction pushed out further is cut off here. An outline may come out empty, which
// TriangulateOutlines allows for.
void ClipToBounds(SpriteOutline& outline)
{
    const float x0 = outline.minX, x1 = outline.maxX, y0 = outline.minY, y1 = outline.maxY;
    ClipPass(outline.points, [&](const OutlinePoint& p) { return p.x >= x0; }, [&](const OutlinePoint& a, const OutlinePoint& b) { return AtX(a, b, x0); });
    ClipPass(outline.points, [&](const OutlinePoint& p) { return p.x <= x1; }, [&](const OutlinePoint& a, const OutlinePoint& b) { return AtX(a, b, x1); });
    ClipPass(outline.points, [&](const OutlinePoint& p) { return p.y >= y0; }, [&](const OutlinePoint& a, const OutlinePoint& b) { return AtY(a, b, y0); });
    ClipPass(outline.points, [&](const OutlinePoint& p) { return p.y <= y1; }, [&](const OutlinePoint& a, const OutlinePoint& b) { return AtY(a, b, y1); });
}

// Halves go up for negative values too: -0.5 becomes 0, where std::round would give -1.
float RoundHalfUp(float v)
{
    return std::floor(v + 0.5f);
}

// Copies the rectangle's pixels row by row into a tightly packed array. The caller has already cut
// the rectangle to the texture, which keeps the source index in range; an empty rectangle gives an
// empty array.
bool ReadCutOut(Texture2D& texture, int x0, int y0, int x1, int y1, std::vector<ColorRGBA32>& cutOut)
{
    std::vector<ColorRGBA32> full;
    if (!texture.GetIsReadable() || !texture.GetReadAllowed() || !texture.GetPixels32(0, full))
    {
        ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?");
        return false;
    }
    const int width = texture.GetDataWidth();
    const int w = x1 - x0, h = y1 - y0;
    cutOut.resize(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cutOut[size_t(x + y * w)] = full[size_t(x0 + x) + size_t(y0 + y) * size_t(width)];
    return true;
}

void InstalledMeshGenerator(Texture2D& texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset, unsigned extrude,
                            const SpriteMeshOutput& output)
{
    // The negative detail asks for a reduction chosen from the area and the number of points.
    // Tolerance 0 keeps every pixel that is not fully clear, and holes are cut out.
    GenerateSpriteOutline(&texture, pixelsToUnits, rect, offset, -1.0f, 0, true, extrude, nullptr, output.vertices, output.indices,
                          output.meshBounds, output.uvTransform);
}

// Appends one polygon path per outline, holes included, and leaves paths already in the polygon
// alone.
void InstalledPolygonGenerator(const Sprite* sprite, float detail, unsigned char alphaTolerance, bool holeDetection, Polygon2D& polygon,
                               unsigned extrude)
{
    SpriteOutlinePaths paths;
    GenerateSpriteOutlinePaths(*sprite, detail, alphaTolerance, holeDetection, int(extrude), paths);
    for (const std::vector<Vector2f>& path : paths)
    {
        Polygon2D::TPath& target = polygon.AddPath();
        for (const Vector2f& p : path)
            target.push_back(p);
    }
}
// The tolerance is relative to the target but does not shrink below ten float epsilons, so
// comparing with 0 works.
bool NearlyEqual(float value, float target)
{
    return std::fabs(value - target) <= 10.0f * FLT_EPSILON * std::max(1.0f, std::fabs(target));
}

float DoubledArea(float ax, float ay, float bx, float by, float cx, float cy)
{
    return Cross(bx - ax, by - ay, cx - ax, cy - ay);
}

// Whether p-q properly crosses an edge of the outline other than those that touch p or q, or that
// touch one of the skipped points (edges the change replaces).
bool CrossesOutline(const std::vector<OutlinePoint>& points, float px, float py, float qx, float qy, const size_t* skip, int skipCount)
{
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k)
    {
        const size_t l = (k + 1) % n;
        bool skipped = false;
        for (int s = 0; s < skipCount; ++s)
            skipped = skipped || k == skip[s] || l == skip[s];
        if (skipped)
            continue;
        const OutlinePoint& a = points[k];
        const OutlinePoint& b = points[l];
        const auto same = [](const OutlinePoint& o, float x, float y) { return o.x == x && o.y == y; };
        // The crossing test below includes end points, so without this an edge sharing a corner
        // with p-q would count as crossing it.
        if (same(a, px, py) || same(a, qx, qy) || same(b, px, py) || same(b, qx, qy))
            continue;
        const float rx = qx - px, ry = qy - py, sx = b.x - a.x, sy = b.y - a.y;
        const float denominator = Cross(rx, ry, sx, sy);
        // Parallel segments count as not crossing, and the division below needs a denominator away
        // from 0.
        if (std::fabs(denominator) < 1e-5f)
            continue;
        // t is the crossing's position along p-q and u its position along the edge; both must lie
        // within 0 to 1 for the segments themselves to meet.
        const float t = Cross(a.x - px, a.y - py, sx, sy) / denominator;
        const float u = Cross(a.x - px, a.y - py, rx, ry) / denominator;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
            return true;
    }
    return false;
}

// The push t > 0 of a corner's neighbours along their normals that puts the corner on the line
// through the pushed points; false when there is none.
bool CornerPush(const OutlinePoint& a, const OutlinePoint& p, const OutlinePoint& b, float& t)
{
    const float dot = a.normalX * b.normalX + a.normalY * b.normalY;
    // Neighbour normals that are a right angle or more apart, or parallel, are turned down.
    if (dot < 0 || NearlyEqual(dot, 0) || NearlyEqual(dot, 1))
        return false;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float ex = b.normalX - a.normalX, ey = b.normalY - a.normalY;
    const float qx = p.x - a.x, qy = p.y - a.y;
    // Requiring the corner to be collinear with the two pushed points gives a quadratic in t. With
    // a = (0,0), b = (4,0), p = (2,-1) and normals (-0.6,-0.8) and (0.6,-0.8) the coefficients are
    // 0.96, 2 and -4. The roots are 1.25 and about -3.33, and 1.25 puts the pushed points at y =
    // -1, level with p.
    const float quadratic = -Cross(ex, ey, a.normalX, a.normalY);
    const float linear = Cross(ex, ey, qx, qy) - Cross(dx, dy, a.normalX, a.normalY);
    const float constant = Cross(dx, dy, qx, qy);
    if (std::fabs(quadratic) < 1e-5f)
    {
        if (std::fabs(linear) < 1e-5f)
            return false;
        t = -constant / linear;
        return t > 0;
    }
    const float discriminant = linear * linear - 4 * quadratic * constant;
    if (discriminant < 0)
        return false;
    const float root = std::sqrt(discriminant);
    const float t0 = (-linear - root) / (2 * quadratic), t1 = (-linear + root) / (2 * quadratic);
    // The smallest positive root is the shortest push. If at most one root is positive the larger
    // is taken, and the return value rejects it when it is not above 0.
    t = t0 > 0 && t1 > 0 ? std::min(t0, t1) : std::max(t0, t1);
    return t > 0;
}

// Removes points one at a time, cheapest first, until the target is reached or no removal is
// possible. Solid area is kept by covering more: a notch is bridged directly, while for other
// corners the neighbours are pushed out first. Outlines under five points stay as they are.
void ReduceOutline(SpriteOutline& outline, float reduction)
{
    std::vector<OutlinePoint>& points = outline.points;
    points = outline.saved;
    if (points.size() < 5)
        return;
    const float f = std::clamp(reduction, 0.0f, 1.0f);
    // With 20 points a reduction of 0.5 aims for 10, and a reduction of 1 aims for the floor of 5.
    const size_t target = std::max(size_t(float(points.size()) * (1.0f - f)), size_t(5));
    // Only marked points are evaluated again. All are marked at first, later just those that a
    // removal affects.
    std::vector<bool> marked(points.size(), true);
    while (points.size() >= 5 && points.size() > target)
    {
        const size_t n = points.size();
        // Adding twice the size keeps the index positive for steps down to -2.
        const auto at = [&](size_t i, int step) -> OutlinePoint& { return points[size_t(int(i) + 2 * int(n) + step) % n]; };
        for (size_t i = 0; i < n; ++i)
            if (marked[i])
            {
                OutlinePoint& p = points[i];
                const OutlinePoint& prev = at(i, -1);
                const OutlinePoint& next = at(i, 1);
                // This loop finishes before costs are computed, because a point's cost reads the
                // normals of both neighbours.
                ComputeNormal(points, i, p.normalX, p.normalY);
                const float c = Cross(next.x - prev.x, next.y - prev.y, p.x - prev.x, p.y - prev.y);
                const float tie = prev.y - next.y != 0 ? prev.y - next.y : next.x - prev.x;
                // The value is 1 for a notch, a corner left of the line from prev to next and so
                // on the solid side. A corner exactly on that line counts as one when the walk
                // goes up, or goes left along a row.
                p.convexity = c > 0 || (c == 0 && tie < 0) ? 1 : -1;
            }
        for (size_t i = 0; i < n; ++i)
            if (marked[i])
            {
                OutlinePoint& p = points[i];
                const OutlinePoint& prev = at(i, -1);
                const OutlinePoint& next = at(i, 1);
                if (p.convexity > 0)
                {
                    float c = Cross(next.x - prev.x, next.y - prev.y, p.x - prev.x, p.y - prev.y);
                    if (NearlyEqual(c, 0))
                        c = 0;
                    // Bridging a notch adds its triangle, so the cost is that triangle's doubled
                    // area. A cost of -1 means the point cannot be removed until it is evaluated
                    // again.
                    p.removalCost = c >= 0 ? c : -1.0f;
                    p.moveDistance = 0;
                    continue;
                }
                float t = 0;
                if (!CornerPush(prev, p, next, t))
                {
                    p.removalCost = -1;
                    p.moveDistance = 0;
                    continue;
                }
                const OutlinePoint& prev2 = at(i, -2);
                const OutlinePoint& next2 = at(i, 2);
                const float ax = prev.x + t * prev.normalX, ay = prev.y + t * prev.normalY;
                const float bx = next.x + t * next.normalX, by = next.y + t * next.normalY;
                // Doubled signed areas of the triangles between the old and the pushed corners. A
                // negative sum also keeps the corner, since the choice below accepts only costs
                // from 0 up.
                p.removalCost = DoubledArea(prev2.x, prev2.y, prev.x, prev.y, ax, ay) + DoubledArea(prev.x, prev.y, ax, ay, p.x, p.y) +
                                DoubledArea(p.x, p.y, next.x, next.y, bx, by) + DoubledArea(next.x, next.y, bx, by, next2.x, next2.y);
                p.moveDistance = t;
            }
        std::fill(marked.begin(), marked.end(), false);

        bool removed = false;
        // A candidate whose new edges would cross the outline is ruled out and the next cheapest
        // is tried, until one is removed or none is left.
        for (size_t tried = 0; tried <= n && !removed; ++tried)
        {
            size_t best = n;
            for (size_t i = 0; i < n; ++i)
                if (points[i].removalCost >= 0 &&
                    (best == n || points[i].removalCost + points[i].accumulatedCost < points[best].removalCost + points[best].accumulatedCost))
                    best = i;
            if (best == n)
                break;
            const size_t iPrev = (best + n - 1) % n, iNext = (best + 1) % n;
            const size_t iPrev2 = (best + n - 2) % n, iNext2 = (best + 2) % n;
            OutlinePoint& p = points[best];
            OutlinePoint& prev = points[iPrev];
            OutlinePoint& next = points[iNext];
            const size_t skip[] = {iPrev, best, iNext};
            bool crosses;
            float ax = prev.x, ay = prev.y, bx = next.x, by = next.y;
            if (p.convexity > 0)
                crosses = CrossesOutline(points, prev.x, prev.y, next.x, next.y, skip, 3);
            else
            {
                ax += p.moveDistance * prev.normalX;
                ay += p.moveDistance * prev.normalY;
                bx += p.moveDistance * next.normalX;
                by += p.moveDistance * next.normalY;
                // Pushing the neighbours changes three edges: the one leading in, the one through
                // the removed corner and the one leading out. All three must stay clear of the
                // rest of the outline.
                crosses = CrossesOutline(points, points[iPrev2].x, points[iPrev2].y, ax, ay, skip, 3) ||
                          CrossesOutline(points, ax, ay, bx, by, skip, 3) ||
                          CrossesOutline(points, bx, by, points[iNext2].x, points[iNext2].y, skip, 3);
            }
            if (crosses)
            {
                p.removalCost = -1;
                continue;
            }
            const float cost = p.removalCost + p.accumulatedCost;
            // Both neighbours inherit the full cost, so repeated removals in one place grow dearer
            // and the reduction spreads around the outline.
            prev.accumulatedCost += cost;
            next.accumulatedCost += cost;
            if (p.convexity > 0)
            {
                marked[best] = marked[iNext] = true;
            }
            else
            {
                prev.x = ax;
                prev.y = ay;
                next.x = bx;
                next.y = by;
                // Two points moved, so the normals of the points beyond them changed as well.
                marked[iPrev2] = marked[iPrev] = marked[iNext] = marked[iNext2] = true;
            }
            // Marks above the removed point move down with the points.
            const bool keepOwn = marked[best];
            // Both arrays shrink at the same index to stay parallel. The references p, prev and
            // next must not be used after the erase.
            marked.erase(marked.begin() + std::ptrdiff_t(best));
            points.erase(points.begin() + std::ptrdiff_t(best));
            if (keepOwn && best < marked.size())
                marked[best] = true;
            removed = true;
        }
        if (!removed)
            break;
    }
}
} // namespace

// Returns finished outlines in whole cut-out pixels. A detail of 0 or more is used directly as the
// reduction, where 0 keeps all points and 1 goes to the floor; a negative one derives the
// reduction from the shapes.
std::vector<SpriteOutline> TraceSpriteOutlines(const ColorRGBA32* pixels, int w, int h, float detail, unsigned char alphaTolerance,
                                               bool holeDetection, unsigned extrude)
{
    std::vector<SpriteOutline> outlines;
    if (w <= 0 || h <= 0)
        return outlines;
    // The working grid is consumed by the tracing. The reference stays unchanged, as it alone
    // tells whether a region found later was solid or clear in the picture.
    CornerGrid reference(w, h), working(w, h);
    BuildGrid(pixels, w, h, alphaTolerance, extrude, reference);
    BuildGrid(pixels, w, h, alphaTolerance, extrude, working);
    int cx = 0, cy = 0;
    double areaSum = 0;
    while (working.FindFirst(cx, cy))
    {
        const char kind = reference.Test(cx, cy) ? '+' : '-';
        double area = 0;
        std::vector<GridPoint> contour = TraceContour(working, cx, cy, area);
        // Has to come before the tests that skip a contour; a region left in the grid would be
        // found again forever. It also exposes shapes inside a skipped hole.
        RemoveContour(working, contour);
        // The area is doubled, so shapes under two square pixels are dropped.
        if (std::fabs(area) < 4.0)
            continue;
        // In automatic mode a hole must cover at least an eighth of the cut-out: in 16 x 16 pixels
        // the doubled area has to reach 64, an area of 32.
        if (kind == '-' && (!holeDetection || (detail < 0 && std::fabs(area) < double(w) * double(h) * 0.25)))
            continue;
        // Outer contours run counter-clockwise, holes clockwise.
        if ((kind == '+' && area < 0) || (kind == '-' && area > 0))
            std::reverse(contour.begin(), contour.end());
        outlines.push_back(BuildOutline(contour, w, h, kind, float(std::fabs(area))));
        // Holes are subtracted, leaving the doubled net solid area.
        areaSum += kind == '+' ? std::fabs(area) : -std::fabs(area);
    }
    float reduction = detail;
    if (detail < 0)
    {
        // Larger shapes keep more of their points; the constant is the float with bits 0x39D55555.
        double budget = 0;
        // An outer outline of n points counts n - 2, the triangles needed to fill it, and a hole
        // counts 2.
        for (const SpriteOutline& outline : outlines)
            budget += outline.kind == '+' ? double(outline.saved.size()) - 2.0 : 2.0;
        // A net doubled area of 2048 with one outer outline of 20 points gives about 0.83 over 18,
        // so a reduction near 0.95, which ends at the floor of 5 points. The same reduction
        // applies to all outlines.
        reduction = budget > 0 ? std::clamp(1.0f - float(areaSum * double(0.00040690103f)) / float(budget), 0.0f, 1.0f) : 0.0f;
    }
    for (SpriteOutline& outline : outlines)
    {
        // The order matters: reduction can push points out of bounds, clipping brings them back,
        // and rounding comes last because clipping creates fractional positions.
        ReduceOutline(outline, reduction);
        if (outline.kind == '+')
            ClipToBounds(outline);
        for (OutlinePoint& p : outline.points)
        {
            p.x = RoundHalfUp(p.x);
            p.y = RoundHalfUp(p.y);
        }
    }
    return outlines;
}

// Fills the outlines with triangles and gives corners at the same place one shared vertex. Both
// results are empty when there are no outlines or the tessellation fails.
void TriangulateOutlines(const std::vector<SpriteOutline>& outlines, std::vector<Vector2f>& vertices, std::vector<int>& indices)
{
    vertices.clear();
    indices.clear();
    if (outlines.empty())
        return;
    TESStesselator* tess = tessNewTess(nullptr);
    for (const SpriteOutline& outline : outlines)
        if (!outline.points.empty())
            tessAddContour(tess, 2, &outline.points[0].x, int(sizeof(OutlinePoint)), int(outline.points.size()));
    // Outer contours and holes run in opposite directions, so their windings cancel inside a hole
    // and the nonzero rule leaves it open.
    if (tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr))
    {
        const float* source = tessGetVertices(tess);
        const int* elements = tessGetElements(tess);
        const int corners = tessGetElementCount(tess) * 3;
        for (int c = 0; c < corners; ++c)
        {
            const float x = source[elements[c] * 2], y = source[elements[c] * 2 + 1];
            int found = -1;
            for (size_t v = 0; v < vertices.size(); ++v)
                if (std::fabs(vertices[v].x - x) <= 1e-5f && std::fabs(vertices[v].y - y) <= 1e-5f)
                {
                    found = int(v);
                    break;
                }
            if (found < 0)
            {
                found = int(vertices.size());
                vertices.push_back(Vector2f(x, y));
            }
            indices.push_back(found);
        }
    }
    // Rounded only after merging, which compares the exact positions. Vertices that round to the
    // same pixel corner stay separate, and the indices remain valid.
    for (Vector2f& v : vertices)
        v = Vector2f(RoundHalfUp(v.x), RoundHalfUp(v.y));
    // The vertex and element arrays belong to the tessellator, so it is released only after they
    // have been read.
    tessDeleteTess(tess);
}

// Generates whichever outputs have a non-null pointer. Without a texture or readable pixels it
// returns with all outputs untouched. The detail passed in is the opposite of the reduction used
// inside: 1 keeps all points and 0 reduces the most.
void GenerateSpriteOutline(Texture2D* texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset, float detail,
                           unsigned char alphaTolerance, bool holeDetection, unsigned extrude, SpriteOutlinePaths* paths,
                           SpriteRenderData::VertexArray* vertices, SpriteRenderData::IndexArray* indices, Rectf* meshBounds,
                           Vector4f* uvTransform)
{
    if (texture == nullptr)
        return;
    // A rectangle outside the texture is cut to it.
    const int x0 = std::max(0, int(std::floor(rect.x))), y0 = std::max(0, int(std::floor(rect.y)));
    const int x1 = std::min(int(std::ceil(rect.x + rect.width)), texture->GetDataWidth());
    const int y1 = std::min(int(std::ceil(rect.y + rect.height)), texture->GetDataHeight());
    std::vector<ColorRGBA32> cutOut;
    if (!ReadCutOut(*texture, x0, y0, std::max(x0, x1), std::max(y0, y1), cutOut))
        return;
    const int w = std::max(x1 - x0, 0), h = std::max(y1 - y0, 0);
    // Negative values pass through unchanged and select the automatic reduction.
    const float f = detail >= 0 ? 1.0f - std::min(detail, 1.0f) : detail;
    // At least one pixel of growth is applied, even when 0 is asked for.
    const unsigned e = extrude == 0 ? 1u : std::min(extrude, 32u);
    const std::vector<SpriteOutline> outlines = TraceSpriteOutlines(cutOut.data(), w, h, f, alphaTolerance, holeDetection, e);

    // D and E are the pivot's position in cut-out pixels. With a whole-pixel rectangle of width
    // 100, offset 0 and 100 pixels per unit, D is 50 and the left edge maps to -0.5.
    const float D = offset.x + float(w) * 0.5f - (rect.x - float(x0));
    const float E = offset.y + float(h) * 0.5f - (rect.y - float(y0));
    auto map = [&](float x, float y) { return Vector2f((x - D) / pixelsToUnits, (y - E) / pixelsToUnits); };
    // Scale and shift that lead from a position back to a texture pixel. If the rectangle in that
    // example starts at x = 10, then -0.5 * 100 + 60 gives 10.
    if (uvTransform != nullptr)
        *uvTransform = Vector4f(pixelsToUnits, D + rect.x, pixelsToUnits, E + rect.y);
    if (paths != nullptr)
        for (const SpriteOutline& outline : outlines)
        {
            std::vector<Vector2f> path;
            for (const OutlinePoint& p : outline.points)
                path.push_back(map(p.x, p.y));
            paths->push_back(path);
        }
    if (vertices != nullptr && indices != nullptr)
    {
        std::vector<Vector2f> meshVertices;
        std::vector<int> meshIndices;
        TriangulateOutlines(outlines, meshVertices, meshIndices);
        // When nothing was triangulated, as for a fully clear rectangle, the caller's mesh stays
        // as it was.
        if (!meshIndices.empty())
        {
            vertices->clear();
            indices->clear();
            // Reading the list backwards reverses the corner order, and so the winding, of each
            // triangle: 0, 1, 2 becomes 2, 1, 0.
            for (auto it = meshIndices.rbegin(); it != meshIndices.rend(); ++it)
                indices->push_back(uint16_t(*it));
            for (const Vector2f& v : meshVertices)
            {
                const Vector2f p = map(v.x, v.y);
                // Texture coordinates start at zero; uvTransform carries what is needed to derive
                // them from the positions.
                vertices->push_back(SpriteVertex{{p.x, p.y, 0}, {0, 0}});
            }
        }
    }
    // The bounds are in cut-out pixels, not world units, and come from the outlines before
    // reduction. Without outlines they cover the whole cut-out.
    if (meshBounds != nullptr)
    {
        if (outlines.empty())
            *meshBounds = Rectf(0, 0, float(w), float(h));
        else
        {
            float minX = outlines[0].minX, minY = outlines[0].minY, maxX = outlines[0].maxX, maxY = outlines[0].maxY;
            for (const SpriteOutline& o : outlines)
            {
                minX = std::min(minX, o.minX);
                minY = std::min(minY, o.minY);
                maxX = std::max(maxX, o.maxX);
                maxY = std::max(maxY, o.maxY);
            }
            *meshBounds = Rectf(minX, minY, maxX - minX, maxY - minY);
        }
    }
}

// Appends the sprite's outlines to paths in its own space, without building a mesh. A negative
// extrude selects the sprite's own value.
void GenerateSpriteOutlinePaths(const Sprite& sprite, float detail, unsigned char alphaTolerance, bool holeDetection, int extrude,
                                SpriteOutlinePaths& paths)
{
    GenerateSpriteOutline(sprite.GetRenderData().texture.Deref(), sprite.GetPixelsToUnits(), sprite.GetRect(), sprite.GetOffset(), detail,
                          alphaTolerance, holeDetection, extrude < 0 ? sprite.GetExtrude() : unsigned(extrude), &paths, nullptr, nullptr,
                          nullptr, nullptr);
}

// Has to run before tight sprites are created, as a tight request without a generator gets the
// plain quad.
void InstallSpriteOutlineGenerator()
{
    SetSpriteMeshGenerator(&InstalledMeshGenerator);
    SetSpriteOutlineGenerator(&InstalledPolygonGenerator);
}
