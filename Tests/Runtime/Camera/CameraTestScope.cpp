/*
 * Sets up and tears down the global engine state that camera tests run in, and builds the cameras,
 * lights, cookie and box they use. The constructor registers classes first, then builds the
 * message registry, then the managers and the device; the feature bits add shaders, meshes or
 * another choice of device. The destructor deletes the objects while the device and managers still
 * exist, and only then takes those down. Messages and log lines go into two static lists that
 * outlive a scope and are emptied by the next one. Objects from the Make and New helpers belong to
 * the scope, so callers need not delete them.
 */
#include "Tests/Runtime/Camera/CameraTestScope.h"

#include <gtest/gtest.h>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/LightProbeGroup.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Mesh/LineRenderer.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mesh/RefCountedNameString.h"
#include "Runtime/Mesh/TrailRenderer.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

IMPLEMENT_OBJECT_CLASS(CameraScript)
IMPLEMENT_OBJECT_SERIALIZE(CameraScript)

std::vector<std::string>& CameraEvents()
{
    // Made on first use and kept until the process ends, so a reference stays valid across scopes.
    // The scope's constructor empties it.
    static std::vector<std::string> events;
    return events;
}

std::vector<std::string>& ScopeLog()
{
    static std::vector<std::string> log;
    return log;
}

namespace
{
// The log type is dropped, so the tests can search for text but not for severity. A null message
// is kept as an empty line, because a std::string cannot be built from null.
void CollectLog(const char* message, const char*, LogType)
{
    ScopeLog().push_back(message != nullptr ? message : "");
}

void RecordMessage(Object* receiver, int messageIndex, MessageData&)
{
    // The cast holds because this callback is registered for CameraScript's class ID alone.
    CameraScript& script = *static_cast<CameraScript*>(receiver);
    const char* message = GetMessageRegistry().GetMessageName(messageIndex);
    // Recorded before the handler runs, so a handler that looks at CameraEvents finds its own
    // message last.
    CameraEvents().push_back(std::string(script.GetName()) + ":" + message);
    // Calling an empty std::function would throw, and most scripts have no handler set.
    if (script.onMessage)
        script.onMessage(script, message);
}
}

// The features are bits and can be combined. m_Device stays null when kScopeNoDevice or
// kScopeGLESDevice is given, and Device() must not be called then.
CameraTestScope::CameraTestScope(int features) : m_Device(nullptr), m_Features(features)
{
    CameraEvents().clear();
    // The recording device has no surfaces: cameras draw to the back buffer unless a case says otherwise.
    GetCameraRenderTextureHooks() = CameraRenderTextureHooks{};
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    Camera::RegisterClass();
    GraphicsSettings::RegisterClass();
    CameraScript::RegisterClass();
    Light::RegisterClass();
    RenderSettings::RegisterClass();
    LightmapSettings::RegisterClass();
    Texture2D::RegisterClass();
    Cubemap::RegisterClass();
    // The built-in textures include a 3D one where the device has them.
    Texture3D::RegisterClass();
    RenderTexture::RegisterClass();
    Skybox::RegisterClass();
    LightProbeGroup::RegisterClass();
    Shader::RegisterClass();
    Varav::Material::RegisterClass();
    if (features & kScopeShaders)
    {
        ScriptMapper::RegisterClass();
        CGProgram::RegisterClass();
        QualitySettings::RegisterClass();
    }
    if (features & kScopeMeshes)
    {
        Mesh::RegisterClass();
        MeshFilter::RegisterClass();
        MeshRenderer::RegisterClass();
        LineRenderer::RegisterClass();
        TrailRenderer::RegisterClass();
        InstallMeshRendererBatching();
    }
    // Comes after all the RegisterClass calls, so that the optional classes are covered too.
    Object::InitializeClasses();
    // Restarts the runtime IDs, so that they do not depend on which tests ran earlier in the
    // process.
    Object::ResetRuntimeInstanceIDCounterForTests();

    CreateMessageRegistry();
    Camera::InitializeClass();
    Light::InitializeClass();
    if (features & kScopeMeshes)
    {
        Renderer::InitializeClass();
        MeshFilter::InitializeClass();
        MeshRenderer::InitializeClass();
        LineRenderer::InitializeClass();
        TrailRenderer::InitializeClass();
    }
    // One callback serves all three messages and tells them apart by index. The registration sits
    // between creating the registry and initialising it.
    for (const MessageIdentifier* message : {&kOnPreCull, &kOnPreRender, &kOnPostRender})
        RegisterMessageCallback(CameraScript::GetClassIDStatic(), *message, &RecordMessage, message->parameterClassID);
    GetMessageRegistry().Initialize();

    Varav::GameObject::InitializeClass();
    Behaviour::InitializeClass();
    CreateEventManager();
    // The mask is 4 | 8 = 12. Features 3 share no bit with it and get the recording device;
    // features 9 leave 8 and get none here.
    if ((features & (kScopeNoDevice | kScopeGLESDevice)) == 0)
    {
        m_Device = new RecordingGfxDevice();
        // Only the address is used: it gives the device a non-null result that stays valid for as
        // long as the process runs.
        static int combiners;
        m_Device->textureCombinersResult = &combiners;
        SetGfxDevice(m_Device);
    }
    if (features & kScopeGLESDevice)
        StartGLESDevice();
    if (features & kScopeMeshes)
    {
        InitializeComponentRules();
        Renderer::PostInitializeClass();
        CommonNameStrings::StaticInitialize();
    }
    if (features & kScopeShaders)
    {
        InitializeManagerClassIDs();
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        InitShaderLang();
        // Renderers' property blocks reach the device as the player's shader registration has them.
        InstallMaterialPropertyBlockReader();
        // The error shader in memory, as if the resource file had been read.
        const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, "Internal-ErrorShader.shader");
        // Created under the ID the built-in table gives this shader, so that a lookup by that ID
        // finds this object. The table must have been initialised first, as it is above.
        Shader* error = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, entry->instanceID, kMemShader, kCreateObjectDefault));
        error->SetText("Shader \"Hidden/InternalErrorShader\" { SubShader { Pass { Color (1,0,1,1) } } }");
    }
    GraphicsSettings::InitializeClass();
    CreateLightManager();
    // Emptied right before the callback goes in, so the log starts without lines from an earlier
    // scope and without this constructor's own messages.
    ScopeLog().clear();
    SetLogMessageCallback(&CollectLog);
    // The ready flag is set only by StartGLESDevice, so with a recording device the window is left
    // as it is.
    if (m_GLESReady)
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, float(m_SurfaceWidth), float(m_SurfaceHeight)));
}

void CameraTestScope::StartGLESDevice()
{
    // The hooks and services are saved before the install call replaces them; StopGLESDevice puts
    // them back.
    m_SavedHooks = GetGfxDeviceCreationHooks();
    m_SavedServices = GetPlayerServices();
    SetGfxDevice(nullptr);
    InstallGLESGraphicsIntoPlayer();
    m_GLESReady = InitializeGfxDevice();
    // On failure the surface size stays 0 x 0. The destructor goes by the feature bit rather than
    // this flag, so the saved hooks are restored in this case too.
    if (!m_GLESReady)
        return;
    GetPlayerServices().initDefaultGfxDeviceState();
    QueryMainGLSurface(nullptr, &m_SurfaceWidth, &m_SurfaceHeight, nullptr);
}

void CameraTestScope::StopGLESDevice()
{
    // There may be no device if creation failed, which is why the getter's result is tested.
    if (GfxDevice* device = GetGfxDeviceUnchecked())
    {
        // The global pointer is cleared before the delete, so it does not point at a destroyed
        // device.
        SetGfxDevice(nullptr);
        VARAV_DELETE(device, kMemGfxDevice);
    }
    GetGfxDeviceCreationHooks() = m_SavedHooks;
    GetPlayerServices() = m_SavedServices;
    // The capabilities are global and describe the device just removed; a fresh value keeps them
    // out of the next scope.
    g_GraphicsCaps = GraphicsCaps();
}

CameraTestScope::~CameraTestScope()
{
    // A mesh renderer deletes its scaled copy of the mesh with it.
    DeleteAllObjectsByInstanceID(Varav::GameObject::kClassID);
    // Materials go before the shaders whose sheets they hold.
    if (m_Features & kScopeShaders)
        DeleteAllObjectsByInstanceID(Varav::Material::kClassID);
    // Deletes whatever the calls above left. The device is still installed, so objects can release
    // what they hold on it.
    DeleteAllObjectsByInstanceID();
    if (m_Features & kScopeShaders)
    {
        Object::CallClassCleanupCallbacks();
        GetBuiltinResourceTable().Cleanup();
        DestroyPersistentManager();
    }
    if (m_Features & kScopeMeshes)
    {
        Renderer::CleanupClass();
        CommonNameStrings::StaticDestroy();
        GetRenderBatcherCallbacks() = RenderBatcherCallbacks{};
    }
    // Messages from deleting the objects are still collected; those from the steps below are not.
    SetLogMessageCallback(nullptr);
    DestroyLightManager();
    RenderSettings::ForgetDefaultSpotCookie();
    GraphicsSettings::CleanupClass();
    GetCameraRenderTextureHooks() = DefaultCameraRenderTextureHooks();
    // Null for the device kinds this scope did not create itself, so a caller's own device is not
    // deleted here.
    if (m_Device != nullptr)
    {
        SetGfxDevice(nullptr);
        delete m_Device;
    }
    if (m_Features & kScopeGLESDevice)
        StopGLESDevice();
    DestroyEventManager();
    Behaviour::CleanupClass();
    Varav::GameObject::CleanupClass();
    ClearAllowedRenames();
    // The counterpart of StaticInitialize at the start of the constructor, and last because the
    // steps above still work with the object system.
    Object::StaticDestroy();
}

// Assembles the object completely before activating it. The returned reference is good until the
// scope is destroyed.
Camera& MakeCamera(const char* name, bool withScript, bool active)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    if (withScript)
    {
        CameraScript* script = ProduceObject<CameraScript>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(script);
        gameObject->AddComponentInternal(script);
    }
    Camera* camera = ProduceObject<Camera>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(camera);
    camera->ResetToDefaults();
    gameObject->AddComponentInternal(camera);
    // Must follow the last AddComponentInternal, so that the messages of the script and the camera
    // are counted in.
    gameObject->UpdateSupportedMessages();
    // Activation comes last. With active false the caller can change settings first and activate
    // later, as the target display test does.
    if (active)
        gameObject->Activate();
    return *camera;
}

CameraScript& ScriptOf(Camera& camera)
{
    // The lookup's result is dereferenced directly, so the camera must have been made with
    // withScript.
    return *static_cast<CameraScript*>(camera.GetGameObject().FindComponentExact(CameraScript::kClassID));
}

Light& MakeLight(const char* name, int type, const Vector3f& position, const Quaternionf& rotation)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    // The pose is set after the reset, which would otherwise overwrite it.
    transform->SetPosition(position);
    transform->SetRotation(rotation);
    Light* light = ProduceObject<Light>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(light);
    light->ResetToDefaults();
    gameObject->AddComponentInternal(light);
    gameObject->UpdateSupportedMessages();
    // The type is set before activation, so the light is never active with its reset type.
    light->SetType(type);
    gameObject->Activate();
    return *light;
}

// With 60 degrees as the full cone, a spot 3 units up lights a circle of radius 3 * tan(30°),
// about 1.73. The centres are 4 apart, so the two circles do not meet.
const Vector3f kSpotCentres[2] = {Vector3f(-2.0f, 0.0f, 0.0f), Vector3f(2.0f, 0.0f, 0.0f)};

std::array<Light*, 2> MakeTwoSpotsLookingDown(float intensity)
{
    const float down = 1.5707964f;
    // A quarter turn about x, built from the half angle: (0.707, 0, 0, 0.707). It takes +z, the
    // way a light looks, to -y.
    const Quaternionf pointingDown(std::sin(down * 0.5f), 0, 0, std::cos(down * 0.5f));
    std::array<Light*, 2> spots{};
    for (int i = 0; i < 2; ++i)
    {
        Light& spot = MakeLight(i == 0 ? "with cookie" : "without cookie", kLightSpot, kSpotCentres[i] + Vector3f(0.0f, 3.0f, 0.0f),
                                pointingDown);
        spot.SetRenderMode(kLightRenderImportant);
        spot.SetRange(6.0f);
        spot.SetSpotAngle(60.0f);
        spot.SetIntensity(intensity);
        spots[size_t(i)] = &spot;
    }
    return spots;
}

Texture2D* NewHalfCookie()
{
    Texture2D* cookie = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    cookie->ResetToDefaults();
    // On failure the caller gets null, and the unused texture is left for the scope to delete.
    if (!cookie->InitTexture(4, 4, kTexFormatRGBA32, 0))
        return nullptr;
    std::vector<ColorRGBA32> texels(16);
    for (int i = 0; i < 16; ++i)
        texels[size_t(i)] = ColorRGBA32(255, 255, 255, i % 4 >= 2 ? 255 : 0);
    cookie->SetPixels32(0, texels.data(), 16);
    cookie->SetFilterMode(0);
    cookie->SetWrapMode(1);
    cookie->Apply(false, false);
    return cookie;
}

bool ScopeLogged(const std::string& text)
{
    // A match anywhere within a line is enough, so callers can pass just the part of a message
    // that matters.
    for (const std::string& line : ScopeLog())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Builds six separate faces, 24 vertices and 36 indices in all, since corners shared between faces
// could not carry each face's own normal. The size should be positive: a negative one mirrors the
// positions but not the normals or the winding.
Mesh* NewBox(const Vector3f& size, int32_t instanceID)
{
    std::vector<Vector3f> positions, normals;
    std::vector<uint32_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            Vector3f n(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
            n[axis] = side;
            // The two axes after this one, taken cyclically, span the face: for axis 1 (y), u runs
            // along z and v along x.
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            // Taken before the face's corners are added, so it is the index of the first: 0, 4, 8
            // and so on.
            const uint32_t base = uint32_t(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                // The corners go round the face in (a, b): (-1, -1), (1, -1), (1, 1), (-1, 1).
                const float a = corner == 1 || corner == 2 ? 1.0f : -1.0f, b = corner >= 2 ? 1.0f : -1.0f;
                const Vector3f p = n * 0.5f + u * a + v * b;
                // The corners lie at ±0.5 before scaling, so a size of 2 along x puts them at ±1.
                // Normals need no scaling, because each lies along an axis.
                positions.push_back(Vector3f(p.x * size.x, p.y * size.y, p.z * size.z));
                normals.push_back(n);
            }
            // u and v keep their order on both sides, so the corners go round the other way on
            // the positive one.
            static const uint32_t kNegative[6] = {0, 2, 1, 0, 3, 2}, kPositive[6] = {0, 1, 2, 0, 2, 3};
            // On the +z face, corners 0, 1, 2 have edges whose cross product is +z; on the -z
            // face, 0, 2, 1 give -z. Both agree with the face's normal.
            for (uint32_t i : side < 0.0f ? kNegative : kPositive)
                indices.push_back(base + i);
        }
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(positions.data(), int(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    // The submesh has to exist before SetTriangles fills submesh 0.
    mesh->SetSubMeshCount(1);
    // A failure here marks the running test as failed, but the mesh is still returned.
    EXPECT_TRUE(mesh->SetTriangles(indices.data(), int(indices.size()), 0, kPrimitiveTriangles, 0));
    return mesh;
}
