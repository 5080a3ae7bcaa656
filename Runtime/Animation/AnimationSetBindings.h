#pragma once
// The union of every curve of every clip a controller plays, laid out once as one value array:
// which values exist (generic floats, object references, transform channels), where each clip's
// curves land among them, which values each layer's skeleton mask lets through, and which
// transform channels hold one constant in every clip, so that nobody evaluates or writes them.
// A controller builds this when its clips change and keeps it; every animator playing it binds
// the record to its own hierarchy.

#include <cstdint>

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Core/BaseClasses/PPtr.h"

class AnimationClip;

// A transform channel of one path: 1 position, 2 rotation, 3 scale.
struct TransformBinding
{
    uint32_t path;
    uint32_t channel;
};

struct AnimationSetBindings
{
    uint32_t genericBindingsCount = 0;
    GenericBinding* genericBindings = nullptr;
    uint32_t genericPPtrBindingsCount = 0;
    GenericBinding* genericPPtrBindings = nullptr;
    // The transform bindings before this index are animated in some clip; the rest are constant.
    uint32_t transformBindingsNonConstantCount = 0;
    uint32_t transformBindingsCount = 0;
    TransformBinding* transformBindings = nullptr;
    // Per constant transform binding in order, its 3 (position, scale) or 4 (rotation) components.
    uint32_t constantTransformValueCount = 0;
    float* constantTransformValues = nullptr;
    rezizuv::ControllerClipSet* clipSet = nullptr;
};

enum
{
    kTransformPositionChannel = 1,
    kTransformRotationChannel = 2,
    kTransformScaleChannel = 3,
    // On an animator's own curves (class 95): the muscle curves it evaluates itself.
    kAnimatorMuscleCurveType = 8
};

// 4 curves for a rotation, 3 for a position or scale, 1 for anything else.
int GetTransformBindingComponentCount(const GenericBinding& binding);

// The order the set's values are laid out in: transform curves first (by channel, then path), then
// the other classes by class id, then reference flag, custom type, path, script and attribute.
struct GenericBindingOrder
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const;
};

// `clips` holds one clip per entry of the controller's clip set, layer by layer (a null or missing
// clip contributes nothing; entries past clipCount count as missing). Null for a null controller.
AnimationSetBindings* CreateAnimationSetBindings(const rezizuv::ControllerConstant* controller,
                                                 const PPtr<AnimationClip>* clips, uint32_t clipCount,
                                                 rezizuv::memory::Allocator& allocator);
// Null is ignored.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, rezizuv::memory::Allocator& allocator);
