/*
 * Hooks the terrain into the engine by handing over function addresses: class and binding
 * registration go to the module table, and the shared rendering caches go to the start-up and
 * shutdown callbacks.
 */
#include "Runtime/Terrain/TerrainModule.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Terrain/Rendering/PatchStripCache.h"
#include "Runtime/Terrain/Rendering/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/Scripting/TerrainBindings.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tree.h"

void RegisterTerrainClasses()
{
    // Ties the manager's life to the TerrainData class: made at its class start and destroyed at
    // its clean-up.
    RegisterClassCallbacks(TerrainData::kClassID, &TerrainData::RegisterClass, &CreateTerrainManager, nullptr,
                           &DestroyTerrainManager);
    // Tree has set-up work at class start but nothing to release, hence the null clean-up.
    RegisterClassCallbacks(Tree::kClassID, &Tree::RegisterClass, &Tree::InitializeClass, nullptr, nullptr);
}

void RegisterTerrainModule()
{
    SetBuiltinEngineModule(kTerrainEngineModule, EngineModule{&RegisterTerrainClasses, &RegisterTerrainBindings});
    RegisterStartupCallbacks(&CreatePatchStripCache, &DestroyPatchStripCache, 0);
    RegisterStartupCallbacks(&CreateQuadTreeNodeRendererPool, &DestroyQuadTreeNodeRendererPool, 0);
}
