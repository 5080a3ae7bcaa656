/*
 * Draws soft glowing discs that face the camera, one per entry in the level manager's list. A
 * component or a light takes an entry with AddHalo, keeps the returned handle, and writes
 * position, colour, size and layer mask through UpdateHalo. Halo repeats that write when its
 * transform changes and when its colour or size is set. For each camera, RenderHalos turns the
 * entries into camera-space vertices, joins them into one triangle strip and draws it with the
 * shared material. An owner has to drop its handle on DeleteHalo, because the number can be given
 * out again.
 */
#include "Runtime/LegacyEffects/Halo.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"

IMPLEMENT_OBJECT_CLASS(HaloManager)
IMPLEMENT_OBJECT_SERIALIZE(HaloManager)
IMPLEMENT_OBJECT_CLASS(Halo)
IMPLEMENT_OBJECT_SERIALIZE(Halo)

const StoredFieldRange kHaloRanges[] = {
    StoredFinite("m_Size", 5.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(Halo, kHaloRanges)
IMPLEMENT_OBJECT_CLASS(HaloLayer)
IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)

namespace
{
const int kHaloHideAndDontSave = 13;
const int kHaloQueue = 3000;
// One leading centre, nine centre and rim pairs, and two trailing centres: 1 + 18 + 2 = 21.
// RenderHalos sizes its chunk by this, so it has to change together with the writing loop there.
const int kVerticesPerHalo = 21;
const int kAwakeFromLoad = 1;
// Must describe the same fields as HaloVertex: 12 bytes of position, 4 of colour and 8 of texture
// coordinate make its 24.
const uint32_t kHaloChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

PPtr<Varav::Material> gHaloMaterial;

struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == 24, "position, colour, one texture coordinate");

// The cast relies on InitializeClass registering this function for Halo's class ID.
void HaloTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Halo*>(receiver)->RefreshHalo();
}
} // namespace

// A missing shader leaves nothing cached, so a later call searches again; callers have to accept
// null.
Varav::Material* GetHaloMaterial()
{
    if (Varav::Material* material = gHaloMaterial)
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Halo") : nullptr;
    if (shader == nullptr)
        return nullptr;
    Varav::Material* material = Varav::Material::CreateWithShader(shader, kHaloHideAndDontSave);
    gHaloMaterial = PPtr<Varav::Material>(material);
    return material;
}

// The class is checked before the cast, so a different object in the manager's slot gives null,
// just as an empty slot does.
HaloManager* GetHaloManager()
{
    Object* manager = GetManagerFromTable(kHaloManager);
    return manager != nullptr && manager->IsDerivedFrom(HaloManager::kClassID) ? static_cast<HaloManager*>(manager) : nullptr;
}

HaloManager::HaloManager(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode), m_Registered(false) {}

HaloManager::~HaloManager()
{
    if (m_Registered)
        if (CameraListManager* list = GetCameraListManager())
            list->RemoveRenderQueueCallback(this);
}

// The flag keeps a second awake from adding the callback twice. It stays false while there is no
// camera list, so a later awake can still register.
void HaloManager::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    if (m_Registered)
        return;
    if (CameraListManager* list = GetCameraListManager())
    {
        list->AddRenderQueueCallback(this, kHaloQueue);
        m_Registered = true;
    }
}

// New entries go at the back with the last handle plus one, which keeps the list in rising order.
// With handles 1, 2 and 3, deleting 2 makes the next one 4, while deleting 3 makes the next one 3
// again. The values set here are placeholders until the first UpdateHalo.
int HaloManager::AddHalo()
{
    const int handle = m_Entries.empty() ? 1 : m_Entries.back().handle + 1;
    m_Entries.push_back(HaloEntry{Vector3f(0, 0, 0), ColorRGBA32(0, 0, 0, 255), 1.0f, handle, 1u});
    return handle;
}

// A handle that matches no entry, 0 included, changes nothing.
void HaloManager::UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layerMask)
{
    for (HaloEntry& entry : m_Entries)
        if (entry.handle == handle)
        {
            entry.position = position;
            entry.color = color;
            entry.size = size;
            entry.layerMask = layerMask;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    for (std::vector<HaloEntry>::iterator it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (it->handle == handle)
        {
            // Erasing in place keeps the rest in handle order, which AddHalo needs when it reads
            // the last entry.
            m_Entries.erase(it);
            return;
        }
}

void HaloManager::Render(CullResults& results)
{
    RenderHalos(results);
}

void HaloManager::RenderHalos(CullResults& results)
{
    if (m_Entries.empty() || results.replacementShader != nullptr)
        return;
    // Made here too, so that lights' halos show in a level without halo components.
    Varav::Material* material = GetHaloMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    CameraListManager* list = GetCameraListManager();
    Camera* camera = list != nullptr ? list->GetCurrentCamera() : nullptr;
    if (shader == nullptr || camera == nullptr)
        return;
    // The limit is applied to the list before culling. At 3120 halos the strip has 3120 * 21 =
    // 65520 vertices, which stays below 65536.
    const int count = std::min(int(m_Entries.size()), kMaxHalos);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // The chunk has room for every counted halo; the number really written is given on release.
    if (!vbo.GetChunk(kHaloChannels, uint32_t(count * kVerticesPerHalo), 0, kDrawTriangleStrip, &vertices, &indices))
        return;
    const uint32_t cullingMask = camera->GetCullingMask();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    HaloVertex* out = static_cast<HaloVertex*>(vertices);
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const HaloEntry& entry = m_Entries[size_t(i)];
        // In camera space the view runs along negative z, so a point ahead has c.z below zero.
        // With size 2, a halo at c.z = -1 is skipped and one at -3 goes on.
        const Vector3f c = worldToCamera.MultiplyPoint3(entry.position);
        const float r = entry.size;
        // Closer than its own size, or behind the camera.
        if (c.z > -r || (entry.layerMask & cullingMask) == 0)
            continue;
        ColorRGBA32 color = entry.color;
        if (-2.0f * r < c.z)
        {
            // 0 at one size away, 255 at two.
            const int k = int(std::floor(-255.0f * c.z / r - 255.0f + 0.5f));
            // Adding one lets the shift stand in for a division by 255: k = 255 leaves a channel
            // as it is and k = 0 makes it 0. With k = 128, a channel of 200 becomes 200 * 129 >> 8
            // = 100.
            const auto scale = [k](uint8_t channel) { return uint8_t((int(channel) * (k + 1)) >> 8); };
            color = ColorRGBA32(scale(color.r), scale(color.g), scale(color.b), scale(color.a));
        }
        // The centre lies a third of the size nearer the camera than the rim, so the disc is a
        // shallow pyramid.
        const HaloVertex centre{Vector3f(c.x, c.y, c.z + r * 0.333f), color, 0.5f, 0.5f};
        const HaloVertex rim[8] = {
            {Vector3f(c.x - r, c.y, c.z), color, 0.0f, 0.5f},     {Vector3f(c.x - r, c.y - r, c.z), color, 0.0f, 0.0f},
            {Vector3f(c.x, c.y - r, c.z), color, 0.5f, 0.0f},     {Vector3f(c.x + r, c.y - r, c.z), color, 1.0f, 0.0f},
            {Vector3f(c.x + r, c.y, c.z), color, 1.0f, 0.5f},     {Vector3f(c.x + r, c.y + r, c.z), color, 1.0f, 1.0f},
            {Vector3f(c.x, c.y + r, c.z), color, 0.5f, 1.0f},     {Vector3f(c.x - r, c.y + r, c.z), color, 0.0f, 1.0f},
        };
        // The doubled centres at both ends join the halos into one strip by degenerate triangles.
        *out++ = centre;
        // The ninth step returns to rim[0] and closes the ring. Each rim point, the next centre
        // and the next rim point form a visible triangle, eight in all; the triangles between them
        // use the centre twice and have no area.
        for (int k = 0; k < 9; ++k)
        {
            *out++ = centre;
            *out++ = rim[k % 8];
        }
        *out++ = centre;
        *out++ = centre;
        ++written;
    }
    // Reached even when every halo was culled, so a chunk that was obtained is also released.
    vbo.ReleaseChunk(uint32_t(written * kVerticesPerHalo), 0);
    if (written == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    // The vertices are already in camera space, so the view must not be applied to them again.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    if (const VertexChannelBindings* channels = material->SetPassWithShader(0, shader))
        vbo.DrawChunk(*channels);
    // Restored even when no pass could be set, so that what is drawn next finds the matrices it
    // had.
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

void Halo::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &Halo::RegisterClass, &Halo::InitializeClass, nullptr, &Halo::CleanupClass);
}

void Halo::CleanupClass()
{
    gHaloMaterial = PPtr<Varav::Material>();
}

void Halo::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &HaloTransformChanged, kOnTransformChanged.parameterClassID);
}

// Handle 0 means no entry in the manager, and RefreshHalo does nothing until AddToManagers has
// obtained one.
Halo::Halo(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Color(128, 128, 128, 255), m_Size(5.0f), m_Handle(0) {}

Halo::~Halo() {}

void Halo::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

// When the load bit is set the refresh is left out; AddToManagers does its own once it has a
// handle.
void Halo::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    if ((awakeMode & kAwakeFromLoad) == 0)
        RefreshHalo();
    GetHaloMaterial();
}

void Halo::AddToManagers()
{
    HaloManager* manager = GetHaloManager();
    m_Handle = manager != nullptr ? manager->AddHalo() : 0;
    RefreshHalo();
}

// Clearing the handle turns later refreshes into no-ops, so they can't write to an entry that has
// since been given the same number.
void Halo::RemoveFromManagers()
{
    if (m_Handle != 0)
        if (HaloManager* manager = GetHaloManager())
            manager->DeleteHalo(m_Handle);
    m_Handle = 0;
}

void Halo::RefreshHalo()
{
    if (m_Handle == 0)
        return;
    HaloManager* manager = GetHaloManager();
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (manager == nullptr || transform == nullptr)
        return;
    manager->UpdateHalo(m_Handle, transform->GetPosition(), m_Color, m_Size, gameObject->GetLayerMask());
}
