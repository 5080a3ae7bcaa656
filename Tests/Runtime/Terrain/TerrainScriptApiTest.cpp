// Terrain data, its prototypes and the terrain script as scripts use them, over the real module
// with the physics module on Bullet: the checks a script meets before anything is written, the
// copies it is handed, and the settings the terrain script keeps against its native instance.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"
#include "Runtime/Terrain/Scripting/TerrainBindings.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Handed to ScriptingTestWorld as a callback, so that the world can register the engine classes
// the terrain scripts use along with its own set-up.
void RegisterClassesForTerrainScripts()
{
    Texture2D::RegisterClass();
    RegisterPhysicsClasses();
    RegisterTerrainClasses();
    RegisterLightmapSettingsClass();
    InstallPhysicsScripting();
}

// Runs static methods of the managed class TerrainApiCases and compares what they return. Most of
// them join several results into one string, so a failed check prints the whole line, and the
// order of its parts is as much expected as the values.
class TerrainScriptApi : public ::testing::Test
{
protected:
    TerrainScriptApi()
        : m_World(FixtureBesideScripts{"VARAV_TERRAIN_MANAGED_DIR", "TerrainCases.dll"}, "TerrainScripts", true,
                  &RegisterClassesForTerrainScripts)
    {
        // Made in the body because the classes and the world, a member, have to exist first. It
        // goes into its manager slot before it is awakened.
        m_Manager = static_cast<PhysicsManager*>(
            Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerAtIndex(kPhysicsManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        // Drops what the set-up logged, so that a test starts with an empty capture.
        ScriptingLogCapture::Clear();
    }
    ~TerrainScriptApi() override
    {
        // The slot is emptied before the manager is deleted, so that it does not point to a dead
        // object while the world, destroyed after this body, shuts down.
        SetManagerAtIndex(kPhysicsManager, nullptr);
        DeleteObject(m_Manager);
    }

    MonoObject* Invoke(const char* method) { return CallStatic(m_World.Script("TerrainApiCases"), method, nullptr, 0); }
    // The managed method must return a string, as the result is cast without a check. A null
    // result, which a method returning nothing also gives, becomes the text "null".
    std::string Call(const char* method)
    {
        MonoObject* result = Invoke(method);
        return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string("null");
    }
    // T must match the managed value type exactly, because the boxed bytes are read as they are: a
    // C# long needs int64_t. A null result gives zero.
    template <typename T>
    T Unboxed(const char* method)
    {
        MonoObject* result = Invoke(method);
        return result != nullptr ? *static_cast<T*>(mono_object_unbox(result)) : T();
    }

    // The terrain data's base map is a texture: the scripts' terrains need a device.
    ScopedRecordingGfxDevice m_Device;
    // Declared after the device and so destroyed before it: the terrains still held by scripts can
    // let go of their textures while the device is there.
    ScriptingTestWorld m_World;
    PhysicsManager* m_Manager = nullptr;
};

// A bad argument must come back to the script as a managed exception, and the segment after the
// refusals shows that a refused call has written nothing.
TEST_F(TerrainScriptApi, HeightsOutsideTheMapAreRefusedWholeAndValuesAreClamped)
{
    EXPECT_EQ("whole none | wider ArgumentException | before ArgumentException | below ArgumentException | above ArgumentException "
              "| null NullReferenceException | kept True 0.2500153 | clamped 1 0 | resolution 129 33 33",
              Call("Heights"));
}

TEST_F(TerrainScriptApi, AlphamapsAndDetailsStayInsideTheirMaps)
{
    EXPECT_EQ("resolution 2048 16 | textures 0 | short Exception | past ArgumentException ArgumentException "
              "| read past ArgumentException ArgumentException | kept 0 1 | textures 1 True",
              Call("Alphamaps"));
    // A patch side of 0 would divide the detail map by nothing.
    EXPECT_EQ("resolution 64 8 | densities 255 0", Call("Details"));
}

TEST_F(TerrainScriptApi, PrototypesStartFromTheirDefaultsAndCrossAsCopies)
{
    EXPECT_EQ("Grass 1..2 1..2 0.1 0.1 False True True | splat 15,15 0,0 | tree True 0 | colour True 1 True 0 | record 36",
              Call("Prototypes"));
    EXPECT_EQ("copied 0.5 assigned 3 | null (null) 1 | details NullReferenceException | splats NullReferenceException 0", Call("TreePrototypes"));
}

// The script and its native instance both hold the settings. The test changes the instance behind
// the script's back and expects the script's values to come out on top.
TEST_F(TerrainScriptApi, TheTerrainScriptsSettingsWinOverItsInstances)
{
    EXPECT_EQ("5000 50 5 50 80 1 5 1000 0 True -1 1024 True True True", Call("NewTerrain"));
    // The script hands its native pointer over as a 64-bit integer. NewTerrain must have run
    // before, since it makes the terrain that is kept.
    TerrainInstance* instance = reinterpret_cast<TerrainInstance*>(intptr_t(Unboxed<int64_t>("KeptInstance")));
    ASSERT_NE(instance, nullptr);
    instance->SetTreeDistance(12.0f);
    instance->SetLightmapIndex(7);
    instance->SetCastShadows(false);
    // The call does more than read: the checks after it find the script's values back in the
    // instance, in place of 12, 7 and false.
    EXPECT_EQ("5000 -1 True", Call("ReadKept"));
    EXPECT_EQ(5000.0f, instance->GetTreeDistance());
    EXPECT_EQ(-1, instance->GetLightmapIndex());
    EXPECT_TRUE(instance->GetCastShadows());
    EXPECT_EQ("shifted 2 | set -1 250 750", Call("Lightmaps"));
    Call("DestroyKept");
}

TEST_F(TerrainScriptApi, AnAdditiveLevelsLightmapsShiftALoadedTerrainScript)
{
    Call("NewTerrain");
    // Kept is a static field, hence the null in place of an object. The managed object it holds is
    // then turned into the native script, which the queue needs.
    MonoObject* kept = mono_field_get_value_object(
        mono_domain_get(), mono_class_get_field_from_name(m_World.Script("TerrainApiCases"), "Kept"), nullptr);
    ASSERT_NE(kept, nullptr);
    MonoBehaviour* terrain = ScriptingObjectToObject<MonoBehaviour>::Get(kept);
    auto newSettings = [](int count) {
        LightmapSettings* settings = static_cast<LightmapSettings*>(
            Object::CreateByClassID(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->SetLightmaps(LightmapSettings::LightmapArray(size_t(count)));
        return settings;
    };
    // Three lightmaps are in place and the level being loaded brings two. The terrain's index
    // starts at -1, and the three already there move it to -1 + 3 = 2.
    LightmapSettings* current = newSettings(3);
    SetManagerAtIndex(kLightmapSettings, current);
    LightmapSettings* loaded = newSettings(2);
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    // The merge shifts the objects it finds in the queue, so the terrain has to be added before
    // the call, as if it had come with the level.
    queue.Add(*terrain);
    MergeLoadedLightmapSettings(*loaded, queue);
    EXPECT_EQ(2, Unboxed<int>("KeptLightmapIndex"));
    // Emptied before the settings are deleted, so that the manager slot is not left pointing to a
    // dead object.
    SetManagerAtIndex(kLightmapSettings, nullptr);
    DeleteObject(loaded);
    DeleteObject(current);
    Call("DestroyKept");
}

TEST_F(TerrainScriptApi, TerrainObjectsAreMadeRegisteredAndLetGoWithTheirData)
{
    EXPECT_EQ("before True 0 | after True 0", Call("DestroyWithoutInstance"));
    EXPECT_EQ("Terrain True True True True 1 | no data True True 2 | gone 0", Call("CreateObject"));
    EXPECT_EQ("before 2 | after 1 True | again 1", Call("Reconnect"));
}
} // namespace
