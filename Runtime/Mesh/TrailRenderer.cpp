/*
 * Records where a moving object has been and draws those positions as a strip. A transform change
 * only sets m_Moved; RefreshSceneRegistration then expires old points, may record a new one, grows
 * the bounds and decides on auto-destruction. Render draws the points and replaces the grown
 * bounds with those of the strip actually drawn, and UpdateTransformInfo turns them into the
 * renderer's boxes. m_Points and m_Times are parallel lists, newest at the front, and must be
 * changed together.
 */
#include "Runtime/Mesh/TrailRenderer.h"

#include <algorithm>
#include <limits>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(TrailRenderer)
IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

const StoredFieldRange kTrailRendererRanges[] = {
    StoredFinite("m_Time", 5.0, 1e6),
    StoredFinite("m_StartWidth", 1.0, 1e6),
    StoredFinite("m_EndWidth", 1.0, 1e6),
    StoredFinite("m_MinVertexDistance", 0.1, 1e6),
};
REGISTER_STORED_FIELD_RANGES(TrailRenderer, kTrailRendererRanges)

namespace
{
// Message trampoline: the receiver is cast without a check, which relies on the callback being
// registered for this class ID.
void HandleTrailTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<TrailRenderer*>(receiver)->OnTransformChanged();
}

// The five keys as a stored gradient: "m_Color[0]" ... "m_Color[4]".
struct StoredTrailGradient
{
    ColorRGBA32* keys;
    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kLineGradientKeyCount] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
        for (int i = 0; i < kLineGradientKeyCount; ++i)
        {
            GradientDetail::PackedColorField key{GradientDetail::Pack(keys[i])};
            transfer.Transfer(key, kNames[i]);
            keys[i] = GradientDetail::Unpack(key.rgba);
        }
    }
};

// Falls back to 0 when there is no time manager, in which case points do not age.
float CurrentTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetCurTime()) : 0.0f;
}
} // namespace

TrailRenderer::TrailRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTrail, label, mode), m_Moved(false), m_HadSegments(false), m_Bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
      m_StartWidth(1.0f), m_EndWidth(1.0f), m_Time(0.0f), m_MinVertexDistance(0.0f), m_Autodestruct(false)
{
}

void TrailRenderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &HandleTrailTransformChanged, kMessageParameterInt);
}

template <class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Time, "m_Time", 0x800);
        transfer.Transfer(m_StartWidth, "m_StartWidth", 0x800);
        transfer.Transfer(m_EndWidth, "m_EndWidth", 0x800);
        StoredTrailGradient colors{m_Colors};
        transfer.Transfer(colors, "m_Colors", 0x800);
        transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
        transfer.Transfer(m_Autodestruct, "m_Autodestruct");
        transfer.Align();
    }
}

void TrailRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // With auto-destruction on, the flag survives a reload, so a trail that has already shown a
    // segment still removes its object once its points run out.
    if (!m_Autodestruct)
        m_HadSegments = false;
}

void TrailRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    // Four opaque white keys and a transparent last one make the band fade out at its old end.
    for (int i = 0; i < 4; ++i)
        m_Colors[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    // Counts as a move, so the next refresh records a starting point for the emptied trail.
    m_Moved = true;
    m_Points.clear();
    m_Times.clear();
}

void TrailRenderer::OnTransformChanged()
{
    SetTransformInfoDirty();
    m_Moved = true;
}

void TrailRenderer::RefreshSceneRegistration()
{
    Super::RefreshSceneRegistration();
    const float now = CurrentTime();
    // The oldest point is at the back, so the loop can stop at the first one still alive. With a
    // lifetime of 5, a point recorded at time 10 goes once the clock passes 15.
    while (!m_Times.empty() && now > m_Time + m_Times.back())
    {
        m_Times.pop_back();
        m_Points.pop_back();
    }
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (m_Moved && gameObject != nullptr)
    {
        const Vector3f p = gameObject->GetTransformPtr()->GetPosition();
        const Vector3f delta = m_Points.empty() ? Vector3f(0, 0, 0) : p - m_Points.front();
        // Compares squared lengths to avoid a square root. The distance is measured from the last
        // recorded point, so small steps add up: with a minimum of 0.1, a step of 0.06 records
        // nothing, and a second one in the same direction reaches 0.12 and does.
        if (m_Points.empty() || delta.x * delta.x + delta.y * delta.y + delta.z * delta.z > m_MinVertexDistance * m_MinVertexDistance)
        {
            m_Points.push_front(p);
            m_Times.push_front(now);
        }
        // Half the wider end is the furthest the band can reach sideways from a point. The box
        // only grows here; shrinking after points expire is left to Render.
        const float h = std::max(m_StartWidth, m_EndWidth) * 0.5f;
        const Vector3f& newest = m_Points.front();
        m_Bounds.min = Vector3f(std::min(m_Bounds.min.x, newest.x - h), std::min(m_Bounds.min.y, newest.y - h),
                                std::min(m_Bounds.min.z, newest.z - h));
        m_Bounds.max = Vector3f(std::max(m_Bounds.max.x, newest.x + h), std::max(m_Bounds.max.y, newest.y + h),
                                std::max(m_Bounds.max.z, newest.z + h));
        SetLocalBoundsDirty();
    }
    // Having once had two points is remembered, so a new object that has not moved yet is not
    // destroyed for lacking a band.
    if (m_Points.size() >= 2)
        m_HadSegments = true;
    else if (m_Autodestruct && m_HadSegments && IsInPlayMode() && gameObject != nullptr)
        ScheduleDelayedDestroy(gameObject, -100.0f);
    // Asks for another update even if the object rests, since points must keep expiring without
    // any transform message.
    SetInRendererList(true);
    m_Moved = false;
}

// Works backwards from the usual direction: the stored bounds are already in world space, so the
// world box comes first and the local one is derived from it. A range from 0 to 4 on an axis
// becomes centre 2, half-size 2.
void TrailRenderer::UpdateTransformInfo()
{
    Transform& transform = *GetGameObject().GetTransformPtr();
    TransformInfo& info = m_TransformInfo;
    info.transformType = transform.CalculateLocalToWorldMatrix(info.worldMatrix);
    info.invScale = 1.0f;
    info.worldAABB = AABB((m_Bounds.min + m_Bounds.max) * 0.5f, (m_Bounds.max - m_Bounds.min) * 0.5f);
    InverseTransformAABBByPositionRotation(info.worldAABB, transform.GetPosition(), transform.GetRotation(), info.localAABB);
}

void TrailRenderer::Render(int, const VertexChannelBindings& channels)
{
    const int count = int(m_Points.size());
    if (count < 2)
        return;
    LinePointScratch scratch(count);
    Vector3f* points = scratch.Get();
    std::copy(m_Points.begin(), m_Points.end(), points);
    // The newest point is replaced by the present position in the copy only, so the band stays
    // attached to the object between recorded points.
    points[0] = GetGameObject().GetTransformPtr()->GetPosition();

    const float inf = std::numeric_limits<float>::infinity();
    // An inverted infinite box, so that the first point merged into it sets both corners.
    LineBounds bounds = {Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)};
    m_Parameters.boundsOutput = &bounds;
    m_Parameters.gradient = m_Colors;
    m_Parameters.startWidth = m_StartWidth;
    m_Parameters.endWidth = m_EndWidth;
    if (!DrawLineStrip(m_Parameters, points, count, channels, GetCustomProperties()))
        return;
    const float h = std::max(m_StartWidth, m_EndWidth) * 0.5f;
    bounds.min = bounds.min - Vector3f(h, h, h);
    bounds.max = bounds.max + Vector3f(h, h, h);
    // The bounds are marked dirty only when the drawn box differs, which spares a resting trail a
    // needless update.
    if (!(bounds.min == m_Bounds.min) || !(bounds.max == m_Bounds.max))
    {
        m_Bounds = bounds;
        SetLocalBoundsDirty();
    }
}
