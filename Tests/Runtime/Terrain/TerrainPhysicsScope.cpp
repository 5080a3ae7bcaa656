/*
 * Prepares a physics test that uses terrain: a graphics device if none is set, extra class and
 * message registration, then the terrain manager. The registration goes through two function
 * pointers handed to PhysicsTestScope, which stay set until the Registration object is destroyed.
 */
#include "Tests/Runtime/Terrain/TerrainPhysicsScope.h"

#include "Runtime/Camera/WindZone.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

namespace
{
void RegisterTerrainClassesForPhysics()
{
    TerrainData::RegisterClass();
    Texture2D::RegisterClass();
    Tree::RegisterClass();
    MeshRenderer::RegisterClass();
    WindZone::RegisterClass();
}

void RegisterTerrainMessagesForPhysics()
{
    TerrainCollider::InitializeClass();
    Tree::InitializeClass();
}
} // namespace

TerrainPhysicsScope::Registration::Registration()
{
    PhysicsTestScope::SetExtraRegistration(&RegisterTerrainClassesForPhysics, &RegisterTerrainMessagesForPhysics);
}

TerrainPhysicsScope::Registration::~Registration()
{
    PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
}

// Members are initialized in the order the class declares them, whatever this list says, so
// m_Registration must be declared before m_Scope for the hooks to precede it.
TerrainPhysicsScope::TerrainPhysicsScope(TestKit kit) : m_Device(MakeDevice()), m_Registration(), m_Scope(kit)
{
    CreateTerrainManager();
}

TerrainPhysicsScope::~TerrainPhysicsScope()
{
    DestroyTerrainManager();
    // Null means a device was already set at construction; that one is left in place.
    if (m_Device != nullptr)
    {
        // Cleared before the delete so the global never points at a freed device.
        SetGfxDevice(nullptr);
        delete m_Device;
    }
}

RecordingGfxDevice* TerrainPhysicsScope::MakeDevice()
{
    if (GetGfxDeviceUnchecked() != nullptr)
        return nullptr;
    RecordingGfxDevice* device = new RecordingGfxDevice();
    SetGfxDevice(device);
    return device;
}
