#pragma once
// A registry with the scene classes and the navigation module's classes as its own registration
// step registers them, the class starts run (the navigation manager made, the loop's hook filled),
// a time manager on a manual clock and a layer table in the manager table, play mode on and the
// log captured; torn down with every object the case left behind and the manager destroyed.
// Levels are tile sets from the tile writer, handed to a NavMesh asset in memory or written with
// the file writer and loaded as the player loads a level.

#include <string>
#include <vector>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Tests/Runtime/Player/ManualClock.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

class TimeManager;

namespace navlevel
{
namespace W = NavMeshTileWriter;

// cols x rows cells of `cell` metres from the origin at height y, as one tile of a set.
std::vector<uint8_t> FloorSet(int cols = 4, int rows = 4, float cell = 1.0f, float y = 0.0f);
// The tiles as a set in slots 0, 1, ... of a grid of tileSize-wide tiles.
std::vector<uint8_t> SetOf(const std::vector<W::Tile>& tiles, float tileSize, int maxPolys = 64);

class NavigationLevelScope
{
public:
    // The case's own classes register before the class table is built, when given.
    explicit NavigationLevelScope(void (*extraClasses)() = nullptr);
    ~NavigationLevelScope();

    NavMeshManager& Manager() { return GetNavMeshManager(); }
    NavMeshLayers& Layers() { return *m_Layers; }
    TimeManager& Time() { return *m_Time; }

    // An awoken asset holding the bytes.
    NavMesh& NewNavMesh(const std::vector<uint8_t>& tiles);
    // Level settings in slot 21 naming the asset, awoken as a level's are.
    NavMeshSettings& NewSettings(NavMesh* asset);
    // An active game object with its transform at the point.
    Varav::GameObject& NewGameObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0));
    // An agent added and awoken as adding a component does: enabled, it registers at once.
    NavMeshAgent& AddAgent(Varav::GameObject& gameObject);
    NavMeshObstacle& AddObstacle(Varav::GameObject& gameObject);

    // One whole frame of the player loop after the clock moved on by the seconds.
    void Frame(double seconds = 1.0 / 60.0);

    const std::vector<std::string>& Log() const;
    int CountLog(const std::string& line) const;
    void ClearLog();

private:
    ManualClock m_Clock;
    bool m_WasInPlayMode;
    TimeManager* m_Time = nullptr;
    NavMeshLayers* m_Layers = nullptr;
};

Transform& TransformOf(Varav::GameObject& gameObject);
} // namespace navlevel
