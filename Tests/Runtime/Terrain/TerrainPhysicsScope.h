#pragma once
// The physics tests' scope (Bullet or the recording kit) with the terrain classes beside it: terrain
// data, textures, the tree component, mesh renderers and wind zones, their message handlers, the
// terrain manager installed and, when no device is set, a recording graphics device.

#include "Tests/Runtime/Physics/PhysicsTestScope.h"

class RecordingGfxDevice;

class TerrainPhysicsScope
{
public:
    explicit TerrainPhysicsScope(TestKit kit);
    ~TerrainPhysicsScope();
    TerrainPhysicsScope(const TerrainPhysicsScope&) = delete;
    TerrainPhysicsScope& operator=(const TerrainPhysicsScope&) = delete;

    PhysicsTestScope& Physics() { return m_Scope; }

private:
    struct Registration
    {
        Registration();
        ~Registration();
    };
    static RecordingGfxDevice* MakeDevice();

    RecordingGfxDevice* m_Device;
    Registration m_Registration;
    // Declared last: it goes first, while the manager and the device are still there.
    PhysicsTestScope m_Scope;
};
