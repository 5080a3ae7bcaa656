/*
 * Owns the physics kit for the whole engine: the SDK, the main scene, a scene for inactive actors
 * and a pool of cloth scenes, all held in gState. InitializePhysics builds them and hooks the
 * manager into the engine's update table, and CleanupPhysics takes them down in reverse dependency
 * order. The manager object holds the project's settings and pushes them into the SDK and the
 * scene when it loads, wakes or is changed by a setter. After a level unloads, an empty main scene
 * is replaced, and materials, skinned cloths and settings are carried over to the new one.
 */
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Mesh/Mesh.h"
#include "Platform/PhysicsKit/PhysicsKitCloth.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Player/ModuleHookTable.h"

using namespace PhysicsKit;

namespace
{
const int kColliderClassID = 56;
// Has to equal the ID that PhysicMaterial declares, since the objects found by it are cast to
// PhysicMaterial without a check.
const int kPhysicMaterialClassID = 134;
// One bit per layer, all set: a layer with this row collides with every other.
const uint32_t kAllLayers = 0xFFFFFFFFu;
const float kDefaultSkinWidth = 0.01f;
const float kWakeCounter = 0.39999998f;
const uint32_t kVectorNodeMark = 0x200000;
const TransferMetaFlags kManagerSettingMetaFlags = 0x800;
const TransferMetaFlags kMatrixMetaFlags = 1;

// A null sdk means that the kit is not running, which much of the code below tests before it does
// anything.
struct PhysicsState
{
    PhysicsSDK* sdk = nullptr;
    Scene* scene = nullptr;
    // Made once and kept when the main scene is replaced.
    Scene* inactiveScene = nullptr;
    // A null entry is a slot whose scene has not been needed yet.
    std::vector<Scene*> clothScenes;
};

PhysicsState gState;
PhysicsAllocator gAllocator;
ErrorStream gErrorStream;

// Gives the three floats of a Vector3f their stored names. TransferPhysicsVector3 views a Vector3f
// through this type, so the members must stay three floats in the order x, y, z.
struct SerializedVector3f
{
    float x, y, z;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
static_assert(sizeof(SerializedVector3f) == sizeof(Vector3f), "layout twin");

Vec3 ToKit(const Vector3f& v)
{
    return Vec3(v.x, v.y, v.z);
}

// Guards the matrix rows and bit shifts of the layer functions; a number out of range is logged
// and the caller gives up.
bool ValidLayers(int a, int b)
{
    if (a >= 0 && a <= PhysicsManager::kMaxLayer && b >= 0 && b <= PhysicsManager::kMaxLayer)
        return true;
    char message[64];
    std::snprintf(message, sizeof message, "layer numbers must be between 0 and %d", int(PhysicsManager::kMaxLayer));
    ErrorString(message);
    return false;
}

void WakeUpAllDynamicActors()
{
    Scene* scene = gState.scene;
    if (scene == nullptr)
        return;
    const uint32_t count = scene->getNbActors();
    Actor** actors = scene->getActors();
    // A sleeping body is not simulated, so without this it would ignore the new gravity until
    // something touched it.
    for (uint32_t i = 0; i < count; ++i)
        if (actors[i]->isDynamic())
            actors[i]->wakeUp(kWakeCounter);
}

// The surface used when the project names no default material or that material has no kit side
// yet. The caller must have made sure that the scene exists.
void LoadDefaultDescriptorIntoMaterialZero()
{
    MaterialDesc desc;
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    desc.restitution = 0;
    desc.dynamicFrictionV = 0;
    desc.staticFrictionV = 0;
    desc.dirOfAnisotropy = Vec3(1, 0, 0);
    desc.flags = 0;
    desc.frictionCombineMode = kCombineAverage;
    desc.restitutionCombineMode = kCombineAverage;
    if (Material* zero = gState.scene->getMaterialFromIndex(0))
        zero->loadFromDesc(desc);
}

// Every loaded material lets go of its kit material; the saved values, in the same order.
std::vector<std::pair<PhysicMaterial*, MaterialDesc>> SaveAndReleaseKitMaterials()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(kPhysicMaterialClassID, &objects, false);
    std::vector<std::pair<PhysicMaterial*, MaterialDesc>> saved;
    for (Object* object : objects)
    {
        PhysicMaterial* material = static_cast<PhysicMaterial*>(object);
        // A material without a kit side is saved with this untouched descriptor; its own values
        // reach the kit when RecreateSceneIfEmpty wakes it.
        MaterialDesc desc;
        if (Material* kit = material->GetKitMaterial())
        {
            // The values have to be read before the release, which ends the kit material.
            kit->saveToDesc(desc);
            if (gState.scene != nullptr)
                gState.scene->releaseMaterial(*kit);
        }
        // Index 0 points at the scene's default material, which is there without anyone creating
        // it.
        material->SetKitMaterial(nullptr, 0);
        saved.emplace_back(material, desc);
    }
    return saved;
}

// The SDK takes its meshes with it: no mesh may keep a handle into it for a later start.
void ReleaseMeshPhysicsCaches()
{
    std::vector<Object*> meshes;
    Object::FindAllDerivedObjectPointers(Mesh::kClassID, &meshes, false);
    for (Object* mesh : meshes)
        static_cast<Mesh*>(mesh)->GetPhysicsCache().Release();
}

// A cloth scene takes its kit cloths with it: the skinned cloths simulated in one let go of them
// first. Answers those that had one, sorted by instance ID.
std::vector<SkinnedCloth*> ReleaseSkinnedClothKitCloths()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(SkinnedCloth::kClassID, &objects, true);
    std::vector<SkinnedCloth*> released;
    for (Object* object : objects)
    {
        SkinnedCloth& cloth = *static_cast<SkinnedCloth*>(object);
        // Skipped and left out of the answer, so that no cloth is built later for an object that
        // had none.
        if (cloth.GetKitCloth() == nullptr)
            continue;
        cloth.Cleanup();
        released.push_back(&cloth);
    }
    return released;
}

void ReleaseClothScenes()
{
    for (Scene*& slot : gState.clothScenes)
        if (slot != nullptr)
        {
            gState.sdk->releaseScene(*slot);
            slot = nullptr;
        }
    // The pool stays empty until CreatePhysicsScenes sizes it again.
    gState.clothScenes.clear();
}
}

// The debug forms drop the file and line and end in the member malloc below, not in the C
// library's, so every block has the same label and alignment.
void* PhysicsAllocator::mallocDebug(size_t size, const char*, int)
{
    return malloc(size);
}

void* PhysicsAllocator::mallocDebug(size_t size, const char*, int, const char*, int)
{
    return malloc(size);
}

void* PhysicsAllocator::malloc(size_t size)
{
    return VARAV_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void* PhysicsAllocator::malloc(size_t size, int)
{
    return malloc(size);
}

// Label and alignment have to match those of malloc, as the kit may grow a block obtained there.
void* PhysicsAllocator::realloc(void* memory, size_t size)
{
    return VARAV_REALLOC_ALIGNED(kMemPhysics, memory, size, 16);
}

void PhysicsAllocator::free(void* memory)
{
    VARAV_FREE(kMemPhysics, memory);
}

void ErrorStream::reportError(int code, const char* message, const char* file, int line)
{
    // Debug information from the kit is dropped; all other codes are logged as errors.
    if (code == kErrorCodeDebugInfo)
        return;
    LogMessage(message, 0, file, line, kLogModeError);
}

int ErrorStream::reportAssertViolation(const char* message, const char* file, int line)
{
    LogMessage(message, 0, file, line, kLogModeAssert);
    return 0;
}

void ErrorStream::print(const char* message)
{
    LogMessage(message, 0, "", 0, kLogModeLog);
}

PhysicsAllocator& GetPhysicsAllocator()
{
    return gAllocator;
}

ErrorStream& GetPhysicsErrorStream()
{
    return gErrorStream;
}

PhysicsSDK* GetPhysicsSDK()
{
    return gState.sdk;
}

Scene* GetPhysicsScene()
{
    return gState.scene;
}

Scene* GetInactiveActorScene()
{
    return gState.inactiveScene;
}

// Handed out by reference and may hold null slots, so whoever walks it has to check each entry.
std::vector<Scene*>& GetClothSceneSlots()
{
    return gState.clothScenes;
}

// One processor gives 1 slot, 4 give 16, and 12 would give 48 but are held to 32.
int ClothSceneSlotCount(int processorCount)
{
    return processorCount < 2 ? 1 : std::min(4 * processorCount, 32);
}

// Picks the scene whose cloths have the fewest particles in total. A slot gets its scene only when
// the walk reaches it, and a scene without cloths is taken at once, so no further scene is created
// while an earlier one is free. The answer is null without an SDK or when no scene could be made.
Scene* GetLeastLoadedClothScene()
{
    PhysicsSDK* sdk = gState.sdk;
    if (sdk == nullptr)
        return nullptr;
    Scene* best = nullptr;
    uint64_t bestLoad = 0;
    for (Scene*& slot : gState.clothScenes)
    {
        if (slot == nullptr)
        {
            slot = sdk->createScene(SceneDesc());
            // The slot stays null and is tried again on the next call.
            if (slot == nullptr)
                continue;
            slot->setGravity(Vec3(0, -9.81f, 0));
            slot->setTiming(1.0f, 8, 1);
        }
        const uint32_t clothCount = slot->getNbCloths();
        if (clothCount == 0)
            return slot;
        ClothActor** cloths = slot->getCloths();
        uint64_t load = 0;
        for (uint32_t i = 0; i < clothCount; ++i)
            load += cloths[i]->getNbParticles();
        // Loads of 900, 400 and 650 particles choose the second scene; on a tie the earlier one
        // stays.
        if (best == nullptr || load < bestLoad)
        {
            best = slot;
            bestLoad = load;
        }
    }
    return best;
}

// Runs at start-up and again for each replacement of the main scene. The old main scene and the
// cloth scenes must have been released before, because their pointers are overwritten here.
void CreatePhysicsScenes()
{
    PhysicsSDK* sdk = gState.sdk;
    if (sdk == nullptr)
        return;
    const SceneDesc desc;
    if (gState.inactiveScene == nullptr)
        gState.inactiveScene = sdk->createScene(desc);
    gState.scene = sdk->createScene(desc);
    Scene* scene = gState.scene;
    if (scene == nullptr)
        return;
    scene->setGravity(Vec3(0, -9.81f, 0));
    // The kit simulates exactly the time it is handed.
    scene->setTiming(1.0f, 8, 1);

    // Only the slots are made here; GetLeastLoadedClothScene fills them on demand.
    gState.clothScenes.assign(size_t(ClothSceneSlotCount(GetProcessorCount())), nullptr);

    // Actor groups 0, 1, 2: no reports, touch start and end, and ongoing touch as well.
    const uint32_t groupFlags[3] = {0, 6, 14};
    // A pair reports whatever either side asks for: groups 0 and 1 give 0 | 6 = 6, groups 1 and 2
    // give 6 | 14 = 14.
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = 0; j < 3; ++j)
            scene->setActorGroupPairFlags(i, j, groupFlags[i] | groupFlags[j]);
    scene->setGroupCollisionFlag(3, 3, false);

    // Materials 1 and 2, which no one keeps; wheels rely on 2 being the frictionless one.
    MaterialDesc material;
    material.dirOfAnisotropy = Vec3(1, 0, 0);
    material.flags = 0;
    // The order of the two calls decides the indices, so both must run before any PhysicMaterial
    // creates its kit material in this scene.
    scene->createMaterial(material);
    material.flags = kMaterialDisableFriction;
    scene->createMaterial(material);
}

// The SDK comes first, since the scenes and the controller manager are built from it. The hooks
// are installed even when the kit failed to start.
void InitializePhysics()
{
    // Settings stored under the misspelled name still load.
    RegisterAllowedFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    const PhysicsSDKDesc desc;
    gState.sdk = CreatePhysicsSDK(kSDKVersion, &gAllocator, &gErrorStream, desc, nullptr);
    if (gState.sdk == nullptr)
        LogMessage("Couldn't load physics", 0, "", __LINE__, kLogModeFatalError);
    if (!InitCooking(nullptr, &gErrorStream))
        LogMessage("Couldn't load physics ", 0, "", __LINE__, kLogModeFatalError);
    if (gState.sdk != nullptr)
    {
        // CreateCookedMesh reads from a stream that ends with its call, so mesh creation must not
        // run on in the background.
        gState.sdk->setParameter(kParamAsynchronousMeshCreation, 0.0f);
        CreatePhysicsScenes();
        CharacterController::CreateControllerManager();
    }
    InstallPhysicsRaycast();
    InstallPhysicsModule();
    ModuleHookTable& hooks = GetModuleHookTable();
    hooks.slots[kPhysicsFixedUpdate] = &PhysicsManager::FixedUpdate;
    hooks.slots[kPhysicsInterpolate] = &PhysicsManager::Interpolate;
    hooks.slots[kPhysicsSimulateZeroTime] = &PhysicsManager::SimulatePaused;
    hooks.slots[kPhysicsUpdateCloth] = &PhysicsManager::UpdateSkinnedCloth;
    hooks.slots[kPhysicsBeforeFirstFixedStep] = &PhysicsManager::ResetInterpolatedTransforms;
    // Has its counterpart in CleanupPhysics, which takes the callback out again.
    GetEngineCallbackLists().groups[kLevelObjectsUnloadedCallbacks].Add(&PhysicsManager::RecreateSceneIfEmpty);
}

// Whatever lives inside a scene or the SDK lets go before its owner is released. Without an SDK
// only the callback and the installed interfaces have to go.
void CleanupPhysics()
{
    GetEngineCallbackLists().groups[kLevelObjectsUnloadedCallbacks].Remove(&PhysicsManager::RecreateSceneIfEmpty);
    UninstallPhysicsRaycast();
    PhysicsSDK* sdk = gState.sdk;
    if (sdk == nullptr)
    {
        UninstallPhysicsModule();
        return;
    }
    // Before the module is uninstalled, because the mesh caches reach the cooking and release
    // functions through its interface.
    ReleaseMeshPhysicsCaches();
    UninstallPhysicsModule();
    // The saved descriptors are not needed here; the call is made for the release alone, while the
    // scene still exists.
    SaveAndReleaseKitMaterials();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveSceneReports();
    CharacterController::ReleaseControllerManager();
    if (gState.scene != nullptr)
        sdk->releaseScene(*gState.scene);
    if (gState.inactiveScene != nullptr)
        sdk->releaseScene(*gState.inactiveScene);
    gState.scene = gState.inactiveScene = nullptr;
    // The cloths have to let go first, as releasing a cloth scene destroys the kit cloths in it.
    ReleaseSkinnedClothKitCloths();
    ReleaseClothScenes();
    // Fetched while the SDK is alive, but its resources are released only after the SDK is gone.
    KitGlobals* globals = GetKitGlobals();
    sdk->release();
    gState.sdk = nullptr;
    if (globals != nullptr)
        globals->releaseResources();
}

// Requires that the manager exists; code that may run without one uses GetPhysicsManagerPtr and
// checks for null.
PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

PhysicsManager* GetPhysicsManagerPtr()
{
    Object* manager = GetManagerFromTable(kPhysicsManager);
    // An object of another class in the manager's slot is treated like an empty slot.
    return manager != nullptr && manager->IsDerivedFrom(PhysicsManager::kClassID) ? static_cast<PhysicsManager*>(manager)
                                                                                  : nullptr;
}

template <class TransferFunction>
void TransferPhysicsVector3(TransferFunction& transfer, Vector3f& value, const char* name, uint32_t metaFlags)
{
    transfer.Transfer(*reinterpret_cast<SerializedVector3f*>(&value.x), name, metaFlags);
    // While a type tree is being built, the node just added is the last child of the active one;
    // that node gets the mark.
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.GetActiveNode()->m_Children.back()->m_MetaFlag |= kVectorNodeMark;
}

// The template's body is visible in this file only, so others, such as PhysicMaterial.cpp, link
// against these instances. A further transfer type needs a line here.
template void TransferPhysicsVector3(BinaryReadTransfer&, Vector3f&, const char*, uint32_t);
template void TransferPhysicsVector3(BinaryWriteTransfer&, Vector3f&, const char*, uint32_t);
template void TransferPhysicsVector3(TypeTreeTransfer&, Vector3f&, const char*, uint32_t);
template void TransferPhysicsVector3(ReferenceRemapTransfer&, Vector3f&, const char*, uint32_t);

IMPLEMENT_OBJECT_CLASS(PhysicsManager)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

// What the kit takes: a gravity of no number makes every body's position no number.
const StoredFieldRange kPhysicsManagerRanges[] = {
    StoredFinite("m_Gravity.y", -9.81f, 1e6),
    StoredFinite("m_Gravity", 0.0, 1e6),
    StoredFromTo("m_BounceThreshold", 0.0, 1e6, 2.0),
    StoredFromTo("m_SleepVelocity", 0.0, 1e6, 0.15),
    StoredFromTo("m_SleepAngularVelocity", 0.0, 1e6, 0.14),
    StoredFromTo("m_MaxAngularVelocity", 0.0, 1e6, 7.0),
    StoredFromTo("m_MinPenetrationForPenalty", 0.0, 1e6, 0.01),
    // The manager holds 1 to 100 iterations.
    StoredWhole("m_SolverIterationCount", 1, 100, 6),
};
// The entries are matched by name, so they have to follow the strings used in Transfer.
REGISTER_STORED_FIELD_RANGES(PhysicsManager, kPhysicsManagerRanges)

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Gravity(0, -9.81f, 0), m_RaycastsHitTriggers(true),
      m_ColliderTransformMessagesEnabled(true), m_DefaultMaterialPtr(nullptr), m_SolverIterationCount(6),
      m_SmoothedFrameTime(0), m_LayerCollisionMatrix(kLayerCount, kAllLayers)
{
    PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return;
    sdk->setParameter(kParamSkinWidth, kDefaultSkinWidth);
    sdk->setParameter(kParamContinuousCD, 1.0f);
    sdk->setParameter(kParamCCDEpsilon, 0.01f);
    // No settings have been loaded at this point, so material 0 receives the built-in surface;
    // AwakeAfterLoad applies the project's choice later.
    ApplyDefaultMaterial();
    InstallSceneReports();
    Object::FindAllDerivedClasses(kColliderClassID, m_ColliderClasses, true);
}

// The bodies keep their nodes; they only leave the rings.
PhysicsManager::~PhysicsManager()
{
    // Only the manager that has its reports installed may remove them; another one leaves them in
    // place.
    if (OwnsSceneReports())
        RemoveSceneReports();
    // Each head is itself a node of its ring, so the ring is empty once the head is no longer
    // linked. A node left in would keep pointing into this dead object.
    for (PhysicsListNode& head : m_RigidbodyOrder)
        while (head.IsLinked())
            head.next->Unlink();
    while (m_InterpolationList.IsLinked())
        m_InterpolationList.next->Unlink();
}

// Keeps bodies in one ring per hierarchy depth. The last ring takes every depth from
// kRigidbodyOrderDepths - 1 upward, with an error logged, and a negative depth goes into ring 0.
void PhysicsManager::AddToRigidbodyOrder(int depth, PhysicsListNode& node)
{
    if (depth >= kRigidbodyOrderDepths - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kRigidbodyOrderDepths - 1;
    }
    // Inserting before the head of a ring puts the node at its end, so bodies of equal depth keep
    // the order in which they were added.
    node.InsertBefore(m_RigidbodyOrder[depth < 0 ? 0 : depth]);
}

void PhysicsManager::Reset()
{
    PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return;
    m_Gravity = Vector3f(0, -9.81f, 0);
    m_LayerCollisionMatrix.assign(kLayerCount, kAllLayers);
    m_SolverIterationCount = 6;
    // The skin width lives in the SDK and takes effect at once; gravity and the layer matrix reach
    // the scene only with AwakeAfterLoad.
    sdk->setParameter(kParamSkinWidth, kDefaultSkinWidth);
}

void PhysicsManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (GetPhysicsSDK() == nullptr || GetPhysicsScene() == nullptr)
        return;
    GetPhysicsScene()->setGravity(ToKit(m_Gravity));
    ApplyLayerCollisionMatrix();
    // Material 0 is shared by the whole scene, so only the manager registered in the table may
    // write it.
    if (GetManagerFromTable(kPhysicsManager) == this)
        ApplyDefaultMaterial();
}

// Five of the settings have no member and live in the SDK alone. Writing fetches them into locals
// first, reading puts the locals back afterwards, and the calls in between define the stored
// order.
template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferPhysicsVector3(transfer, m_Gravity, "m_Gravity", kManagerSettingMetaFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kManagerSettingMetaFlags);

    PhysicsSDK* sdk = GetPhysicsSDK();
    float bounceThreshold = 0, sleepVelocity = 0, sleepAngularVelocity = 0, maxAngularVelocity = 0;
    float minPenetration = 1.0f;
    if (TransferFunction::IsWriting() && sdk != nullptr)
    {
        // The kit keeps the threshold negated and the sleep velocities squared: a stored threshold
        // of 2 is -2 in the kit, and a sleep velocity of 0.15 is 0.0225. The reading branch below
        // reverses this.
        bounceThreshold = -sdk->getParameter(kParamBounceThreshold);
        sleepVelocity = std::sqrt(sdk->getParameter(kParamDefaultSleepLinVelSquared));
        sleepAngularVelocity = std::sqrt(sdk->getParameter(kParamDefaultSleepAngVelSquared));
        maxAngularVelocity = sdk->getParameter(kParamMaxAngularVelocity);
        minPenetration = sdk->getParameter(kParamSkinWidth);
    }
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetration, "m_MinPenetrationForPenalty");
    int solverIterations = m_SolverIterationCount;
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    // The bool takes a single byte; the alignment lets the matrix start on a boundary again.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMatrixMetaFlags);

    if (TransferFunction::IsReading())
    {
        if (sdk != nullptr)
        {
            sdk->setParameter(kParamBounceThreshold, -bounceThreshold);
            sdk->setParameter(kParamDefaultSleepLinVelSquared, sleepVelocity * sleepVelocity);
            sdk->setParameter(kParamDefaultSleepAngVelSquared, sleepAngularVelocity * sleepAngularVelocity);
            sdk->setParameter(kParamMaxAngularVelocity, maxAngularVelocity);
            sdk->setParameter(kParamSkinWidth, minPenetration);
            m_SolverIterationCount = std::clamp(solverIterations, 1, 100);
        }
        // Older or damaged data may hold another row count; every layer needs its row, and a
        // missing one lets its layer collide with all.
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
    }
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // Setting the same gravity again must not wake every sleeping body.
    if (gravity.x == m_Gravity.x && gravity.y == m_Gravity.y && gravity.z == m_Gravity.z)
        return;
    // Stored even without a scene, so that AwakeAfterLoad can apply it to a later one.
    m_Gravity = gravity;
    if (GetPhysicsSDK() == nullptr || GetPhysicsScene() == nullptr)
        return;
    GetPhysicsScene()->setGravity(ToKit(gravity));
    WakeUpAllDynamicActors();
}

void PhysicsManager::SetMinPenetrationForPenalty(float value)
{
    if (PhysicsSDK* sdk = GetPhysicsSDK())
        sdk->setParameter(kParamSkinWidth, value);
}

// The minimum penetration is the kit's skin width. Without an SDK the answer is 1, the same value
// that Transfer writes in that case.
float PhysicsManager::GetMinPenetrationForPenalty() const
{
    PhysicsSDK* sdk = GetPhysicsSDK();
    return sdk != nullptr ? sdk->getParameter(kParamSkinWidth) : 1.0f;
}

void PhysicsManager::SetBounceThreshold(float value)
{
    // Callers use positive speeds while the kit wants the negated value; the getter turns the sign
    // back.
    if (PhysicsSDK* sdk = GetPhysicsSDK())
        sdk->setParameter(kParamBounceThreshold, -value);
}

float PhysicsManager::GetBounceThreshold() const
{
    PhysicsSDK* sdk = GetPhysicsSDK();
    return sdk != nullptr ? -sdk->getParameter(kParamBounceThreshold) : 0.0f;
}

// The kit compares squares, so the sign is lost: -0.2 is kept as 0.04 and read back as 0.2.
void PhysicsManager::SetSleepVelocity(float value)
{
    if (PhysicsSDK* sdk = GetPhysicsSDK())
        sdk->setParameter(kParamDefaultSleepLinVelSquared, value * value);
}

float PhysicsManager::GetSleepVelocity() const
{
    PhysicsSDK* sdk = GetPhysicsSDK();
    return sdk != nullptr ? std::sqrt(sdk->getParameter(kParamDefaultSleepLinVelSquared)) : 0.0f;
}

void PhysicsManager::SetSleepAngularVelocity(float value)
{
    if (PhysicsSDK* sdk = GetPhysicsSDK())
        sdk->setParameter(kParamDefaultSleepAngVelSquared, value * value);
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    PhysicsSDK* sdk = GetPhysicsSDK();
    return sdk != nullptr ? std::sqrt(sdk->getParameter(kParamDefaultSleepAngVelSquared)) : 0.0f;
}

void PhysicsManager::SetMaxAngularVelocity(float value)
{
    if (PhysicsSDK* sdk = GetPhysicsSDK())
        sdk->setParameter(kParamMaxAngularVelocity, value);
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    PhysicsSDK* sdk = GetPhysicsSDK();
    return sdk != nullptr ? sdk->getParameter(kParamMaxAngularVelocity) : 0.0f;
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    if (GetPhysicsSDK() == nullptr)
        return;
    // Held within 1 to 100: 0 becomes 1 and 250 becomes 100. Without an SDK the count stays as it
    // was.
    m_SolverIterationCount = std::clamp(count, 1, 100);
}

// The flag is set on the two shapes in the scene and the manager keeps no record of it, so both
// colliders need a shape at the time of the call.
void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    if (GetPhysicsSDK() == nullptr || GetPhysicsScene() == nullptr)
        return;
    Shape* shapeA = a.GetShape();
    Shape* shapeB = b.GetShape();
    if (shapeA == nullptr || shapeB == nullptr)
    {
        ErrorString("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    GetPhysicsScene()->setShapePairFlags(*shapeA, *shapeB, ignore ? kIgnorePair : 0);
}

void PhysicsManager::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (GetPhysicsSDK() == nullptr || !ValidLayers(layerA, layerB))
        return;
    // The matrix below is changed even when there is no scene, so a later one can still be given
    // the setting.
    if (Scene* scene = GetPhysicsScene())
        scene->setGroupCollisionFlag(uint16_t(layerA), uint16_t(layerB), !ignore);
    // Both rows change together to keep the matrix symmetric: ignoring layers 8 and 10 clears bit
    // 10 in row 8 and bit 8 in row 10.
    uint32_t& rowA = m_LayerCollisionMatrix[size_t(layerA)];
    uint32_t& rowB = m_LayerCollisionMatrix[size_t(layerB)];
    if (ignore)
    {
        rowA &= ~(1u << layerB);
        rowB &= ~(1u << layerA);
    }
    else
    {
        rowA |= 1u << layerB;
        rowB |= 1u << layerA;
    }
}

// Asks the scene, not the matrix. Without a kit or scene, or for a layer out of range, the answer
// is false, meaning not ignored.
bool PhysicsManager::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (GetPhysicsSDK() == nullptr || !ValidLayers(layerA, layerB) || GetPhysicsScene() == nullptr)
        return false;
    return !GetPhysicsScene()->getGroupCollisionFlag(uint16_t(layerA), uint16_t(layerB));
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    Scene* scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    // Each pair is visited once, from the row of the lower layer: layers 3 and 5 are decided by
    // bit 5 of row 3, and bit 3 of row 5 is not looked at.
    for (int i = 0; i < kLayerCount; ++i)
        for (int j = i; j < kLayerCount; ++j)
            scene->setGroupCollisionFlag(uint16_t(i), uint16_t(j), ((m_LayerCollisionMatrix[size_t(i)] >> j) & 1u) != 0);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    if (GetPhysicsSDK() == nullptr || GetPhysicsScene() == nullptr)
        return;
    m_DefaultMaterialPtr = m_DefaultMaterial;
    // A default material that has not woken yet has no kit side. The built-in surface fills in
    // until that material's own AwakeAfterLoad copies itself into material 0.
    if (m_DefaultMaterialPtr != nullptr && m_DefaultMaterialPtr->GetKitMaterial() != nullptr)
    {
        MaterialDesc desc;
        m_DefaultMaterialPtr->GetKitMaterial()->saveToDesc(desc);
        if (Material* zero = GetPhysicsScene()->getMaterialFromIndex(0))
            zero->loadFromDesc(desc);
        return;
    }
    LoadDefaultDescriptorIntoMaterialZero();
}


// Swaps the main scene for a fresh one once nothing is left in it. Everything that depends on the
// old scenes is saved or detached first, and attached again after the new ones exist.
void PhysicsManager::RecreateSceneIfEmpty()
{
    PhysicsSDK* sdk = GetPhysicsSDK();
    Scene* scene = GetPhysicsScene();
    if (sdk == nullptr || scene == nullptr)
        return;
    // A single actor, static shape or joint keeps the scene; the inactive scene is not looked at
    // and stays in any case.
    if (scene->getNbActors() != 0 || scene->getNbStaticShapes() != 0 || scene->getNbJoints() != 0)
        return;
    // Has to happen while the old scene is still there, since the kit materials are released
    // through it.
    std::vector<std::pair<PhysicMaterial*, MaterialDesc>> saved = SaveAndReleaseKitMaterials();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr)
        manager->RemoveSceneReports();
    const std::vector<SkinnedCloth*> skinnedCloths = ReleaseSkinnedClothKitCloths();
    ReleaseClothScenes();
    sdk->releaseScene(*scene);
    // If the new scene cannot be created, the state then says so, and the material loop below
    // reports each material instead of using a dead pointer.
    gState.scene = nullptr;
    CreatePhysicsScenes();
    if (manager != nullptr)
        manager->InstallSceneReports();
    // Built again in the new cloth scenes; they are handed their renderers' buffers anew.
    for (SkinnedCloth* cloth : skinnedCloths)
        cloth->Create();
    for (auto& entry : saved)
    {
        PhysicMaterial& material = *entry.first;
        Material* kit = gState.scene != nullptr ? gState.scene->createMaterial(entry.second) : nullptr;
        // The index may differ from the one in the old scene, so it is stored anew along with the
        // pointer.
        if (kit != nullptr)
            material.SetKitMaterial(kit, kit->getMaterialIndex());
        else
        {
            ErrorString(std::string("Invalid physics material ") + material.GetName());
            material.SetKitMaterial(nullptr, 0);
        }
        // Loads the material's own fields over the saved descriptor, sets the anisotropy again
        // and, for the default material, refreshes material 0.
        material.AwakeAfterLoad(0);
    }
    // Comes last: the new scene starts with standard gravity and collision flags, and the default
    // material has its kit side back by now, so the manager can apply all three.
    if (manager != nullptr)
        manager->AwakeAfterLoad(0);
}
