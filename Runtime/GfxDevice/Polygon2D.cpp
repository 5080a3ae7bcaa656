/*
 * Holds a polygon as an array of pointers to separately allocated paths, which the class itself
 * creates and frees. Changes in the number of paths go through AddPath and DestroyPaths, which
 * keep the array and the allocations matched. Sprite outlines come from an installed callback that
 * appends its paths to the emptied polygon.
 */
#include "Runtime/GfxDevice/Polygon2D.h"

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
SpriteOutlineGenerator gOutlineGenerator = nullptr;

void CopyPoints(Polygon2D::TPath& path, const Vector2f* points, size_t count)
{
    path.resize_uninitialized(uint32_t(count));
    for (size_t i = 0; i < count; ++i)
        path[uint32_t(i)] = points[i];
}
} // namespace

void SetSpriteOutlineGenerator(SpriteOutlineGenerator generator)
{
    gOutlineGenerator = generator;
}

Polygon2D::Polygon2D() : m_Paths(kMemDynamicArray)
{
    // The path array is still empty here, so this call also allocates path 0.
    Reset();
}

Polygon2D::~Polygon2D()
{
    DestroyPaths(0);
}

void Polygon2D::DestroyPaths(int from)
{
    // The array stores bare pointers, so the paths must be deleted before it is shortened. The
    // start index must not exceed the current count, or the resize would expose uninitialised
    // pointers.
    for (uint32_t i = uint32_t(from); i < m_Paths.size(); ++i)
        VARAV_DELETE(m_Paths[i], kMemDynamicArray);
    m_Paths.resize_uninitialized(uint32_t(from));
}

Polygon2D::TPath& Polygon2D::AddPath()
{
    TPath* path = VARAV_NEW(TPath, kMemDynamicArray)(kMemDynamicArray);
    m_Paths.push_back(path);
    // The path has its own allocation, so this reference survives later growth of the pointer
    // array.
    return *path;
}

void Polygon2D::SetPathCount(int count)
{
    if (count < 0)
        count = 0;
    // With three paths, a count of 1 destroys paths 1 and 2, while a count of 5 skips this and
    // appends two.
    if (count < GetPathCount())
        DestroyPaths(count);
    while (GetPathCount() < count)
        AddPath();
}

void Polygon2D::Reset()
{
    SetPathCount(1);
    TPath& path = *m_Paths[0];
    path.release();
    path.reserve(4);
    path.push_back(Vector2f(-1.0f, -1.0f));
    path.push_back(Vector2f(-1.0f, 1.0f));
    path.push_back(Vector2f(1.0f, 1.0f));
    path.push_back(Vector2f(1.0f, -1.0f));
}

void Polygon2D::SetPoints(const Vector2f* points, size_t count)
{
    // The source points must lie outside this polygon, since its other paths are destroyed and
    // path 0 is released before the copy.
    SetPathCount(1);
    TPath& path = *m_Paths[0];
    path.release();
    CopyPoints(path, points, count);
}

void Polygon2D::SetPath(int index, const TPath& points)
{
    if (index == 0 && m_Paths.empty())
        SetPathCount(1);
    else if (index < 0 || index >= GetPathCount())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    TPath& path = *m_Paths[uint32_t(index)];
    // Copying a path onto itself leaves it as it is.
    if (&path == &points)
        return;
    CopyPoints(path, points.data(), points.size());
}

void Polygon2D::GenerateFromSprite(const Sprite* sprite, const Vector2f& offset, float detail, unsigned char alphaTolerance,
                                   bool holeDetection)
{
    // The tracer only appends, so the old paths have to go first. Without a tracer or a sprite the
    // polygon ends up with no paths at all, not with the default square.
    DestroyPaths(0);
    if (gOutlineGenerator != nullptr && sprite != nullptr)
        gOutlineGenerator(sprite, detail, alphaTolerance, holeDetection, *this, 0);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (TPath* path : m_Paths)
        for (Vector2f& p : *path)
            p += offset;
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const TPath* path : m_Paths)
        total += path->size();
    return total;
}
