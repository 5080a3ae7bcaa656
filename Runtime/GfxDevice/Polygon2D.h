#pragma once
// The outline of a 2D polygon collider: an ordered list of paths, each a sequence of 2D points.
// The collider owns one, serializes it as "Polygon2D" { m_Paths }, and builds its physics shapes
// from it. Main thread.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"

#include <cstddef>

class Sprite;

class Polygon2D
{
public:
    typedef dynamic_array<Vector2f> TPath;

    // The default shape.
    Polygon2D();
    ~Polygon2D();
    Polygon2D(const Polygon2D&) = delete;
    Polygon2D& operator=(const Polygon2D&) = delete;

    // One path (-1, -1), (-1, 1), (1, 1), (1, -1).
    void Reset();
    // Exactly one path, a copy of the points.
    void SetPoints(const Vector2f* points, size_t count);
    // Paths beyond the count are destroyed, new ones appended empty; the others keep their points.
    void SetPathCount(int count);
    // Index 0 on an empty polygon creates path 0; an index out of range is logged and changes nothing.
    void SetPath(int index, const TPath& points);
    // Rebuilt from the outline of the sprite's opaque pixels, moved by the offset.
    void GenerateFromSprite(const Sprite* sprite, const Vector2f& offset, float detail, unsigned char alphaTolerance, bool holeDetection);

    int GetPathCount() const { return int(m_Paths.size()); }
    const TPath& GetPath(int index) const { return *m_Paths[uint32_t(index)]; }
    TPath& GetWritablePath(int index) { return *m_Paths[uint32_t(index)]; }
    // Appended empty, for the outline tracer.
    TPath& AddPath();
    // The collider's point list: path 0, or empty without paths.
    size_t GetPointCount() const { return m_Paths.empty() ? 0 : m_Paths[0]->size(); }
    size_t GetTotalPointCount() const;

private:
    void DestroyPaths(int from);

    dynamic_array<TPath*> m_Paths;
};

// The sprite code's outline tracer: appends the traced paths to the polygon, nothing when the
// sprite's pixels cannot be read. Installed by the sprite module.
typedef void (*SpriteOutlineGenerator)(const Sprite* sprite, float detail, unsigned char alphaTolerance, bool holeDetection,
                                       Polygon2D& polygon, unsigned extrude);
void SetSpriteOutlineGenerator(SpriteOutlineGenerator generator);
