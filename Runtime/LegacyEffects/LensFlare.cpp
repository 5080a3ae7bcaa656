/*
 * Keeps one flare manager entry in step with a component and its transform. AddToManagers obtains
 * a handle, RefreshFlare copies the current settings into the entry, and RemoveFromManagers gives
 * it up. Transform changes and several setters lead back to RefreshFlare, which does nothing
 * without a handle. The flare layer adds the camera on its own game object to the same manager and
 * takes it out again.
 */
#include "Runtime/LegacyEffects/LensFlare.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/LegacyEffects/FlareManager.h"

IMPLEMENT_OBJECT_CLASS(LensFlare)
IMPLEMENT_OBJECT_SERIALIZE(LensFlare)

const StoredFieldRange kLensFlareRanges[] = {
    StoredFinite("m_Color.r", 1.0),
    StoredFinite("m_Color.g", 1.0),
    StoredFinite("m_Color.b", 1.0),
    StoredFinite("m_Color.a", 0.0),
    StoredFinite("m_Brightness", 1.0, 1e6),
    StoredFinite("m_FadeSpeed", 3.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(LensFlare, kLensFlareRanges)
IMPLEMENT_OBJECT_CLASS(FlareLayer)
IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

namespace
{
// The cast relies on InitializeClass registering this function for LensFlare's class ID.
void LensFlareTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<LensFlare*>(receiver)->RefreshFlare();
}

const int kLensFlareAwakeFromLoad = 1;
} // namespace

void LensFlare::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &LensFlare::RegisterClass, &LensFlare::InitializeClass, nullptr, nullptr);
}

void LensFlare::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &LensFlareTransformChanged, kOnTransformChanged.parameterClassID);
}

// The handle starts at -1 because flare handles are indices and 0 can be a real entry, unlike halo
// handles. An ignore mask of 6 has bits 1 and 2 set.
LensFlare::LensFlare(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Color(1, 1, 1, 0), m_Brightness(1.0f), m_FadeSpeed(3.0f), m_IgnoreLayers(6), m_Directional(false),
      m_Handle(-1)
{
}

LensFlare::~LensFlare() {}

// Leaves the flare reference and the handle untouched, so a registered component stays registered
// through a reset.
void LensFlare::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    m_IgnoreLayers = 6;
    m_Directional = false;
}

void LensFlare::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // With the load bit set the entry isn't written here; AddToManagers refreshes it after
    // obtaining the handle.
    if ((awakeMode & kLensFlareAwakeFromLoad) == 0)
        RefreshFlare();
}

// The handle must be stored before the refresh, which returns early on -1.
void LensFlare::AddToManagers()
{
    m_Handle = GetFlareManager().AddFlare();
    RefreshFlare();
}

void LensFlare::RemoveFromManagers()
{
    GetFlareManager().DeleteFlare(m_Handle);
    m_Handle = -1;
}

void LensFlare::RefreshFlare()
{
    if (m_Handle == -1)
        return;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    // For a directional flare the manager gets a direction in place of a point: an unrotated
    // transform gives (0, 0, 1), wherever the object stands. The directional flag passed along
    // tells the two apart.
    const Vector3f position = m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    // The flare goes over as an instance ID, not as a pointer.
    GetFlareManager().UpdateFlare(m_Handle, m_Flare.GetInstanceID(), position, m_Directional, m_Brightness, m_Color, m_FadeSpeed,
                                  gameObject->GetLayerMask(), m_IgnoreLayers);
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    RefreshFlare();
}

void LensFlare::SetFadeSpeed(float speed)
{
    m_FadeSpeed = speed;
    RefreshFlare();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    RefreshFlare();
}

void LensFlare::SetFlare(Flare* flare)
{
    m_Flare = PPtr<Flare>(flare);
    RefreshFlare();
}

void FlareLayer::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &FlareLayer::RegisterClass, nullptr, nullptr, &FlareLayer::CleanupClass);
}

// Class cleanup resets the whole shared manager, including entries made for lights.
void FlareLayer::CleanupClass()
{
    GetFlareManager().Reset();
}

// Without a camera on the same game object the layer registers nothing.
void FlareLayer::AddToManagers()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (Camera* camera = gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentExact(Camera::kClassID)) : nullptr)
        GetFlareManager().AddCamera(*camera);
}

void FlareLayer::RemoveFromManagers()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (Camera* camera = gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentExact(Camera::kClassID)) : nullptr)
        GetFlareManager().RemoveCamera(*camera);
}
