#pragma once
// What the tests of shader assets and materials share: the object registry with the shader
// module's classes and their start-up callbacks, a path-name persistent manager behind the
// built-in resource table, a recording device of the null renderer, a name table in the manager
// slot, and the built-in error shader in memory as if the resource file had been read.

#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace ShaderAssetTest
{
const char* const kErrorShaderText = "Shader \"Hidden/InternalErrorShader\" { SubShader { Pass { Color (1,0,1,1) } } }";

inline std::string ShaderText(const std::string& name, const std::string& body = "")
{
    return "Shader \"" + name + "\" { Properties { _Color (\"Main Color\", Color) = (1,0.5,0.25,1) _MainTex (\"Base\", 2D) = \"white\" {} "
           "_Shininess (\"Shininess\", Range(0.01, 1)) = 0.7 } SubShader { Pass { Name \"BASE\" Color [_Color] } } " +
           body + " }";
}

// Collects what the engine writes to the console while it lives.
class ShaderConsoleCapture
{
public:
    ShaderConsoleCapture()
    {
        Text().clear();
        SetConsoleOutputHook(&Collect);
    }
    ~ShaderConsoleCapture() { SetConsoleOutputHook(nullptr); }
    const std::string& Get() const { return Text(); }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static int Collect(int, const char* format, va_list args)
    {
        char buffer[1024];
        vsnprintf(buffer, sizeof(buffer), format, args);
        Text() += buffer;
        return 0;
    }
};

class ShaderAssetFixture : public ::testing::Test
{
protected:
    explicit ShaderAssetFixture(bool withErrorShader = true) : device(kGfxRendererNull)
    {
        static int combiners;
        device->textureCombinersResult = &combiners;
        Object::StaticInitialize();
        RegisterShaderClasses();
        // For the colour space the player settings answer.
        PlayerSettings::RegisterClass();
        Object::InitializeClasses();
        InitializeManagerClassIDs();
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        Object::CallClassPostInitCallbacks();
        mapper = static_cast<ScriptMapper*>(Object::CreateByClassID(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerAtIndex(kScriptMapper, mapper);
        if (withErrorShader)
        {
            const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, "Internal-ErrorShader.shader");
            errorShader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, entry->instanceID, kMemShader, kCreateObjectDefault));
            errorShader->SetText(kErrorShaderText);
            EXPECT_EQ(errorShader, Shader::GetErrorShader());
        }
    }
    ~ShaderAssetFixture() override
    {
        SetManagerAtIndex(kScriptMapper, nullptr);
        // Materials go before the shaders whose sheets they hold.
        DeleteAllObjectsByInstanceID(Varav::Material::kClassID);
        DeleteAllObjectsByInstanceID();
        Object::CallClassCleanupCallbacks();
        GetBuiltinResourceTable().Cleanup();
        DestroyPersistentManager();
        Object::StaticDestroy();
    }

    Shader* NewShader(const std::string& text, bool list = true)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(text);
        if (list)
            mapper->AddShader(shader, shader->GetName());
        return shader;
    }

    ScopedRecordingGfxDevice device;
    ScriptMapper* mapper = nullptr;
    Shader* errorShader = nullptr;
};
}
