/*
 * Builds and tears down the small engine world that terrain tests run in, and gathers what the
 * code under test logs and sends. The log and message callbacks are plain functions without a
 * context argument, so they write to function-local statics, which tests read back and which a new
 * scope empties. The constructor registers the classes before it builds the message registry, and
 * the destructor deletes leftover objects while the strip cache and class data still exist. The
 * factory functions hand out references to objects they never delete, so these last until a test
 * deletes them or the scope ends.
 */
#include "Tests/Runtime/Terrain/TerrainTestScope.h"

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Terrain/Rendering/PatchStripCache.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

namespace
{
void CaptureLog(const char* message, const char*, LogType)
{
    TerrainTestScope::Log().push_back(message);
}

void RecordTerrainChanged(Object* receiver, int, MessageData& data)
{
    // The callback is registered for Transform's class ID, which is what makes this cast valid.
    // The ID recorded is that of the game object, not the transform, so tests can compare it with
    // the user they added.
    const TerrainTestScope::Delivery delivery{static_cast<Transform*>(receiver)->GetGameObjectPtr()->GetInstanceID(),
                                              int(data.data)};
    if (TerrainTestScope::OnDelivery())
        TerrainTestScope::OnDelivery()(delivery);
    TerrainTestScope::Deliveries().push_back(delivery);
}
} // namespace

std::vector<std::string>& TerrainTestScope::Log()
{
    static std::vector<std::string> lines;
    return lines;
}

std::vector<TerrainTestScope::Delivery>& TerrainTestScope::Deliveries()
{
    static std::vector<Delivery> deliveries;
    return deliveries;
}

std::function<void(const TerrainTestScope::Delivery&)>& TerrainTestScope::OnDelivery()
{
    static std::function<void(const Delivery&)> hook;
    return hook;
}

TerrainTestScope::TerrainTestScope()
{
    Log().clear();
    Deliveries().clear();
    OnDelivery() = nullptr;
    SetLogMessageCallback(&CaptureLog);
    // Textures are made with the device's texture IDs: cases off the GLES2 device get a recorder.
    if (GetGfxDeviceUnchecked() == nullptr)
    {
        // The member stays null when a device was already set, and the destructor relies on that
        // to leave a device it did not make alone.
        m_RecordingDevice = new RecordingGfxDevice();
        SetGfxDevice(m_RecordingDevice);
    }
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    TerrainData::RegisterClass();
    Texture2D::RegisterClass();
    Object::InitializeClasses();
    CreateMessageRegistry();
    RegisterMessageCallback(Transform::kClassID, kOnTerrainChanged, &RecordTerrainChanged,
                            kOnTerrainChanged.parameterClassID);
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
    CreatePatchStripCache();
}

TerrainTestScope::~TerrainTestScope()
{
    OnDelivery() = nullptr;
    // The tests' physics stand-ins end before the scope does.
    SetIPhysics(nullptr);
    // The IDs are copied first because deleting objects changes the map under its iterators. Each
    // one is looked up again before use, since deleting one object can take others with it, as a
    // game object does its components.
    std::vector<int32_t> left;
    for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
        left.push_back(it->first);
    // Terrain data first, while its users are whole: its destruction still reaches them.
    for (bool terrainData : {true, false})
        for (int32_t id : left)
            if (Object* object = Object::FindLoadedObject(id))
                if (object->IsDerivedFrom(TerrainData::kClassID) == terrainData)
                    DeleteObject(object);
    DestroyPatchStripCache();
    Varav::GameObject::CleanupClass();
    Object::StaticDestroy();
    if (m_RecordingDevice != nullptr)
    {
        // The device is unset before it is deleted, so the global pointer never refers to freed
        // memory.
        SetGfxDevice(nullptr);
        delete m_RecordingDevice;
    }
    SetLogMessageCallback(nullptr);
}

TerrainData& MakeTerrainData(int resolution, const char* name)
{
    TerrainData* data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(data);
    data->SetName(name);
    data->GetHeightmap().SetResolution(resolution);
    return *data;
}

Varav::GameObject& MakeUser(const char* name)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    gameObject->UpdateSupportedMessages();
    gameObject->Activate();
    return *gameObject;
}

void* RecordingPhysics::CreateKitHeightField(const void* description)
{
    const KitHeightFieldDesc& desc = *static_cast<const KitHeightFieldDesc*>(description);
    // The stride is in bytes and a sample is a 32-bit word: with a stride of 16 and 3 columns, row
    // 1 starts at word 4, and the padding word 3 is not copied.
    Call call{desc, {}};
    // Row by row, as the description lays them out.
    for (uint32_t row = 0; row < desc.rowCount; ++row)
        for (uint32_t column = 0; column < desc.columnCount; ++column)
            call.words.push_back(desc.samples[row * (desc.rowStride / 4) + column]);
    // The samples belong to the caller and may be gone when a test looks at the call, so only the
    // copy in words is kept.
    call.desc.samples = nullptr;
    calls.push_back(call);
    // A description that names a target gets that same target back as its handle, even when
    // nextHandle is null.
    return desc.target != nullptr ? desc.target : nextHandle;
}
