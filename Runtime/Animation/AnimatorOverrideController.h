#pragma once
// A controller that plays another controller's state machines with some of its clips replaced:
// pairs of an original clip and its override, the effective clip list with the replacements
// applied, and animation set bindings built from that list on request and dropped on every change.

#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Containers/dynamic_array.h"

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

class alignas(16) AnimatorOverrideController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController, 221)
public:
    typedef dynamic_array<AnimationClipOverride> ClipPairs;

    AnimatorOverrideController(MemoryLabel label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    // Registers the handlers for a changed controller and a changed clip.
    static void InitializeClass();

    // Becomes a user of the overridden controller and tells its own users.
    void AwakeAfterLoad(int awakeMode) override;

    // The stored form, version 1: the controller and the pairs.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const rezizuv::ControllerConstant* GetControllerConstant() override;
    // Builds the bindings first when there are none.
    AnimationSetBindings* GetAnimationSetBindings() override;
    // The effective list: each original clip, or its pair's override when that resolves.
    void GetAnimationClips(AnimationClipVector& clips) override;
    std::string StringFromID(uint32_t id) override;
    void GetDependencyClips(AnimationClipVector& clips) override { GetOverrideClips(clips); }
    virtual void BuildAnimationSetBindings();
    virtual void ClearAnimationSetBindings();

    // The overridden controller's clips; empty without one.
    void GetOriginalClips(AnimationClipVector& clips);
    // Each original clip's override reference as stored, or the original where there is no pair.
    void GetOverrideClips(AnimationClipVector& clips);
    PPtr<AnimationClip> FindOriginalClipByName(const std::string& name);
    // Null without an original of that name or without a pair for it.
    PPtr<AnimationClip> GetClipByName(const std::string& name, bool returnEffectiveClip);
    void SetClipByName(const std::string& name, PPtr<AnimationClip> clip);
    // Both act on the first original clip of the given clip's name.
    PPtr<AnimationClip> GetClip(PPtr<AnimationClip> original, bool returnEffectiveClip);
    void SetClip(PPtr<AnimationClip> original, PPtr<AnimationClip> clip);

    PPtr<RuntimeAnimatorController> GetControllerReference() const { return m_Controller; }
    // The overridden controller, null when the reference does not resolve or its chain of override
    // controllers leads back into itself.
    RuntimeAnimatorController* GetController();
    // A controller whose chain of override controllers would reach this one is refused with an
    // error and changes nothing.
    void SetController(PPtr<RuntimeAnimatorController> controller);

    const ClipPairs& GetClipPairs() const { return m_Clips; }
    BackReferenceNode& GetControllerNode() { return m_ControllerNode; }

    // The handlers' work: the bindings dropped, the users told.
    void OnControllerOrClipModified();

private:
    // Whether following override controllers from the reference comes back to this one or runs in
    // a circle.
    bool ChainLoops(PPtr<RuntimeAnimatorController> start) const;
    AnimationClipOverride* FindPair(PPtr<AnimationClip> original);

    PPtr<RuntimeAnimatorController> m_Controller;
    ClipPairs m_Clips;
    AnimationSetBindings* m_AnimationSetBindings;
    rezizuv::memory::RezizuvAllocator m_Allocator;
    BackReferenceNode m_ControllerNode;
    bool m_LoopReported;
};
