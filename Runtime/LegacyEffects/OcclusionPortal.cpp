/*
 * Reports the open or closed state of occlusion portals to the renderer scene. The scene gives
 * each portal its index through the installed hooks; until then the index is -1 and nothing is
 * reported. Awake, SetOpen and Deactivate each pass the state on through ReportState. Occlusion
 * areas just hold their box and flag.
 */
#include "Runtime/LegacyEffects/OcclusionPortal.h"

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(OcclusionArea)
IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)
IMPLEMENT_OBJECT_CLASS(OcclusionPortal)
IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

const StoredFieldRange kOcclusionPortalRanges[] = {
    StoredFinite("m_Center", 0.0, 1e6),
    StoredFromTo("m_Size", 0.0, 1e6, 1.0),
};
REGISTER_STORED_FIELD_RANGES(OcclusionPortal, kOcclusionPortalRanges)

const StoredFieldRange kOcclusionAreaRanges[] = {
    StoredFinite("m_Center", 0.0, 1e6),
    StoredFromTo("m_Size", 0.0, 1e6, 1.0),
};
REGISTER_STORED_FIELD_RANGES(OcclusionArea, kOcclusionAreaRanges)

OcclusionArea::OcclusionArea(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode), m_Size(0, 0, 0), m_Center(0, 0, 0), m_IsViewVolume(true)
{
}

// Gives a unit box, where the constructor leaves the size at zero.
void OcclusionArea::ResetToDefaults()
{
    Varav::Component::ResetToDefaults();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
    m_IsViewVolume = true;
}

OcclusionPortal::OcclusionPortal(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode), m_Center(0, 0, 0), m_Size(1, 1, 1), m_Open(true), m_PortalIndex(-1)
{
}

bool OcclusionPortal::IsEffectivelyOpen()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject == nullptr || !gameObject->IsActive() || m_Open;
}

void OcclusionPortal::ReportState(bool open)
{
    // Without this test, -1 would turn into 4294967295 in the unsigned cast below.
    if (m_PortalIndex == -1)
        return;
    if (RendererScene* scene = GetRendererScene())
        scene->SetPortalOpen(uint32_t(m_PortalIndex), open);
}

void OcclusionPortal::SetOpen(bool open)
{
    m_Open = open;
    // Sends the effective state, not the argument: closing a portal on an inactive object still
    // reports it open, and the stored value counts once the object is active.
    ReportState(IsEffectivelyOpen());
}

void OcclusionPortal::AwakeAfterLoad(int awakeMode)
{
    Varav::Component::AwakeAfterLoad(awakeMode);
    ReportState(IsEffectivelyOpen());
}

// Reports open without changing m_Open, so a closed portal is reported closed again by a later
// awake on an active object.
void OcclusionPortal::Deactivate(int operation)
{
    Varav::Component::Deactivate(operation);
    ReportState(true);
}

void InstallOcclusionPortalHooks()
{
    // Both functions cast without a check, so they may be handed occlusion portals and nothing
    // else.
    GetOcclusionPortalHooks() = OcclusionPortalHooks{
        [](Object& portal, int gate) { static_cast<OcclusionPortal&>(portal).SetPortalIndex(gate); },
        [](Object& portal) { return static_cast<OcclusionPortal&>(portal).IsEffectivelyOpen(); }};
}
