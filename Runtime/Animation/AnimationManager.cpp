/*
 * Holds the single animation manager and advances its components one pass at a time. Update picks
 * one of the two lists by the time manager's step, empties it into a local list, and relinks each
 * node before calling its component.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
AnimationManager* gAnimationManager = nullptr;
}

bool AnimationList::Contains(const AnimationListNode& node) const
{
    for (const AnimationListNode* n = head.next; n != &head; n = n->next)
        if (n == &node)
            return true;
    return false;
}

void AnimationList::Clear()
{
    while (!IsEmpty())
        head.next->Unlink();
}

void AnimationManager::Update()
{
    AnimationManager* manager = gAnimationManager;
    TimeManager* time = GetTimeManagerPtr();
    if (manager == nullptr || time == nullptr)
        return;
    AnimationList& list = time->IsUsingFixedTimeStep() ? manager->m_AnimatePhysics : manager->m_Update;
    const double now = time->GetCurTime();
    // Taking the whole list first fixes what this pass covers; a component linked meanwhile lands
    // in the emptied list.
    AnimationList pending;
    while (!list.IsEmpty())
        pending.PushBack(*list.head.next);
    while (!pending.IsEmpty())
    {
        AnimationListNode& node = *pending.head.next;
        // Relinked before the call, so that a component which unlinks itself in its update stays
        // unlinked.
        list.PushBack(node);
        // The component may unlink or destroy itself (or others) in here: nothing of it is
        // touched afterwards.
        node.owner->UpdateAnimation(now);
    }
}

AnimationManager* GetAnimationManagerPtr() { return gAnimationManager; }

void CreateAnimationManager()
{
    if (gAnimationManager == nullptr)
        gAnimationManager = new AnimationManager();
}

void DestroyAnimationManager()
{
    delete gAnimationManager;
    gAnimationManager = nullptr;
}
