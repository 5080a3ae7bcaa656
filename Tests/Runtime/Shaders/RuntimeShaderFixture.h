#pragma once
// What the tests of programs, passes and runtime shaders share: a recording device installed as
// the singleton (null renderer unless told otherwise) whose texture combiners succeed, the shader
// language started, and building a runtime shader from text against a list of named shaders.

#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ShaderRuntimeTest
{
struct ShaderDeleter
{
    void operator()(ShaderLang::Shader* s) const { ShaderLang::DestroyRuntimeShader(s); }
};
typedef std::unique_ptr<ShaderLang::Shader, ShaderDeleter> ShaderPtr;

inline GraphicsCaps DefaultCaps()
{
    GraphicsCaps caps;
    caps.supportsRenderTextures = true;
    caps.npotRenderTextureSupport = 2;
    caps.supportsSeparateAlphaBlend = true;
    return caps;
}

class RuntimeShaderTest : public ::testing::Test
{
protected:
    explicit RuntimeShaderTest(int renderer = kGfxRendererNull, const GraphicsCaps& caps = DefaultCaps()) : device(renderer, caps)
    {
        static int combiners;
        device->textureCombinersResult = &combiners;
        InitShaderLang();
    }
    ~RuntimeShaderTest() override
    {
        owned.clear();
        CleanupShaderLang();
    }

    ShaderPtr Build(const std::string& text)
    {
        ShaderLang::Shader* s = ShaderLang::BuildRuntimeShader(text.data(), text.size(), &shaders, ShaderLang::kShaderLookupList, nullptr,
                                                               errors, device->GetRenderer(), nullptr);
        return ShaderPtr(s);
    }
    // Builds and lists the shader under its name for later lookups.
    ShaderLang::Shader* BuildNamed(const std::string& name, const std::string& text)
    {
        owned.push_back(Build(text));
        shaders.push_back(ShaderLang::NamedShader{name, owned.back().get()});
        return owned.back().get();
    }
    std::string Errors() const
    {
        std::string out;
        for (const ShaderErrors::ShaderError& e : errors.GetErrors())
            out += FormatString("%s%s %d %s", out.empty() ? "" : " | ", e.warning ? "W" : "E", e.line, e.message.c_str());
        return out;
    }

    ScopedRecordingGfxDevice device;
    ShaderErrors errors;
    ShaderLang::ShaderList shaders;
    std::vector<ShaderPtr> owned;
};
}
