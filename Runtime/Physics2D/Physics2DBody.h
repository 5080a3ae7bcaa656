#pragma once
// What the 2D world needs of a rigid body to order, write back and interpolate it. The 2D rigid
// body component implements it; a Box2D body's user data points at this part of the component,
// and the ground body's user data is null. The two list nodes belong to the body and are linked
// by the world's manager only. Main thread only.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

class b2Body;
class Physics2DBody;
class Transform;

// A link of an intrusive list. A node is linked exactly while its previous pointer is set.
struct Physics2DListNode
{
    Physics2DListNode* prev = nullptr;
    Physics2DListNode* next = nullptr;
    Physics2DBody* owner = nullptr;

    Physics2DListNode() = default;
    explicit Physics2DListNode(Physics2DBody* body) : owner(body) {}
    Physics2DListNode(const Physics2DListNode&) = delete;
    Physics2DListNode& operator=(const Physics2DListNode&) = delete;
    ~Physics2DListNode() { Unlink(); }

    bool IsLinked() const { return prev != nullptr; }
    void Unlink()
    {
        if (prev == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

// A list of body nodes in insertion order; its head is a ring sentinel that never counts as a body.
class Physics2DBodyList
{
public:
    Physics2DBodyList() { m_Head.prev = m_Head.next = &m_Head; }
    Physics2DBodyList(const Physics2DBodyList&) = delete;
    Physics2DBodyList& operator=(const Physics2DBodyList&) = delete;
    ~Physics2DBodyList() { Clear(); }

    bool Empty() const { return m_Head.next == &m_Head; }
    // Appends the node, taking it out of whatever list held it first.
    void PushBack(Physics2DListNode& node)
    {
        node.Unlink();
        node.prev = m_Head.prev;
        node.next = &m_Head;
        m_Head.prev->next = &node;
        m_Head.prev = &node;
    }
    // Unlinks every node, leaving each with cleared links.
    void Clear()
    {
        while (!Empty())
            m_Head.next->Unlink();
    }
    // Walks the list; the visitor may unlink the node it is given, nothing else.
    template <class Visitor>
    void ForEach(Visitor&& visit)
    {
        for (Physics2DListNode* node = m_Head.next; node != &m_Head;)
        {
            Physics2DListNode* following = node->next;
            visit(*node->owner);
            node = following;
        }
    }

private:
    Physics2DListNode m_Head;
};

class Physics2DBody
{
public:
    enum InterpolationMode
    {
        kInterpolateNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2
    };

    Physics2DBody() : depthNode(this), interpolationNode(this) {}
    Physics2DBody(const Physics2DBody&) = delete;
    Physics2DBody& operator=(const Physics2DBody&) = delete;
    virtual ~Physics2DBody() = default;

    virtual b2Body* GetBox2DBody() const = 0;
    // The transform the body writes its pose into; null when the component is detached.
    virtual Transform* GetBodyTransform() = 0;
    virtual int GetInterpolationMode() const = 0;
    // Puts back what a pending MovePosition or MoveRotation changed on the Box2D body.
    virtual void EndMovePosition() {}
    virtual void EndMoveRotation() {}
    // After a step left the body at a non-finite pose: the body goes to the origin at angle 0 and
    // stands still.
    virtual void ResetInvalidPose();
    // The world is going away with the Box2D body: the body pointer must be dropped unused.
    virtual void ForgetBox2DBody() {}
    // The colliders on the body changed: mass, centre and inertia follow.
    virtual void UpdateMassData() {}

    // Whether Box2D simulates the body at all.
    bool IsSimulated() const;
    bool IsAwake() const;
    Vector2f GetVelocity() const;
    float GetAngularVelocity() const;
    // The transform's world position with x and y taken from the body.
    Vector3f GetWorldPosition3D();
    // The rotation about z by the body's angle.
    Quaternionf GetWorldRotation3D() const;
    // Records the current pose as the one interpolation starts from.
    void CaptureInterpolationPose();

    Physics2DListNode depthNode;
    Physics2DListNode interpolationNode;
    Vector3f previousPosition{0, 0, 0};
    Quaternionf previousRotation{0, 0, 0, 1};
    bool poseValid = false;
    // Set while the world writes the body's transform, so that the body can tell its own writes
    // from a script's.
    bool writingTransform = false;
};
