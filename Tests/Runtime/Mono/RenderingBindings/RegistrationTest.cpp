// Every internal call of the rendering classes is registered once, under its name, each class's
// members consecutively in their table order, and every extern of those classes in the engine
// assembly finds its registration, and every registration has its extern.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/Scripting/RendererBindings.h"
#include "Runtime/IMGUI/Scripting/GUIAndTextBindings.h"
#include "Runtime/Mesh/Scripting/MeshBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Camera/Scripting/MaterialBindings.h"
#include "Runtime/Text/Scripting/TextMeshBindings.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"

namespace
{
// The tables of the classes, in order. Compute buffers are not part of this system, so the two
// members that take one (Shader.SetGlobalBuffer, Material.SetBuffer) are not declared.
const char* const kExpected[] = {
    "VaravEngine.Mesh::Internal_Create",
    "VaravEngine.Mesh::Clear",
    "VaravEngine.Mesh::get_isReadable",
    "VaravEngine.Mesh::get_canAccess",
    "VaravEngine.Mesh::get_vertices",
    "VaravEngine.Mesh::set_vertices",
    "VaravEngine.Mesh::get_normals",
    "VaravEngine.Mesh::set_normals",
    "VaravEngine.Mesh::get_tangents",
    "VaravEngine.Mesh::set_tangents",
    "VaravEngine.Mesh::get_uv",
    "VaravEngine.Mesh::set_uv",
    "VaravEngine.Mesh::get_uv2",
    "VaravEngine.Mesh::set_uv2",
    "VaravEngine.Mesh::INTERNAL_get_bounds",
    "VaravEngine.Mesh::INTERNAL_set_bounds",
    "VaravEngine.Mesh::get_colors",
    "VaravEngine.Mesh::set_colors",
    "VaravEngine.Mesh::get_colors32",
    "VaravEngine.Mesh::set_colors32",
    "VaravEngine.Mesh::RecalculateBounds",
    "VaravEngine.Mesh::RecalculateNormals",
    "VaravEngine.Mesh::Optimize",
    "VaravEngine.Mesh::get_triangles",
    "VaravEngine.Mesh::set_triangles",
    "VaravEngine.Mesh::GetTriangles",
    "VaravEngine.Mesh::SetTriangles",
    "VaravEngine.Mesh::GetIndices",
    "VaravEngine.Mesh::SetIndices",
    "VaravEngine.Mesh::GetTopology",
    "VaravEngine.Mesh::get_vertexCount",
    "VaravEngine.Mesh::get_subMeshCount",
    "VaravEngine.Mesh::set_subMeshCount",
    "VaravEngine.Mesh::SetTriangleStrip",
    "VaravEngine.Mesh::GetTriangleStrip",
    "VaravEngine.Mesh::CombineMeshes",
    "VaravEngine.Mesh::get_boneWeights",
    "VaravEngine.Mesh::set_boneWeights",
    "VaravEngine.Mesh::get_bindposes",
    "VaravEngine.Mesh::set_bindposes",
    "VaravEngine.Mesh::MarkDynamic",
    "VaravEngine.Mesh::UploadMeshData",
    "VaravEngine.Mesh::get_blendShapeCount",
    "VaravEngine.Mesh::GetBlendShapeName",
    "VaravEngine.Mesh::GetBlendShapeIndex",
    "VaravEngine.CombineInstance::InternalGetMesh",
    "VaravEngine.MeshFilter::get_mesh",
    "VaravEngine.MeshFilter::set_mesh",
    "VaravEngine.MeshFilter::get_sharedMesh",
    "VaravEngine.MeshFilter::set_sharedMesh",
    "VaravEngine.SkinnedMeshRenderer::get_bones",
    "VaravEngine.SkinnedMeshRenderer::set_bones",
    "VaravEngine.SkinnedMeshRenderer::get_rootBone",
    "VaravEngine.SkinnedMeshRenderer::set_rootBone",
    "VaravEngine.SkinnedMeshRenderer::get_quality",
    "VaravEngine.SkinnedMeshRenderer::set_quality",
    "VaravEngine.SkinnedMeshRenderer::get_sharedMesh",
    "VaravEngine.SkinnedMeshRenderer::set_sharedMesh",
    "VaravEngine.SkinnedMeshRenderer::get_updateWhenOffscreen",
    "VaravEngine.SkinnedMeshRenderer::set_updateWhenOffscreen",
    "VaravEngine.SkinnedMeshRenderer::INTERNAL_get_localBounds",
    "VaravEngine.SkinnedMeshRenderer::INTERNAL_set_localBounds",
    "VaravEngine.SkinnedMeshRenderer::BakeMesh",
    "VaravEngine.SkinnedMeshRenderer::GetBlendShapeWeight",
    "VaravEngine.SkinnedMeshRenderer::SetBlendShapeWeight",
    "VaravEngine.Renderer::get_staticBatchRootTransform",
    "VaravEngine.Renderer::set_staticBatchRootTransform",
    "VaravEngine.Renderer::get_staticBatchIndex",
    "VaravEngine.Renderer::SetSubsetIndex",
    "VaravEngine.Renderer::get_isPartOfStaticBatch",
    "VaravEngine.Renderer::INTERNAL_get_worldToLocalMatrix",
    "VaravEngine.Renderer::INTERNAL_get_localToWorldMatrix",
    "VaravEngine.Renderer::get_enabled",
    "VaravEngine.Renderer::set_enabled",
    "VaravEngine.Renderer::get_castShadows",
    "VaravEngine.Renderer::set_castShadows",
    "VaravEngine.Renderer::get_receiveShadows",
    "VaravEngine.Renderer::set_receiveShadows",
    "VaravEngine.Renderer::get_material",
    "VaravEngine.Renderer::set_material",
    "VaravEngine.Renderer::get_sharedMaterial",
    "VaravEngine.Renderer::set_sharedMaterial",
    "VaravEngine.Renderer::get_sharedMaterials",
    "VaravEngine.Renderer::set_sharedMaterials",
    "VaravEngine.Renderer::get_materials",
    "VaravEngine.Renderer::set_materials",
    "VaravEngine.Renderer::get_bounds",
    "VaravEngine.Renderer::get_lightmapIndex",
    "VaravEngine.Renderer::set_lightmapIndex",
    "VaravEngine.Renderer::INTERNAL_get_lightmapTilingOffset",
    "VaravEngine.Renderer::INTERNAL_set_lightmapTilingOffset",
    "VaravEngine.Renderer::get_isVisible",
    "VaravEngine.Renderer::get_useLightProbes",
    "VaravEngine.Renderer::set_useLightProbes",
    "VaravEngine.Renderer::get_lightProbeAnchor",
    "VaravEngine.Renderer::set_lightProbeAnchor",
    "VaravEngine.Renderer::SetPropertyBlock",
    "VaravEngine.Renderer::GetPropertyBlock",
    "VaravEngine.Renderer::get_sortingLayerName",
    "VaravEngine.Renderer::set_sortingLayerName",
    "VaravEngine.Renderer::get_sortingLayerID",
    "VaravEngine.Renderer::set_sortingLayerID",
    "VaravEngine.Renderer::get_sortingOrder",
    "VaravEngine.Renderer::set_sortingOrder",
    "VaravEngine.Renderer::Render",
    "VaravEngine.TextMesh::get_text",
    "VaravEngine.TextMesh::set_text",
    "VaravEngine.TextMesh::get_font",
    "VaravEngine.TextMesh::set_font",
    "VaravEngine.TextMesh::get_fontSize",
    "VaravEngine.TextMesh::set_fontSize",
    "VaravEngine.TextMesh::get_fontStyle",
    "VaravEngine.TextMesh::set_fontStyle",
    "VaravEngine.TextMesh::get_offsetZ",
    "VaravEngine.TextMesh::set_offsetZ",
    "VaravEngine.TextMesh::get_alignment",
    "VaravEngine.TextMesh::set_alignment",
    "VaravEngine.TextMesh::get_anchor",
    "VaravEngine.TextMesh::set_anchor",
    "VaravEngine.TextMesh::get_characterSize",
    "VaravEngine.TextMesh::set_characterSize",
    "VaravEngine.TextMesh::get_lineSpacing",
    "VaravEngine.TextMesh::set_lineSpacing",
    "VaravEngine.TextMesh::get_tabSize",
    "VaravEngine.TextMesh::set_tabSize",
    "VaravEngine.TextMesh::get_richText",
    "VaravEngine.TextMesh::set_richText",
    "VaravEngine.TextMesh::INTERNAL_get_color",
    "VaravEngine.TextMesh::INTERNAL_set_color",
    "VaravEngine.Shader::Find",
    "VaravEngine.Shader::FindBuiltin",
    "VaravEngine.Shader::get_isSupported",
    "VaravEngine.Shader::EnableKeyword",
    "VaravEngine.Shader::DisableKeyword",
    "VaravEngine.Shader::get_maximumLOD",
    "VaravEngine.Shader::set_maximumLOD",
    "VaravEngine.Shader::get_globalMaximumLOD",
    "VaravEngine.Shader::set_globalMaximumLOD",
    "VaravEngine.Shader::get_renderQueue",
    "VaravEngine.Shader::INTERNAL_CALL_SetGlobalColor",
    "VaravEngine.Shader::SetGlobalFloat",
    "VaravEngine.Shader::SetGlobalTexture",
    "VaravEngine.Shader::INTERNAL_CALL_SetGlobalMatrix",
    "VaravEngine.Shader::SetGlobalTexGenMode",
    "VaravEngine.Shader::SetGlobalTextureMatrixName",
    "VaravEngine.Shader::SetGlobalBuffer",
    "VaravEngine.Shader::PropertyToID",
    "VaravEngine.Shader::WarmupAllShaders",
    "VaravEngine.Material::get_shader",
    "VaravEngine.Material::set_shader",
    "VaravEngine.Material::INTERNAL_CALL_SetColor",
    "VaravEngine.Material::GetColor",
    "VaravEngine.Material::SetTexture",
    "VaravEngine.Material::GetTexture",
    "VaravEngine.Material::Internal_GetTextureOffset",
    "VaravEngine.Material::Internal_GetTextureScale",
    "VaravEngine.Material::INTERNAL_CALL_SetTextureOffset",
    "VaravEngine.Material::INTERNAL_CALL_SetTextureScale",
    "VaravEngine.Material::INTERNAL_CALL_SetMatrix",
    "VaravEngine.Material::GetMatrix",
    "VaravEngine.Material::SetFloat",
    "VaravEngine.Material::GetFloat",
    "VaravEngine.Material::SetBuffer",
    "VaravEngine.Material::HasProperty",
    "VaravEngine.Material::GetTag",
    "VaravEngine.Material::Lerp",
    "VaravEngine.Material::get_passCount",
    "VaravEngine.Material::SetPass",
    "VaravEngine.Material::get_renderQueue",
    "VaravEngine.Material::set_renderQueue",
    "VaravEngine.Material::Internal_CreateWithString",
    "VaravEngine.Material::Internal_CreateWithShader",
    "VaravEngine.Material::Internal_CreateWithMaterial",
    "VaravEngine.Material::CopyPropertiesFromMaterial",
    "VaravEngine.Material::EnableKeyword",
    "VaravEngine.Material::DisableKeyword",
    "VaravEngine.Material::get_shaderKeywords",
    "VaravEngine.Material::set_shaderKeywords",
    "VaravEngine.MaterialPropertyBlock::InitBlock",
    "VaravEngine.MaterialPropertyBlock::DestroyBlock",
    "VaravEngine.MaterialPropertyBlock::AddFloat",
    "VaravEngine.MaterialPropertyBlock::INTERNAL_CALL_AddVector",
    "VaravEngine.MaterialPropertyBlock::INTERNAL_CALL_AddColor",
    "VaravEngine.MaterialPropertyBlock::INTERNAL_CALL_AddMatrix",
    "VaravEngine.MaterialPropertyBlock::AddTexture",
    "VaravEngine.MaterialPropertyBlock::GetFloat",
    "VaravEngine.MaterialPropertyBlock::GetVector",
    "VaravEngine.MaterialPropertyBlock::GetMatrix",
    "VaravEngine.MaterialPropertyBlock::GetTexture",
    "VaravEngine.MaterialPropertyBlock::Clear",
};

// Bare class names, without the namespace that the entries of kExpected carry. The two lists have
// to be kept in step: a class with rows in kExpected but no entry here would leave its names out
// of the declared set, and the extern comparison would fail.
const char* const kClasses[] = {"Mesh",   "CombineInstance", "MeshFilter", "SkinnedMeshRenderer",  "Renderer",
                                 "TextMesh", "Shader",          "Material",   "MaterialPropertyBlock"};

// Needs no runtime world, because it only records the names that the four registration functions
// hand over and compares them with the table.
TEST(RenderingBindingsRegistration, EveryMemberIsRegisteredOnceInTableOrder)
{
    // The four functions are called in the order in which their classes stand in kExpected. Their
    // recorded names are joined into one list, so swapping two of these calls fails the test even
    // though the same names are registered.
    const std::vector<std::string> observed = RecordRegisteredNames([] {
        RegisterMeshFamilyBindings();
        RegisterRendererBindings();
        RegisterTextMeshBindings();
        RegisterShaderFamilyBindings();
    });
    // The table is turned into strings so that the comparison is by content; comparing the raw
    // const char pointers would compare addresses. As both sides are vectors, a name registered
    // twice makes the observed list one longer and fails, as does a pair in the wrong order.
    EXPECT_EQ(std::vector<std::string>(std::begin(kExpected), std::end(kExpected)), observed);
}

// The counterpart of the order test: here the table is held against the engine assembly, so a
// member added on the managed side without a row in the table is found too.
TEST(RenderingBindingsRegistration, EveryExternOfTheClassesHasARegistration)
{
    // Constructed first, as the engine image is taken from the Mono manager below.
    RenderingBindingsWorld world;
    // A set drops order and repeats, which is why this test alone would not notice a name listed
    // twice; the test above covers that.
    const std::set<std::string> registered(std::begin(kExpected), std::end(kExpected));
    MonoImage* image = GetMonoManager().GetEngineImage();
    // Fatal on purpose: without an image there is nothing to enumerate, and the test must stop
    // before the pointer is passed on.
    ASSERT_NE(nullptr, image);
    // Equality works both ways. One extra extern in a listed class makes the declared set larger,
    // and one row without an extern makes it smaller; either fails, and the printed sets show
    // which name differs.
    EXPECT_EQ(registered, DeclaredInternalCalls(image, std::vector<const char*>(std::begin(kClasses), std::end(kClasses))));
}

// The player's order: the GUI and text block ahead of every other internal call.
TEST(RenderingBindingsRegistration, TheGUIAndTextCallsComeFirstClassByClassAndEachHasItsExtern)
{
    RenderingBindingsWorld world;
    // The leading registration is process-wide state that RegisterAllInternalCalls picks up, so it
    // has to be set before the recording starts.
    SetLeadingInternalCallRegistration(&RegisterGUIAndTextBindings);
    const std::vector<std::string> observed = RecordRegisteredNames(&RegisterAllInternalCalls);
    // Cleared straight after the recording and before the first ASSERT. A fatal assertion returns
    // from the test at once, and clearing later would leave the block installed for the tests that
    // follow.
    SetLeadingInternalCallRegistration(nullptr);
    // 200 is the sum of the fourteen run lengths expected below. The check is fatal because the
    // iterators at begin() + 200 are only valid if the list is at least that long.
    ASSERT_GE(observed.size(), 200u);
    const std::vector<std::string> block(observed.begin(), observed.begin() + 200);
    // One entry for each unbroken stretch of names of the same class, with its length. Keeping
    // stretches instead of totals per class is what lets the test see a class whose members are
    // split up.
    std::vector<std::pair<std::string, int>> runs;
    for (const std::string& name : block)
    {
        // Cuts the name at the separator, so "VaravEngine.GUIElement::GetScreenRect" gives
        // "VaravEngine.GUIElement". The method part plays no role in the grouping.
        const std::string klass = name.substr(0, name.find("::"));
        // The empty check has to come first, since back() on an empty vector is undefined. Only
        // the latest run is looked at, so a class that turns up again after another one opens a
        // second run and the comparison fails.
        if (runs.empty() || runs.back().first != klass)
            runs.emplace_back(klass, 0);
        // A new run starts at 0 and is counted up here along with the old ones. The first ten
        // names therefore give GUIElement 2 and then GUITexture 8.
        ++runs.back().second;
    }
    // The order of the classes and the number of members in each. Adding up the lengths gives the
    // position of a class in the block: 2 + 8 + 24 + 11 = 45 is where TextGenerator starts, and
    // 149 is where GUIStyle starts. A member added to one of these classes changes its length
    // here, the total of 200 and the offsets used further down.
    const std::vector<std::pair<std::string, int>> expectedRuns = {
        {"VaravEngine.GUIElement", 2}, {"VaravEngine.GUITexture", 8},       {"VaravEngine.GUIText", 24},
        {"VaravEngine.Font", 11},      {"VaravEngine.TextGenerator", 10},   {"VaravEngine.GUILayer", 1},
        {"VaravEngine.GUI", 35},       {"VaravEngine.GUILayoutUtility", 3}, {"VaravEngine.GUIUtility", 20},
        {"VaravEngine.GUIClip", 14},   {"VaravEngine.GUISettings", 1},      {"VaravEngine.GUIStyleState", 6},
        {"VaravEngine.RectOffset", 14}, {"VaravEngine.GUIStyle", 51}};
    EXPECT_EQ(expectedRuns, runs);
    // The run lengths say nothing about the order inside a class, so the first and the last name
    // are pinned to show that the block begins and ends with the right members.
    EXPECT_EQ("VaravEngine.GUIElement::INTERNAL_CALL_HitTest", block.front());
    EXPECT_EQ("VaravEngine.GUIStyle::Internal_CalcMinMaxWidth", block.back());
    // Looked up by name and not by position, so that this check of two neighbours does not depend
    // on how many members come before them.
    const auto stretch = std::find(block.begin(), block.end(), "VaravEngine.GUIStyle::set_stretchHeight");
    // Fatal because the next line steps past the iterator and reads it. The entry after it exists
    // as long as the block ends with Internal_CalcMinMaxWidth, which is expected above.
    ASSERT_NE(block.end(), stretch);
    EXPECT_EQ("VaravEngine.GUIStyle::Internal_GetLineHeight", *(stretch + 1));
    // Within a class the members follow their tables; two samples where an order slip would show.
    const std::vector<std::string> elementAndTexture(block.begin(), block.begin() + 10);
    // The extra parentheses around the vector are needed: the preprocessor does not treat braces
    // as grouping, and the commas of the list would otherwise split it into many macro arguments.
    // The ten names are the two of GUIElement followed by the eight of GUITexture.
    EXPECT_EQ((std::vector<std::string>{"VaravEngine.GUIElement::INTERNAL_CALL_HitTest", "VaravEngine.GUIElement::GetScreenRect",
                                        "VaravEngine.GUITexture::INTERNAL_get_color", "VaravEngine.GUITexture::INTERNAL_set_color",
                                        "VaravEngine.GUITexture::get_texture", "VaravEngine.GUITexture::set_texture",
                                        "VaravEngine.GUITexture::INTERNAL_get_pixelInset", "VaravEngine.GUITexture::INTERNAL_set_pixelInset",
                                        "VaravEngine.GUITexture::get_border", "VaravEngine.GUITexture::set_border"}),
              elementAndTexture);
    // Positions 45 to 54, the ten names of TextGenerator. The offset comes from the lengths of the
    // four runs before it and moves whenever one of them grows or shrinks.
    const std::vector<std::string> generator(block.begin() + 45, block.begin() + 55);
    EXPECT_EQ((std::vector<std::string>{"VaravEngine.TextGenerator::Init", "VaravEngine.TextGenerator::Dispose",
                                        "VaravEngine.TextGenerator::INTERNAL_CALL_Populate_Internal",
                                        "VaravEngine.TextGenerator::get_rectExtents", "VaravEngine.TextGenerator::get_vertexCount",
                                        "VaravEngine.TextGenerator::GetVerts", "VaravEngine.TextGenerator::get_characterCount",
                                        "VaravEngine.TextGenerator::GetCharacters", "VaravEngine.TextGenerator::get_lineCount",
                                        "VaravEngine.TextGenerator::GetLines"}),
              generator);

    // Each once, and each an extern of the engine assembly; no extern of these classes without one.
    const std::set<std::string> registered(block.begin(), block.end());
    // The set collapses repeats, so a single name registered twice inside the block leaves 199
    // entries against 200.
    EXPECT_EQ(block.size(), registered.size()) << "a call registered twice";
    // The class list repeats the fourteen classes of expectedRuns without their namespace, and
    // both have to change together. The comparison fails for an extern without a call and for a
    // call without an extern.
    EXPECT_EQ(registered, DeclaredInternalCalls(GetMonoManager().GetEngineImage(),
                                                {"GUIElement", "GUITexture", "GUIText", "Font", "TextGenerator", "GUILayer", "GUI",
                                                 "GUILayoutUtility", "GUIUtility", "GUIClip", "GUISettings", "GUIStyleState", "RectOffset",
                                                 "GUIStyle"}));
    // Walks the rest of the recorded calls, from the first one after the block. A class registered
    // by the leading function and once more in the ordinary pass would show up here by name. With
    // exactly 200 calls recorded the loop does not run.
    for (size_t i = 200; i < observed.size(); ++i)
        EXPECT_EQ(0u, registered.count(observed[i])) << observed[i] << " registered again after the block";
}
} // namespace
