#pragma once
// The 3D physics module's global manager (slot 9 of the manager table, stored in "mainData") and
// the module's kit state: the SDK, the main scene that is simulated and queried, the inactive-actor
// scene that is never stepped, and the cloth scene slots. The kit starts in InitializePhysics
// (class 55's start-up callback) and stops in CleanupPhysics; without an SDK every operation here
// does nothing. Main thread only.

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Physics/PhysicsReports.h"

class Collider;
struct RaycastHit;
class PhysicMaterial;
class Rigidbody;

// A link of an intrusive ring: a list head is a node whose owner is null. An unlinked node points
// at itself.
struct PhysicsListNode
{
    PhysicsListNode* prev = this;
    PhysicsListNode* next = this;
    void* owner = nullptr;

    PhysicsListNode() = default;
    explicit PhysicsListNode(void* o) : owner(o) {}
    PhysicsListNode(const PhysicsListNode&) = delete;
    PhysicsListNode& operator=(const PhysicsListNode&) = delete;
    ~PhysicsListNode() { Unlink(); }
    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
    // Links this node at the end of the ring headed by head.
    void InsertBefore(PhysicsListNode& head)
    {
        Unlink();
        prev = head.prev;
        next = &head;
        head.prev->next = this;
        head.prev = this;
    }
};

// The rendered pose of an interpolated body between fixed steps starts from here.
struct InterpolationEntry
{
    explicit InterpolationEntry(Rigidbody* body) : node(this), rigidbody(body) {}
    PhysicsListNode node;
    Vector3f previousPosition{0, 0, 0};
    Quaternionf previousRotation{0, 0, 0, 1};
    Rigidbody* rigidbody;
    // Set when the body was teleported: the next interpolation must not blend across the jump.
    int skip = 1;
    // Set while the transform may still hold the pose the last interpolation showed in it; the
    // body's own pose at that moment goes with it.
    int shown = 0;
    Vector3f shownPosition{0, 0, 0};
    Quaternionf shownRotation{0, 0, 0, 1};
    Vector3f bodyPosition{0, 0, 0};
    Quaternionf bodyRotation{0, 0, 0, 1};
};

// The kit's memory, under the label "Physics", 16-byte aligned.
class PhysicsAllocator final : public PhysicsKit::Allocator
{
public:
    void* mallocDebug(size_t size, const char* fileName, int line) override;
    void* mallocDebug(size_t size, const char* fileName, int line, const char* className, int type) override;
    void* malloc(size_t size) override;
    void* malloc(size_t size, int type) override;
    void* realloc(void* memory, size_t size) override;
    void free(void* memory) override;
    void check() override {}
};

// The kit's errors, assertions and prints, into the engine log; code 206 is only chatter.
class ErrorStream final : public PhysicsKit::OutputStream
{
public:
    void reportError(int code, const char* message, const char* file, int line) override;
    int reportAssertViolation(const char* message, const char* file, int line) override;
    void print(const char* message) override;
};

PhysicsAllocator& GetPhysicsAllocator();
ErrorStream& GetPhysicsErrorStream();

void InitializePhysics();
void CleanupPhysics();
PhysicsKit::PhysicsSDK* GetPhysicsSDK();
PhysicsKit::Scene* GetPhysicsScene();
PhysicsKit::Scene* GetInactiveActorScene();
std::vector<PhysicsKit::Scene*>& GetClothSceneSlots();
// How many cloth scenes a device with that many processor cores steps side by side: 1 below two
// cores, else four a core up to 32.
int ClothSceneSlotCount(int processorCount);
// The cloth scene a new skinned cloth goes to: the first slot whose scene holds no cloth (made on
// the way when the slot is empty), else the one whose cloths hold the fewest particles, the first
// on a tie. Null without the kit or without slots.
PhysicsKit::Scene* GetLeastLoadedClothScene();
void CreatePhysicsScenes();

class PhysicsManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager, 55)
public:
    enum { kLayerCount = 32, kMaxLayer = 31 };

    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override { Reset(); }
    void Reset();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);

    void SetMinPenetrationForPenalty(float value);
    float GetMinPenetrationForPenalty() const;
    void SetBounceThreshold(float value);
    float GetBounceThreshold() const;
    void SetSleepVelocity(float value);
    float GetSleepVelocity() const;
    void SetSleepAngularVelocity(float value);
    float GetSleepAngularVelocity() const;
    void SetMaxAngularVelocity(float value);
    float GetMaxAngularVelocity() const;

    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    // Off while the simulation writes its poses into transforms.
    bool GetColliderTransformMessagesEnabled() const { return m_ColliderTransformMessagesEnabled; }
    // How many steps the main scene has taken, zero-length ones included.
    uint32_t GetStepCount() const { return m_StepCount; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }

    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void ApplyLayerCollisionMatrix();
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    void SetDefaultMaterial(const PPtr<PhysicMaterial>& material) { m_DefaultMaterial = material; }
    PPtr<PhysicMaterial> GetDefaultMaterialReference() const { return m_DefaultMaterial; }
    // The default material as last resolved by ApplyDefaultMaterial.
    PhysicMaterial* GetDefaultMaterial() const { return m_DefaultMaterialPtr; }
    void ApplyDefaultMaterial();

    // The main scene's trigger, contact and joint-break report objects, bound to this manager's
    // queues; installing replaces (and frees) whatever the scene had.
    void InstallSceneReports();
    void RemoveSceneReports();
    bool OwnsSceneReports() const;
    // Sends the queued reports of the last step as messages, with immediate destruction forbidden
    // (broken joints excepted), and empties the queues.
    void ProcessReports();
    PhysicsReportQueues& GetReportQueues() { return m_Reports; }
    // Mutes or restores "OnTransformChanged" for every collider class.
    void SetColliderTransformMessagesEnabled(bool enabled);

    const std::vector<int>& GetColliderClasses() const { return m_ColliderClasses; }

    // Scene queries against the main scene. Directions are unit vectors; a layer mask selects the
    // colliders' layers. A max distance of +infinity reaches as far as the kit can (the largest
    // float for rays, 1000000 for sweeps). Misses leave the out hit untouched. The vector results
    // are reused by the next query of the same kind: copy them first. Main thread only.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask);
    bool RaycastTest(const Ray& ray, float maxDistance, uint32_t layerMask);
    // Hits in the kit's order, not by distance.
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask);
    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                     float maxDistance, RaycastHit& hit, uint32_t layerMask);
    // At most 128 hits.
    const std::vector<RaycastHit>& CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius,
                                                  const Vector3f& direction, float maxDistance, uint32_t layerMask);
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask);
    bool CheckSphere(const Vector3f& center, float radius, uint32_t layerMask);
    bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t layerMask);

    // Player-loop entries, for the manager in the manager table; nothing without a kit.
    static void FixedUpdate();
    static void Interpolate();
    static void SimulatePaused();
    // The skinned-cloth step of a rendered frame: BeginSkinnedClothStep then EndSkinnedClothStep.
    static void UpdateSkinnedCloth();
    static void ResetInterpolatedTransforms();
    // FixedUpdate with a step of the given length.
    void StepFixed(float fixedDeltaTime);
    // Interpolate for the given clock: the frame's time and the last fixed step's time.
    void InterpolateAt(double time, double fixedTime, float fixedDeltaTime);

    // Skins the cloths' renderers and starts one job per cloth scene on the job workers (inline
    // without a scheduler); a slot whose scene holds no cloth is released instead. The cloths are
    // stepped by the smoothed frame time.
    void BeginSkinnedClothStep(float deltaTime, float fixedDeltaTime);
    // Waits for the jobs and hands the cloths' results to their renderers.
    void EndSkinnedClothStep();
    float GetSmoothedFrameTime() const { return m_SmoothedFrameTime; }

    // After a level unload: a fresh main scene when the old one is empty.
    static void RecreateSceneIfEmpty();

    // Bodies are written back depth by depth, parents first: a body goes into the list of its
    // number of ancestors, the last list taking every deeper one.
    enum { kRigidbodyOrderDepths = 64 };
    void AddToRigidbodyOrder(int depth, PhysicsListNode& node);
    PhysicsListNode& GetRigidbodyOrderList(int depth) { return m_RigidbodyOrder[depth]; }
    void AddToInterpolationList(InterpolationEntry& entry) { entry.node.InsertBefore(m_InterpolationList); }
    PhysicsListNode& GetInterpolationList() { return m_InterpolationList; }

private:
    Vector3f m_Gravity;
    bool m_RaycastsHitTriggers;
    bool m_ColliderTransformMessagesEnabled;
    uint32_t m_StepCount = 0;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_DefaultMaterialPtr;
    int m_SolverIterationCount;
    std::vector<int> m_ColliderClasses;
    float m_SmoothedFrameTime;
    std::vector<uint32_t> m_LayerCollisionMatrix;
    std::vector<Collider*> m_OverlapResults;
    PhysicsListNode m_RigidbodyOrder[kRigidbodyOrderDepths];
    PhysicsListNode m_InterpolationList;
    PhysicsReportQueues m_Reports;

    // One cloth scene's step: its jobs read only this record, their own scene and its cloths.
    struct ClothSceneJob
    {
        PhysicsKit::Scene* scene;
        float frameTime;
        float factor;
        Vector3f gravity;
    };
    static int32_t SimulateClothSceneJob(void* job);
    std::vector<ClothSceneJob> m_ClothJobs;
    int m_ClothJobGroup = -1;
    std::vector<class SkinnedMeshRenderer*> m_ClothSkinnedRenderers;

    void WriteBackBodies();
};

// A kit sweep hit as a scene-query hit: the distance is the fraction t of the swept length.
RaycastHit RaycastHitFromSweepHit(const PhysicsKit::SweepQueryHit& kit, float length);

PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();

// The layout twin of Vector3f that the physics classes transfer ("x", "y", "z" floats, the node
// marked as a vector).
template <class TransferFunction>
void TransferPhysicsVector3(TransferFunction& transfer, Vector3f& value, const char* name, uint32_t metaFlags);
