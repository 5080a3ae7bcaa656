#pragma once
// The project-wide list of shaders that must always be available. The class's start-up and
// cleanup callbacks also own the camera list.

#include <vector>

#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"

// A stored shader reference, by instance ID; written as "PPtr<Shader>".
struct ShaderRef
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Shader>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

class GraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager, 30)
public:
    typedef std::vector<ShaderRef, stl_allocator<ShaderRef, kMemRenderer>> ShaderList;

    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    ShaderList& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }

private:
    ShaderList m_AlwaysIncludedShaders;
};

// The registration records of the camera module's classes: Camera, GraphicsSettings, the
// renderers' base, Pipeline, SceneSettings, LODGroup and WindZone.
void RegisterGraphicsSettingsClass();
// Registers them directly, for programs that register their classes one by one.
void RegisterCameraModuleClasses();
// Installs their records in the engine's class list.
void InstallCameraModuleClassRecords();
