/*
 * Sets up a small running engine for one case and takes it down again: classes, managers, play
 * mode, a manual clock and a captured log. The makers produce an object, give it an instance ID
 * and defaults, fill it in and then awake or activate it; the caller gets a reference, and the
 * destructor deletes what is left. Frame moves the clock and runs the whole player loop, which is
 * how time reaches the managers. The manager table, the hook table, the log callback and the log
 * lines are shared by the process, so two scopes must not live at the same time.
 */
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Navigation/NavigationClassRegistration.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

namespace navlevel
{
namespace
{
std::vector<std::string>& LogLines()
{
    // Outside the scope because the log callback is a plain function with no object to write to.
    // The lines outlive a scope, so the constructor clears them.
    static std::vector<std::string> lines;
    return lines;
}

void CaptureLog(const char* message, const char*, LogType)
{
    LogLines().push_back(message);
}

template <class T>
T* NewObject()
{
    // Leaves the object unawoken, so that the caller can fill it in first.
    T* object = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    object->ResetToDefaults();
    return object;
}
} // namespace

// The polygon limit grows with the floor: 4 x 4 cells keep the minimum of 64, 8 x 3 cells give 96.
std::vector<uint8_t> FloorSet(int cols, int rows, float cell, float y)
{
    const float origin[3] = {0, 0, 0};
    // Room in the references for dynamic links beside the polygons.
    return SetOf({W::QuadGrid(0, 0, cols, rows, cell, origin, y, 0)}, float(cols) * cell, std::max(64, 4 * cols * rows));
}

std::vector<uint8_t> SetOf(const std::vector<W::Tile>& tiles, float tileSize, int maxPolys)
{
    W::TileSet set;
    set.tileWidth = set.tileHeight = tileSize;
    // At least one, also for a set without tiles.
    set.maxTiles = int(std::max<size_t>(tiles.size(), 1));
    set.maxPolys = maxPolys;
    for (size_t i = 0; i < tiles.size(); ++i)
        set.records.push_back({W::Reference(set.maxTiles, maxPolys, uint32_t(i), 1), W::Write(tiles[i])});
    return W::WriteTileSet(set);
}

NavigationLevelScope::NavigationLevelScope(void (*extraClasses)()) : m_WasInPlayMode(IsInPlayMode())
{
    LogLines().clear();
    SetLogMessageCallback(&CaptureLog);
    SetIsInPlayMode(true);
    GetModuleHookTable() = ModuleHookTable{};
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    TimeManager::RegisterClass();
    if (extraClasses != nullptr)
        extraClasses();
    // The module's own class step, as the engine start runs it.
    RegisterNavigationClasses();
    // Builds the class table from what is registered by now, so every registration has to stand
    // above this line.
    Object::InitializeClasses();
    CreateMessageRegistry();
    Object::CallClassInitCallbacks();
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
    CreateBehaviourManagers();
    InstallManagerTableAccessors();
    m_Time = NewObject<TimeManager>();
    SetManagerAtIndex(kTimeManager, m_Time);
    m_Time->ResetTime();
    m_Layers = NewObject<NavMeshLayers>();
    SetManagerAtIndex(kNavMeshLayers, m_Layers);
    // Past the skipped and the nominal first frames: from here each frame follows the clock.
    PlayerLoop();
    PlayerLoop();
}

NavigationLevelScope::~NavigationLevelScope()
{
    // Emptied while the settings still exist, so that the table does not name a deleted object.
    SetManagerAtIndex(kNavMeshSettings, nullptr);
    // Game objects go first and take their components with them; the second call deletes what
    // remains, such as assets, settings and managers.
    DeleteAllObjectsByInstanceID(Varav::GameObject::kClassID);
    DeleteAllObjectsByInstanceID();
    SetManagerAtIndex(kTimeManager, nullptr);
    SetManagerAtIndex(kNavMeshLayers, nullptr);
    Object::CallClassCleanupCallbacks();
    DestroyBehaviourManagers();
    Varav::GameObject::CleanupClass();
    SetManagerTableAccessors(ManagerTableAccessors{nullptr, nullptr});
    Object::StaticDestroy();
    GetModuleHookTable() = ModuleHookTable{};
    // Back to the mode found by the constructor, not simply off.
    SetIsInPlayMode(m_WasInPlayMode);
    SetLogMessageCallback(nullptr);
}

NavMesh& NavigationLevelScope::NewNavMesh(const std::vector<uint8_t>& tiles)
{
    NavMesh* asset = NewObject<NavMesh>();
    // The bytes must be in place before the awake, which builds the mesh from them.
    asset->SetMeshData(tiles.data(), tiles.size());
    asset->AwakeAfterLoad(0);
    return *asset;
}

NavMeshSettings& NavigationLevelScope::NewSettings(NavMesh* asset)
{
    NavMeshSettings* settings = NewObject<NavMeshSettings>();
    settings->SetNavMesh(asset);
    // In the table before the awake, which loads the mesh into the manager: on return, waiting
    // agents and obstacles are already placed.
    SetManagerAtIndex(kNavMeshSettings, settings);
    settings->AwakeAfterLoad(0);
    return *settings;
}

Varav::GameObject& NavigationLevelScope::NewGameObject(const char* name, const Vector3f& position)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = NewObject<Transform>();
    gameObject->AddComponentInternal(transform);
    // Placed before any agent or obstacle is added, so that those register at this point and not
    // at the origin.
    transform->SetPosition(position);
    gameObject->Activate();
    return *gameObject;
}

NavMeshAgent& NavigationLevelScope::AddAgent(Varav::GameObject& gameObject)
{
    NavMeshAgent* agent = NewObject<NavMeshAgent>();
    gameObject.AddComponentAndAwake(agent);
    return *agent;
}

NavMeshObstacle& NavigationLevelScope::AddObstacle(Varav::GameObject& gameObject)
{
    NavMeshObstacle* obstacle = NewObject<NavMeshObstacle>();
    gameObject.AddComponentAndAwake(obstacle);
    return *obstacle;
}

void NavigationLevelScope::Frame(double seconds)
{
    // The clock has to move first, as the loop takes the frame's time from it.
    m_Clock.Advance(seconds);
    PlayerLoop();
}

const std::vector<std::string>& NavigationLevelScope::Log() const
{
    return LogLines();
}

int NavigationLevelScope::CountLog(const std::string& line) const
{
    // Counts whole lines that are equal; a line that merely contains the text does not count.
    return int(std::count(LogLines().begin(), LogLines().end(), line));
}

void NavigationLevelScope::ClearLog()
{
    LogLines().clear();
}

Transform& TransformOf(Varav::GameObject& gameObject)
{
    return *gameObject.GetTransformPtr();
}
} // namespace navlevel
