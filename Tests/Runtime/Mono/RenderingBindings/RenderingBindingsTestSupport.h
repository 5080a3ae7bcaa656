#pragma once
// The world of a rendering-bindings case: the player's classes with cameras, meshes, renderers,
// shaders, textures, text, the GUI texture and text elements, the particle system and its renderer,
// the legacy particle emitter and animator, the program's scripts, the built-in error shader and a
// shader table, and whole frames on the manual clock. The program
// registers the rendering bindings once the runtime is up (RegisterRenderingBindingsForTests).

#include <string>

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

class Object;
class PbufferGfxDevice;
class ScriptMapper;
class Shader;

void RegisterRenderingTestClasses();
// The families the player registers, and the program's own probe of the frame's conversions.
void RegisterRenderingBindingsForTests();

class RenderingBindingsWorld : public ScriptingTestWorld
{
public:
    // The scripts' classes are in the namespace.
    explicit RenderingBindingsWorld(const char* scriptsNamespace = "RenderingScripts");
    ~RenderingBindingsWorld();

    // The text the static method of the scripts' class returns.
    std::string Call(const char* className, const char* method, void** args = nullptr, int argCount = 0);
    MonoObject* CallObject(const char* className, const char* method, void** args = nullptr, int argCount = 0);

    Shader* ErrorShader() const { return m_ErrorShader; }
    // The engine's device for every case: a 32 x 32 pbuffer, made once for the program (shaders
    // parse against the device, and the engine's cleanup still reaches it).
    static PbufferGfxDevice& Device();
    // A shader of the text, listed in the shader table under its name.
    Shader* NewListedShader(const char* text);

private:
    Shader* m_ErrorShader = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    bool m_OwnsPersistentManager = false;
};

// The engine object behind a wrapper the scripts returned.
Object* EngineObjectOf(MonoObject* wrapper);
