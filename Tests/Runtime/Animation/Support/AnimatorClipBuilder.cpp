/*
 * Turns a clip registered with the test scope into an animator clip of a given layout, and gives
 * ClipSetController its class and serialisation definitions.
 */
#include "Tests/Runtime/Animation/Support/AnimatorClipBuilder.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

IMPLEMENT_OBJECT_CLASS(ClipSetController)
IMPLEMENT_OBJECT_SERIALIZE(ClipSetController)

namespace animation_test_support
{
AnimationClip& NewAnimatorClip(const AnimatorClipLayout& layout)
{
    AnimationClip& clip = NewClip();
    clip.SetName("x");
    animation_data::MakeAnimatorClip(clip, layout);
    return clip;
}
} // namespace animation_test_support
