// Generic curve addresses bound to real cameras, renderers and game objects over the recording
// device: what binds, what a read and a write reach, and the addresses that must stay unbound.
// Built outside the unity batch: the seam's curve record shares its name with the legacy binder's.
#include "Runtime/Animation/GenericBindingCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/Rezizuv/BuiltinNames.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererAnimationBinding.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mesh/BlendshapePropertyBinding.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Animation/Support/BlendShapeMesh.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tools/AnimationDataWriter/AnimatorClipWriter.h"

namespace generic_binding_test
{
// Plain CRC-32 of the characters without the terminating null. The tests use it both for path
// hashes such as "Eye" and as the expected value for hashes that the cache's helpers build up
// piece by piece.
uint32_t Hash(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

// The attribute hash of a dotted field path, built the way the cache walks a type tree.
uint32_t FieldHash(const std::string& dotted)
{
    // For "m_BackGroundColor.g" the loop appends "m_BackGroundColor" as the top name, then "g" as
    // a nested one. The register stays unfinished between pieces, because finishing it early would
    // give a value that cannot be extended.
    uint32_t reg = CRC32Begin();
    size_t start = 0;
    bool top = true;
    while (true)
    {
        const size_t dot = dotted.find('.', start);
        // On the last piece dot is npos, so the length passed to substr is far too large and
        // substr cuts it at the end of the string. A name without dots takes this path on the
        // first turn.
        reg = AppendAttributeHash(reg, dotted.substr(start, dot - start).c_str(), top);
        top = false;
        if (dot == std::string::npos)
            return CRC32Finish(reg);
        start = dot + 1;
    }
}

using animation_data::Binding;

const char kColouredShaderText[] =
    "Shader \"Coloured\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } SubShader { Pass { } } }";

// A record whose every field a bind that must not touch it would change.
BoundCurve Sentinel(Object* object)
{
    // These values differ from what a bind writes: 99 is none of the bind types the tests expect,
    // so a changed record shows up at once, and so does a record the cache has reset to
    // kBoundNothing.
    BoundCurve bound;
    bound.attribute = 0xABCD;
    bound.targetObject = object;
    bound.targetField = &bound;
    bound.bindType = 99;
    return bound;
}

// Checks that a refused bind left the record as Sentinel made it. Sentinel does not set
// customBinding, so that field must still hold its default null. The label names the failing case,
// since the comparison itself runs here and not in the calling test.
void ExpectSentinel(const BoundCurve& bound, Object* object, const char* label)
{
    EXPECT_EQ(bound.attribute, 0xABCDu) << label;
    EXPECT_EQ(bound.targetObject, object) << label;
    EXPECT_EQ(bound.bindType, 99) << label;
    EXPECT_EQ(bound.customBinding, nullptr) << label;
}

// The cache exists before the scope starts the classes, as at start-up, so the renderer's
// bindings register into it.
struct CacheInstalled
{
    // The callback lists are emptied first so that entries from an earlier test cannot occupy the
    // slots this one looks at. The cache is created after that and lives until the destructor
    // runs.
    CacheInstalled()
    {
        ClearEngineCallbackLists();
        CreateGenericBindingCache();
    }
    ~CacheInstalled() { DestroyGenericBindingCache(); }
};
} // namespace generic_binding_test

using namespace generic_binding_test;

// Builds a small hierarchy for each test: Root with the children Eye (a camera) and Body (a mesh
// renderer). A clip played on Root would therefore address them by the path hashes Hash("Eye") and
// Hash("Body"), and Root itself by 0.
class GenericBindingCacheTest : public testing::Test
{
protected:
    GenericBindingCacheTest() : scope(kScopeShaders | kScopeMeshes)
    {
        // A registration made before this test's cache existed went nowhere: make it again.
        UnregisterRendererAnimationBindings();
        // Runs after the cache member has been built, so both renderer bindings land in this
        // test's cache. Taking them back first keeps the pair from being registered twice.
        RegisterRendererAnimationBindings();
        // The component names form a variable argument list that ends at the nullptr; leaving it
        // out would make the call read past its arguments.
        root = NewGameObjectWithComponents("Root", "Transform", nullptr);
        eye = NewGameObjectWithComponents("Eye", "Camera", nullptr);
        body = NewGameObjectWithComponents("Body", "MeshRenderer", nullptr);
        eye->GetTransformPtr()->SetParent(root->GetTransformPtr(), kLinksOnly);
        body->GetTransformPtr()->SetParent(root->GetTransformPtr(), kLinksOnly);
        // The lookup matches the exact class, so the static_cast is valid. Body's component is
        // looked up as a MeshRenderer but kept as a Renderer, the base class that the renderer
        // curves name.
        camera = static_cast<Camera*>(eye->FindComponentExact(Camera::kClassID));
        renderer = static_cast<Renderer*>(body->FindComponentExact(MeshRenderer::kClassID));
    }

    // Looks the cache up on each call instead of keeping a pointer, so it follows a cache that a
    // test destroys and creates again. It must not be called in between, when
    // GetGenericBindingCache returns null.
    GenericBindingCache& Cache() { return *GetGenericBindingCache(); }

    // Must stay declared before scope. Members are built in this order and destroyed in reverse,
    // so the cache exists before the scope starts the classes and is still there while the scope
    // shuts them down.
    CacheInstalled cache;
    CameraTestScope scope;
    Varav::GameObject* root = nullptr;
    Varav::GameObject* eye = nullptr;
    Varav::GameObject* body = nullptr;
    Camera* camera = nullptr;
    Renderer* renderer = nullptr;
};

TEST(GenericBindingHashes, PathsJoinWithSlashesBelowTheRootAndFieldsWithDots)
{
    // Keeps the unfinished register of "A", so that deeper paths can be continued from it without
    // hashing the parent again. The first name after CRC32Begin gets no slash, and each later one
    // gets a slash in front.
    const uint32_t child = AppendPathHash(CRC32Begin(), "A");
    EXPECT_EQ(CRC32Finish(child), Hash("A"));
    EXPECT_EQ(CRC32Finish(AppendPathHash(child, "B")), Hash("A/B"));
    EXPECT_EQ(CRC32Finish(AppendPathHash(AppendPathHash(child, "B"), "C")), Hash("A/B/C"));
    // The start value 0x1234 is deliberate rubbish: with the top flag set, the helper has to drop
    // the register it is given and start afresh. The nested "r" then continues from the colour's
    // register with a dot in front.
    const uint32_t colour = AppendAttributeHash(0x1234u, "m_Color", true);
    EXPECT_EQ(CRC32Finish(colour), Hash("m_Color"));
    EXPECT_EQ(CRC32Finish(AppendAttributeHash(colour, "r", false)), Hash("m_Color.r"));
}

TEST(GenericBindingHashes, GravityWeightIdentifierFirstAskedForFromAWorker)
{
    // The worker writes this variable and the test reads it only after join, so the two threads
    // never touch it at the same time.
    uint32_t fromWorker = 0;
    std::thread worker([&] { fromWorker = rezizuv::GetBuiltinNameID(rezizuv::kBuiltinGravityWeight); });
    worker.join();
    EXPECT_EQ(fromWorker, Hash("GravityWeight"));
    // Asks again from the main thread by the plain index 43, which must give the same identifier
    // the worker got. The other indices pin single places in the table, so an entry inserted or
    // removed before them would shift the names and fail here.
    EXPECT_EQ(rezizuv::GetBuiltinNameID(43), fromWorker);
    EXPECT_EQ(rezizuv::GetBuiltinNameID(0), Hash("T"));
    EXPECT_EQ(rezizuv::GetBuiltinNameID(67), Hash("LeftFoot.WeightT"));
    EXPECT_EQ(rezizuv::GetBuiltinNameID(102), Hash("DynamicCurve"));
}

TEST_F(GenericBindingCacheTest, BuiltinFieldsBindByTheirFieldPathsAndWriteInPlace)
{
    // Each row gives a field path with the return value and the bind type it must lead to. A
    // colour binds only through one of its components: "m_BackGroundColor.g" is a single float,
    // while "m_BackGroundColor" alone names no single value and fails like an unknown name.
    const struct
    {
        const char* field;
        int result;
        int bindType;
    } cases[] = {
        {"field of view", kBindFloatValue, kBoundFloatField},
        {"m_BackGroundColor.g", kBindFloatValue, kBoundFloatField},
        {"orthographic", kBindBoolValue, kBoundBoolField},
        // A byte shown as a check box is a bool.
        {"m_Enabled", kBindBoolValue, kBoundBoolField},
        {"m_BackGroundColor", kBindFailed, kBoundNothing},
        {"no such field", kBindFailed, kBoundNothing},
    };
    for (const auto& c : cases)
    {
        // Starting from bind type 99 means a failing row passes only if the cache itself writes
        // kBoundNothing into the record.
        BoundCurve bound = Sentinel(nullptr);
        const int result = Cache().BindGeneric(Binding(Hash("Eye"), FieldHash(c.field), Camera::kClassID), *eye->GetTransformPtr(), bound);
        EXPECT_EQ(result, c.result) << c.field;
        EXPECT_EQ(bound.bindType, c.bindType) << c.field;
        if (result != kBindFailed)
        {
            EXPECT_EQ(bound.targetObject, camera) << c.field;
            EXPECT_TRUE(GenericBindingCache::IsDirectFieldBinding(bound)) << c.field;
        }
    }

    BoundCurve fov;
    // The path hash 1 is not made from any name here. The object comes from the Transform passed
    // in, so the bind still succeeds; the path hash does not have to match it.
    ASSERT_EQ(Cache().BindGeneric(Binding(1, FieldHash("field of view"), Camera::kClassID), *eye->GetTransformPtr(), fov), kBindFloatValue);
    // The write goes through the bound record straight into the camera, which is why the camera's
    // own getter sees it in the next line. 33.5 is exact in binary, so the test can compare
    // without a tolerance.
    GenericBindingCache::SetBoundCurveFloatValue(fov, 33.5f);
    EXPECT_EQ(camera->GetFieldOfView(), 33.5f);
    EXPECT_EQ(GenericBindingCache::GetBoundCurveFloatValue(fov), 33.5f);
    ASSERT_NE(Cache().GetBuiltinTable(Camera::kClassID), nullptr);
}

// On is beyond a thousandth either way; exactly a thousandth is off.
TEST_F(GenericBindingCacheTest, BoolWritesSwitchOnBeyondAThousandth)
{
    BoundCurve bound;
    ASSERT_EQ(Cache().BindGeneric(Binding(1, FieldHash("orthographic"), Camera::kClassID), *eye->GetTransformPtr(), bound), kBindBoolValue);
    // The order matters too, because the camera keeps its state between rows: 0.0f follows
    // -0.002f, so it has to switch a flag off that was on, and 1.0f has to switch it on again.
    const struct
    {
        float value;
        bool on;
    } cases[] = {{0.001f, false}, {-0.001f, false}, {0.0011f, true}, {-0.002f, true}, {0.0f, false}, {1.0f, true}};
    for (const auto& c : cases)
    {
        GenericBindingCache::SetBoundCurveFloatValue(bound, c.value);
        EXPECT_EQ(camera->GetOrthographic(), c.on) << c.value;
        // A bool reads back as 1 or 0, not as the number written: after 0.0011f the curve reads
        // 1.0f, and after 0.001f it reads 0.0f.
        EXPECT_EQ(GenericBindingCache::GetBoundCurveFloatValue(bound), c.on ? 1.0f : 0.0f) << c.value;
    }
}

TEST_F(GenericBindingCacheTest, ActiveFlagBindsBelowTheRootOnly)
{
    // Path hash 0 addresses the object the clip plays on. Its own active flag must be refused,
    // although the class and the attribute are the same as in the successful bind below.
    BoundCurve atRoot = Sentinel(nullptr);
    EXPECT_EQ(Cache().BindGeneric(Binding(0, Hash("m_IsActive"), 1), *root->GetTransformPtr(), atRoot), kBindFailed);

    // Class 1 offers no general field lookup here: another attribute name is refused even on an
    // object below the root.
    BoundCurve other = Sentinel(nullptr);
    EXPECT_EQ(Cache().BindGeneric(Binding(Hash("Eye"), Hash("m_IsVisible"), 1), *eye->GetTransformPtr(), other), kBindFailed);

    BoundCurve bound;
    ASSERT_EQ(Cache().BindGeneric(Binding(Hash("Eye"), Hash("m_IsActive"), 1), *eye->GetTransformPtr(), bound), kBindBoolValue);
    EXPECT_EQ(bound.bindType, kBoundActiveFlag);
    // The target is the game object itself, not one of its components. The record is also not a
    // direct field, so code that handles direct fields in place has to leave this one to the
    // general get and set calls.
    EXPECT_EQ(bound.targetObject, eye);
    EXPECT_FALSE(GenericBindingCache::IsDirectFieldBinding(bound));
    GenericBindingCache::SetBoundCurveFloatValue(bound, 0.0f);
    EXPECT_FALSE(eye->IsActiveFlagSet());
    EXPECT_EQ(GenericBindingCache::GetBoundCurveFloatValue(bound), 0.0f);
    GenericBindingCache::SetBoundCurveFloatValue(bound, 1.0f);
    EXPECT_TRUE(eye->IsActiveFlagSet());
}

// Addresses from clip data that name nothing this cache has a table or a binding for.
TEST_F(GenericBindingCacheTest, AddressesOutsideTheTablesStayUnbound)
{
    // The flag reference selects which bind call is used. The flag untouched tells the two
    // outcomes for the record apart: left exactly as it was, or reset to kBoundNothing.
    const struct
    {
        const char* label;
        GenericBinding binding;
        bool reference;
        bool untouched;
    } cases[] = {
        {"the animator's own values", Binding(1, Hash("Speed"), 95), false, true},
        {"class id 300", Binding(1, FieldHash("field of view"), 300), false, false},
        {"custom type 30", Binding(1, FieldHash("field of view"), Camera::kClassID, 30), false, true},
        {"custom type 30 reference", Binding(1, 0, Renderer::kClassID, 30, true), true, true},
        {"a reference without custom type", Binding(1, FieldHash("m_TargetTexture"), Camera::kClassID, 0, true), true, true},
        {"no such component", Binding(1, FieldHash("field of view"), Camera::kClassID), false, false},
    };
    for (const auto& c : cases)
    {
        // Only the last row needs an object without a camera, so it gets Body, whose component is
        // a mesh renderer. The other rows use Eye, where the camera exists and the address alone
        // decides the result.
        Transform& target = std::string(c.label) == "no such component" ? *body->GetTransformPtr() : *eye->GetTransformPtr();
        BoundCurve bound = Sentinel(nullptr);
        const int result = c.reference ? Cache().BindPPtrGeneric(c.binding, target, bound) : Cache().BindGeneric(c.binding, target, bound);
        // Class 95 is the exception: the call reports a float value but writes nothing to the
        // record, so a caller cannot take a successful result as proof that the record was filled
        // in.
        if (c.binding.classID == 95)
            EXPECT_EQ(result, kBindFloatValue) << c.label;
        else
            EXPECT_EQ(result, kBindFailed) << c.label;
        // A refused custom type, or a reference without one, leaves the record alone, while an
        // unknown class or an absent component resets its bind type. Callers should therefore
        // judge failure by the return value, not by the record.
        if (c.untouched)
            ExpectSentinel(bound, nullptr, c.label);
        else
            EXPECT_EQ(bound.bindType, kBoundNothing) << c.label;
    }
}

// The renderer's two bindings registered into the cache as the renderer class started.
TEST_F(GenericBindingCacheTest, RegisteredRendererBindingsBindAndATakenBackOneLeavesCurvesUnbound)
{
    ASSERT_NE(Cache().GetCustomBinding(RendererAnimationBinding::kCustomBindingType), nullptr);
    ASSERT_NE(Cache().GetCustomBinding(RendererMaterialAnimationBinding::kCustomBindingType), nullptr);

    uint32_t slot = 0;
    // The binding turns the property path into a number, and that number becomes the attribute of
    // the address. The true argument asks for a reference curve, matching the flag in the Binding
    // below.
    ASSERT_TRUE(Cache().GetCustomBinding(RendererAnimationBinding::kCustomBindingType)->GenerateBinding("m_Materials.Array.data[0]", true, slot));
    BoundCurve bound;
    const int result = Cache().BindPPtrGeneric(Binding(Hash("Body"), slot, Renderer::kClassID, RendererAnimationBinding::kCustomBindingType, true),
                                               *body->GetTransformPtr(), bound);
    EXPECT_NE(result, kBindFailed);
    // For a custom binding the bind type holds the custom type number itself, which is how the
    // record differs from the built-in kinds such as kBoundFloatField.
    EXPECT_EQ(bound.bindType, RendererAnimationBinding::kCustomBindingType);
    EXPECT_EQ(bound.targetObject, renderer);
    EXPECT_FALSE(GenericBindingCache::IsDirectFieldBinding(bound));

    // Repeats the same address once the pair has been taken back. The type no longer has an entry
    // in the cache, so the bind fails and the record keeps its sentinel values.
    UnregisterRendererAnimationBindings();
    BoundCurve after = Sentinel(nullptr);
    EXPECT_EQ(Cache().BindPPtrGeneric(Binding(Hash("Body"), slot, Renderer::kClassID, RendererAnimationBinding::kCustomBindingType, true),
                                      *body->GetTransformPtr(), after),
              kBindFailed);
    ExpectSentinel(after, nullptr, "taken back");
    // Puts the pair back, so teardown finds the registrations as the constructor left them.
    RegisterRendererAnimationBindings();
}

// A curve naming a base class binds on whatever renderer the object has; the field layout comes
// from that renderer's own class, never from a sibling class bound before it.
TEST_F(GenericBindingCacheTest, ABaseClassCurveUsesTheFoundComponentsOwnLayout)
{
    // The class has to be registered and initialised before a component can be created from its
    // name in the next step.
    SkinnedMeshRenderer::RegisterClass();
    Object::InitializeClasses();
    Varav::GameObject* skin = NewGameObjectWithComponents("Skin", "Transform", "SkinnedMeshRenderer", nullptr);
    skin->GetTransformPtr()->SetParent(root->GetTransformPtr(), kLinksOnly);
    auto* skinned = static_cast<SkinnedMeshRenderer*>(skin->FindComponentExact(SkinnedMeshRenderer::kClassID));

    // The skinned renderer is bound first on purpose. If the cache kept its layout under Renderer,
    // the class the curve names, the later bind on Body would find an offset for a field that a
    // MeshRenderer does not have.
    BoundCurve onSkin;
    ASSERT_EQ(Cache().BindGeneric(Binding(Hash("Skin"), FieldHash("m_UpdateWhenOffscreen"), Renderer::kClassID), *skin->GetTransformPtr(),
                                  onSkin),
              kBindBoolValue);
    GenericBindingCache::SetBoundCurveFloatValue(onSkin, 1.0f);
    EXPECT_TRUE(skinned->GetUpdateWhenOffscreen());

    // The plain mesh renderer has no such field: nothing may be written past its own.
    BoundCurve onBody = Sentinel(nullptr);
    EXPECT_EQ(Cache().BindGeneric(Binding(Hash("Body"), FieldHash("m_UpdateWhenOffscreen"), Renderer::kClassID), *body->GetTransformPtr(),
                                  onBody),
              kBindFailed);
    // The component was found but the field was not, so the record is reset from 99 to
    // kBoundNothing.
    EXPECT_EQ(onBody.bindType, kBoundNothing);
    // Their common fields bind on both.
    BoundCurve enabled;
    EXPECT_EQ(Cache().BindGeneric(Binding(Hash("Body"), FieldHash("m_Enabled"), Renderer::kClassID), *body->GetTransformPtr(), enabled),
              kBindBoolValue);
    EXPECT_EQ(enabled.targetObject, renderer);
}

// A material colour component: the path becomes an attribute through the registered binding, and
// the bound curve reads the renderer's material through it.
TEST_F(GenericBindingCacheTest, AMaterialColourCurveBindsThroughTheRegisteredBinding)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetText(kColouredShaderText);
    Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
    FastPropertyName colour;
    colour.FromString("_Color");
    // The four components all differ, so reading the wrong one cannot pass: ".g" has to give 0.5,
    // where a neighbour would give 0.25 or 0.75.
    material->SetColor(colour, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    // The list needs room for one material before slot 0 can be set.
    renderer->ResizeMaterialList(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);

    IAnimationBinding* binding = Cache().GetCustomBinding(RendererMaterialAnimationBinding::kCustomBindingType);
    uint32_t attribute = 0;
    ASSERT_TRUE(binding->GenerateBinding("material._Color.g", false, attribute));
    BoundCurve bound;
    ASSERT_EQ(Cache().BindGeneric(Binding(Hash("Body"), attribute, Renderer::kClassID, RendererMaterialAnimationBinding::kCustomBindingType),
                                  *body->GetTransformPtr(), bound),
              kBindFloatValue);
    EXPECT_EQ(bound.customBinding, binding);
    EXPECT_EQ(bound.targetObject, renderer);
    EXPECT_EQ(GenericBindingCache::GetBoundCurveFloatValue(bound), 0.5f);

    // The binding needs a renderer: a camera's object gives none.
    BoundCurve none = Sentinel(nullptr);
    EXPECT_EQ(Cache().BindGeneric(Binding(Hash("Eye"), attribute, Renderer::kClassID, RendererMaterialAnimationBinding::kCustomBindingType),
                                  *eye->GetTransformPtr(), none),
              kBindFailed);
    // A custom bind that finds no fitting component leaves the record alone, unlike a built-in
    // field bind on such an object, which resets the bind type.
    ExpectSentinel(none, nullptr, "no renderer");
}

// The skinned renderer's blend-shape binding and the sprite renderer's reference binding, each
// registered into the cache as its class starts, bind on real components and write through them.
TEST_F(GenericBindingCacheTest, BlendShapeWeightsAndSpritesBindThroughTheirRegisteredBindings)
{
    SkinnedMeshRenderer::RegisterClass();
    RegisterSpriteRendererClass();
    Object::InitializeClasses();
    // A registration made while an earlier test's cache was installed went to that cache.
    CleanupBlendshapePropertyBinding();
    InitializeBlendshapePropertyBinding();
    SpriteRenderer::CleanupClass();
    SpriteRenderer::InitializeClass();

    // The order of the names fixes the shape indices: "Blink" is 0 and "Smile" is 1, which the
    // weight checks below rely on.
    Mesh* mesh = animation_test_support::NewMeshWithBlendShapes({"Blink", "Smile"});
    Varav::GameObject* face = NewGameObjectWithComponents("Face", "Transform", "SkinnedMeshRenderer", nullptr);
    face->GetTransformPtr()->SetParent(root->GetTransformPtr(), kLinksOnly);
    auto& skinned = *static_cast<SkinnedMeshRenderer*>(face->FindComponentExact(SkinnedMeshRenderer::kClassID));
    // The mesh has to be set before the bind, because the shape names that an attribute is matched
    // against belong to the mesh.
    skinned.SetSharedMesh(mesh);

    IAnimationBinding* shapes = Cache().GetCustomBinding(BlendshapePropertyBinding::kCustomBindingType);
    ASSERT_NE(shapes, nullptr);
    uint32_t attribute = 0;
    ASSERT_TRUE(shapes->GenerateBinding("blendShape.Smile", false, attribute));
    BoundCurve smile;
    ASSERT_EQ(Cache().BindGeneric(Binding(Hash("Face"), attribute, SkinnedMeshRenderer::kClassID,
                                              BlendshapePropertyBinding::kCustomBindingType),
                                  *face->GetTransformPtr(), smile),
              kBindFloatValue);
    EXPECT_EQ(smile.targetObject, &skinned);
    GenericBindingCache::SetBoundCurveFloatValue(smile, 40.0f);
    EXPECT_FLOAT_EQ(skinned.GetBlendShapeWeight(1), 40.0f);
    // The neighbouring shape must stay at zero, which shows that the write of 40 reached index 1
    // alone.
    EXPECT_FLOAT_EQ(skinned.GetBlendShapeWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(GenericBindingCache::GetBoundCurveFloatValue(smile), 40.0f);
    BoundCurve frown = Sentinel(nullptr);
    EXPECT_EQ(Cache().BindGeneric(Binding(Hash("Face"), Hash("Frown"), SkinnedMeshRenderer::kClassID,
                                              BlendshapePropertyBinding::kCustomBindingType),
                                  *face->GetTransformPtr(), frown),
              kBindFailed);
    ExpectSentinel(frown, nullptr, "no shape of that name");

    Varav::GameObject* badge = NewGameObjectWithComponents("Badge", "Transform", "SpriteRenderer", nullptr);
    badge->GetTransformPtr()->SetParent(root->GetTransformPtr(), kLinksOnly);
    auto& sprites = *static_cast<SpriteRenderer*>(badge->FindComponentExact(SpriteRenderer::kClassID));
    BoundCurve sprite;
    // The final true marks the curve as a reference, so it goes through BindPPtrGeneric and the
    // PPtr get and set calls instead of the float ones.
    const GenericBinding spriteCurve = Binding(Hash("Badge"), 0, SpriteRenderer::kClassID,
                                                   SpriteRendererAnimationBinding::kCustomBindingType, true);
    EXPECT_NE(Cache().BindPPtrGeneric(spriteCurve, *badge->GetTransformPtr(), sprite), kBindFailed);
    EXPECT_EQ(sprite.bindType, int32_t(SpriteRendererAnimationBinding::kCustomBindingType));
    EXPECT_EQ(sprite.targetObject, &sprites);
    // No sprite is created with the instance ID 4242. The test compares only the stored ID and
    // does not load the object behind it.
    GenericBindingCache::SetBoundCurvePPtrValue(sprite, 4242);
    EXPECT_EQ(sprites.GetSprite().GetInstanceID(), 4242);
    EXPECT_EQ(GenericBindingCache::GetBoundCurvePPtrValue(sprite), 4242);
    // The body's mesh renderer is no sprite renderer.
    BoundCurve none = Sentinel(nullptr);
    EXPECT_EQ(Cache().BindPPtrGeneric(Binding(Hash("Body"), 0, SpriteRenderer::kClassID,
                                                  SpriteRendererAnimationBinding::kCustomBindingType, true),
                                      *body->GetTransformPtr(), none),
              kBindFailed);
    ExpectSentinel(none, nullptr, "no sprite renderer");
}

TEST_F(GenericBindingCacheTest, TheFlushJoinsItsGroupAndShutdownTakesItOut)
{
    InitializeGenericBindingCallbacks();
    // Held by reference, so the checks after the shutdown see the live slots and not a copy taken
    // earlier. The flush is expected in slot 0 because the lists were emptied before the cache was
    // created.
    const auto& slots = GetEngineCallbackLists().groups[kAnimationBindingCallbacks].slots;
    EXPECT_EQ(slots[0], &GenericBindingCache::FlushScriptBindings);
    DestroyGenericBindingCache();
    EXPECT_EQ(GetGenericBindingCache(), nullptr);
    EXPECT_EQ(slots[0], nullptr);
    // A registration with no cache installed goes nowhere.
    GenericBindingCache::RegisterIAnimationBinding(Renderer::kClassID, 21, nullptr);
    // The fixture's destructor still shuts the classes down and destroys a cache, so one has to be
    // in place again when the test ends.
    CreateGenericBindingCache();
}
