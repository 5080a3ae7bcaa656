#pragma once
// A fading band behind a moving game object: the object's world position is recorded whenever it
// moved further than a minimum distance, points older than the lifetime are dropped, and each
// draw turns the points, newest first, into a camera-facing strip coloured by five keys. The
// trail keeps itself on the renderer pending list, which updates it once per frame.

#include <list>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Mesh/LineRenderer.h"

class TrailRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(TrailRenderer, Renderer, 96)
public:
    typedef std::list<Vector3f, stl_allocator<Vector3f, kMemRenderer>> PointList;
    typedef std::list<float, stl_allocator<float, kMemRenderer>> TimeList;

    TrailRenderer(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    void UpdateTransformInfo() override;
    // The per-frame update.
    void RefreshSceneRegistration() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    void OnTransformChanged();

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetStartWidth() const { return m_StartWidth; }
    void SetStartWidth(float width) { m_StartWidth = width; }
    float GetEndWidth() const { return m_EndWidth; }
    void SetEndWidth(float width) { m_EndWidth = width; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    ColorRGBA32* GetColors() { return m_Colors; }
    const PointList& GetPoints() const { return m_Points; }
    bool HadSegments() const { return m_HadSegments; }
    const LineBounds& GetStoredBounds() const { return m_Bounds; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool m_Moved;
    bool m_HadSegments;
    PointList m_Points;
    TimeList m_Times;
    LineBounds m_Bounds;
    ColorRGBA32 m_Colors[kLineGradientKeyCount];
    LineParameters m_Parameters;
    float m_StartWidth;
    float m_EndWidth;
    float m_Time;
    float m_MinVertexDistance;
    bool m_Autodestruct;
};
