// Material and blend-shape curves on real renderers, materials and skinned meshes over the
// recording device: what an attribute binds to and what a float write changes.
#include "Runtime/Animation/LegacyCurveBinder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Animation/Support/BlendShapeMesh.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
// The defaults serve as expected values later: a _Color that no curve wrote to still has an alpha
// of 1, while _Glow and _Shine start at 0, so a write to them is visible.
const char kShaderText[] =
    "Shader \"Animated\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) _Glow (\"Glow\", Color) = (0,0,0,0) "
    "_Shine (\"Shine\", Float) = 0 _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }";

// Each call makes its own shader as well as its own material, so the two materials of the fixture
// share neither. The text is set before the material is created from the shader.
Varav::Material* NewAnimatedMaterial()
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetText(kShaderText);
    return Varav::Material::CreateWithShader(shader, 0);
}

// Turns a name into its property number, which the tests wrap in a FastPropertyName to read a
// material or compare with the number packed into a binding.
int Property(const char* name)
{
    FastPropertyName property;
    return property.FromString(name);
}

} // namespace

class RendererCurveBindingTest : public testing::Test
{
protected:
    RendererCurveBindingTest() : scope(kScopeShaders | kScopeMeshes)
    {
        // Registration and class initialisation come before the first object is created, and the
        // blend-shape test relies on them for its skinned renderer.
        SkinnedMeshRenderer::RegisterClass();
        Object::InitializeClasses();
        root = NewGameObjectWithComponents("Root", "Transform", nullptr);
        body = NewGameObjectWithComponents("Body", "MeshRenderer", nullptr);
        body->GetTransformPtr()->SetParent(root->GetTransformPtr(), kLinksOnly);
        renderer = static_cast<Renderer*>(body->FindComponentExact(MeshRenderer::kClassID));
        first = NewAnimatedMaterial();
        second = NewAnimatedMaterial();
        // The list gets its two slots before they are filled by index. SetMaterial takes an
        // instance ID, not a pointer.
        renderer->ResizeMaterialList(2);
        renderer->SetMaterial(first->GetInstanceID(), 0);
        renderer->SetMaterial(second->GetInstanceID(), 1);
    }

    // Binds from the root with a freshly hashed identity. The result of BindCurve is dropped, so a
    // failed binding shows as kUnbound in the returned curve. The defaults suit the material
    // tests; the blend-shape test passes its own class and path.
    BoundCurve Bind(const char* attribute, int classID = 21, const char* path = "Body")
    {
        BoundCurve bound;
        CurveID id(path, classID, attribute, nullptr, 0);
        id.CalculateHash();
        binder.BindCurve(id, *root->GetTransformPtr(), bound);
        return bound;
    }

    // The material the renderer draws at the index now (its own copy once a curve wrote to it).
    Varav::Material* MaterialAt(int index)
    {
        // Looked up anew on each call, because a write can change which material the slot refers
        // to. Reading first or second instead would miss values written to the copies.
        return static_cast<Varav::Material*>(Object::FindLoadedObject(renderer->GetMaterial(index)));
    }

    // Declared first, so it is set up before the constructor body creates objects and is destroyed
    // after the binder.
    CameraTestScope scope;
    LegacyCurveBinder binder;
    Varav::GameObject* root = nullptr;
    Varav::GameObject* body = nullptr;
    Renderer* renderer = nullptr;
    Varav::Material* first = nullptr;
    Varav::Material* second = nullptr;
};

struct MaterialCase
{
    const char* attribute;
    uint32_t kind;
    const char* property;
    uint32_t component;
    // Has the width of a pointer because a material binding carries its index in targetPtr.
    intptr_t materialIndex;
};

TEST_F(RendererCurveBindingTest, MaterialAttributesBindKindComponentAndMaterial)
{
    // A "[n]." prefix picks the material, and without one it is 0. Colour suffixes count r, g, b,
    // a as 0 to 3, with w equal to a; texture suffixes count scale x, y as 0, 1 and offset x, y as
    // 2, 3. A bare property name binds as a float, even for a colour.
    const MaterialCase cases[] = {
        {"[1]._Color.a", kBindMaterialVectorComponent, "_Color", 3, 1},
        {"_Color", kBindMaterialFloat, "_Color", 0, 0},
        {"_Color.w", kBindMaterialVectorComponent, "_Color", 3, 0},
        {"_Color.b", kBindMaterialVectorComponent, "_Color", 2, 0},
        {"_Color.g", kBindMaterialVectorComponent, "_Color", 1, 0},
        {"_MainTex.offset.y", kBindMaterialTexEnvComponent, "_MainTex", 3, 0},
        {"_MainTex.offset.x", kBindMaterialTexEnvComponent, "_MainTex", 2, 0},
        {"_MainTex.scale.x", kBindMaterialTexEnvComponent, "_MainTex", 0, 0},
        {"_MainTex.scale.y", kBindMaterialTexEnvComponent, "_MainTex", 1, 0},
        {"_Glow.r", kBindMaterialVectorComponent, "_Glow", 0, 0},
        {"[12]._Shine", kBindMaterialFloat, "_Shine", 0, 12},
        {"_Glow.rr", kUnbound, nullptr, 0, 0},
        {"_Glow.q", kUnbound, nullptr, 0, 0},
        {"[1]", kUnbound, nullptr, 0, 0},
    };
    for (const MaterialCase& c : cases)
    {
        const BoundCurve bound = Bind(c.attribute);
        EXPECT_EQ(c.kind, bound.GetKind()) << c.attribute;
        if (c.kind == kUnbound)
            continue;
        // The kind word packs three values: the binding kind in the low 4 bits, the property
        // number in the next 24 and the component in the top 4. Property 5 with component 3 gives
        // 0x30000050 plus the kind. The property number is masked to 24 bits to match.
        EXPECT_EQ(uint32_t(Property(c.property)) & 0xFFFFFFu, (bound.kind >> 4) & 0xFFFFFFu) << c.attribute;
        EXPECT_EQ(c.component, bound.kind >> 28) << c.attribute;
        // Here targetPtr holds a number, not an address, and must not be dereferenced. The "[12]"
        // case binds although the renderer has two materials, so the index is not checked while
        // binding.
        EXPECT_EQ(c.materialIndex, reinterpret_cast<intptr_t>(bound.targetPtr)) << c.attribute;
        EXPECT_EQ(static_cast<Object*>(renderer), bound.targetObject) << c.attribute;
    }
}

TEST_F(RendererCurveBindingTest, MaterialWritesReachTheRenderersOwnCopy)
{
    EXPECT_TRUE(binder.SetFloatValue(Bind("[1]._Color.a"), 0.25f));
    EXPECT_TRUE(binder.SetFloatValue(Bind("_Shine"), 3.0f));
    EXPECT_TRUE(binder.SetFloatValue(Bind("_MainTex.offset.y"), 0.5f));
    EXPECT_TRUE(binder.SetFloatValue(Bind("_MainTex.scale.x"), 2.0f));
    EXPECT_TRUE(binder.SetFloatValue(Bind("_Glow.r"), 0.75f));

    // Fetched after the writes, when the slots already refer to the renderer's own copies.
    Varav::Material* own0 = MaterialAt(0);
    Varav::Material* own1 = MaterialAt(1);
    ASSERT_NE(nullptr, own0);
    ASSERT_NE(nullptr, own1);
    EXPECT_FLOAT_EQ(0.25f, own1->GetColor(FastPropertyName(Property("_Color"))).a);
    // Still the shader's default, which shows that the write through "[1]" did not reach slot 0.
    EXPECT_FLOAT_EQ(1.0f, own0->GetColor(FastPropertyName(Property("_Color"))).a);
    EXPECT_FLOAT_EQ(3.0f, own0->GetFloat(FastPropertyName(Property("_Shine"))));
    EXPECT_FLOAT_EQ(0.5f, own0->GetTextureOffset(FastPropertyName(Property("_MainTex"))).y);
    EXPECT_FLOAT_EQ(2.0f, own0->GetTextureScale(FastPropertyName(Property("_MainTex"))).x);
    EXPECT_FLOAT_EQ(0.75f, own0->GetColor(FastPropertyName(Property("_Glow"))).r);
}

TEST_F(RendererCurveBindingTest, AMaterialIndexBeyondTheRenderersMaterialsBindsButWritesNothing)
{
    // Index 2 is the first one past the two materials. The range is checked when writing, which
    // fails without growing the list.
    const BoundCurve beyond = Bind("[2]._Shine");
    ASSERT_EQ(uint32_t(kBindMaterialFloat), beyond.GetKind());
    EXPECT_FALSE(binder.SetFloatValue(beyond, 5.0f));
    EXPECT_EQ(2, renderer->GetMaterialCount());
}

TEST_F(RendererCurveBindingTest, BlendShapesBindByNameAndFallBackToTheTypeTree)
{
    // The order of the names sets the shape indices: Blink is 0 and Frown is 1.
    Mesh* mesh = animation_test_support::NewMeshWithBlendShapes({"Blink", "Frown"});
    Varav::GameObject* face = NewGameObjectWithComponents("Face", "SkinnedMeshRenderer", nullptr);
    face->GetTransformPtr()->SetParent(root->GetTransformPtr(), kLinksOnly);
    SkinnedMeshRenderer& skinned = *static_cast<SkinnedMeshRenderer*>(face->FindComponentExact(SkinnedMeshRenderer::kClassID));
    // The mesh has to be set before binding, because the shape names are looked up in it.
    skinned.SetSharedMesh(mesh);

    const BoundCurve frown = Bind("blendShape.Frown", SkinnedMeshRenderer::kClassID, "Face");
    // A blend-shape binding keeps the shape index above the low 4 bits of the kind word, so Frown
    // at index 1 adds 16.
    EXPECT_EQ(uint32_t(1 * 16 + kBindBlendShape), frown.kind);
    EXPECT_EQ(static_cast<Object*>(&skinned), frown.targetObject);
    EXPECT_TRUE(binder.SetFloatValue(frown, 40.0f));
    EXPECT_FLOAT_EQ(40.0f, skinned.GetBlendShapeWeight(1));
    // Blink keeps its weight of 0, so the write went to the shape named by the curve and not to
    // its neighbour.
    EXPECT_FLOAT_EQ(0.0f, skinned.GetBlendShapeWeight(0));

    // No shape of that name: the type-tree rule finds no such field either.
    EXPECT_EQ(uint32_t(kUnbound), Bind("blendShape.Smile", SkinnedMeshRenderer::kClassID, "Face").kind);
    // A game object without a skinned renderer has nothing to bind.
    EXPECT_EQ(uint32_t(kUnbound), Bind("blendShape.Smile", SkinnedMeshRenderer::kClassID, "Body").kind);
}
