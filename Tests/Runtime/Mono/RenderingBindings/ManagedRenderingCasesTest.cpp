// The NUnit cases of the fixture assembly, run one at a time inside the embedded runtime over the
// engine's real internal calls, the world of the rendering bindings and the pbuffer device; the
// recording fakes below stand in for the calls whose arguments show in no result.
#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Camera/GraphicsArguments.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/LegacyEffects/Flare.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ManagedCaseRunner.h"
#include "Tests/Runtime/Mono/Shared/RecordingInternalCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

// The texture-drawing block field by field: its references and colour bytes read as floats would
// say nothing. Found from the recording fake through the block's own namespace.
std::string Describe(const ScriptingDrawTextureArguments* arguments)
{
    const ColorRGBA32& c = arguments->color;
    return RecordingFakes::Join(&arguments->screenRect, arguments->texture, &arguments->sourceRect, arguments->leftBorder,
                                arguments->rightBorder, arguments->topBorder, arguments->bottomBorder, int(c.r), int(c.g), int(c.b),
                                int(c.a), arguments->material);
}

namespace
{
MonoArray* RenderingHost_TakeLog()
{
    const std::vector<LoggedEntry>& entries = ScriptingLogCapture::Entries();
    MonoArray* messages = mono_array_new(mono_domain_get(), mono_get_string_class(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        mono_array_setref(messages, i, BindingHelpers::NewString(entries[i].message.c_str()));
    ScriptingLogCapture::Clear();
    return messages;
}

// Through a framebuffer of the texture's own, so what the device holds is read, never the memory copy.
int RenderingHost_ReadTexturePixelPacked(int textureName, int x, int y)
{
    GLDispatch& gl = g_GLDispatchTable;
    GLint previous = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(textureName), 0);
    uint8_t rgba[4] = {};
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    gl.DeleteFramebuffers(1, &framebuffer);
    return int(uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24);
}

MonoObject* RenderingHost_NewFont()
{
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    font->ResetToDefaults();
    return ManagedWrapperOf(font);
}

MonoObject* RenderingHost_NewFlare()
{
    Flare* flare = static_cast<Flare*>(Object::CreateByClassID(Flare::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    flare->ResetToDefaults();
    return ManagedWrapperOf(flare);
}

// The built-in font material as the default resources would hold it, made once under its entry's
// instance id.
MonoObject* RenderingHost_BuiltinFontMaterial()
{
    Object* existing = GetBuiltinResourceTable().GetResource(Varav::Material::kClassID, "Font.mat");
    if (existing == nullptr)
    {
        const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Varav::Material::kClassID, "Font.mat");
        if (entry == nullptr)
            return nullptr;
        existing = Object::CreateByClassID(Varav::Material::kClassID, entry->instanceID, kMemBaseObject, kCreateObjectDefault);
        existing->ResetToDefaults();
        static_cast<Varav::Material*>(existing)->SetName("Font.mat");
    }
    return ManagedWrapperOf(existing);
}

void RegisterRenderingHostCalls()
{
    RegisterRecordedCallsReader();
    BindingHelpers::Register("VaravTests.RenderingHost::TakeLog", &RenderingHost_TakeLog);
    BindingHelpers::Register("VaravTests.RenderingHost::ReadTexturePixelPacked", &RenderingHost_ReadTexturePixelPacked);
    BindingHelpers::Register("VaravTests.RenderingHost::NewFont", &RenderingHost_NewFont);
    BindingHelpers::Register("VaravTests.RenderingHost::NewFlare", &RenderingHost_NewFlare);
    BindingHelpers::Register("VaravTests.RenderingHost::BuiltinFontMaterial", &RenderingHost_BuiltinFontMaterial);
}

const bool gManagedRenderingCasesRegistered = [] {
    AddInternalCallRegistration(&RegisterRenderingHostCalls);
    return true;
}();

// Each call still reaches the engine after it is recorded.
const bool gSwapped =
    SwapForRecordingFake<"VaravEngine.Texture2D::Apply", void(MonoObject*, uint32_t, uint32_t)>() &&
    SwapForRecordingFake<"VaravEngine.Texture2D::PackTextures", MonoArray*(MonoObject*, MonoArray*, int, int, uint32_t)>() &&
    SwapForRecordingFake<"VaravEngine.Texture2D::SetPixels", void(MonoObject*, int, int, int, int, MonoArray*, int)>() &&
    SwapForRecordingFake<"VaravEngine.Texture2D::GetPixels", MonoArray*(MonoObject*, int, int, int, int, int)>() &&
    SwapForRecordingFake<"VaravEngine.Shader::PropertyToID", int(MonoString*)>() &&
    SwapForRecordingFake<"VaravEngine.Shader::SetGlobalFloat", void(int, float)>() &&
    SwapForRecordingFake<"VaravEngine.Shader::INTERNAL_CALL_SetGlobalColor", void(int, const ColorRGBAf*)>() &&
    SwapForRecordingFake<"VaravEngine.Material::INTERNAL_CALL_SetColor", void(MonoObject*, int, const ColorRGBAf*)>() &&
    SwapForRecordingFake<"VaravEngine.Material::SetFloat", void(MonoObject*, int, float)>() &&
    SwapForRecordingFake<"VaravEngine.Mesh::Clear", void(MonoObject*, MonoBoolean)>() &&
    SwapForRecordingFake<"VaravEngine.Mesh::CombineMeshes", void(MonoObject*, MonoArray*, MonoBoolean, MonoBoolean)>() &&
    SwapForRecordingFake<"VaravEngine.Sprite::INTERNAL_CALL_Create",
                         MonoObject*(MonoObject*, const Rectf*, const Vector2f*, float, uint32_t, int, const Vector4f*)>() &&
    SwapForRecordingFake<"VaravEngine.Gizmos::INTERNAL_CALL_DrawLine", void(const Vector3f*, const Vector3f*)>() &&
    SwapForRecordingFake<"VaravEngine.Gizmos::INTERNAL_CALL_DrawGUITexture", void(const Rectf*, MonoObject*, int, int, int, int, MonoObject*)>() &&
    SwapForRecordingFake<"VaravEngine.GUIElement::INTERNAL_CALL_HitTest", MonoBoolean(MonoObject*, const Vector3f*, MonoObject*)>() &&
    // Handed on: without a material of the case's own the world has no built-in GUI texture
    // material, and nothing is drawn; with one the rectangle is drawn (the pixel cases).
    SwapForRecordingFake<"VaravEngine.Graphics::DrawTexture", void(const ScriptingDrawTextureArguments*)>() &&
    SwapForRecordingFake<"VaravEngine.Graphics::DrawProceduralIndirect", void(int, MonoObject*, int)>() &&
    // The generator's cache shows in whether the layout ran again.
    SwapForRecordingFake<"VaravEngine.TextGenerator::INTERNAL_CALL_Populate_Internal",
                         MonoBoolean(MonoObject*, MonoString*, MonoObject*, const ColorRGBAf*, int, int, MonoBoolean, int, int,
                                     const Vector2f*, const Vector2f*)>();

MonoImage* FixtureImage()
{
    MonoManager& manager = GetMonoManager();
    for (int i = 0; i < static_cast<int>(manager.GetAssemblyImageCount()); ++i)
        if (MonoImage* image = manager.GetAssemblyImage(i))
            if (mono_class_from_name(image, "VaravTests", "TestRunner") != nullptr)
                return image;
    return nullptr;
}

class ManagedRenderingCases : public ::testing::Test
{
protected:
    void SetUp() override { ScriptingLogCapture::Clear(); }

    // On the program's shared device, which the world makes current.
    RenderingBindingsWorld m_World;
};

TEST_F(ManagedRenderingCases, EveryCasePasses)
{
    RunEveryManagedCase(FixtureImage(), {"VaravTests", "TestRunner", "ListTests", "RunTest"});
}
} // namespace
