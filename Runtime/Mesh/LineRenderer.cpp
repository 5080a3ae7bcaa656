/*
 * Draws a list of points as a band that faces the camera, and keeps the renderer's visibility and
 * boxes in step with those points. Changes to points, space or width mark the bounds dirty, and
 * UpdateTransformInfo later turns them into a local and a world box. At a draw, Render makes a
 * world-space copy of the points, DrawLineStrip takes a chunk of the dynamic buffer, and
 * BuildLineStrip fills it with camera-space vertices. The parameters carry the output pointers
 * between these steps, so each pointer must be set before the strip is built. With fewer than two
 * points the renderer is hidden and Render returns at once.
 */
#include "Runtime/Mesh/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/MeshTypes.h"

IMPLEMENT_OBJECT_CLASS(LineRenderer)
IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

const StoredFieldRange kLineRendererRanges[] = {
    StoredFinite("m_Parameters.startWidth", 1.0, 1e6),
    StoredFinite("m_Parameters.endWidth", 1.0, 1e6),
    StoredFinite("m_Positions", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(LineRenderer, kLineRendererRanges)

namespace
{
// Truncates where Mesh::SetColors rounds: 0.5 gives 127.5 and so 127 here, but 128 there.
uint8_t TruncateChannel(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

// keys[key] + (keys[key + 1] - keys[key]) x f / 256 per channel.
ColorRGBA32 GradientColor(const ColorRGBA32* keys, float t)
{
    // The top bits of k choose the key and the next eight the fraction: t = 0.3 gives k = 78642,
    // key 1 and f = 51. At t = 1 the key is 3 and f is 255, and the clamp keeps key + 1 inside the
    // table.
    const int k = int(t * 262143.0f);
    const int key = std::min(k >> 16, kLineGradientKeyCount - 2);
    const int f = (k >> 8) & 0xFF;
    const ColorRGBA32& a = keys[key];
    const ColorRGBA32& b = keys[key + 1];
    // The shift rounds towards minus infinity, so falling channels round down too: from 200 to 100
    // at f = 51 is -5100 >> 8 = -20, giving 180.
    auto lerp = [f](uint8_t from, uint8_t to) { return uint8_t(int(from) + ((int(to) - int(from)) * f >> 8)); };
    return ColorRGBA32(lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a));
}

const LineBounds kEmptyBounds = {Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
} // namespace

ColorRGBA32 TruncateToColor32(const ColorRGBAf& c)
{
    return ColorRGBA32(TruncateChannel(c.r), TruncateChannel(c.g), TruncateChannel(c.b), TruncateChannel(c.a));
}

// The caller must have set worldToCamera, a boundsOutput and a vertexOutput with room for every
// vertex; none of them is checked here. The bounds grow by the points alone, without the width of
// the band.
void BuildLineStrip(LineParameters& parameters, const Vector3f* points, int count)
{
    const Matrix4x4f& m = parameters.worldToCamera;
    const ColorRGBAf start(parameters.m_StartColor), end(parameters.m_EndColor);
    LineBounds& bounds = *parameters.boundsOutput;
    Vector3f d(0, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        // A single point would divide by zero, so it takes t = 0. Five points get 0, 0.25, 0.5,
        // 0.75 and 1.
        const float t = count > 1 ? float(i) / float(count - 1) : 0.0f;
        const Vector3f p = m.MultiplyPoint3(points[i]);
        // The last point has no successor and keeps the direction of the segment before it.
        if (i < count - 1)
            d = p - m.MultiplyPoint3(points[i + 1]);
        // The x and y of the cross product of p and d. The camera sits at the origin of this
        // space, so this sideways vector is at right angles to the segment as it is seen on
        // screen.
        float sx = p.y * d.z - p.z * d.y, sy = p.z * d.x - p.x * d.z;
        const float lengthSquared = sx * sx + sy * sy;
        // A repeated point, or a segment pointing straight at the camera, gives a zero vector. It
        // stays zero, both vertices fall on p and the band has no width there.
        if (lengthSquared != 0.0f)
        {
            const float length = std::sqrt(lengthSquared);
            sx /= length;
            sy /= length;
        }
        // Half the width, as each vertex moves this far to its own side: widths 1 and 3 give h = 1
        // at t = 0.5.
        const float h = ((1.0f - t) * parameters.startWidth + t * parameters.endWidth) * 0.5f;
        ColorRGBA32 color;
        if (parameters.gradient != nullptr)
            color = GradientColor(parameters.gradient, t);
        else
            color = TruncateToColor32(ColorRGBAf((1.0f - t) * start.r + t * end.r, (1.0f - t) * start.g + t * end.g,
                                                 (1.0f - t) * start.b + t * end.b, (1.0f - t) * start.a + t * end.a));
        LineVertex* out = parameters.vertexOutput + 2 * i;
        out[0] = {Vector3f(p.x - h * sx, p.y - h * sy, p.z), color, Vector2f(t, 1.0f)};
        out[1] = {Vector3f(p.x + h * sx, p.y + h * sy, p.z), color, Vector2f(t, 0.0f)};
        bounds.min = Vector3f(std::min(bounds.min.x, points[i].x), std::min(bounds.min.y, points[i].y), std::min(bounds.min.z, points[i].z));
        bounds.max = Vector3f(std::max(bounds.max.x, points[i].x), std::max(bounds.max.y, points[i].y), std::max(bounds.max.z, points[i].z));
    }
}

// The stack array holds 164 points, but 16 bytes are kept spare in the test: 162 points need 1960
// of the 1968 bytes and stay on the stack, 163 need 1972 and go to the heap.
LinePointScratch::LinePointScratch(int count) : m_Heap(nullptr)
{
    if (size_t(count) * sizeof(Vector3f) + 16 > sizeof(m_Stack))
        m_Heap = static_cast<Vector3f*>(VARAV_MALLOC_ALIGNED(kMemTempAlloc, size_t(count) * sizeof(Vector3f), 16));
}

LinePointScratch::~LinePointScratch()
{
    if (m_Heap != nullptr)
        VARAV_FREE(kMemTempAlloc, m_Heap);
}

bool DrawLineStrip(LineParameters& parameters, const Vector3f* points, int count, const VertexChannelBindings& channels,
                   const RendererPropertyBlock*)
{
    CameraListManager* cameras = GetCameraListManager();
    Camera* camera = cameras != nullptr ? cameras->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    if (!vbo.GetChunk(kLineChannelMask, uint32_t(2 * count), 0, kDrawTriangleStrip, &vertices, nullptr))
        return false;
    parameters.vertexOutput = static_cast<LineVertex*>(vertices);
    parameters.worldToCamera = camera->GetWorldToCameraMatrix();
    BuildLineStrip(parameters, points, count);
    vbo.ReleaseChunk(uint32_t(2 * count), 0);
    // The vertices are already in camera space, so the camera's own inverse serves as the world
    // matrix and the view transform then cancels it.
    const Matrix4x4f cameraToWorld = camera->GetCameraToWorldMatrix();
    device.SetWorldMatrix(cameraToWorld.GetPtr());
    vbo.DrawChunk(channels);
    // The chunk has been handed back to the buffer, so the pointer must not outlive this call.
    parameters.vertexOutput = nullptr;
    return true;
}

LineRenderer::LineRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererLine, label, mode), m_UseWorldSpace(false)
{
    // Out of the scene until the line has two points.
    SetVisible(false);
}

void LineRenderer::InitializeClass()
{
    RegisterAllowedFieldRename("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // Points pass through a temporary list of stored values, filled before a write and copied
        // back after a read. The order of the transfers below is the order of the stored fields.
        std::vector<StoredVector3Value> points;
        if constexpr (!TransferFunction::IsReading())
            for (const Vector3f& p : m_Positions)
                points.push_back(StoredVector3Value{p});
        transfer.Transfer(points, "m_Positions", 0x800);
        if constexpr (TransferFunction::IsReading())
        {
            m_Positions.clear();
            for (const StoredVector3Value& p : points)
                m_Positions.push_back(p.v);
        }
        transfer.Transfer(m_Parameters, "m_Parameters", 0x800);
        transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
        transfer.Align();
    }
}

void LineRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    SetVisible(m_Positions.size() >= 2);
    if ((awakeMode & 1) == 0)
        SetLocalBoundsDirty();
}

void LineRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    // A line reset to defaults works in world space, while the constructor starts with local space
    // until stored data or a setter says otherwise.
    m_UseWorldSpace = true;
    m_Positions.assign({Vector3f(0, 0, 0), Vector3f(0, 0, 1)});
    m_Parameters.m_StartColor = m_Parameters.m_EndColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

// A negative count is reported and then treated as 0. Points that remain keep their positions,
// added ones start at the origin, and the line shows only from two points up.
void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorStringObject("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!", GetInstanceID());
        count = 0;
    }
    SetInRendererList(true);
    m_Positions.resize(size_t(count), Vector3f(0, 0, 0));
    SetVisible(count >= 2);
    SetLocalBoundsDirty();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetInRendererList(true);
    if (index < 0 || size_t(index) >= m_Positions.size())
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        m_Positions[size_t(index)] = position;
    SetLocalBoundsDirty();
}

void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace;
    SetInRendererList(true);
    SetLocalBoundsDirty();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    SetLocalBoundsDirty();
}

// Colours do not affect the boxes, so nothing is marked dirty; the next draw reads them from the
// parameters.
void LineRenderer::SetColors(const ColorRGBAf& start, const ColorRGBAf& end)
{
    m_Parameters.m_StartColor = TruncateToColor32(start);
    m_Parameters.m_EndColor = TruncateToColor32(end);
}

void LineRenderer::RefreshSceneRegistration()
{
    Super::RefreshSceneRegistration();
    if (m_BoundsDirty != 0)
        SetLocalBoundsDirty();
}

void LineRenderer::UpdateTransformInfo()
{
    Transform& root = GetRootTransform();
    TransformInfo& info = m_TransformInfo;
    if (m_TransformDirty != 0)
    {
        info.invScale = 1.0f;
        // Must come before the bounds below, which use this matrix to carry a local box into world
        // space.
        info.transformType = root.CalculateLocalToWorldMatrix(info.worldMatrix);
    }
    if (m_BoundsDirty == 0)
        return;
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (const Vector3f& p : m_Positions)
    {
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const AABB box((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    // The points are in the space the flag names, so their box is exact there and the other box is
    // derived from it through the transform.
    if (m_UseWorldSpace)
    {
        info.worldAABB = box;
        Matrix4x4f worldToLocal;
        root.GetWorldToLocalMatrix(worldToLocal);
        TransformAABB(box, worldToLocal, info.localAABB);
    }
    else
    {
        info.localAABB = box;
        TransformAABB(box, info.worldMatrix, info.worldAABB);
    }
}

void LineRenderer::Render(int, const VertexChannelBindings& channels)
{
    const int count = int(m_Positions.size());
    if (count < 2)
        return;
    // Works on a copy, so that the stored points stay in their own space from draw to draw.
    LinePointScratch world(count);
    Vector3f* points = world.Get();
    std::copy(m_Positions.begin(), m_Positions.end(), points);
    if (!m_UseWorldSpace)
    {
        Transform& transform = *GetGameObject().GetTransformPtr();
        for (int i = 0; i < count; ++i)
            points[i] = transform.TransformPoint(points[i]);
    }
    // BuildLineStrip writes through boundsOutput without a null check, so it needs a target even
    // though the result is not used here. The target is a local, hence the pointer is cleared
    // after the draw.
    LineBounds bounds = kEmptyBounds;
    m_Parameters.boundsOutput = &bounds;
    m_Parameters.gradient = nullptr;
    DrawLineStrip(m_Parameters, points, count, channels, GetCustomProperties());
    m_Parameters.boundsOutput = nullptr;
}
