// What a terrain collider says of the terrain data it names: nothing for terrain data or for no
// reference at all (its default), one line for a reference to nothing or to another class, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Terrain/TerrainPhysicsScope.h"

using Varav::GameObject;

TEST(TerrainColliderReference, ANameOfNoTerrainDataGivesOneLineAndNoShape)
{
    TerrainPhysicsScope terrain(TestKit::Bullet);
    TerrainData& data = *NewPhysicsObject<TerrainData>();
    data.GetHeightmap().SetResolution(33);
    data.GetHeightmap().SetSize(Vector3f(20, 2, 20));
    PhysicMaterial& material = *NewPhysicsObject<PhysicMaterial>();
    // An instance ID that no object of the process holds.
    const int32_t nothing = 0x7ffffff0;
    const std::string line = "The TerrainCollider of game object 'ground' names terrain data that is not there (";
    const struct
    {
        const char* what;
        int32_t reference;
        std::string line;
        bool shape;
    } cases[] = {
        {"terrain data", data.GetInstanceID(), "", true},
        {"no reference", 0, "", false},
        {"a physic material", material.GetInstanceID(), line + "a PhysicMaterial); it collides with nothing.", false},
        {"nothing", nothing, line + "no object of the loaded files); it collides with nothing.", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject& ground = MakePhysicsGameObject("ground");
        TerrainCollider& collider = AddPhysicsComponent<TerrainCollider>(ground);
        terrain.Physics().ClearLog();
        collider.SetTerrainData(PPtr<Object>(c.reference));
        EXPECT_EQ(collider.GetShape() != nullptr, c.shape);
        // A rebuild says nothing more.
        collider.CreateShape(nullptr);
        if (c.line.empty())
            EXPECT_TRUE(terrain.Physics().Log().empty()) << terrain.Physics().Log().front();
        else
            EXPECT_EQ(terrain.Physics().Log(), std::vector<std::string>{c.line});
        DeleteObject(&ground);
    }
}
