#pragma once
// The two lists of legacy animation components that advance in time: one with the frame and one
// in every fixed step (components that animate physics). A component is linked into at most one
// of them through its own node, so linking and unlinking allocate nothing. Main thread only.

#include "Runtime/Animation/OwnedListNode.h"

class Animation;

// A component's place in an update list. A node on no list has both links null; a list's head
// links to itself when the list is empty.
using AnimationListNode = OwnedListNode<Animation>;

struct AnimationList
{
    AnimationListNode head;

    AnimationList() { head.prev = head.next = &head; }
    ~AnimationList() { Clear(); }
    AnimationList(const AnimationList&) = delete;
    AnimationList& operator=(const AnimationList&) = delete;

    bool IsEmpty() const { return head.next == &head; }
    void PushBack(AnimationListNode& node) { node.InsertBefore(head); }
    bool Contains(const AnimationListNode& node) const;
    void Clear();
};

class AnimationManager
{
public:
    AnimationList& GetUpdateList() { return m_Update; }
    AnimationList& GetAnimatePhysicsList() { return m_AnimatePhysics; }

    // Every component of the list the time manager's step selects (the physics list inside a fixed
    // step), each once, at the current time. Components linked during the pass wait for the next
    // one; a component unlinked or destroyed during it is simply skipped.
    static void Update();

private:
    AnimationList m_Update;
    AnimationList m_AnimatePhysics;
};

// Null before the class initialisation of Animation and after its cleanup.
AnimationManager* GetAnimationManagerPtr();
void CreateAnimationManager();
// Unlinks every component.
void DestroyAnimationManager();
