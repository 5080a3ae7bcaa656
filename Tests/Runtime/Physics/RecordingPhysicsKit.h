#pragma once
// A stand-in physics kit that records every call it receives, with its arguments, in call order,
// and answers like a kit that keeps what it is told. Installed behind the kit's entry points for
// the tests that check what the module passes and when.

#include <string>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/PhysicsKitCloth.h"

namespace RecordingPhysicsKit
{
// Every call as "name arg arg ...": floats in %g, descriptor words in hex where the words matter.
std::vector<std::string>& Calls();
// Installs the recording kit; with failSDK its SDK creation answers null.
void Install(bool failSDK = false, bool failCooking = false);
void Uninstall();
// From now on the n-th static actor asked for (counting from 1) is refused; 0 refuses none.
void RefuseStaticActor(int n);
// Dynamic actors are refused (createActor answers null) while set.
void RefuseBodies(bool refuse);
// The number of hits every actor's linearSweep reports, as far as there is room.
void SetSweepHits(uint32_t count);
// Leaves the Bullet kit in place but records what reaches its cooker: "CookTriangleMesh vertices=N
// triangles=N flags=N" and "CookConvexMesh vertices=N flags=N".
void InstallCookingRecorder();
// Reports that the main scene's next fetchResults hands to the installed report objects, in the
// order injected (triggers, then contacts, then joint breaks), and then forgets.
struct InjectedContact
{
    PhysicsKit::Actor* actors[2] = {nullptr, nullptr};
    PhysicsKit::Vec3 normalForce, frictionForce;
    uint32_t events = 0;
    std::vector<PhysicsKit::ContactStreamShapePair> shapePairs;
    std::vector<PhysicsKit::ContactStreamPatch> patches;
    std::vector<PhysicsKit::ContactStreamPoint> points;
};
void InjectTrigger(PhysicsKit::Shape& trigger, PhysicsKit::Shape& other, uint32_t status);
void InjectContact(const InjectedContact& contact);
// The joint broke; when the notify answers true the joint is deleted, as the kit releases it.
void InjectJointBreak(float impulse, PhysicsKit::Joint* joint);
// A recording D6 joint that belongs to no scene, for the break report alone.
PhysicsKit::Joint* NewLooseJoint();
// What the recording joint answers to getState from now on.
void SetJointState(PhysicsKit::Joint& joint, int state);
// A descriptor's common part as text: "actors=A,B anchors=(..)(..) axes=(..)(..) normals=(..)(..)
// force=F torque=T flags=N", actors as "own", "other" or "world" against the given own actor.
std::string JointFramesText(const PhysicsKit::JointDesc& desc, const PhysicsKit::Actor* own);
// What the recording actor answers to isSleeping.
void SetSleeping(PhysicsKit::Actor& actor, bool sleeping);
// Cloths: what isSleeping answers; a tear that the next fetch reports (a new vertex per parent,
// at its parent's place, and the triangle indices appended); createCloth answering null.
void SetClothSleeping(PhysicsKit::ClothActor& cloth, bool sleeping);
void TearCloth(PhysicsKit::ClothActor& cloth, const std::vector<uint16_t>& parents, const std::vector<uint16_t>& newIndices);
void RefuseCloths(bool refuse);
// What a recording wheel answers to getContact from now on (null ground: in the air).
void SetWheelContact(PhysicsKit::WheelShape& wheel, PhysicsKit::Shape* ground, const PhysicsKit::WheelContactData& contact);
// Calls whose text starts with the prefix.
std::vector<std::string> CallsStartingWith(const std::string& prefix);
}
