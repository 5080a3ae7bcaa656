#pragma once
// The outlines of a sprite's opaque pixels: closed polygons enclosing every pixel whose alpha is
// above a tolerance (widened by the extrude), simplified and moved one pixel outwards so that
// they never cut into the shape, and their triangulation into a tight sprite mesh.

#include <vector>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Textures/Sprite.h"

class Texture2D;

struct OutlinePoint
{
    float x = 0, y = 0;
    float normalX = 0, normalY = 0;
    int convexity = 0;
    float accumulatedCost = 0;
    float removalCost = 0;
    float moveDistance = 0;
};

struct SpriteOutline
{
    std::vector<OutlinePoint> points;
    int width = 0, height = 0;
    // '+' an outer boundary, '-' a hole.
    char kind = '+';
    float doubledArea = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::vector<OutlinePoint> saved;
};

typedef std::vector<std::vector<Vector2f>> SpriteOutlinePaths;

// The outlines of a w x h cut-out of 32-bit colours (rows bottom-up). A negative detail is
// automatic; otherwise it is the reduction in [0, 1].
std::vector<SpriteOutline> TraceSpriteOutlines(const ColorRGBA32* pixels, int w, int h, float detail, unsigned char alphaTolerance,
                                               bool holeDetection, unsigned extrude);
// Whole-pixel vertices and three indices a triangle.
void TriangulateOutlines(const std::vector<SpriteOutline>& outlines, std::vector<Vector2f>& vertices, std::vector<int>& indices);

// Every output may be null. Refuses, with the readability error, a texture whose pixels may not be
// read.
void GenerateSpriteOutline(Texture2D* texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset, float detail,
                           unsigned char alphaTolerance, bool holeDetection, unsigned extrude, SpriteOutlinePaths* paths,
                           SpriteRenderData::VertexArray* vertices, SpriteRenderData::IndexArray* indices, Rectf* meshBounds,
                           Vector4f* uvTransform);

// The sprite's outline paths in sprite space; an extrude below 0 means the sprite's own.
void GenerateSpriteOutlinePaths(const Sprite& sprite, float detail, unsigned char alphaTolerance, bool holeDetection, int extrude,
                                SpriteOutlinePaths& paths);

// Gives Sprite::Create its tight meshes and the polygon collider its outlines.
void InstallSpriteOutlineGenerator();
