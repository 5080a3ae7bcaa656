#pragma once
// What the Bullet kit's files share: conversions between the kit's types and Bullet's, and the
// classes each of them names before its own file defines it.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/PhysicsKitMemory.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <utility>

namespace PhysicsKit
{
namespace BulletKit
{
inline bool IsFinite(float v)
{
    return std::isfinite(v);
}

inline bool IsFiniteVector(const Vec3& v)
{
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}

inline bool IsFinitePose(const Pose& pose)
{
    for (const auto& row : pose.m)
        for (float v : row)
            if (!IsFinite(v))
                return false;
    return IsFinite(pose.t.x) && IsFinite(pose.t.y) && IsFinite(pose.t.z);
}

inline btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline Vec3 FromBt(const btVector3& v)
{
    return Vec3(v.x(), v.y(), v.z());
}

inline btTransform ToBt(const Pose& pose)
{
    const auto& m = pose.m;
    return btTransform(btMatrix3x3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]),
                       ToBt(pose.t));
}

inline Pose FromBt(const btTransform& transform)
{
    Pose pose;
    const btMatrix3x3& basis = transform.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            pose.m[r][c] = basis[r][c];
    pose.t = FromBt(transform.getOrigin());
    return pose;
}

// Bullet's capsule lies along Y: the placement that turns Y onto the segment p0-p1, at its middle.
inline btTransform CapsulePlacement(const btVector3& p0, const btVector3& p1)
{
    const btVector3 axis = p1 - p0;
    const btScalar height = axis.length();
    btQuaternion turn = btQuaternion::getIdentity();
    if (height > 0)
    {
        btVector3 up(0, 1, 0), along = axis / height;
        turn = shortestArcQuatNormalize2(up, along);
    }
    return btTransform(turn, (p0 + p1) * 0.5f);
}

inline Mat33 FromBt(const btMatrix3x3& basis)
{
    Mat33 rotation;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation.m[r][c] = basis[r][c];
    return rotation;
}

// Places for objects of one size side by side, in blocks of `kPlacesABlock` taken from the kit's
// blocks, handed out in the order they lie; a given-back place is the next one handed out.
class KitPlaces
{
public:
    static const size_t kPlacesABlock = 32;
    explicit KitPlaces(size_t size) : m_Size((size + 15) & ~size_t(15)) {}
    KitPlaces(const KitPlaces&) = delete;
    KitPlaces& operator=(const KitPlaces&) = delete;
    // Every place must have been given back, or its object be one that needs no destructor.
    ~KitPlaces()
    {
        for (void* block : m_Blocks)
            FreeKitMemory(block);
    }
    void* Take()
    {
        if (m_Free.empty())
        {
            void* block = AllocateKitMemory(m_Size * kPlacesABlock, 16);
            if (block == nullptr)
                throw std::bad_alloc();
            m_Blocks.push_back(block);
            // Giving back never grows the list, so a destructor that gives back cannot fail.
            m_Free.reserve(m_Blocks.size() * kPlacesABlock);
            for (size_t i = kPlacesABlock; i-- > 0;)
                m_Free.push_back(static_cast<char*>(block) + i * m_Size);
        }
        void* place = m_Free.back();
        m_Free.pop_back();
        return place;
    }
    void Give(void* place) { m_Free.push_back(place); }

private:
    size_t m_Size;
    KitArray<void*> m_Blocks;
    KitArray<void*> m_Free;
};

class BulletScene;
class BulletActor;
class ShapeCore;
class JointCore;
// Called whenever a shape of the actor changes in a way its body must see.
void NotifyShapesChanged(BulletActor& actor);
// A shape that goes leaves the scene's trigger pairs and pending reports.
void ForgetShape(BulletScene& scene, const ShapeCore& core);
// A joint whose actor goes is released with it.
void ForgetJointActor(KitArray<JointCore*>& joints, Actor& actor);
} // namespace BulletKit
} // namespace PhysicsKit
