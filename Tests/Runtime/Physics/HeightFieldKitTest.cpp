// The Bullet kit's height fields: which descriptions it takes, region updates inside the field
// only, fields on static actors only, rays onto the surface as the words give it, and a field
// released under its shapes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

namespace
{
// Rows x columns words of the sample, with the tessellation bit.
std::vector<uint32_t> Words(uint32_t rows, uint32_t columns, int sample)
{
    // The low 16 bits hold the height, which is how the tests read it back. A negative sample
    // would also set the upper bits through its sign. The size_t cast keeps the product from being
    // computed in 32 bits.
    return std::vector<uint32_t>(size_t(rows) * columns, uint32_t(sample) | 0x00800000u);
}

// The descriptor points into the vector without copying it, so words must still be alive when the
// descriptor is handed to createHeightField.
PhysicsKit::HeightFieldDesc Desc(uint32_t rows, uint32_t columns, const std::vector<uint32_t>& words)
{
    PhysicsKit::HeightFieldDesc desc;
    desc.nbRows = rows;
    desc.nbColumns = columns;
    desc.samples = words.data();
    return desc;
}

// No body is set, which makes the actor static. The actor descriptor holds the address of the
// local shape descriptor, so createActor has to run before this function returns.
PhysicsKit::Actor* StaticField(PhysicsKit::Scene& scene, PhysicsKit::HeightField& field, float heightScale, float rowScale, float columnScale, const PhysicsKit::Vec3& at)
{
    PhysicsKit::HeightFieldShapeDesc shape;
    shape.heightField = &field;
    shape.heightScale = heightScale;
    shape.rowScale = rowScale;
    shape.columnScale = columnScale;
    PhysicsKit::ActorDesc actor;
    actor.shapes.push_back(&shape);
    actor.globalPose.t = at;
    return scene.createActor(actor);
}

// Casts down from y = 1000 over a length of 2000, so surfaces between 1000 and -1000 are found. A
// miss returns -1, which stays distinct only because the ground in these tests lies at 1 or
// higher.
float HeightUnder(PhysicsKit::Scene& scene, float x, float z)
{
    PhysicsKit::RaycastHit hit;
    PhysicsKit::Ray ray;
    ray.orig = PhysicsKit::Vec3(x, 1000, z);
    ray.dir = PhysicsKit::Vec3(0, -1, 0);
    return scene.raycastClosestShape(ray, PhysicsKit::kAllShapes, hit, 0xFFFFFFFFu, 2000, 0) != nullptr ? hit.worldImpact.y : -1.0f;
}
} // namespace

TEST(HeightFieldKit, OnlyWholeDescriptionsMakeAField)
{
    PhysicsTestScope scope;
    PhysicsKit::PhysicsSDK& sdk = *GetPhysicsSDK();
    const std::vector<uint32_t> words = Words(4, 3, 0);
    // The first row is valid and each later one spoils a single property of it, so a failure
    // points at one rule.
    const struct
    {
        const char* what;
        uint32_t rows, columns, format, stride;
        bool samples;
        bool made;
    } cases[] = {
        {"a 4 x 3 field", 4, 3, PhysicsKit::kHeightFieldS16TM, 4, true, true},
        {"one row", 1, 3, PhysicsKit::kHeightFieldS16TM, 4, true, false},
        {"one column", 4, 1, PhysicsKit::kHeightFieldS16TM, 4, true, false},
        {"another format", 4, 3, 2, 4, true, false},
        {"a stride under a word", 4, 3, PhysicsKit::kHeightFieldS16TM, 2, true, false},
        {"no samples", 4, 3, PhysicsKit::kHeightFieldS16TM, 4, false, false},
    };
    for (const auto& c : cases)
    {
        PhysicsKit::HeightFieldDesc desc = Desc(c.rows, c.columns, words);
        desc.format = c.format;
        desc.sampleStride = c.stride;
        if (!c.samples)
            desc.samples = nullptr;
        PhysicsKit::HeightField* field = sdk.createHeightField(desc);
        EXPECT_EQ(field != nullptr, c.made) << c.what;
        if (field != nullptr)
            sdk.releaseHeightField(*field);
    }
    // Only the valid description made a field and the loop released it, so a count above zero
    // would mean that a refused one left something behind.
    EXPECT_EQ(sdk.getNbHeightFields(), 0u);
}

TEST(HeightFieldKit, RegionsUpdateOnlyInsideTheField)
{
    PhysicsTestScope scope;
    PhysicsKit::PhysicsSDK& sdk = *GetPhysicsSDK();
    const std::vector<uint32_t> words = Words(5, 4, 0);
    PhysicsKit::HeightField& field = *sdk.createHeightField(Desc(5, 4, words));
    const uint32_t block[2][2] = {{0x00800000u | 100, 0x00800000u | 200}, {0x00800000u | 300, 0x00800000u | 400}};
    // Rows 3 and 4 and columns 2 and 3 are the last ones of a 5 x 4 field, so this region just
    // fits. The stride of 8 bytes is two words of 4.
    EXPECT_TRUE(field.updateRegion(3, 2, 2, 2, block, 8));
    EXPECT_EQ(field.getSample(3, 2) & 0xFFFFu, 100u);
    EXPECT_EQ(field.getSample(4, 3) & 0xFFFFu, 400u);
    // Reading outside the field gives 0 instead of touching memory past the samples.
    EXPECT_EQ(field.getSample(9, 9), 0u);
    // Row 4 + 2 rows passes the limit of 5. For 0xFFFFFFFF the same sum wraps to 1 in 32 bits, so
    // a check that only adds would let it through.
    for (const uint32_t firstRow : {4u, 0xFFFFFFFFu})
        EXPECT_FALSE(field.updateRegion(firstRow, 0, 2, 2, block, 8)) << firstRow;
    EXPECT_FALSE(field.updateRegion(0, 3, 2, 2, block, 8));
    EXPECT_FALSE(field.updateRegion(0, 0, 2, 2, block, 4)) << "rows that overlap";
    EXPECT_EQ(field.getSample(0, 0) & 0xFFFFu, 0u) << "a refused region writes nothing";
}

TEST(HeightFieldKit, AFieldStandsOnStaticActorsAndRaysMeetItsSamples)
{
    PhysicsTestScope scope;
    PhysicsKit::PhysicsSDK& sdk = *GetPhysicsSDK();
    PhysicsKit::Scene& scene = *GetPhysicsScene();
    std::vector<uint32_t> words = Words(3, 3, 0);
    // Row 2 (x = 2 x 4) at the full height, 32766 x 0.001.
    for (uint32_t c = 0; c < 3; ++c)
        words[2 * 3 + c] = 0x00800000u | 32766u;
    PhysicsKit::HeightField& field = *sdk.createHeightField(Desc(3, 3, words));

    // A field on a dynamic actor may be refused in two ways, with no actor or with an actor that
    // has no shapes; both are accepted, and an actor that was made is released.
    PhysicsKit::HeightFieldShapeDesc shape;
    shape.heightField = &field;
    PhysicsKit::BodyDesc body;
    body.mass = 1;
    PhysicsKit::ActorDesc dynamic;
    dynamic.shapes.push_back(&shape);
    dynamic.body = &body;
    PhysicsKit::Actor* moving = scene.createActor(dynamic);
    EXPECT_TRUE(moving == nullptr || moving->getNbShapes() == 0) << "a body takes no height field";
    if (moving != nullptr)
        scene.releaseActor(*moving);

    // Rows advance by 4 along x and columns by 2 along z, so the 3 x 3 field covers x from 10 to
    // 18 and z from 20 to 24, with height 0 at y = 1.
    PhysicsKit::Actor* ground = StaticField(scene, field, 0.001f, 4, 2, PhysicsKit::Vec3(10, 1, 20));
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->getNbShapes(), 1u);
    ASSERT_NE(ground->getShapes()[0]->isHeightField(), nullptr);
    EXPECT_EQ(field.getReferenceCount(), 1u);
    // Only the strip between rows 1 and 2 rises, from x offset 4 to 8. Offset 7 is three quarters
    // up, offset 6 is half way at 16.383, and offset 1 lies on the flat strip.
    EXPECT_NEAR(HeightUnder(scene, 10 + 7, 20 + 2), 1 + 0.75f * 32.766f, 1e-3f);
    EXPECT_NEAR(HeightUnder(scene, 10 + 6, 20 + 3), 1 + 16.383f, 1e-3f);
    EXPECT_NEAR(HeightUnder(scene, 10 + 1, 20 + 1), 1.0f, 1e-4f);
    EXPECT_EQ(HeightUnder(scene, 10 + 8.5f, 20 + 2), -1.0f) << "past the last row";

    // Released under its shape, the field stays until the shape goes.
    sdk.releaseHeightField(field);
    // The count drops as soon as the field is released, although the shape still uses it and the
    // same ray still finds the same height.
    EXPECT_EQ(sdk.getNbHeightFields(), 0u);
    EXPECT_NEAR(HeightUnder(scene, 10 + 7, 20 + 2), 1 + 0.75f * 32.766f, 1e-3f);
    scene.releaseActor(*ground);
    EXPECT_EQ(HeightUnder(scene, 10 + 7, 20 + 2), -1.0f);
}
