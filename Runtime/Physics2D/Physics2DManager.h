#pragma once
// The one 2D world of the process and the manager that drives it from the player loop: a Box2D
// world with a static ground body at the origin (where colliders without a rigid body sit), the
// contact listener and filter, one step per fixed step with the simulated poses written back into
// the transforms parents first, the per-frame interpolated poses, and the collider pairs whose
// collisions scripts switched off. The world exists between InitializePhysics2D and
// CleanupPhysics2D (the 2D settings class's start-up and clean-up callbacks). Main thread only.

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Physics2D/Physics2DBody.h"

class b2Body;
class b2World;
class Collider2D;
class CollisionListener2D;
class ContactFilter2D;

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
    bool m_TransformMessagesEnabled;
    bool m_InterpolationListDirty;
};

void InitializePhysics2D();
void CleanupPhysics2D();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();
Physics2DManager* GetPhysics2DManager();
CollisionListener2D* GetCollisionListener2D();
