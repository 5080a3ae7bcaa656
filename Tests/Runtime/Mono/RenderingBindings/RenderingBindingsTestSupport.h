#pragma once
// The world of a rendering-bindings case: the player's classes with cameras, meshes, renderers,
// shaders, textures and text, the program's scripts, and whole frames on the manual clock.

#include <string>

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

void RegisterRenderingTestClasses();

class RenderingBindingsWorld : public ScriptingTestWorld
{
public:
    RenderingBindingsWorld();
    // The text the static method of the scripts' class returns; the arguments are boxed as given.
    std::string Call(const char* className, const char* method, void** args = nullptr, int argCount = 0);
};
