#pragma once
// Character controllers: a capsule that does not simulate but is moved by its owner through the
// scene. A move is a series of capsule sweeps against the scene's shapes (those of the active
// groups), sliding along what it meets: first up (the rise of the motion plus the step offset),
// then sideways, then down again (the fall plus the step offset), so that a step no higher than
// the offset is climbed and a wall is slid along. The capsule keeps a skin width away from what it
// touches. Every shape touched reaches the hit report. Built only on the Scene and Actor
// interfaces, so it works over every kit behind them. Main thread only.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
// A position in double precision, as the controller keeps it.
struct ExtendedVec3
{
    double x = 0, y = 0, z = 0;
    ExtendedVec3() = default;
    ExtendedVec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
};

class Controller;

// Collision flags of a move.
enum ControllerCollisionFlag
{
    kCollisionSides = 1,
    kCollisionUp = 2,
    kCollisionDown = 4
};

// One shape a move touched: where (on the shape's surface), its normal towards the controller,
// and the motion of the pass that met it (a unit direction and the pass's length).
struct ControllerShapeHit
{
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    ExtendedVec3 worldPos;
    Vec3 worldNormal;
    uint32_t id = 0;
    Vec3 dir;
    float length = 0;
};

struct ControllersHit
{
    Controller* controller = nullptr;
    Controller* other = nullptr;
};

// What the report answers: whether the touched object is pushed (0, no push).
class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() {}
    virtual int onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual int onControllerHit(const ControllersHit& hit) = 0;
};

struct CapsuleControllerDesc
{
    ExtendedVec3 position;
    // 1: the Y axis is up (the only one supported).
    int upDirection = 1;
    // The cosine of the steepest walkable slope; 0 walks on every slope.
    float slopeLimit = 0.707f;
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    UserControllerHitReport* callback = nullptr;
    uint32_t interactionFlag = 0;
    void* userData = nullptr;
    // The capsule: its radius and the height between the centres of its end caps.
    float radius = 0;
    float height = 0;
    int climbingMode = 0;

    bool isValid() const;
};

class Controller
{
public:
    virtual ~Controller() {}
    // Moves by the displacement; collisionFlags receives ControllerCollisionFlag bits. Moves shorter
    // than minDistance are not made. sharpness 1 leaves the filtered position at the position.
    virtual void move(const Vec3& displacement, uint32_t activeGroups, float minDistance, uint32_t& collisionFlags,
                      float sharpness = 1.0f, const void* groupsMask = nullptr) = 0;
    // Puts the capsule's centre there without sweeping; false for a position that is not finite.
    virtual bool setPosition(const ExtendedVec3& position) = 0;
    virtual const ExtendedVec3& getPosition() const = 0;
    virtual const ExtendedVec3& getFilteredPosition() const = 0;
    virtual ExtendedVec3 getDebugPosition() const = 0;
    // The kinematic actor that carries the capsule in the scene; its first shape is the capsule.
    virtual Actor* getActor() const = 0;
    virtual void setStepOffset(float offset) = 0;
    virtual float getStepOffset() const = 0;
    // Without collision the controller moves through everything and nothing meets its capsule.
    virtual void setCollision(bool enabled) = 0;
    virtual bool getCollision() const = 0;
    // Forgets what the controller knew of its surroundings; the next move looks at the scene anew.
    virtual void reportSceneChanged() = 0;
    virtual void* getUserData() const = 0;
};

class CapsuleController : public Controller
{
public:
    virtual bool setRadius(float radius) = 0;
    virtual float getRadius() const = 0;
    virtual bool setHeight(float height) = 0;
    virtual float getHeight() const = 0;
    virtual float getSlopeLimit() const = 0;
    virtual float getSkinWidth() const = 0;
};

class ControllerManager
{
public:
    virtual ~ControllerManager() {}
    // Null for an invalid descriptor or a scene that refuses the actor.
    virtual Controller* createController(Scene* scene, const CapsuleControllerDesc& desc) = 0;
    virtual void releaseController(Controller& controller) = 0;
    virtual uint32_t getNbControllers() const = 0;
    virtual void purgeControllers() = 0;
};

// The manager's memory and its controllers' come from the allocator.
ControllerManager* CreateControllerManager(Allocator* allocator);
void ReleaseControllerManager(ControllerManager* manager);
}
