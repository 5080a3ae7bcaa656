#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"

#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Scripting/RendererBindings.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/IMGUI/Scripting/GUIAndTextBindings.h"
#include "Runtime/LegacyEffects/Scripting/GUIElementKindBindings.h"
#include "Runtime/LegacyEffects/Flare.h"
#include "Runtime/LegacyEffects/LensFlare.h"
#include "Runtime/LegacyEffects/OcclusionPortal.h"
#include "Runtime/LegacyEffects/Projector.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/Scripting/MeshBindings.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/LegacyEffects/LegacyEffectsClassRegistration.h"
#include "Runtime/Particles/ParticleClassRegistration.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Procedural/ProceduralClassRegistration.h"
#include "Runtime/Shaders/LastSetPass.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Camera/Scripting/MaterialBindings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Text/Scripting/TextMeshBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"

namespace
{
const char kErrorShaderText[] = "Shader \"Hidden/InternalErrorShader\" { SubShader { Pass { Color (1,0,1,1) } } }";

struct ProbeRecord
{
    int32_t first;
    int32_t second;
};

void CopyFields(const int32_t fields[2], ProbeRecord& record)
{
    record.first = fields[0];
    record.second = fields[1];
}

// The records of an array of objects whose first two fields are ints: their sum, or the raise.
VARAV_RAISES_MANAGED_EXCEPTION int FrameProbe_SumOfRecords(MonoArray* elements)
{
    std::vector<ProbeRecord> records;
    ManagedObjectArrayToRecords<ProbeRecord>(elements, records, &CopyFields);
    int sum = 0;
    for (const ProbeRecord& record : records)
        sum += record.first + record.second;
    return sum;
}
} // namespace

// The modules' own lists, installed before the engine start walks them: the same classes the
// player has, the particle systems, legacy particles and GUI elements among them.
void RegisterRenderingTestClasses()
{
    InstallCameraModuleClassRecords();
    InstallMeshClassRecords();
    InstallMeshRendererBatching();
    InstallMeshRendererServices();
    InstallShaderClassRecords();
    InstallMaterialPropertyBlockReader();
    InstallTextureClassRecords();
    InstallProceduralClassRecords();
    InstallTextClassRecords();
    InstallLegacyEffectClassRecords();
    InstallParticleClassRecords();
}

void RegisterRenderingBindingsForTests()
{
    RegisterMeshFamilyBindings();
    RegisterRendererBindings();
    RegisterTextMeshBindings();
    RegisterShaderFamilyBindings();
    // The GUI and text classes' calls as the player registers them (the element, font and
    // generator cases run on them).
    RegisterGUIAndTextBindings();
    BindingHelpers::Register("RenderingScripts.FrameProbe::SumOfRecords", &FrameProbe_SumOfRecords);
}

RenderingBindingsWorld::RenderingBindingsWorld(const char* scriptsNamespace)
    : ScriptingTestWorld("VARAV_RENDERING_BINDINGS_MANAGED_DIR", scriptsNamespace, true, &RegisterRenderingTestClasses)
{
    ClearLastSetPass();
    Device().MakeCurrent();
    // The table gives its entries the IDs of the default resources' file only with a persistent
    // manager behind it; without one, the error shader below could never be found by its entry.
    if (GetPersistentManagerPtr() == nullptr)
    {
        CreatePathNamePersistentManager();
        m_OwnsPersistentManager = true;
    }
    GetBuiltinResourceTable().Initialize();
    // The error shader in memory, as if the resource file had been read.
    const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, "Internal-ErrorShader.shader");
    m_ErrorShader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, entry->instanceID, kMemShader, kCreateObjectDefault));
    m_ErrorShader->SetText(kErrorShaderText);
    m_Mapper = static_cast<ScriptMapper*>(Object::CreateByClassID(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerAtIndex(kScriptMapper, m_Mapper);
}

RenderingBindingsWorld::~RenderingBindingsWorld()
{
    // The world registers the font class without its class callbacks, so the engine's clean-up
    // would not empty the text layout cache, whose meshes it then destroys: a later world's text
    // would find a freed mesh in it.
    ClearTextLayoutCache();
    SetManagerAtIndex(kScriptMapper, nullptr);
    ClearLastSetPass();
    GetBuiltinResourceTable().Cleanup();
    if (m_OwnsPersistentManager)
        DestroyPersistentManager();
}

PbufferGfxDevice& RenderingBindingsWorld::Device()
{
    static PbufferGfxDevice* device = nullptr;
    if (device == nullptr)
    {
        device = new PbufferGfxDevice();
        device->Open(32, 32);
    }
    return *device;
}

Shader* RenderingBindingsWorld::NewListedShader(const char* text)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetText(text);
    m_Mapper->AddShader(shader, shader->GetName());
    return shader;
}

MonoObject* RenderingBindingsWorld::CallObject(const char* className, const char* method, void** args, int argCount)
{
    return CallStatic(Script(className), method, args, argCount);
}

std::string RenderingBindingsWorld::Call(const char* className, const char* method, void** args, int argCount)
{
    MonoObject* result = CallObject(className, method, args, argCount);
    return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string();
}

Object* EngineObjectOf(MonoObject* wrapper)
{
    return GetEngineObjectOfManagedObject(wrapper, 0);
}
