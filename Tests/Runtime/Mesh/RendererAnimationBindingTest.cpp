// The two renderer bindings: material slots by reference curves, material property components
// by float curves, their attributes and the reads that fall back to the materials.
#include <gtest/gtest.h>

#include "Runtime/Camera/RendererAnimationBinding.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Tests/Runtime/Mesh/MeshRendererFixture.h"

namespace
{
// Adds nothing to its base; it only gives these cases a suite name of their own.
class RendererAnimationBindingTest : public MeshRendererFixture
{
};

TEST_F(RendererAnimationBindingTest, PropertyPathsGiveKindComponentAndNameHash)
{
    RendererMaterialAnimationBinding binding;
    // The letter after the last dot selects both kind and component: r and a are colour components
    // 0 and 3, y and w vector components 1 and 3. Without a suffix the property is a float with
    // component 0. Refused are longer, unknown or empty suffixes, a second dot, a reference curve
    // and another prefix.
    const struct
    {
        const char* path;
        bool reference;
        bool accepted;
        int kind, component;
        const char* name;
    } cases[] = {
        {"material._Color.a", false, true, kMaterialPropertyColorComponent, 3, "_Color"},
        {"material._Color.r", false, true, kMaterialPropertyColorComponent, 0, "_Color"},
        {"material._Offset.y", false, true, kMaterialPropertyVectorComponent, 1, "_Offset"},
        {"material._Offset.w", false, true, kMaterialPropertyVectorComponent, 3, "_Offset"},
        {"material._Cutoff", false, true, kMaterialPropertyFloat, 0, "_Cutoff"},
        {"material._Color.alpha", false, false, 0, 0, ""},
        {"material._Color.q", false, false, 0, 0, ""},
        {"material._Color.", false, false, 0, 0, ""},
        {"material._Tint._Color.a", false, false, 0, 0, ""},
        {"material._Color.a", true, false, 0, 0, ""},
        {"materials._Color.a", false, false, 0, 0, ""},
    };
    for (const auto& c : cases)
    {
        uint32_t attribute = 0;
        ASSERT_EQ(c.accepted, binding.GenerateBinding(c.path, c.reference, attribute)) << c.path;
        // A refused path promises nothing about the attribute, so it is not looked at.
        if (!c.accepted)
            continue;
        EXPECT_EQ(c.kind, GetMaterialPropertyKind(attribute)) << c.path;
        EXPECT_EQ(c.component, GetMaterialPropertyComponent(attribute)) << c.path;
        EXPECT_EQ(PropertyNameHash(c.name), GetMaterialPropertyName(attribute)) << c.path;
    }

    // Binding swaps the hash for the interned name's handle and keeps the top four bits.
    FastPropertyName color;
    color.FromString("_Color");
    uint32_t attribute = 0, bound = 0;
    ASSERT_TRUE(binding.GenerateBinding("material._Color.a", false, attribute));
    EXPECT_EQ(kBindFloatValue, binding.BindValue(NewRenderer(NewMesh(3, {{0, 1, 2}})), attribute, bound));
    EXPECT_EQ(uint32_t(color.index), GetMaterialPropertyName(bound));
    // The kind and the component must survive binding; only the name part is replaced.
    EXPECT_EQ(attribute & 0xF0000000u, bound & 0xF0000000u);
}

TEST_F(RendererAnimationBindingTest, SlotCurvesAreReferenceCurvesOnAMaterialSlotInRange)
{
    RendererAnimationBinding binding;
    uint32_t attribute = 0;
    EXPECT_FALSE(binding.GenerateBinding("m_Materials.Array.data[2]", false, attribute));
    EXPECT_FALSE(binding.GenerateBinding("m_Materials.Array.data[x]", true, attribute));
    EXPECT_FALSE(binding.GenerateBinding("m_Materials.Array.data2", true, attribute));
    ASSERT_TRUE(binding.GenerateBinding("m_Materials.Array.data[2]", true, attribute));
    // For a slot curve the attribute is simply the slot number from the brackets.
    EXPECT_EQ(2u, attribute);

    MeshRenderer& renderer = NewRenderer(NewMesh(3, {{0, 1, 2}}));
    // With two materials the valid slots are 0 and 1, so the attribute generated above is one past
    // the end.
    renderer.ResizeMaterialList(2);
    renderer.SetMaterial(41, 1);
    uint32_t bound = 0;
    // Binding slot 2 does not fail here. The range matters when the curve is set or read, which
    // the calls below show.
    EXPECT_EQ(21, binding.BindValue(renderer, attribute, bound));
    BoundCurve curve;
    curve.attribute = bound;
    curve.targetObject = &renderer;
    // Slot 2 of two materials: nothing is set and nothing read.
    binding.SetPPtrValue(curve, 77);
    EXPECT_EQ(0, binding.GetPPtrValue(curve));
    // Slot 1 still holds 41, so the write to slot 2 did not land on its neighbour.
    EXPECT_EQ(41, renderer.GetMaterial(1));
    curve.attribute = 1;
    binding.SetPPtrValue(curve, 77);
    EXPECT_EQ(77, binding.GetPPtrValue(curve));

    // A property that neither the block nor a material holds reads 0.
    RendererMaterialAnimationBinding properties;
    uint32_t colorAttribute = 0, colorBound = 0;
    // The path is well formed, so a binding is generated; that no material has the property shows
    // only when the value is read.
    ASSERT_TRUE(properties.GenerateBinding("material._Missing.g", false, colorAttribute));
    properties.BindValue(renderer, colorAttribute, colorBound);
    curve.attribute = colorBound;
    EXPECT_EQ(0.0f, properties.GetFloatValue(curve));
}
} // namespace
