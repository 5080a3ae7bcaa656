// The procedural material and texture calls: their registration, and the host calls the managed
// procedural cases (Managed/ProceduralTests.cs) build their materials with. A host material is one
// of the kit's fixture package, with two RAW outputs and the colour output as its main texture;
// the managed cases generate it on the worker, upload it and draw with it on the pbuffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/Scripting/ProceduralMaterialBindings.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tools/ProceduralPackage/ProceduralPackageWriter.h"

namespace
{
// Builds an engine object natively from its class ID. The downcast is unchecked, so it holds only
// while T::kClassID names T itself; a wrong ID would give a pointer of the wrong type with no
// error.
template <class T>
T* NewObject()
{
    return static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Assembles the whole object graph by hand in place of loading it: archive, material, two textures
// and two inputs, linked both ways before the material awakes. The caller gets only the managed
// wrapper of the material; the archive and the textures are reached through it.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* ProceduralHost_NewMaterial(MonoObject* shaderWrapper)
{
    Shader* shader = ResolveManagedObjectWrapper<Shader>(shaderWrapper);
    // Made only when there is none yet, so later calls in the same process share the first system
    // instead of creating a second.
    if (GetSubstanceSystem() == nullptr)
        CreateSubstanceSystem();
    SubstanceArchive* archive = NewObject<SubstanceArchive>();
    archive->SetName("package");
    archive->SetPackageData(WriteProceduralPackage(FixtureProceduralPackage()));
    ProceduralMaterial* material = NewObject<ProceduralMaterial>();
    material->SetName("procedural");
    material->SetPrototypeName("procedural");
    material->SetPackageReference(archive);
    material->SetShader(shader);
    // The two outputs are pushed in this order, and the order counts: output 10 becomes entry 0 of
    // the material's textures, which is the one bound to _MainTex at the end.
    for (uint32_t uid : {10u, 11u})
    {
        ProceduralTexture* texture = NewObject<ProceduralTexture>();
        texture->SetName(("output" + std::to_string(uid)).c_str());
        // The same number fills both halves of the 64-bit UID: 10 gives (10 << 32) | 10 =
        // 42949672970. The widening cast has to come before the shift, because shifting a 32-bit
        // value by 32 is undefined.
        texture->SetSubstanceTextureUID((uint64_t(uid) << 32) | uid);
        texture->SetFormat(1);
        // Gives type 1 to output 10 and type 2 to output 11. The subtraction is unsigned, so a UID
        // below 9 in the list would wrap instead of going negative.
        texture->SetType(int(uid - 9));
        texture->SetAlphaSourceIsGrayscale(false);
        // The link from texture to material is set before the texture awakes; the opposite link,
        // from material to texture, is added two lines further down.
        texture->SetSubstanceMaterial(material);
        texture->AwakeAfterLoad(0);
        material->GetTextureReferencesForWriting().push_back(PPtr<ProceduralTexture>(texture));
    }
    SubstanceInput colour;
    colour.name = "colour";
    colour.label = "Colour";
    colour.type = 6;
    colour.internalType = 3;
    colour.internalIdentifier = 1;
    colour.componentLabels = {"R", "G", "B", "A"};
    colour.scalar[0] = 0.25f, colour.scalar[1] = 0.5f, colour.scalar[2] = 0.75f, colour.scalar[3] = 1;
    // The inputs name outputs by the short 32-bit number, not by the doubled 64-bit UID set on the
    // textures. Colour lists output 10 alone, while the size input below lists both, so the two
    // inputs differ in which outputs they reach.
    colour.alteredTexturesUID = {10};
    SubstanceInput size;
    size.name = "$outputsize";
    size.type = 2;
    size.internalType = 8;
    size.internalIdentifier = 2;
    size.scalar[0] = 2, size.scalar[1] = 2;
    size.alteredTexturesUID = {10, 11};
    // Replaces the whole input list, and the material awakes only after this, with its package,
    // shader, textures and inputs all in place.
    material->GetInputs() = {colour, size};
    material->AwakeAfterLoad(0);
    // Read after the awake, and indexed without a check: it counts on the references pushed in the
    // loop having resolved, so that entry 0 is output 10.
    material->SetTexture(MakePropertyName("_MainTex"), material->GetResolvedTextures()[0]);
    return ManagedWrapperOf(material);
}

// The pixel of the pbuffer's framebuffer, as "r,g,b,a".
MonoString* ProceduralHost_FramebufferPixel(int x, int y)
{
    GLDispatch& gl = g_GLDispatchTable;
    // Zeroed first because a failed ReadPixels leaves the buffer untouched; the result is then
    // "0,0,0,0" and not stack contents.
    uint8_t rgba[4] = {};
    // Rows are packed without padding. This is context state and stays at 1 after the call
    // returns. The read needs the context current on the calling thread, and y counts from the
    // bottom row as GL does.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Each byte is promoted to int by to_string, so a full channel reads "255" and not a single
    // character.
    const std::string text = std::to_string(rgba[0]) + "," + std::to_string(rgba[1]) + "," + std::to_string(rgba[2]) + "," +
                             std::to_string(rgba[3]);
    return BindingHelpers::NewString(text.c_str());
}

// Registers the engine's own procedural table as well as the two host calls, so the managed cases
// find both after one registration. The host names must match the namespace, class and method of
// the managed externs exactly.
void RegisterProceduralHostCalls()
{
    RegisterProceduralMaterialBindings();
    BindingHelpers::Register("VaravTests.ProceduralHost::NewMaterial", &ProceduralHost_NewMaterial);
    BindingHelpers::Register("VaravTests.ProceduralHost::FramebufferPixel", &ProceduralHost_FramebufferPixel);
}

// The initialiser runs before main, which puts the registration in the list before a test can
// start the runtime. The bool carries no information; it exists so that the lambda is evaluated.
const bool gProceduralBindingsRegistered = [] {
    AddInternalCallRegistration(&RegisterProceduralHostCalls);
    return true;
}();

// Checks the table in two ways: as an ordered list against what the registration function records,
// then as a set against the externs declared in the engine assembly.
TEST(ProceduralBindings, EveryCallIsRegisteredInTableOrderAndEveryExternHasOne)
{
    const std::vector<std::string> expected = {
        "VaravEngine.ProceduralMaterial::GetProceduralPropertyDescriptions",
        "VaravEngine.ProceduralMaterial::HasProceduralProperty",
        "VaravEngine.ProceduralMaterial::GetProceduralBoolean",
        "VaravEngine.ProceduralMaterial::SetProceduralBoolean",
        "VaravEngine.ProceduralMaterial::GetProceduralFloat",
        "VaravEngine.ProceduralMaterial::SetProceduralFloat",
        "VaravEngine.ProceduralMaterial::GetProceduralVector",
        "VaravEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralVector",
        "VaravEngine.ProceduralMaterial::GetProceduralColor",
        "VaravEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralColor",
        "VaravEngine.ProceduralMaterial::GetProceduralEnum",
        "VaravEngine.ProceduralMaterial::SetProceduralEnum",
        "VaravEngine.ProceduralMaterial::GetProceduralTexture",
        "VaravEngine.ProceduralMaterial::SetProceduralTexture",
        "VaravEngine.ProceduralMaterial::IsProceduralPropertyCached",
        "VaravEngine.ProceduralMaterial::CacheProceduralProperty",
        "VaravEngine.ProceduralMaterial::ClearCache",
        "VaravEngine.ProceduralMaterial::get_cacheSize",
        "VaravEngine.ProceduralMaterial::set_cacheSize",
        "VaravEngine.ProceduralMaterial::get_animationUpdateRate",
        "VaravEngine.ProceduralMaterial::set_animationUpdateRate",
        "VaravEngine.ProceduralMaterial::RebuildTextures",
        "VaravEngine.ProceduralMaterial::RebuildTexturesImmediately",
        "VaravEngine.ProceduralMaterial::get_isProcessing",
        "VaravEngine.ProceduralMaterial::StopRebuilds",
        "VaravEngine.ProceduralMaterial::get_isCachedDataAvailable",
        "VaravEngine.ProceduralMaterial::get_isLoadTimeGenerated",
        "VaravEngine.ProceduralMaterial::set_isLoadTimeGenerated",
        "VaravEngine.ProceduralMaterial::get_loadingBehavior",
        "VaravEngine.ProceduralMaterial::get_isSupported",
        "VaravEngine.ProceduralMaterial::get_substanceProcessorUsage",
        "VaravEngine.ProceduralMaterial::set_substanceProcessorUsage",
        "VaravEngine.ProceduralMaterial::get_preset",
        "VaravEngine.ProceduralMaterial::set_preset",
        "VaravEngine.ProceduralMaterial::GetGeneratedTextures",
        "VaravEngine.ProceduralMaterial::GetGeneratedTexture",
        "VaravEngine.ProceduralMaterial::get_isReadable",
        "VaravEngine.ProceduralMaterial::set_isReadable",
        "VaravEngine.ProceduralTexture::GetProceduralOutputType",
        "VaravEngine.ProceduralTexture::GetProceduralMaterial",
        "VaravEngine.ProceduralTexture::get_hasAlpha",
        "VaravEngine.ProceduralTexture::HasBeenGenerated",
        "VaravEngine.ProceduralTexture::get_format",
        "VaravEngine.ProceduralTexture::GetPixels32",
    };
    // 38 material calls and 6 texture calls. The count guards the list itself against an
    // accidental edit.
    EXPECT_EQ(44u, expected.size());
    // Comparing vectors catches a swapped pair and a repeated name as well as an absent one. The
    // host calls do not appear, since only the engine's function is recorded here.
    EXPECT_EQ(expected, RecordRegisteredNames(&RegisterProceduralMaterialBindings));

    // The world is set up before the engine image is asked for. The set comparison that follows
    // fails in both directions: for an extern with no registration and for a registration with no
    // extern.
    RenderingBindingsWorld world;
    const std::set<std::string> externs = DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"ProceduralMaterial", "ProceduralTexture"});
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()), externs);
}
} // namespace
