#pragma once
// The controllers an animator plays. RuntimeAnimatorController is the abstract asset every kind
// derives from: the constant data of its state machines, its clip list and the animation set
// bindings of those clips, and the two lists that keep it, its users (animators, override
// controllers) and its clips informed of each other. AnimatorController is the controller loaded
// from data; AnimatorOverrideController (AnimatorOverrideController.h) replays another controller
// with some clips replaced.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/BackReferenceList.h"
#include "Runtime/Core/NamedObject/NamedObject.h"

namespace rezizuv
{
struct ControllerConstant;
}
struct AnimationSetBindings;
class MessageIdentifier;

typedef std::vector<PPtr<AnimationClip>> AnimationClipVector;

// The animation set bindings of a controller's clips are made by the binding layer, which installs
// its two functions at start-up; until then (and in a program without it) controllers build none.
typedef AnimationSetBindings* (*CreateAnimationSetBindingsFunction)(const rezizuv::ControllerConstant* controller,
                                                                    const PPtr<AnimationClip>* clips, uint32_t clipCount,
                                                                    rezizuv::memory::Allocator& allocator);
typedef void (*DestroyAnimationSetBindingsFunction)(AnimationSetBindings* bindings, rezizuv::memory::Allocator& allocator);
void SetAnimationSetBindingsFunctions(CreateAnimationSetBindingsFunction create, DestroyAnimationSetBindingsFunction destroy);
AnimationSetBindings* CreateControllerBindings(const rezizuv::ControllerConstant* controller, const AnimationClipVector& clips,
                                               rezizuv::memory::Allocator& allocator);
void DestroyControllerBindings(AnimationSetBindings* bindings, rezizuv::memory::Allocator& allocator);

class RuntimeAnimatorController : public NamedObject
{
    DECLARE_ABSTRACT_OBJECT_CLASS(RuntimeAnimatorController, NamedObject, 93)
public:
    RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode);
    // Tells the users, then unlinks the clips and the users.
    ~RuntimeAnimatorController() override;

    // Each kind answers these. The base answers nothing (null, no clips, no text): the base
    // destructor tells the users once more after the kind's own part is gone, and a user that asks
    // the controller then must get an empty answer rather than reach a pure call.
    virtual const rezizuv::ControllerConstant* GetControllerConstant() { return nullptr; }
    virtual AnimationSetBindings* GetAnimationSetBindings() { return nullptr; }
    virtual void GetAnimationClips(AnimationClipVector& clips) { clips.clear(); }
    // The text of an identifier, empty for one the controller does not know.
    virtual std::string StringFromID(uint32_t id) { return std::string(); }
    // Links the user list of every clip GetDependencyClips names that exists; missing clips are
    // skipped.
    virtual void RebuildClipDependencies();
    virtual void GetDependencyClips(AnimationClipVector& clips) { clips.clear(); }

    // From the last user linked to the first.
    void SendMessageToUsers(const MessageIdentifier& message);
    BackReferenceList& GetUsers() { return m_Users; }
    BackReferenceList& GetClipDependencies() { return m_ClipDependencies; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    BackReferenceList m_Users;
    BackReferenceList m_ClipDependencies;
};

class alignas(16) AnimatorController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController, 91)
public:
    enum
    {
        kBlockSize = 4096
    };
    typedef std::map<uint32_t, std::string> NameTable;

    AnimatorController(MemoryLabel label, ObjectCreationMode mode);
    // Tells the users while the blob and bindings still exist, then frees them at once.
    ~AnimatorController() override;

    // Registers the clip-changed handler.
    static void InitializeClass();

    // Builds the clip dependencies and the bindings once, when the controller has a blob.
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override {}

    // The stored form, version 2: the size hint, the blob, the table of strings, the clips.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const rezizuv::ControllerConstant* GetControllerConstant() override { return m_Controller; }
    // The bindings built on load; after a clip changed, built again on the first request.
    AnimationSetBindings* GetAnimationSetBindings() override;
    // A clip of the controller changed or is going away: the users let go of what they built, then
    // the bindings, which point into the clips' data, are dropped until they are asked for again.
    void OnClipModified();
    void GetAnimationClips(AnimationClipVector& clips) override { clips = m_AnimationClips; }
    std::string StringFromID(uint32_t id) override;
    void GetDependencyClips(AnimationClipVector& clips) override { clips = m_AnimationClips; }

    const NameTable& GetNameTable() const { return m_TOS; }
    rezizuv::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }

private:
    AnimationClipVector m_AnimationClips;
    rezizuv::memory::ChainedAllocator m_Allocator;
    rezizuv::ControllerConstant* m_Controller;
    uint32_t m_ControllerSize;
    AnimationSetBindings* m_AnimationSetBindings;
    // Bindings built again after a clip change live apart, so that every change frees the last
    // ones instead of growing the controller's arena.
    rezizuv::memory::ChainedAllocator m_RebuiltBindingsAllocator;
    bool m_BindingsRebuilt;
    bool m_BindingsStale;
    NameTable m_TOS;
};
