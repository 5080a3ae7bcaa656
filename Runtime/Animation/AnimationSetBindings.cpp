/*
 * Merges the bindings of a controller's clips into one set of values and records, for each clip,
 * which of its curves feeds which value. CreateAnimationSetBindings collects the clips in layer
 * order, then walks their bindings twice: once to find the distinct bindings and tell constant
 * transform channels from animated ones, and once, after types and indices are given out, to fill
 * the per-clip maps. Both walks go through WalkClipBindings, so they agree on curve positions. The
 * result owns its arrays and the clip set, and goes back through DestroyAnimationSetBindings with
 * the same allocator.
 */
#include "Runtime/Animation/AnimationSetBindings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Rezizuv/BuiltinNames.h"
#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"

// The integer table of a clip entry is the clip's reference mapping read as 32-bit words.
static_assert(sizeof(PPtr<Object>) == 4, "a reference mapping entry is one 32-bit instance id");

namespace animation_set_detail
{
using namespace rezizuv;

const uint16_t kSetTransformClassID = 4;
const uint16_t kSetAnimatorClassID = 95;

// State of a binding over the clips seen so far. It moves from not seen to constant or animated,
// and from constant to animated, but never back, so one differing clip is enough to settle it.
enum Constancy
{
    kNotSeen = 0,
    kConstant = 2,
    kAnimated = 3
};

// What the set knows of one distinct binding. kLastType with index -1 means that it gets no value;
// otherwise index counts within the type, so the first position and the first float both have
// index 0. The four constants are enough for a rotation.
struct SetValue
{
    int32_t type = kLastType;
    int32_t index = -1;
    int32_t count = -1;
    int32_t constancy = kNotSeen;
    float constants[4] = {};
};

typedef std::map<GenericBinding, SetValue, GenericBindingOrder> SetValueMap;
typedef SetValueMap::value_type SetNode;

bool IsAnimatorMuscleCurve(const GenericBinding& binding)
{
    return binding.classID == kSetAnimatorClassID && binding.customType == kAnimatorMuscleCurveType;
}

template <class T>
T* NewArray(memory::Allocator& allocator, uint32_t count)
{
    // The alignment is raised to at least 4 bytes, which affects the int16_t maps with their
    // natural alignment of 2.
    return memory::ConstructArray<T>(allocator, count, alignof(T) < 4 ? 4 : uint32_t(alignof(T)));
}

// One clip of the list as the walks see it: its curve layout and its bindings.
struct ClipCurves
{
    ControllerClipEntry* entry = nullptr;
    const ClipMuscleConstant* muscle = nullptr;
    const GenericBinding* bindings = nullptr;
    uint32_t bindingCount = 0;
    // Streamed and dense curves come first; the curves from there on are constants.
    uint64_t sampledCurves = 0;
    uint64_t totalCurves = 0;
    const float* constants = nullptr;
};

// The bindings a clip's curves hold: the walk stops at the first binding whose curves run past
// the clip's, so clip data with more bindings than curves never reads outside its constants.
template <class Visit>
void WalkClipBindings(const ClipCurves& clip, Visit visit)
{
    // Each binding takes as many curves as it has components. With a rotation, a position and a
    // float over 7 curves, the first two start at 0 and 4; the float would start at 7, and 7 + 1 >
    // 7 ends the walk. The 64-bit cursor keeps that sum from wrapping.
    uint64_t cursor = 0;
    for (uint32_t b = 0; b < clip.bindingCount; ++b)
    {
        const GenericBinding& binding = clip.bindings[b];
        const uint32_t count = uint32_t(GetTransformBindingComponentCount(binding));
        if (cursor + count > clip.totalCurves)
            return;
        visit(binding, cursor, count);
        cursor += count;
    }
}

// Builds the layer's on/off flag for each value, stored in one array per type and indexed by the
// value's place within its type. Without a skeleton mask, or with an empty one, every value is on.
ValueArrayMask* CreateLayerMask(const ValueArrayConstant& values, const LayerConstant& layer, memory::Allocator& allocator)
{
    ValueArrayMask* mask = CreateValueArrayMask(values, allocator);
    if (mask == nullptr)
        return nullptr;
    const SkeletonMask* skeletonMask = layer.m_SkeletonMask.Get();
    const uint32_t elements = skeletonMask != nullptr ? skeletonMask->m_Count : 0;
    for (uint32_t k = 0; k < values.m_Count; ++k)
    {
        const ValueConstant& value = values.m_ValueArray[k];
        // Floats ignore the skeleton mask; another value needs an element with its id as path hash
        // and a weight above zero.
        bool on = elements == 0 || value.m_Type == kFloatType;
        for (uint32_t m = 0; !on && m < elements; ++m)
            on = skeletonMask->m_Data[m].m_Weight > 0.0f && skeletonMask->m_Data[m].m_PathHash == value.m_ID;
        uint8_t* flags = nullptr;
        uint32_t flagCount = 0;
        switch (value.m_Type)
        {
            case kFloatType: flags = mask->m_FloatValues.Get(); flagCount = mask->m_FloatCount; break;
            case kIntType: flags = mask->m_IntValues.Get(); flagCount = mask->m_IntCount; break;
            case kPositionType: flags = mask->m_PositionValues.Get(); flagCount = mask->m_PositionCount; break;
            case kQuaternionType: flags = mask->m_QuaternionValues.Get(); flagCount = mask->m_QuaternionCount; break;
            case kScaleType: flags = mask->m_ScaleValues.Get(); flagCount = mask->m_ScaleCount; break;
            default: break;
        }
        if (flags != nullptr && value.m_Index < flagCount)
            flags[value.m_Index] = on ? 1 : 0;
    }
    return mask;
}

template <class T>
T* CopyToArray(const std::vector<T>& source, memory::Allocator& allocator)
{
    T* copy = NewArray<T>(allocator, uint32_t(source.size()));
    if (copy != nullptr)
        std::copy(source.begin(), source.end(), copy);
    return copy;
}

void DestroySetClipSet(ControllerClipSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The clip set's own destroy frees its arrays; the masks and the value constant in them are
    // made here.
    if (set->m_LayerMasks != nullptr)
    {
        for (uint32_t l = 0; l < set->m_LayerCount; ++l)
            DestroyValueArrayMask(const_cast<ValueArrayMask*>(set->m_LayerMasks[l]), allocator);
    }
    DestroyValueArrayConstant(const_cast<ValueArrayConstant*>(set->m_AnimationSetValues), allocator);
    // Cleared so that the destroy below does not meet a pointer that is already freed.
    set->m_AnimationSetValues = nullptr;
    DestroyControllerClipSet(set, allocator);
}
} // namespace animation_set_detail

// Decides how far WalkClipBindings moves for a binding, so it must match the layout of the clip's
// curves. A transform attribute it does not know still takes one curve, which keeps the curves
// behind it in place.
int GetTransformBindingComponentCount(const GenericBinding& binding)
{
    if (binding.classID != animation_set_detail::kSetTransformClassID)
        return 1;
    switch (binding.attribute)
    {
        case kTransformRotationChannel: return 4;
        case kTransformPositionChannel:
        case kTransformScaleChannel: return 3;
        default: return 1;
    }
}

bool GenericBindingOrder::operator()(const GenericBinding& a, const GenericBinding& b) const
{
    // Transforms map to -1 and so precede every other class; by plain number, class 1 would come
    // before class 4.
    const int32_t aClass = a.classID == animation_set_detail::kSetTransformClassID ? -1 : int32_t(a.classID);
    const int32_t bClass = b.classID == animation_set_detail::kSetTransformClassID ? -1 : int32_t(b.classID);
    if (aClass != bClass)
        return aClass < bClass;
    // For transforms only attribute and path count, so two that differ just in script, customType
    // or isPPtrCurve are one key and share one value.
    if (aClass == -1)
    {
        if (a.attribute != b.attribute)
            return a.attribute < b.attribute;
        return a.path < b.path;
    }
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return a.attribute < b.attribute;
}

// Returns null without a controller, or when the clip set or the result cannot be allocated. The
// clips must be listed in the order of the entries, layer after layer; a missing clip leaves its
// entry without curve data but keeps its position.
AnimationSetBindings* CreateAnimationSetBindings(const rezizuv::ControllerConstant* controller,
                                                 const PPtr<AnimationClip>* clips, uint32_t clipCount,
                                                 rezizuv::memory::Allocator& allocator)
{
    using namespace animation_set_detail;
    if (controller == nullptr)
        return nullptr;
    ControllerClipSet* set = CreateControllerClipSet(*controller, allocator);
    if (set == nullptr)
        return nullptr;
    set->m_IntegerStride = 4;

    // The clips of every entry, layer by layer, with their running position in the list.
    std::vector<ClipCurves> clipCurves;
    for (uint32_t l = 0; l < set->m_LayerCount; ++l)
    {
        const uint32_t count = set->m_ClipCounts != nullptr ? set->m_ClipCounts[l] : 0;
        ControllerClipEntry* entries = set->m_ClipEntries != nullptr ? set->m_ClipEntries[l] : nullptr;
        for (uint32_t e = 0; entries != nullptr && e < count; ++e)
        {
            // Runs on across layers: with 2 clips in the first layer and 3 in the second, the
            // second layer's entries take positions 2, 3 and 4.
            const uint32_t position = uint32_t(clipCurves.size());
            ClipCurves curves;
            AnimationClip* clip = position < clipCount && clips != nullptr ? static_cast<AnimationClip*>(clips[position]) : nullptr;
            ControllerClipEntry& entry = entries[e];
            entry.m_ClipID = position;
            curves.entry = &entry;
            if (clip != nullptr && clip->GetMuscleClip() != nullptr)
            {
                curves.muscle = clip->GetMuscleClip();
                const AnimationClipBindingConstant& constant = clip->GetBindingConstant();
                // The entry borrows pointers into the clip instead of copying, so the clip and its
                // binding data must stay in place as long as the set is in use.
                entry.m_Clip = curves.muscle;
                entry.m_IntegerTable = constant.pptrCurveMapping.size() != 0
                                           ? reinterpret_cast<const uint32_t*>(constant.pptrCurveMapping.data())
                                           : nullptr;
                entry.m_IntegerTableCount = constant.pptrCurveMapping.size();
                curves.bindings = constant.genericBindings.data();
                curves.bindingCount = constant.genericBindings.size();
                if (const Clip* data = curves.muscle->m_Clip.Get())
                {
                    // Widened before adding, so that two large 32-bit counts cannot wrap. For a
                    // muscle clip without curve data the totals stay 0 and the walks visit
                    // nothing.
                    curves.sampledCurves = uint64_t(data->m_StreamedClip.curveCount) + data->m_DenseClip.m_CurveCount;
                    curves.totalCurves = curves.sampledCurves + data->m_ConstantClip.dataSize;
                    curves.constants = data->m_ConstantClip.data.Get();
                }
            }
            clipCurves.push_back(curves);
        }
    }

    // Every curve of every clip, with whether a transform channel holds one constant throughout.
    SetValueMap map;
    for (const ClipCurves& clip : clipCurves)
    {
        if (clip.muscle == nullptr)
            continue;
        WalkClipBindings(clip, [&](const GenericBinding& binding, uint64_t cursor, uint32_t count) {
            SetValue& value = map[binding];
            if (cursor < clip.sampledCurves || binding.classID != kSetTransformClassID)
            {
                value.constancy = kAnimated;
                return;
            }
            // The cursor counts all curves, but the constants start after the sampled ones: with
            // 10 sampled curves, cursor 13 reads constant 3. The walk's limit keeps the whole read
            // inside the constant data.
            const float* constants = clip.constants + (cursor - clip.sampledCurves);
            if (value.constancy == kConstant)
            {
                // Bit for bit: 0.0 and -0.0 are different constants.
                if (std::memcmp(value.constants, constants, count * sizeof(float)) != 0)
                    value.constancy = kAnimated;
            }
            else if (value.constancy == kNotSeen)
            {
                // The first clip to hold the channel supplies the constants that later ones are
                // compared with; a clip without the channel has no say.
                value.constancy = kConstant;
                std::memcpy(value.constants, constants, count * sizeof(float));
            }
        });
    }

    // Animated values first, then constant ones, each group in binding order.
    std::vector<SetNode*> order;
    // Pointers into the map stay valid, as std::map does not move its nodes and nothing is
    // inserted from here on.
    order.reserve(map.size());
    for (int32_t pass : {int32_t(kAnimated), int32_t(kConstant)})
    {
        for (SetNode& node : map)
        {
            if (node.second.constancy == pass)
                order.push_back(&node);
        }
    }

    // One slot more than kLastType, so that kLastType is itself a valid index.
    int32_t typeCounts[kLastType + 1] = {};
    std::vector<GenericBinding> generic, references;
    std::vector<TransformBinding> transforms;
    std::vector<float> constantValues;
    std::vector<uint32_t> codes;
    uint32_t animatedTransforms = 0;
    for (SetNode* node : order)
    {
        const GenericBinding& key = node->first;
        SetValue& value = node->second;
        if (key.classID == kSetTransformClassID)
        {
            switch (key.attribute)
            {
                case kTransformPositionChannel: value.type = kPositionType; break;
                case kTransformRotationChannel: value.type = kQuaternionType; break;
                case kTransformScaleChannel: value.type = kScaleType; break;
                default: break;
            }
            // A channel that names no transform part gets no value, and so no binding either.
            if (value.type == kLastType)
                continue;
            value.count = GetTransformBindingComponentCount(key);
            value.index = typeCounts[value.type]++;
            transforms.push_back(TransformBinding{key.path, key.attribute});
            // Animated transforms all come before constant ones, so the last update leaves the
            // number of leading animated entries. Two animated channels and a constant rotation
            // give 2, with four floats in constantValues for the third entry.
            if (value.constancy == kAnimated)
                animatedTransforms = uint32_t(transforms.size());
            else
                constantValues.insert(constantValues.end(), value.constants, value.constants + value.count);
            codes.push_back(uint32_t(value.type));
        }
        else if (key.isPPtrCurve != 0)
        {
            value.type = kIntType;
            value.count = 1;
            value.index = typeCounts[kIntType]++;
            references.push_back(key);
        }
        else if (IsAnimatorMuscleCurve(key))
        {
            value.type = kLastType;
            value.index = -1;
            value.count = 1;
        }
        else
        {
            value.type = kFloatType;
            value.count = 1;
            // This index equals the binding's position in generic, which the parameter sources
            // further down rely on.
            value.index = typeCounts[kFloatType]++;
            generic.push_back(key);
        }
    }

    // Where each clip's curves land: the maps are 16-bit, so a curve past 32767 stays unmapped.
    for (const ClipCurves& clip : clipCurves)
    {
        if (clip.muscle == nullptr)
            continue;
        ControllerClipEntry& entry = *clip.entry;
        int16_t* maps[kLastType + 1] = {};
        const int32_t mapTypes[] = {kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType};
        for (int32_t type : mapTypes)
        {
            // One map per type, as long as the set has values of that type; -1 marks a value for
            // which this clip has no mapped curve.
            maps[type] = NewArray<int16_t>(allocator, uint32_t(typeCounts[type]));
            if (maps[type] != nullptr)
                std::fill_n(maps[type], typeCounts[type], int16_t(-1));
        }
        entry.m_PositionMap = maps[kPositionType];
        entry.m_QuaternionMap = maps[kQuaternionType];
        entry.m_ScaleMap = maps[kScaleType];
        entry.m_FloatMap = maps[kFloatType];
        entry.m_IntMap = maps[kIntType];
        uint64_t animatedEnd = 0;
        WalkClipBindings(clip, [&](const GenericBinding& binding, uint64_t cursor, uint32_t count) {
            const SetValueMap::const_iterator found = map.find(binding);
            if (found == map.end())
                return;
            const SetValue& value = found->second;
            // Stores the value's first curve only, since its other components follow it: a
            // position at cursor 4 writes 4 and covers curves 4 to 6.
            if (value.type != kLastType && value.index >= 0 && maps[value.type] != nullptr && cursor <= INT16_MAX)
                maps[value.type][value.index] = int16_t(cursor);
            if (value.constancy == kAnimated)
                animatedEnd = cursor + count;
        });
        // The count must reach past the last curve in use, be it of an animated value or of a
        // muscle index: an animated end of 10 and a highest index of 14 give 15. Channels that are
        // constant over the whole set do not raise it.
        uint64_t curveCount = animatedEnd;
        for (int32_t index : clip.muscle->m_IndexArray)
        {
            if (index >= 0)
                curveCount = std::max<uint64_t>(curveCount, uint64_t(index) + 1);
        }
        entry.m_CurveCount = uint32_t(std::min<uint64_t>(curveCount, UINT32_MAX));
    }

    // The set's values: generic floats, then references, then transform channels.
    const uint32_t valueCount = uint32_t(generic.size() + references.size() + transforms.size());
    // The codes must follow the same order as the ids written below, and each group keeps the
    // order in which its indices were given out.
    std::vector<uint32_t> allCodes(generic.size(), kFloatType);
    allCodes.insert(allCodes.end(), references.size(), kIntType);
    allCodes.insert(allCodes.end(), codes.begin(), codes.end());
    ValueArrayConstant* values = CreateValueArrayConstant(allCodes.data(), valueCount, allocator);
    set->m_AnimationSetValues = values;
    if (values != nullptr)
    {
        uint32_t k = 0;
        for (const GenericBinding& binding : generic)
            values->m_ValueArray[k++].m_ID = binding.attribute;
        for (const GenericBinding& binding : references)
            values->m_ValueArray[k++].m_ID = binding.attribute;
        // All channels of one transform share its path as id, so a layer mask switches them
        // together.
        for (const TransformBinding& binding : transforms)
            values->m_ValueArray[k++].m_ID = binding.path;

        // Has to come after the ids are filled in, because the masks match them against path
        // hashes.
        for (uint32_t l = 0; set->m_LayerMasks != nullptr && l < set->m_LayerCount; ++l)
            set->m_LayerMasks[l] = CreateLayerMask(*values, *controller->m_LayerArray[l].Get(), allocator);

        // Kept as the index within the floats, not as the position in the value list; -1 when the
        // set has no such value.
        const int32_t gravity = FindValueIndex(values, GetBuiltinNameID(kBuiltinGravityWeight));
        set->m_GravityWeightIndex = gravity >= 0 ? int32_t(values->m_ValueArray[gravity].m_Index) : -1;
    }

    // Curves on the animator's own parameters drive those parameters.
    const ValueArrayConstant* parameters = controller->m_Values.Get();
    // If the third generic binding is on the animator and its attribute is the id of parameter 5,
    // m_ParameterSources[5] becomes 2.
    for (uint32_t j = 0; set->m_ParameterSources != nullptr && j < generic.size(); ++j)
    {
        if (generic[j].classID != kSetAnimatorClassID)
            continue;
        const int32_t i = FindValueIndex(parameters, generic[j].attribute);
        if (i >= 0 && uint32_t(i) < set->m_ParameterCount)
            set->m_ParameterSources[i] = int32_t(j);
    }

    AnimationSetBindings* bindings = memory::Construct<AnimationSetBindings>(allocator, alignof(AnimationSetBindings));
    // The set already holds masks and values made here, so it needs the fuller teardown and not
    // just DestroyControllerClipSet.
    if (bindings == nullptr)
    {
        DestroySetClipSet(set, allocator);
        return nullptr;
    }
    bindings->genericBindingsCount = uint32_t(generic.size());
    bindings->genericBindings = CopyToArray(generic, allocator);
    bindings->genericPPtrBindingsCount = uint32_t(references.size());
    bindings->genericPPtrBindings = CopyToArray(references, allocator);
    bindings->transformBindingsNonConstantCount = animatedTransforms;
    bindings->transformBindingsCount = uint32_t(transforms.size());
    bindings->transformBindings = CopyToArray(transforms, allocator);
    bindings->constantTransformValueCount = uint32_t(constantValues.size());
    bindings->constantTransformValues = CopyToArray(constantValues, allocator);
    bindings->clipSet = set;
    return bindings;
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, rezizuv::memory::Allocator& allocator)
{
    using namespace animation_set_detail;
    if (bindings == nullptr)
        return;
    FreeIfNotNull(bindings->genericBindings, allocator);
    FreeIfNotNull(bindings->genericPPtrBindings, allocator);
    FreeIfNotNull(bindings->transformBindings, allocator);
    FreeIfNotNull(bindings->constantTransformValues, allocator);
    DestroySetClipSet(bindings->clipSet, allocator);
    // Freed last, since the pointers above are read from it.
    allocator.Deallocate(bindings);
}
