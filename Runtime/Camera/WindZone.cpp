/*
 * Keeps the active zones in a circular, doubly linked list threaded through a link inside each
 * zone, and turns a bounding box and a time into a wind vector. AddToManagers and
 * RemoveFromManagers put a zone on the list and take it off. ComputeWindForce walks the list from
 * the sentinel and adds up what ComputeZoneWindForce gives for each zone.
 */
#include "Runtime/Camera/WindZone.h"

#include <cmath>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// An empty list is the sentinel pointing at itself, so linking and unlinking need no special case.
// Its owner is null, and walks must stop before using it.
WindZoneListNode gWindZones = {&gWindZones, &gWindZones, nullptr};
const float kWindPi = 3.1415927f;

// Lengths of 1e-5 or less, and a length that is no number, give the zero vector instead of a
// division.
Vector3f NormalizeSafe(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
}

WindZoneListNode& GetWindZoneList()
{
    return gWindZones;
}

WindZone::WindZone(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_Mode(kDirectional),
      m_Radius(20.0f),
      m_WindMain(1.0f),
      m_WindTurbulence(1.0f),
      m_WindPulseMagnitude(0.5f),
      m_WindPulseFrequency(0.01f)
{
    m_Link.owner = this;
}

WindZone::~WindZone()
{
    Unlink();
}

void WindZone::AddToManagers()
{
    // A non-null next means already linked; linking again would corrupt the neighbours' pointers.
    if (m_Link.next != nullptr)
        return;
    m_Link.prev = gWindZones.prev;
    m_Link.next = &gWindZones;
    // The old tail is reached through the sentinel's prev, so that pointer must be replaced last.
    gWindZones.prev->next = &m_Link;
    gWindZones.prev = &m_Link;
}

void WindZone::RemoveFromManagers()
{
    Unlink();
}

void WindZone::Unlink()
{
    if (m_Link.next == nullptr)
        return;
    m_Link.prev->next = m_Link.next;
    m_Link.next->prev = m_Link.prev;
    // The nulls mark the zone as unlinked, so the destructor's Unlink does nothing after
    // RemoveFromManagers.
    m_Link.prev = m_Link.next = nullptr;
}

Vector4f WindZone::ComputeZoneWindForce(const AABB& bounds, float time)
{
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // The position term makes the pulse travel: boxes 10 units apart along x differ by 1 radian.
    const float phase = kWindPi * time * m_WindPulseFrequency + 0.1f * (c.x + c.z);
    // With a magnitude of 0.5 the pulse stays between about 0.5 and 1.5; magnitudes above 1 can
    // turn it negative and reverse the wind.
    const float pulse = 1.0f + m_WindPulseMagnitude * (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f;
    Transform* transform = GetGameObject().GetTransformPtr();
    if (m_Mode == kDirectional)
    {
        const Vector3f d = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
        return Vector4f(d * (pulse * m_WindMain), pulse * m_WindTurbulence);
    }
    const Vector3f position = transform->GetPosition();
    // The fading is quadratic: at half the radius 1 - 0.25 leaves 0.75 of the wind.
    const float a = 1.0f - SqrMagnitude(position - c) / (m_Radius * m_Radius);
    // Written as a negation so that a result of no number, such as 0/0 from a zero radius at the
    // box's centre, also gives no wind.
    if (!(a > 0.0f))
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // The direction aims above the centre by half the vertical extent: centre y 2 and extent 4
    // give y 4. The fading above still uses the centre itself.
    const Vector3f sample(c.x, c.y + ((c.y + e.y) - (c.y - e.y)) * 0.25f, c.z);
    const Vector3f d = NormalizeSafe(sample - position);
    return Vector4f(d * (pulse * a * m_WindMain), pulse * a * m_WindTurbulence);
}

void WindZone::ComputeWindForce(Vector4f& out, const WindZoneListNode& list, const AABB& bounds)
{
    out = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    for (const WindZoneListNode* node = list.next; node != &list; node = node->next)
    {
        const Vector4f f = node->owner->ComputeZoneWindForce(bounds, t);
        out = Vector4f(out.x + f.x, out.y + f.y, out.z + f.z, out.w + f.w);
    }
}

// A turbulence of no number, or a main wind of 10^30, bent the trees it blows out of sight.
const StoredFieldRange kWindZoneRanges[] = {
    StoredChoice("m_Mode", 2, WindZone::kDirectional),
    StoredFromTo("m_Radius", 0.0, 1e6, 20.0),
    StoredFinite("m_WindMain", 1.0, 1e3),
    StoredFinite("m_WindTurbulence", 1.0, 1e3),
    StoredFinite("m_WindPulseMagnitude", 0.5, 1e3),
    StoredFinite("m_WindPulseFrequency", 0.01f, 1e3),
};
REGISTER_STORED_FIELD_RANGES(WindZone, kWindZoneRanges)

IMPLEMENT_OBJECT_CLASS(WindZone)
IMPLEMENT_OBJECT_SERIALIZE(WindZone)
