#pragma once
// A polyline drawn as a flat band facing the camera: two vertices per point, built at every draw
// into the device's dynamic buffer as one triangle strip. The strip builder is shared with the
// trail renderer.

#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLAllocator.h"

// One strip vertex: camera-space position, colour, texture coordinate (24 bytes).
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineVertex) == 24, "the dynamic buffer's layout of position, colour and uv");

enum
{
    // Position, colour and first texture coordinate.
    kLineChannelMask = 13,
    kLineGradientKeyCount = 5
};

struct LineBounds
{
    Vector3f min;
    Vector3f max;
};

struct LineParameters
{
    LineVertex* vertexOutput = nullptr;
    LineBounds* boundsOutput = nullptr;
    // Five keys; when set, they colour the strip instead of the two colours.
    const ColorRGBA32* gradient = nullptr;
    ColorRGBA32 m_StartColor;
    ColorRGBA32 m_EndColor;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", 0x800);
        transfer.Transfer(endWidth, "endWidth", 0x800);
        GradientDetail::PackedColorField start{GradientDetail::Pack(m_StartColor)}, end{GradientDetail::Pack(m_EndColor)};
        transfer.Transfer(start, "m_StartColor", 0x800);
        transfer.Transfer(end, "m_EndColor", 0x800);
        m_StartColor = GradientDetail::Unpack(start.rgba);
        m_EndColor = GradientDetail::Unpack(end.rgba);
    }
};

// Writes 2 x count vertices for the world-space points and widens the bounds by each point.
void BuildLineStrip(LineParameters& parameters, const Vector3f* points, int count);
// Each channel clamped to 0..1, times 255, truncated.
ColorRGBA32 TruncateToColor32(const ColorRGBAf& color);

class LineRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(LineRenderer, Renderer, 120)
public:
    typedef std::vector<Vector3f, stl_allocator<Vector3f, kMemRenderer>> PositionArray;

    LineRenderer(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    void UpdateTransformInfo() override;
    void RefreshSceneRegistration() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    void SetVertexCount(int count);
    void SetPosition(int index, const Vector3f& position);
    void SetUseWorldSpace(bool useWorldSpace);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidth(float start, float end);
    void SetColors(const ColorRGBAf& start, const ColorRGBAf& end);
    // Colours already in bytes (scripts round theirs); nothing is rebuilt, the next draw reads them.
    void SetColors32(const ColorRGBA32& start, const ColorRGBA32& end)
    {
        m_Parameters.m_StartColor = start;
        m_Parameters.m_EndColor = end;
    }
    const PositionArray& GetPositions() const { return m_Positions; }
    const LineParameters& GetParameters() const { return m_Parameters; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool m_UseWorldSpace;
    LineParameters m_Parameters;
    PositionArray m_Positions;
};

// Room for a draw's world-space copy of the points: on the stack while it is small.
class LinePointScratch
{
public:
    explicit LinePointScratch(int count);
    ~LinePointScratch();
    LinePointScratch(const LinePointScratch&) = delete;
    LinePointScratch& operator=(const LinePointScratch&) = delete;
    Vector3f* Get() { return m_Heap != nullptr ? m_Heap : m_Stack; }

private:
    Vector3f m_Stack[164];
    Vector3f* m_Heap;
};

// Draws 2 x count strip vertices of the points through the current camera; false when no camera
// renders or the dynamic buffer refuses the chunk.
bool DrawLineStrip(LineParameters& parameters, const Vector3f* points, int count, const VertexChannelBindings& channels,
                   const RendererPropertyBlock* properties);
