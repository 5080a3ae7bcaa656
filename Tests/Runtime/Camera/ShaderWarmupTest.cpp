// The shader warm-up: one degenerate triangle per pass and keyword combination of every loaded
// shader, each pass once, and the line it prints.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
std::string& Console()
{
    static std::string text;
    return text;
}

int Collect(int, const char* format, va_list args)
{
    char buffer[512];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    Console() += buffer;
    return 0;
}

TEST(ShaderWarmupTest, EveryPassOfEveryShaderIsDrawnOnceAndCounted)
{
    CameraTestScope scope(kScopeShaders);
    for (const char* text : {"Shader \"Test/One\" { SubShader { Pass { Color (1,1,1,1) } } }",
                             "Shader \"Test/Two\" { SubShader { Pass { Color (1,0,0,1) } Pass { Color (0,1,0,1) } } }"})
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(text);
    }
    RecordingDynamicVBO& vbo = static_cast<RecordingDynamicVBO&>(scope.Device().GetDynamicVBO());
    const int drawsBefore = vbo.drawCount;
    Console().clear();
    SetConsoleOutputHook(&Collect);
    Shader::WarmupAllShaders();
    SetConsoleOutputHook(nullptr);
    // The error shader of the scope is loaded too: three shaders, four passes without programs.
    EXPECT_EQ(0u, Console().find("Shader warmup: 3 shaders 4 combinations ")) << Console();
    EXPECT_EQ(4, vbo.drawCount - drawsBefore);

    // Without a vertex chunk nothing is drawn or printed.
    vbo.failChunks = true;
    Console().clear();
    SetConsoleOutputHook(&Collect);
    Shader::WarmupAllShaders();
    SetConsoleOutputHook(nullptr);
    EXPECT_EQ("", Console());
}
}
