#pragma once
// A registry with the scene classes, TerrainData and Texture2D, a recording graphics device when no
// device is set, the message registry built with a recorder
// of "OnTerrainChanged" on transforms, logged messages collected, and the patch strip cache made;
// torn down with every object the test left behind. Also a physics module stand-in that keeps
// every height-field description it is given.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/KitHeightField.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Terrain/TerrainData.h"

class TerrainTestScope
{
public:
    struct Delivery
    {
        int receiver;
        int flags;
    };

    TerrainTestScope();
    ~TerrainTestScope();
    TerrainTestScope(const TerrainTestScope&) = delete;
    TerrainTestScope& operator=(const TerrainTestScope&) = delete;

    static std::vector<std::string>& Log();
    static std::vector<Delivery>& Deliveries();
    // Runs inside each delivery, before it is recorded.
    static std::function<void(const Delivery&)>& OnDelivery();

private:
    class RecordingGfxDevice* m_RecordingDevice = nullptr;
};

// A new TerrainData with an instance ID and the given resolution.
TerrainData& MakeTerrainData(int resolution = 33, const char* name = "terrain");
// A new active game object with a transform, which receives "OnTerrainChanged".
Varav::GameObject& MakeUser(const char* name = "user");

// Keeps every height-field description (with a copy of its words) and answers a fixed material
// index for any material.
class RecordingPhysics : public IPhysics
{
public:
    struct Call
    {
        KitHeightFieldDesc desc;
        std::vector<uint32_t> words;
    };

    void* CreateKitHeightField(const void* description) override;
    void ReleaseKitHeightField(void* heightField) override { released.push_back(heightField); }
    int GetPhysicMaterialIndex(Object* material) override { return material != nullptr ? materialIndex : 0; }

    std::vector<Call> calls;
    std::vector<void*> released;
    int materialIndex = 0;
    // Null makes the module refuse every field.
    void* nextHandle = &handleStorage;
    int handleStorage = 0;
};
