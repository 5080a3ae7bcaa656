#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/Textures/TextureModule.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"

void RegisterRenderingTestClasses()
{
    RegisterDefaultAndScriptingClasses();
    RegisterCameraModuleClasses();
    RegisterMeshRendererClasses();
    RegisterShaderClasses();
    RegisterTextureClasses();
    RegisterTextClasses();
}

RenderingBindingsWorld::RenderingBindingsWorld()
    : ScriptingTestWorld("VARAV_RENDERING_BINDINGS_MANAGED_DIR", "RenderingScripts", true, &RegisterRenderingTestClasses)
{
}

std::string RenderingBindingsWorld::Call(const char* className, const char* method, void** args, int argCount)
{
    MonoObject* result = CallStatic(Script(className), method, args, argCount);
    return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string();
}
