/*
 * Checks what a physics material hands to the kit as well as what it stores itself. Make names a
 * material and awakes it, which gives it a kit material; the tests change it through its setters
 * and read the result back with KitValues. MaterialZero does the same for index 0, which the
 * manager's default material feeds. The fixture's scope keeps physics running, and each test gets
 * a fresh one, which is why fixed indices can be expected.
 */
#include "Runtime/Physics/PhysicMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Physics/BoxCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Player/ObjectBytes.h"

namespace
{
class PhysicMaterialTest : public testing::Test
{
protected:
    PhysicsTestScope scope;

    // AwakeAfterLoad is what gives the object its kit material. KitValues dereferences that
    // pointer unchecked, so a material has to be awake before it is passed there.
    PhysicMaterial& Make(const char* name)
    {
        PhysicMaterial& material = *NewPhysicsObject<PhysicMaterial>();
        material.SetName(name);
        material.AwakeAfterLoad(0);
        return material;
    }

    static PhysicsKit::MaterialDesc KitValues(PhysicMaterial& material)
    {
        PhysicsKit::MaterialDesc desc;
        material.GetKitMaterial()->saveToDesc(desc);
        return desc;
    }

    static PhysicsKit::MaterialDesc MaterialZero()
    {
        PhysicsKit::MaterialDesc desc;
        GetPhysicsScene()->getMaterialFromIndex(0)->saveToDesc(desc);
        return desc;
    }
};
}

TEST_F(PhysicMaterialTest, AwakeGivesEachMaterialItsOwnKitMaterialAfterTheTwoReservedOnes)
{
    PhysicMaterial& a = Make("A");
    PhysicMaterial& b = Make("B");
    // Index 0 is the default material and start-up creates two more, so the first material awoken
    // gets 3 and the next 4.
    EXPECT_EQ(3, a.GetMaterialIndex());
    EXPECT_EQ(4, b.GetMaterialIndex());
    EXPECT_FLOAT_EQ(0.4f, KitValues(a).dynamicFriction);
    DeleteObject(&a);
    EXPECT_EQ(nullptr, GetPhysicsScene()->getMaterialFromIndex(3)) << "a destroyed material releases its kit material";
}

TEST_F(PhysicMaterialTest, OutOfRangeValuesAreReportedAndClamped)
{
    PhysicMaterial& m = Make("Rubber");
    const struct
    {
        // Member function pointers let one loop drive five setter and getter pairs. The material
        // must be named Rubber because the messages quote its name.
        void (PhysicMaterial::*set)(float);
        float (PhysicMaterial::*get)() const;
        float given, stored;
        const char* message;
    } cases[] = {
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, 1.5f, 1.0f,
         "Physics material Rubber cannot have bounciness = 1.500000"},
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, -0.5f, 0.0f,
         "Physics material Rubber cannot have bounciness = -0.500000"},
        {&PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, -1.0f, 0.0f,
         "Physics material Rubber cannot have dynamicFriction = -1.000000"},
        {&PhysicMaterial::SetStaticFriction, &PhysicMaterial::GetStaticFriction, -2.0f, 0.0f,
         "Physics material Rubber cannot have staticFriction = -2.000000"},
        {&PhysicMaterial::SetDynamicFriction2, &PhysicMaterial::GetDynamicFriction2, -3.0f, 0.0f,
         "Physics material Rubber cannot have dynamicFriction2 = -3.000000"},
        {&PhysicMaterial::SetStaticFriction2, &PhysicMaterial::GetStaticFriction2, -4.0f, 0.0f,
         "Physics material Rubber cannot have staticFriction2 = -4.000000"},
    };
    for (const auto& c : cases)
    {
        // The log is emptied for every case, so the count of 1 belongs to this setter. The message
        // quotes the rejected value: 1.5 is reported as 1.500000 while 1.0 is stored.
        scope.ClearLog();
        (m.*c.set)(c.given);
        EXPECT_EQ(c.stored, (m.*c.get)()) << c.message;
        EXPECT_EQ(1, scope.CountLog(c.message));
    }
    scope.ClearLog();
    m.SetBounciness(0.25f);
    m.SetDynamicFriction(0.8f);
    EXPECT_TRUE(scope.Log().empty());
    EXPECT_FLOAT_EQ(0.25f, KitValues(m).restitution);
    EXPECT_FLOAT_EQ(0.8f, KitValues(m).dynamicFriction);
}

TEST_F(PhysicMaterialTest, CombineModesSwapMultiplyAndMinimum)
{
    PhysicMaterial& m = Make("M");
    const struct
    {
        // Script modes 1 and 2 trade places in the kit: 1 is sent as 2 and still reads back as 1.
        // Modes 0 and 3 are the same on both sides, and 7 or -1 falls back to 0.
        int script, kit, readBack;
    } cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 1, 2}, {3, 3, 3}, {7, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
    {
        m.SetFrictionCombine(c.script);
        m.SetBounceCombine(c.script);
        EXPECT_EQ(c.kit, m.GetKitFrictionCombine()) << c.script;
        EXPECT_EQ(c.readBack, m.GetFrictionCombine()) << c.script;
        EXPECT_EQ(c.kit, KitValues(m).frictionCombineMode) << c.script;
        EXPECT_EQ(c.kit, KitValues(m).restitutionCombineMode) << c.script;
        EXPECT_EQ(c.readBack, m.GetBounceCombine()) << c.script;
    }
}

TEST_F(PhysicMaterialTest, AnisotropyNeedsADirectionOfAtLeastATenth)
{
    PhysicMaterial& m = Make("M");
    m.SetFrictionDirection2(Vector3f(0, 0.09f, 0));
    EXPECT_EQ(0u, KitValues(m).flags & PhysicsKit::kMaterialAnisotropic);
    EXPECT_EQ(0.0f, KitValues(m).dirOfAnisotropy.y);
    // The threshold itself counts, and the kit receives a unit vector: length 0.1 becomes y = 1.
    // Likewise (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    m.SetFrictionDirection2(Vector3f(0, 0.1f, 0));
    EXPECT_EQ(uint32_t(PhysicsKit::kMaterialAnisotropic), KitValues(m).flags & PhysicsKit::kMaterialAnisotropic);
    EXPECT_FLOAT_EQ(1.0f, KitValues(m).dirOfAnisotropy.y);
    m.SetFrictionDirection2(Vector3f(3, 0, 4));
    EXPECT_FLOAT_EQ(0.6f, KitValues(m).dirOfAnisotropy.x);
    EXPECT_FLOAT_EQ(0.8f, KitValues(m).dirOfAnisotropy.z);
    m.SetFrictionDirection2(Vector3f(0, 0, 0));
    EXPECT_EQ(0u, KitValues(m).flags & PhysicsKit::kMaterialAnisotropic);
}

TEST_F(PhysicMaterialTest, TheDefaultMaterialReachesMaterialZero)
{
    PhysicMaterial& m = Make("Default");
    scope.Manager().SetDefaultMaterial(&m);
    scope.Manager().ApplyDefaultMaterial();
    EXPECT_FLOAT_EQ(0.4f, MaterialZero().dynamicFriction);
    m.SetBounciness(0.5f);
    EXPECT_FLOAT_EQ(0.5f, MaterialZero().restitution) << "at once";
    m.SetDynamicFriction(0.9f);
    EXPECT_FLOAT_EQ(0.4f, MaterialZero().dynamicFriction) << "not before the next awake";
    m.AwakeAfterLoad(0);
    EXPECT_FLOAT_EQ(0.9f, MaterialZero().dynamicFriction);

    PhysicMaterial& other = Make("Other");
    other.SetBounciness(0.1f);
    EXPECT_FLOAT_EQ(0.5f, MaterialZero().restitution) << "another material leaves material 0 alone";
    // With no default material, material 0 goes to friction 0.6 and no bounce, not to the 0.4 that
    // a new PhysicMaterial starts with.
    scope.Manager().SetDefaultMaterial(nullptr);
    scope.Manager().ApplyDefaultMaterial();
    EXPECT_FLOAT_EQ(0.6f, MaterialZero().dynamicFriction);
    EXPECT_FLOAT_EQ(0.0f, MaterialZero().restitution);
}

TEST_F(PhysicMaterialTest, TheColliderCopyIsMadeOnceAndNamedAfterItsSource)
{
    PhysicMaterial& shared = Make("X");
    shared.SetBounciness(0.3f);
    shared.SetFrictionCombine(1);
    shared.SetFrictionDirection2(Vector3f(0, 0, 2));
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(MakePhysicsGameObject("box"));
    PhysicMaterial* copy = InstantiatePhysicMaterialForCollider(&shared, box);
    ASSERT_NE(&shared, copy);
    EXPECT_STREQ("X (Instance)", copy->GetName());
    EXPECT_FLOAT_EQ(0.3f, copy->GetBounciness());
    EXPECT_EQ(1, copy->GetFrictionCombine());
    // The object keeps the direction as given, with length 2; normalising happens on the way to
    // the kit.
    EXPECT_EQ(2.0f, copy->GetFrictionDirection2().z);
    ASSERT_NE(nullptr, copy->GetKitMaterial());
    box.SetMaterial(copy);
    // The box already holds its own copy, so asking again returns that object instead of making
    // another.
    EXPECT_EQ(copy, InstantiatePhysicMaterialForCollider(box.GetMaterial(), box));
    EXPECT_EQ(copy->GetMaterialIndex(), box.GetShape()->getMaterial());

    // A null source is allowed: the copy then starts from the default values and is named after
    // Default.
    PhysicMaterial* fresh = InstantiatePhysicMaterialForCollider(nullptr, box);
    EXPECT_STREQ("Default (Instance)", fresh->GetName());
    EXPECT_FLOAT_EQ(0.4f, fresh->GetStaticFriction());
}

TEST_F(PhysicMaterialTest, TransferKeepsTheFieldOrder)
{
    PhysicMaterial& m = Make("M");
    m.SetDynamicFriction(0.1f);
    m.SetStaticFriction(0.2f);
    m.SetBounciness(0.3f);
    m.SetFrictionCombine(1);
    m.SetBounceCombine(3);
    m.SetFrictionDirection2(Vector3f(1, 2, 3));
    m.SetDynamicFriction2(0.4f);
    m.SetStaticFriction2(0.5f);
    const Bytes bytes = WriteObjectBytes(m);
    ByteBuilder expected;
    // The bytes hold the kit's combine mode, not the script's: friction combine was set to 1 and
    // is written as 2, while 3 stays 3. Changing the order would make saved data load into the
    // wrong fields.
    expected.String("M").Float(0.1f).Float(0.2f).Float(0.3f).Int(2).Int(3).Float(1).Float(2).Float(3).Float(0.4f).Float(
        0.5f);
    EXPECT_EQ(expected.Get(), bytes);
}
