#pragma once
// The one 2D world of the process and the manager that drives it from the player loop: a Box2D
// world with a static ground body at the origin (where colliders without a rigid body sit), the
// contact listener and filter, one step per fixed step with the simulated poses written back into
// the transforms parents first, the per-frame interpolated poses, and the collider pairs whose
// collisions scripts switched off. The world exists between InitializePhysics2D and
// CleanupPhysics2D (the 2D settings class's start-up and clean-up callbacks). Main thread only.

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Physics2D/Physics2DBody.h"

class b2Body;
class b2World;
class Collider2D;
class CollisionListener2D;
class ContactFilter2D;
class QueryTree2D;

// A pair of colliders in one order whichever order the caller gives: the lower instance id first.
struct ColliderPair
{
    ColliderPair(Collider2D* a, Collider2D* b);
    Collider2D* first;
    Collider2D* second;
    bool operator==(const ColliderPair& other) const { return first == other.first && second == other.second; }
};

struct ColliderPairHash
{
    size_t operator()(const ColliderPair& pair) const;
};

// Made by the module's scripting side, which installs it; null before.
typedef _MonoObject* (*Collision2DConverter)(ContactRecord2D& record);
void SetCollision2DConverter(Collision2DConverter converter);

// One answer of a 2D line, ray or shape query. Scripts see the same layout with the collider as a
// managed reference.
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float fraction;
    Collider2D* collider;
};

class Physics2DManager : public IPhysics2D
{
public:
    enum { kDepthBucketCount = 64 };

    Physics2DManager();
    ~Physics2DManager() override;

    _MonoObject* ConvertCollision2DToManaged(ContactRecord2D& record) override;

    // One fixed step of the time manager's fixed length.
    virtual void FixedUpdate();
    // The frame's interpolated poses at the time manager's clock.
    virtual void Interpolate();
    // FixedUpdate with a step of the given length.
    void StepFixed(float fixedDeltaTime);
    // Interpolate for the frame's time and the last fixed step's time.
    void InterpolateAt(double frameTime, double fixedTime, float fixedDeltaTime);

    // Links the body into the bucket of its transform's depth (63 for everything deeper).
    void AddRigidbody(Physics2DBody& body);
    void RemoveRigidbody(Physics2DBody& body);

    // Mutes or restores "OnTransformChanged" for every collider class.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }

    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(Collider2D* a, Collider2D* b) const;
    void RemoveIgnoredPairs(Collider2D& collider);
    size_t GetIgnoredPairCount() const { return m_IgnoredPairs.size(); }

    void InvalidateColliderContacts(Collider2D& collider, int state);
    void RemoveColliderContacts(Collider2D& collider);

    // Scene queries. The buffer forms copy the first results of the array forms into the caller's
    // memory and answer how many they wrote; the array forms answer the full count. Depths bound
    // the z of each collider's transform; infinite bounds are the float range, reversed bounds
    // are swapped. Results are one per collider, ordered by fraction (overlaps: by z).
    int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                 RaycastHit2D* hits, int capacity);
    int LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                    std::vector<RaycastHit2D>& hits);
    int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                float maxDepth, RaycastHit2D* hits, int capacity);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                   float maxDepth, std::vector<RaycastHit2D>& hits);
    // Swept shapes: a circle of the radius, or a box of the size turned by the angle in degrees,
    // moved from the origin along the direction; a shape already touching a collider at the
    // origin does not report it.
    int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
                   float minDepth, float maxDepth, RaycastHit2D* hits, int capacity);
    int CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance, int layerMask,
                      float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits);
    int BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
                int layerMask, float minDepth, float maxDepth, RaycastHit2D* hits, int capacity);
    int BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction,
                   float distance, int layerMask, float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits);
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                           RaycastHit2D* hits, int capacity);
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                              std::vector<RaycastHit2D>& hits);
    int OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth, Collider2D** colliders,
                     int capacity);
    int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                        std::vector<Collider2D*>& colliders);
    int OverlapCircle(const Vector2f& centre, float radius, int layerMask, float minDepth, float maxDepth,
                      Collider2D** colliders, int capacity);
    int OverlapCircleAll(const Vector2f& centre, float radius, int layerMask, float minDepth, float maxDepth,
                         std::vector<Collider2D*>& colliders);
    int OverlapArea(const Vector2f& cornerA, const Vector2f& cornerB, int layerMask, float minDepth, float maxDepth,
                    Collider2D** colliders, int capacity);
    int OverlapAreaAll(const Vector2f& cornerA, const Vector2f& cornerB, int layerMask, float minDepth, float maxDepth,
                       std::vector<Collider2D*>& colliders);

    // The scene queries' own tree of the world's fixtures.
    QueryTree2D& GetQueryTree() { return *m_QueryTree; }

    const std::vector<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }
    Physics2DBodyList& GetDepthBucket(int depth) { return m_DepthBuckets[depth]; }
    Physics2DBodyList& GetInterpolationList() { return m_InterpolationList; }
    bool IsInterpolationListDirty() const { return m_InterpolationListDirty; }

private:
    void WriteBackBody(Physics2DBody& body);

    std::unordered_set<ColliderPair, ColliderPairHash> m_IgnoredPairs;
    Physics2DBodyList m_DepthBuckets[kDepthBucketCount];
    Physics2DBodyList m_InterpolationList;
    std::vector<int> m_ColliderClassIDs;
    std::unique_ptr<QueryTree2D> m_QueryTree;
    bool m_TransformMessagesEnabled;
    bool m_InterpolationListDirty;
};

void InitializePhysics2D();
void CleanupPhysics2D();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
Physics2DManager* GetPhysics2DManager();
CollisionListener2D* GetCollisionListener2D();
