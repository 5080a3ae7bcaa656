#pragma once
// Test components for the report and step tests: a listener that records the physics messages its
// game object receives, and a stand-in for a joint component that a kit joint can belong to.

#include <string>
#include <vector>

#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Physics/PhysicsReports.h"

class ReportListener : public Varav::Component
{
    DECLARE_OBJECT_CLASS(ReportListener, Varav::Component, 233)
public:
    ReportListener(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    // The actor group of a body follows what its game object's components want.
    uint32_t GetSupportedMessages() override { return supported; }
    uint32_t supported = 0;
    // Run inside "OnJointBreak".
    void (*onJointBreak)(ReportListener&) = nullptr;
};

class StandInJoint : public Varav::Component, public JointBreakTarget
{
    DECLARE_OBJECT_CLASS(StandInJoint, Varav::Component, 234)
public:
    StandInJoint(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    void ForgetBrokenKitJoint() override { kitJoint = nullptr; }
    int32_t GetJointInstanceID() const override { return GetInstanceID(); }
    PhysicsKit::Joint* kitJoint = nullptr;
};

// Every message a listener received, as "<game object> <message> <argument>": a collider argument
// by its game object's name, a collision by the side it was delivered to, a float in %g.
std::vector<std::string>& ReceivedMessages();
// The records as the collision receivers saw them, copied.
std::vector<CollisionRecord>& ReceivedCollisions();
// Registers the two classes and the listener's handlers with every physics test scope.
void UseReportTestComponents();
