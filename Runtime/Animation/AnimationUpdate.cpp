// The component in time: its place in the manager's lists, the per-step update, synced layers,
// the queue of plays, and culling by the visibility of the hierarchy's renderers.
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace AnimationUpdateDetail
{
double ClockNow()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

const int kRendererClassID = 25;
// Past this weight a state still contributes to a sampling pass.
const float kContributingWeight = 0.0001f;
} // namespace AnimationUpdateDetail

// Puts the component on the one manager list that fits its present condition, or on none.
// SetVisible and SetCullingType call it again when their input to that choice changes.
void Animation::AddToManagers()
{
    // Unlinking first means that each early return below leaves the component off the lists, so
    // this call also takes out a component that has just become invisible.
    m_UpdateNode.Unlink();
    AnimationManager* manager = GetAnimationManagerPtr();
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr || !gameObject->IsActive())
        return;
    // Outside play mode the enabled flag, visibility and presence of states are not asked: an
    // active object goes on the ordinary update list.
    if (!IsInPlayMode())
    {
        manager->GetUpdateList().PushBack(m_UpdateNode);
        return;
    }
    if (!GetEnabled() || !(m_Visible || m_CullingType == 0) || m_States.empty())
        return;
    (m_AnimatePhysics ? manager->GetAnimatePhysicsList() : manager->GetUpdateList()).PushBack(m_UpdateNode);
}

void Animation::RemoveFromManagers() { m_UpdateNode.Unlink(); }

void Animation::UpdateAnimation(double globalTime)
{
    // States removed by event handlers during this update are freed when it is over.
    struct RetireScope
    {
        Animation& owner;
        explicit RetireScope(Animation& a) : owner(a) { ++owner.m_UpdateDepth; }
        ~RetireScope()
        {
            // Only the scope that brings the depth back to 0 frees the retired states. A nested
            // update leaves them for the outer one, whose local pointers may still refer to them.
            if (--owner.m_UpdateDepth > 0)
                return;
            std::vector<AnimationState*> retired;
            retired.swap(owner.m_RetiredStates);
            for (AnimationState* state : retired)
                delete state;
        }
    } retireScope(*this);

    for (int layer : m_SyncedLayers)
        SyncLayer(layer);

    std::vector<AnimationState*> stopped;
    bool needsSample = false;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        // A disabled state is not advanced. One marked for destruction stays off the stopped list
        // because it is destroyed further down.
        if (state->GetEnabled() && state->UpdateAnimationState(globalTime, *this) && !state->HasFlag(AnimationState::kShouldDestroy))
            stopped.push_back(state);
        // Event handlers may have changed the list: the index is read again.
        if (i >= m_States.size())
            break;
        state = m_States[i];
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > AnimationUpdateDetail::kContributingWeight)
            needsSample = true;
        m_DirtyFlags |= uint32_t(state->GetDirtyMask());
        state->SetDirtyMask(0);
        if (state->HasFlag(AnimationState::kShouldDestroy))
        {
            // The pointer leaves the stopped list before the state is destroyed, since the filter
            // after the loop reads what is on it. The index is not advanced, as another state may
            // now sit at i.
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            DestroyStateAt(i);
            m_DirtyFlags |= kResortStates;
            m_ActiveCount = 0;
            continue;
        }
        ++i;
    }
    // Runs after the states have advanced, so waiting times are measured from this step's times.
    if (ProcessQueue())
        needsSample = true;

    // Only states still held by the component: a handler may have removed a clip and its states.
    stopped.erase(std::remove_if(stopped.begin(), stopped.end(), [this](AnimationState* s) { return !HasState(*s); }),
                  stopped.end());
    // A stopped state forces a sample even if no remaining state contributes. The begin and end
    // calls must pair up around that one sample.
    if (!stopped.empty())
    {
        for (AnimationState* state : stopped)
            state->BeginSampleStoppedState();
        SampleInternal();
        for (AnimationState* state : stopped)
            state->EndSampleStoppedState();
    }
    else if (needsSample)
        SampleInternal();
}

// Gives the layer's states one normalised time and rate, averaged by weight. Take ranges ending at
// 2 and 1, weights of 0.5 and speeds of 1: the rate is 0.25 + 0.5 = 0.75, so the effective speeds
// are 1.5 and 0.75. Times 1 and 0.25 average to 0.375, so they become 0.75 and 0.375.
void Animation::SyncLayer(int layer)
{
    float weights = 0.0f;
    float speed = 0.0f;
    float time = 0.0f;
    // A state whose range ends at 0 has no normalised time: it keeps its own speed and time.
    auto takesPart = [layer](const AnimationState& state) {
        const float stop = state.GetRange().second;
        return state.GetEnabled() && state.GetLayer() == layer && stop != 0.0f && std::isfinite(stop);
    };
    for (const AnimationState* state : m_States)
    {
        if (!takesPart(*state))
            continue;
        const float stop = state->GetRange().second;
        const float weight = std::max(state->GetWeight(), 0.0f);
        weights += weight;
        speed += weight * state->GetSpeed() / stop;
        time += weight * float(state->GetTime() / double(stop));
    }
    // The negated comparison also returns for a NaN sum, and keeps the divisions below away from a
    // sum near 0.
    if (!(weights > 0.0001f))
        return;
    // A second pass is needed because the averages must be complete, built from the old times,
    // before a time is overwritten.
    for (AnimationState* state : m_States)
    {
        if (!takesPart(*state))
            continue;
        const float stop = state->GetRange().second;
        state->SetEffectiveSpeed(stop * speed / weights);
        state->SetTime(stop * time / weights);
    }
}

// Keeps the list sorted and free of duplicates: adding 3 to 1, 4 gives 1, 3, 4, and adding 4 again
// changes nothing.
void Animation::AddSyncedLayer(int layer)
{
    std::vector<int>::iterator at = std::lower_bound(m_SyncedLayers.begin(), m_SyncedLayers.end(), layer);
    if (at == m_SyncedLayers.end() || *at != layer)
        m_SyncedLayers.insert(at, layer);
}

// Finds the longest time left among enabled states, over all layers and over one. Results start at
// 0 and only grow, so ProcessQueue can use -1 for a wait not yet computed.
void Animation::GetQueueWaitTimes(int layer, float& allLayers, float& thisLayer) const
{
    const float kForever = std::numeric_limits<float>::infinity();
    allLayers = 0.0f;
    thisLayer = 0.0f;
    for (const AnimationState* state : m_States)
    {
        if (!state->GetEnabled())
            continue;
        const bool onLayer = state->GetLayer() == layer;
        // These modes count as having no end, so a play that waits on such a state stays queued
        // while it is enabled.
        if (state->GetWrapMode() >= AnimationState::kWrapLoop)
        {
            allLayers = kForever;
            if (onLayer)
                thisLayer = kForever;
            continue;
        }
        const float left = state->GetRange().second - float(state->GetTime());
        allLayers = std::max(allLayers, left);
        if (onLayer)
            thisLayer = std::max(thisLayer, left);
    }
}

// Starts each queued play whose fade covers the time left: with 0.5 left, a fade of 0.3 keeps
// waiting and a fade of 0.5 starts.
bool Animation::ProcessQueue()
{
    float allLayers = -1.0f;
    float thisLayer = -1.0f;
    int cachedLayer = 0;
    bool started = false;
    for (size_t i = 0; i < m_Queue.size();)
    {
        // A copy, because the entry is erased before CrossFade uses its values.
        const QueueEntry entry = m_Queue[i];
        const int layer = entry.state->GetLayer();
        float unused;
        float wait;
        if ((entry.playMode & kPlayAllLayers) != 0)
        {
            if (allLayers < 0.0f)
                GetQueueWaitTimes(layer, allLayers, unused);
            wait = allLayers;
        }
        else
        {
            if (thisLayer < 0.0f || cachedLayer != layer)
            {
                GetQueueWaitTimes(layer, unused, thisLayer);
                cachedLayer = layer;
            }
            wait = thisLayer;
        }
        if (entry.fadeLength < wait)
        {
            ++i;
            continue;
        }
        m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(i));
        CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
        // The new play changes what is running, so both cached waits are dropped and later entries
        // measure again.
        allLayers = thisLayer = -1.0f;
        started = true;
    }
    return started;
}

void Animation::SetAnimatePhysics(bool on)
{
    m_AnimatePhysics = on;
    AnimationManager* manager = GetAnimationManagerPtr();
    if (!m_UpdateNode.IsLinked() || manager == nullptr)
        return;
    (on ? manager->GetAnimatePhysicsList() : manager->GetUpdateList()).PushBack(m_UpdateNode);
}

// Effects of the old type are undone before the new one is stored: type 0 gives up its list link,
// type 1 its renderer callbacks.
void Animation::SetCullingType(int type)
{
    if (m_CullingType == 0)
        m_UpdateNode.Unlink();
    else if (m_CullingType == 1)
        ClearRendererTracking();
    m_CullingType = type == 2 || type == 3 ? 1 : type;
    if (type == 0)
    {
        if (!m_UpdateNode.IsLinked())
            AddToManagers();
    }
    else if (type >= 1 && type <= 3 && !m_States.empty())
        ReloadRendererTracking();
}

void Animation::CollectRenderers(Transform& transform)
{
    Varav::GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr)
        if (Renderer* renderer = static_cast<Renderer*>(gameObject->FindComponentDerived(AnimationUpdateDetail::kRendererClassID)))
        {
            m_TrackedRenderers.push_back(renderer);
            AddEvent(*renderer, &Animation::RendererEventCallback, this);
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChildPtr(i))
            CollectRenderers(*child);
}

void Animation::ClearRendererTracking()
{
    for (Renderer* renderer : m_TrackedRenderers)
        RemoveEvent(*renderer, &Animation::RendererEventCallback, this);
    m_TrackedRenderers.clear();
}

void Animation::ReloadRendererTracking()
{
    ClearRendererTracking();
    if (Varav::GameObject* gameObject = GetGameObjectPtr())
        if (Transform* transform = gameObject->GetTransformPtr())
            CollectRenderers(*transform);
    RecomputeVisibility();
}

void Animation::RecomputeVisibility()
{
    // With no tracked renderers the result is false, which in play mode takes a culled component
    // off the lists.
    bool visible = false;
    for (const Renderer* renderer : m_TrackedRenderers)
        visible = visible || renderer->IsVisible();
    SetVisible(visible);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsInPlayMode())
        return;
    // Read before AddToManagers, which unlinks first. Only a component that was off the lists gets
    // the catch-up update.
    const bool wasLinked = m_UpdateNode.IsLinked();
    AddToManagers();
    // The states catch up the time spent culled in one step.
    if (m_UpdateNode.IsLinked() && !wasLinked)
        UpdateAnimation(AnimationUpdateDetail::ClockNow());
}

void Animation::RendererEventCallback(void* userData, Object* renderer, int eventCode)
{
    Animation& animation = *static_cast<Animation*>(userData);
    switch (eventCode)
    {
    case kRendererBecameVisibleEvent:
        animation.SetVisible(true);
        break;
    case kRendererBecameInvisibleEvent:
        // Another renderer may still be visible, so the whole list is asked; a renderer coming
        // into view needs no such check.
        animation.RecomputeVisibility();
        break;
    case kWillDestroyEvent:
    {
        std::vector<Renderer*>& tracked = animation.m_TrackedRenderers;
        std::vector<Renderer*>::iterator found = std::find(tracked.begin(), tracked.end(), static_cast<Renderer*>(renderer));
        // The dying renderer leaves the list before visibility is recomputed, so it is not asked.
        // The last entry takes its place, as order does not matter here.
        if (found != tracked.end())
        {
            *found = tracked.back();
            tracked.pop_back();
        }
        animation.RecomputeVisibility();
        break;
    }
    default:
        break;
    }
}
