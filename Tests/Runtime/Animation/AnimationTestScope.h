#pragma once
// A registry with the scene classes, the animation assets and a dependant class that records the
// "OnDidModifyMotion" messages it receives, the message registry built and the log captured; torn
// down with every object the test left behind and the clip-modified callback cleared.

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Containers/BackReferenceList.h"
#include "Runtime/Core/GameCode/EditorExtension.h"

// Depends on motions the way controllers do: through a list of its own.
class MotionDependant : public EditorExtension
{
    DECLARE_OBJECT_CLASS(MotionDependant, EditorExtension, 228)
public:
    MotionDependant(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), motions(this) {}

    BackReferenceList motions;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

class AnimationTestScope
{
public:
    AnimationTestScope();
    ~AnimationTestScope();

    const std::vector<std::string>& Log() const;
    void ClearLog();
    // The dependants that received "OnDidModifyMotion", in the order they received it.
    static std::vector<Object*>& Notified();
    // Every "OnDidModifyAvatar" and "OnDidModifyAnimatorController" a dependant received, in order,
    // with the message's name.
    struct Received
    {
        Object* receiver;
        std::string message;
    };
    static std::vector<Received>& AssetMessages();
    // Called with each of those as it arrives, while the sender is still whole; cleared by the scope.
    static std::function<void(const Received&)>& OnAssetMessage();
};

// A legacy clip as scripts make one: constructed, registered and awoken.
AnimationClip& NewClip();
MotionDependant& NewDependant();
// A float curve through the (time, value) keys, flat slopes.
AnimationCurve MakeCurve(const std::vector<std::pair<float, float>>& keys);
