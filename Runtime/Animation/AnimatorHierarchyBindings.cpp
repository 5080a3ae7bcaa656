/*
 * Resolves animation curves and avatar skeleton nodes to scene Transforms, keeps the result in two
 * kinds of record, and later writes evaluated values through those records. Creation walks the
 * scene below a root once, hashing paths, then matches curves or nodes against that list. In the
 * plain variant transform curves are bound directly to Transforms; in the optimized variant they
 * go through skeleton node indices, and just the root's direct children are exposed. Records hold
 * raw object pointers, so they register will-destroy callbacks that clear them, and the destroy
 * functions unregister before freeing. Most transform writers skip notification, so a change has
 * to be sent afterwards from the masks gathered at creation.
 */
#include "Runtime/Animation/AnimatorHierarchyBindings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/Layer.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"

namespace hierarchy_binding_detail
{
using namespace rezizuv;

template <class T>
T* NewArray(memory::Allocator& allocator, uint32_t count)
{
    // Alignment is raised to at least 4 bytes, so an array of bool, whose own alignment is 1,
    // still starts on a 4-byte boundary.
    return memory::ConstructArray<T>(allocator, count, alignof(T) < 4 ? 4 : uint32_t(alignof(T)));
}

// Accepts null because the destroy functions also run on records whose arrays were never
// allocated, such as transformBindings in the optimized variant.
void Free(void* block, memory::Allocator& allocator)
{
    if (block != nullptr)
        allocator.Deallocate(block);
}

const char* NameOf(Transform& transform)
{
    // A null name is hashed as an empty string, so the transform and its descendants still get a
    // path.
    const char* name = transform.GetName();
    return name != nullptr ? name : "";
}

// Walks depth first and appends a parent before its children. The register holds the running,
// unfinished hash of the path so far and is passed by value, so siblings all continue from their
// parent's state.
void CollectBelow(Transform& transform, uint32_t reg, const AvatarConstant& avatar, TransformPathMode mode,
                  std::vector<CollectedTransform>& entries)
{
    // The root has hashed nothing yet and gets path 0. For the others a finished copy is stored,
    // while the unfinished register goes on to the children.
    const uint32_t path = reg == CRC32Begin() ? 0 : CRC32Finish(reg);
    int32_t node = -1;
    if (mode == kSkeletonPaths)
    {
        const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
        // The node index is a position in the avatar skeleton in this mode, and a position in
        // m_SkeletonNameIDArray in the other.
        node = skeleton != nullptr ? SkeletonFindNode(*skeleton, path) : -1;
    }
    else
    {
        const uint32_t* names = avatar.m_SkeletonNameIDArray.Get();
        // The test on node ends the scan at the first match, so a repeated ID resolves to its
        // lowest index.
        for (uint32_t i = 0; names != nullptr && i < avatar.m_SkeletonNameIDCount && node == -1; ++i)
            node = names[i] == path ? int32_t(i) : -1;
    }
    // A transform without a node is kept with index -1, because curves may still bind to it by
    // path and its children may have nodes of their own.
    entries.push_back(CollectedTransform{path, &transform, node});
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
    {
        // Extending the parent's register hashes just the new part of the path instead of the
        // whole path again at every depth.
        if (Transform* child = transform.GetChildPtr(c))
            CollectBelow(*child, AppendPathHash(reg, NameOf(*child)), avatar, mode, entries);
    }
}

// Siblings with the same name have the same path hash. The first one in the walk order of
// CollectBelow wins, so later duplicates are never bound by path.
int32_t FirstEntryWithPath(const std::vector<CollectedTransform>& entries, uint32_t path)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].pathHash == path)
            return int32_t(i);
    }
    return -1;
}

int32_t FirstEntryWithNode(const std::vector<CollectedTransform>& entries, int32_t node)
{
    // The test for a negative node matters: entries without a node store -1, and a failed lookup
    // would otherwise match the first of them.
    for (size_t i = 0; node >= 0 && i < entries.size(); ++i)
    {
        if (entries[i].nodeIndex == node)
            return int32_t(i);
    }
    return -1;
}

// Returns -1 for a missing skeleton as well as for an unknown path, which FirstEntryWithNode then
// turns into "no entry".
int32_t AvatarNodeOfPath(const AvatarConstant& avatar, uint32_t path)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    return skeleton != nullptr ? SkeletonFindNode(*skeleton, path) : -1;
}

// Drops the fourth component, which the value arrays pad with 0 for positions and scales.
Vector3f ToVector3(const float4& v) { return Vector3f(v.x(), v.y(), v.z()); }

// Multiplied by the reciprocal square root of the squared length.
Quaternionf ToRotation(const float4& q)
{
    const float4 n = normalize(q);
    return Quaternionf(n.x(), n.y(), n.z(), n.w());
}

// Will-destroy callbacks: a record registers once on each object it points to.
void Watch(Object* object, ObjectEventCallback callback, void* record)
{
    // One object is often the target of several curves, for example position, rotation and scale
    // of the same transform. The check keeps that to one registration per object, callback and
    // record.
    if (object != nullptr && !HasEvent(*object, callback, record))
        AddEvent(*object, callback, record);
}

void Unwatch(Object* object, ObjectEventCallback callback, void* record)
{
    // Mirrors Watch: the first call for a shared object removes the registration, and the calls
    // for its remaining curves find nothing to remove.
    if (object != nullptr && HasEvent(*object, callback, record))
        RemoveEvent(*object, callback, record);
}

// The user data is the record passed to Watch, so the record must stay at its address while it is
// registered. Clearing the pointers is enough, as the pose writers skip null transforms.
void AvatarTargetDestroyed(void* userData, Object* object, int eventCode)
{
    if (eventCode != kWillDestroyEvent)
        return;
    AvatarBindingConstant& constant = *static_cast<AvatarBindingConstant*>(userData);
    for (uint32_t i = 0; i < constant.nodeCount; ++i)
    {
        if (constant.nodeTransforms[i] == object)
            constant.nodeTransforms[i] = nullptr;
    }
    for (uint32_t i = 0; i < constant.exposedCount; ++i)
    {
        if (constant.exposed[i].transform == object)
            constant.exposed[i].transform = nullptr;
    }
}

// Visits by reference, so a visitor can change the stored curve in place.
template <class Visit>
void ForEachCurve(AnimatorGenericBindingConstant& constant, Visit visit)
{
    for (uint32_t i = 0; i < constant.transformBindingsCount; ++i)
        visit(constant.transformBindings[i]);
    for (uint32_t i = 0; i < constant.genericBindingsCount; ++i)
        visit(constant.genericBindings[i]);
    for (uint32_t i = 0; i < constant.genericPPtrBindingsCount; ++i)
        visit(constant.genericPPtrBindings[i]);
}

void GenericTargetDestroyed(void* userData, Object* object, int eventCode)
{
    if (eventCode != kWillDestroyEvent)
        return;
    // The visit does not stop at a match, since several curves of the record can share the
    // destroyed object.
    ForEachCurve(*static_cast<AnimatorGenericBindingConstant*>(userData), [object](BoundCurve& bound) {
        if (bound.targetObject == object)
            bound = BoundCurve();
    });
}

// Null entries are passed over by Watch and Unwatch. The arrays must still be allocated when this
// runs with watch set to false, because the registered objects are found through them.
void WatchAvatarTargets(AvatarBindingConstant& constant, bool watch)
{
    for (uint32_t i = 0; i < constant.nodeCount; ++i)
        (watch ? Watch : Unwatch)(constant.nodeTransforms[i], &AvatarTargetDestroyed, &constant);
    for (uint32_t i = 0; i < constant.exposedCount; ++i)
        (watch ? Watch : Unwatch)(constant.exposed[i].transform, &AvatarTargetDestroyed, &constant);
}

// Uses the address of the record itself as user data, so unregistering has to be done with the
// same record that registered.
void WatchGenericTargets(AnimatorGenericBindingConstant& constant, bool watch)
{
    ForEachCurve(constant, [&constant, watch](BoundCurve& bound) {
        (watch ? Watch : Unwatch)(bound.targetObject, &GenericTargetDestroyed, &constant);
    });
}

// Channel 1, 2, 3 to the running counter slot 0, 1, 2.
int ChannelSlot(int32_t channel) { return channel >= 1 && channel <= 3 ? channel - 1 : -1; }

// Records for a skeleton node which position, rotation and scale value belongs to it. Values are
// numbered per channel in binding order, so the counters here must advance exactly as they do in
// the functions that read or write the value arrays.
void BindSkeletonNodeValueIndices(const AnimationSetBindings& set, uint32_t written, const int32_t* matches,
                                  const std::vector<CollectedTransform>& entries, const AvatarConstant& avatar,
                                  AnimatorValueBindings& bindings)
{
    SkeletonNodeValueIndices* triples = bindings.m_SkeletonNodeValueIndices;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (triples == nullptr || skeleton == nullptr)
        return;
    // Starting at -1 makes the increment below yield 0 for the first binding of a channel.
    int32_t counters[3] = {-1, -1, -1};
    for (uint32_t i = 0; i < written; ++i)
    {
        const TransformBinding& binding = set.transformBindings[i];
        const int slot = ChannelSlot(int32_t(binding.channel));
        if (slot < 0)
            continue;
        // Counts before the node is looked up, so a binding without a node still uses up its
        // value. With positions for A, B and C where B has no node, A gets 0 and C gets 2.
        ++counters[slot];
        // With matches the node comes from the collected entry, so a binding without a transform
        // has no node either. Without them the binding's path is looked up in the skeleton
        // directly.
        const int32_t node = matches != nullptr ? (matches[i] >= 0 ? entries[size_t(matches[i])].nodeIndex : -1)
                                                : SkeletonFindNode(*skeleton, binding.path);
        if (node < 0 || uint32_t(node) >= skeleton->m_Count)
            continue;
        // Selects the member by channel slot. If two bindings drive the same channel of one node,
        // the later one overwrites the earlier.
        int32_t* fields[3] = {&triples[node].m_PositionIndex, &triples[node].m_RotationIndex, &triples[node].m_ScaleIndex};
        *fields[slot] = counters[slot];
    }
}

// Fills the value array with starting values. The parameter defaults at the end come last on
// purpose, as they replace floats that were just read from the scene.
void ReadDefaultValuesFromScene(AnimatorGenericBindingConstant& constant, const AnimationSetBindings& set,
                                const AvatarConstant& avatar, const ControllerConstant& controller, bool full)
{
    AnimatorValueBindings& bindings = constant.valueBindings;
    ValueArray& values = *bindings.m_Values;
    if (full)
    {
        uint32_t counters[3] = {0, 0, 0};
        for (uint32_t i = 0; i < constant.transformBindingsCount; ++i)
        {
            const BoundCurve& bound = constant.transformBindings[i];
            const int slot = ChannelSlot(bound.bindType);
            if (slot < 0)
                continue;
            // The index is taken before the null test, because a curve that found no transform
            // still owns a value. If the first position curve is unmatched, the second must still
            // fill position 1 and not position 0.
            const uint32_t index = counters[slot]++;
            Transform* transform = static_cast<Transform*>(bound.targetObject);
            if (transform == nullptr)
                continue;
            if (slot == 0 && index < values.m_PositionCount)
            {
                const Vector3f& p = transform->GetLocalPosition();
                values.m_PositionValues[index] = float4(p.x, p.y, p.z, 0.0f);
            }
            else if (slot == 1 && index < values.m_QuaternionCount)
            {
                const Quaternionf& q = transform->GetLocalRotation();
                values.m_QuaternionValues[index] = float4(q.x, q.y, q.z, q.w);
            }
            else if (slot == 2 && index < values.m_ScaleCount)
            {
                const Vector3f& s = transform->GetLocalScale();
                values.m_ScaleValues[index] = float4(s.x, s.y, s.z, 0.0f);
            }
        }
    }
    else if (avatar.m_AvatarSkeleton.Get() != nullptr && avatar.m_AvatarSkeletonPose.Get() != nullptr &&
             bindings.m_SkeletonNodeValueIndices != nullptr)
    {
        // Takes the transform values from the avatar's pose instead of the scene. It goes through
        // the node triples, so BindSkeletonNodeValueIndices has to run first.
        SkeletonPoseToValueArray(*avatar.m_AvatarSkeleton.Get(), *avatar.m_AvatarSkeletonPose.Get(), bindings.m_SkeletonNodeValueIndices, values);
    }

    // Float value i belongs to generic binding i, with no index stored anywhere. A curve that was
    // not bound leaves its value as it was.
    for (uint32_t i = 0; i < constant.genericBindingsCount && i < values.m_FloatCount; ++i)
    {
        if (constant.genericBindings[i].bindType != kBoundNothing)
            values.m_FloatValues[i] = GenericBindingCache::GetBoundCurveFloatValue(constant.genericBindings[i]);
    }
    // The same pairing by position holds between integer values and object reference curves.
    for (uint32_t i = 0; i < constant.genericPPtrBindingsCount && i < values.m_IntCount; ++i)
    {
        if (constant.genericPPtrBindings[i].bindType != kBoundNothing)
            values.m_IntValues[i] = GenericBindingCache::GetBoundCurvePPtrValue(constant.genericPPtrBindings[i]);
    }

    // A curve that drives a parameter starts from the parameter's default.
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    const ValueArray* defaults = controller.m_DefaultValues.Get();
    const ControllerClipSet& clipSet = *set.clipSet;
    const ValueArrayConstant& animated = *bindings.m_ValueConstant;
    for (uint32_t j = 0; parameters != nullptr && defaults != nullptr && j < parameters->m_Count && j < clipSet.m_ParameterCount; ++j)
    {
        // The source is the index of the animated value that drives parameter j; a negative one
        // means that none does.
        const int32_t b = clipSet.m_ParameterSources[j];
        if (b < 0 || uint32_t(b) >= animated.m_Count)
            continue;
        const ValueConstant& from = parameters->m_ValueArray[j];
        const ValueConstant& to = animated.m_ValueArray[b];
        // Only floats are carried over, and only when both sides agree on the type.
        if (from.m_Type != to.m_Type || from.m_Type != kFloatType)
            continue;
        // m_Index is a position within the array for that type, not within the list of constants.
        // If parameter 2 has source 5, and their m_Index values are 1 and 3, default float 1 is
        // copied to animated float 3.
        if (from.m_Index < defaults->m_FloatCount && to.m_Index < values.m_FloatCount)
            values.m_FloatValues[to.m_Index] = defaults->m_FloatValues[from.m_Index];
    }
}

// Leaves transformBindings alone, since its length depends on how many constant curves must be
// written and the creators have not worked that out yet.
AnimatorGenericBindingConstant* NewGenericConstant(const AnimationSetBindings& set, memory::Allocator& allocator)
{
    AnimatorGenericBindingConstant* constant =
        memory::Construct<AnimatorGenericBindingConstant>(allocator, alignof(AnimatorGenericBindingConstant));
    if (constant == nullptr)
        return nullptr;
    constant->genericBindings = NewArray<BoundCurve>(allocator, set.genericBindingsCount);
    // A failed allocation gives a count of 0, so the loops over this array do nothing and never
    // touch a null pointer.
    constant->genericBindingsCount = constant->genericBindings != nullptr ? set.genericBindingsCount : 0;
    constant->genericPPtrBindings = NewArray<BoundCurve>(allocator, set.genericPPtrBindingsCount);
    constant->genericPPtrBindingsCount = constant->genericPPtrBindings != nullptr ? set.genericPPtrBindingsCount : 0;
    return constant;
}

// The shared tail of both creators: values, node triples, callbacks, defaults.
AnimatorGenericBindingConstant* FinishGenericConstant(AnimatorGenericBindingConstant* constant, const AnimationSetBindings& set,
                                                      uint32_t written, const int32_t* matches,
                                                      const std::vector<CollectedTransform>& entries,
                                                      const AvatarConstant& avatar, const ControllerConstant& controller,
                                                      bool full, memory::Allocator& allocator)
{
    // Constant transform curves beyond the written ones get no value. With 10 float curves, 2
    // reference curves and 30 transform curves written out of 50, 42 values are requested.
    const uint32_t valueCount = set.genericBindingsCount + set.genericPPtrBindingsCount + written;
    if (set.clipSet == nullptr || set.clipSet->m_AnimationSetValues == nullptr ||
        !CreateAnimatorValueBindings(controller, *set.clipSet, *set.clipSet->m_AnimationSetValues, valueCount, avatar,
                                     constant->valueBindings, allocator))
    {
        // Ownership of the record ends here: it is freed together with its arrays, and the caller
        // gets null. No callbacks have been registered at this point.
        DestroyAnimatorGenericBindingConstant(constant, allocator);
        return nullptr;
    }
    // The order matters: the node triples must be filled before the defaults are read, because the
    // skeleton pose is copied through them.
    BindSkeletonNodeValueIndices(set, written, matches, entries, avatar, constant->valueBindings);
    WatchGenericTargets(*constant, true);
    ReadDefaultValuesFromScene(*constant, set, avatar, controller, full);
    // Equality means that no constant curve differed from the current pose, since the count starts
    // at the non-constant curves and only grows when one does.
    constant->allTransformConstantsAreDefault = written == set.transformBindingsNonConstantCount;
    return constant;
}
} // namespace hierarchy_binding_detail

// Appends to the list without clearing it. The root comes first among the new entries, with path
// 0, and the lookups by first match depend on this walk order.
void CollectTransformPaths(Transform& root, const rezizuv::AvatarConstant& avatar, TransformPathMode mode,
                           std::vector<CollectedTransform>& entries)
{
    hierarchy_binding_detail::CollectBelow(root, CRC32Begin(), avatar, mode, entries);
}

// Returns null only when the record itself cannot be allocated. An avatar without skeleton nodes
// gives a valid record that binds nothing.
AvatarBindingConstant* CreateAvatarBindingConstant(Transform& root, const rezizuv::AvatarConstant& avatar,
                                                   rezizuv::memory::Allocator& allocator)
{
    using namespace hierarchy_binding_detail;
    AvatarBindingConstant* constant = memory::Construct<AvatarBindingConstant>(allocator, alignof(AvatarBindingConstant));
    if (constant == nullptr)
        return nullptr;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    constant->nodeTransforms = NewArray<Transform*>(allocator, nodes);
    constant->nodeCount = constant->nodeTransforms != nullptr ? nodes : 0;
    if (constant->nodeCount == 0)
        return constant;

    // Skeleton mode is needed here, because nodeIndex is used below to index arrays sized by the
    // avatar skeleton.
    std::vector<CollectedTransform> entries;
    CollectTransformPaths(root, avatar, kSkeletonPaths, entries);
    // A humanoid binds its human skeleton's nodes, and the chain from the first of them up to the
    // avatar's root; a generic avatar binds none.
    std::vector<uint8_t> marked(nodes, 0);
    const int32_t* human = avatar.m_HumanSkeletonIndexArray.Get();
    for (uint32_t h = 0; human != nullptr && h < avatar.m_HumanSkeletonIndexCount; ++h)
    {
        int32_t node = human[h];
        if (node < 0 || uint32_t(node) >= nodes)
            continue;
        // Only the first human node is followed up to the root; the others just mark themselves.
        // If that node is 3, with parent 1 and then 0, nodes 3, 1 and 0 are marked.
        if (h != 0)
        {
            marked[size_t(node)] = 1;
            continue;
        }
        // Parents come before their children, so the walk up always ends.
        for (uint32_t steps = 0; node >= 0 && uint32_t(node) < nodes && steps <= nodes; ++steps)
        {
            marked[size_t(node)] = 1;
            node = skeleton->m_Node[node].m_ParentId;
        }
    }
    for (const CollectedTransform& entry : entries)
    {
        // Two transforms can resolve to the same node when their paths are equal; the first one
        // collected keeps it.
        if (entry.nodeIndex < 0 || uint32_t(entry.nodeIndex) >= nodes || !marked[size_t(entry.nodeIndex)] ||
            constant->nodeTransforms[entry.nodeIndex] != nullptr)
            continue;
        constant->nodeTransforms[entry.nodeIndex] = entry.transform;
        // Set only once something is bound, so an empty record sends no change. Scale is left out
        // because WriteSkeletonPoseToTransforms writes position and rotation only.
        constant->transformChangedMask = kPositionChanged | kRotationChanged;
    }
    WatchAvatarTargets(*constant, true);
    return constant;
}

// Binds the root's direct children to nodes of the pose instead of binding the skeleton's own
// transforms. The stored indices are later used on a global pose by
// WriteGlobalPoseToExposedTransforms.
AvatarBindingConstant* CreateAvatarBindingConstantOptimized(Transform& root, const rezizuv::AvatarConstant& avatar,
                                                            rezizuv::memory::Allocator& allocator)
{
    using namespace hierarchy_binding_detail;
    AvatarBindingConstant* constant = memory::Construct<AvatarBindingConstant>(allocator, alignof(AvatarBindingConstant));
    if (constant == nullptr)
        return nullptr;
    std::vector<CollectedTransform> entries;
    CollectTransformPaths(root, avatar, kNameIDs, entries);
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    std::vector<ExposedTransform> exposed;
    for (const CollectedTransform& entry : entries)
    {
        // Deeper transforms are collected as well but never exposed. As a result the exposed
        // transforms are siblings, and none of them moves another when it is written.
        if (entry.transform->GetParent() != &root)
            continue;
        // Both indices start as the transform's own node. Only the pose index may be redirected
        // below, so the node it was matched to stays known.
        ExposedTransform item{entry.transform, entry.nodeIndex, entry.nodeIndex};
        // A skinned mesh's vertices follow its root bone: the transform follows that node's pose.
        if (Varav::GameObject* object = entry.transform->GetGameObjectPtr())
        {
            auto* skinned = static_cast<SkinnedMeshRenderer*>(object->FindComponentDerived(SkinnedMeshRenderer::kClassID));
            Mesh* mesh = skinned != nullptr ? skinned->GetMesh() : nullptr;
            // A root bone hash of 0 is treated as no root bone, and the transform then keeps
            // following its own node.
            if (mesh != nullptr && mesh->GetRootBoneNameHash() != 0 && skeleton != nullptr)
            {
                const int32_t node = SkeletonFindNode(*skeleton, mesh->GetRootBoneNameHash());
                // If the root bone is not in the skeleton, the match by name ID is kept instead of
                // being lost.
                if (node >= 0)
                    item.poseIndex = node;
            }
        }
        // A child with neither a node of its own nor a root bone in the skeleton has no pose to
        // follow and is left out.
        if (item.poseIndex != -1)
            exposed.push_back(item);
    }
    constant->exposed = NewArray<ExposedTransform>(allocator, uint32_t(exposed.size()));
    if (constant->exposed != nullptr)
    {
        std::copy(exposed.begin(), exposed.end(), constant->exposed);
        constant->exposedCount = uint32_t(exposed.size());
    }
    WatchAvatarTargets(*constant, true);
    return constant;
}

// Accepts null. The callbacks are removed first, since they are found through the arrays and carry
// a pointer to the record that is about to be freed.
void DestroyAvatarBindingConstant(AvatarBindingConstant* constant, rezizuv::memory::Allocator& allocator)
{
    using namespace hierarchy_binding_detail;
    if (constant == nullptr)
        return;
    WatchAvatarTargets(*constant, false);
    Free(constant->nodeTransforms, allocator);
    Free(constant->exposed, allocator);
    allocator.Deallocate(constant);
}

// Decides how many leading transform bindings need a value. The non-constant ones come first and
// are all counted; a constant one matters only if its value differs from the current one. The
// result is a prefix length, so equal constants before the last differing one are written too.
// With 10 non-constant bindings out of 14 and a difference only at index 11, the result is 12.
uint32_t CountTransformBindingsToWrite(const AnimationSetBindings& set, const std::vector<CollectedTransform>& entries,
                                       const int32_t* matches, const rezizuv::AvatarConstant& avatar)
{
    using namespace hierarchy_binding_detail;
    uint32_t written = set.transformBindingsNonConstantCount;
    // Position in the packed constant values, where a rotation takes four floats and any other
    // channel three. A rotation followed by a position uses 0 to 3 and then 4 to 6.
    uint32_t cursor = 0;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
    for (uint32_t i = set.transformBindingsNonConstantCount; i < set.transformBindingsCount; ++i)
    {
        const TransformBinding& binding = set.transformBindings[i];
        const uint32_t components = binding.channel == kTransformRotationChannel ? 4 : 3;
        float current[4] = {};
        // A binding whose target cannot be found never raises the count, as there is nothing to
        // compare it with.
        bool found = false;
        if (matches != nullptr)
        {
            if (matches[i] >= 0)
            {
                Transform& transform = *entries[size_t(matches[i])].transform;
                found = true;
                if (binding.channel == kTransformPositionChannel)
                {
                    const Vector3f& p = transform.GetLocalPosition();
                    current[0] = p.x, current[1] = p.y, current[2] = p.z;
                }
                else if (binding.channel == kTransformRotationChannel)
                {
                    const Quaternionf& q = transform.GetLocalRotation();
                    current[0] = q.x, current[1] = q.y, current[2] = q.z, current[3] = q.w;
                }
                else
                {
                    // Any channel that is neither position nor rotation is read as scale, which
                    // agrees with the three components chosen above.
                    const Vector3f& s = transform.GetLocalScale();
                    current[0] = s.x, current[1] = s.y, current[2] = s.z;
                }
            }
        }
        else if (skeleton != nullptr && pose != nullptr)
        {
            // Without matches the avatar's default pose stands for the current values, since the
            // skeleton has no transform list to read from.
            const int32_t node = SkeletonFindNode(*skeleton, binding.path);
            if (node >= 0 && uint32_t(node) < pose->m_Count)
            {
                const xform& x = pose->m_X[node];
                const float4& v = binding.channel == kTransformPositionChannel ? x.t
                                  : binding.channel == kTransformRotationChannel ? x.q
                                                                                 : x.s;
                // The fourth value is copied for all channels, but only a rotation compares it.
                current[0] = v.x(), current[1] = v.y(), current[2] = v.z(), current[3] = v.w();
                found = true;
            }
        }
        // A binding whose constants would run past the end of the array is not compared, so it
        // cannot raise the count.
        if (found && cursor + components <= set.constantTransformValueCount)
        {
            for (uint32_t k = 0; k < components; ++k)
            {
                // Written as "not below" so that a NaN on either side counts as different.
                if (!(std::fabs(current[k] - set.constantTransformValues[cursor + k]) < 1e-5f))
                {
                    // Overwrites the earlier result, so the last differing binding decides. The
                    // break leaves only the loop over components; later bindings are still
                    // checked.
                    written = i + 1;
                    break;
                }
            }
        }
        // Advances even if the target was not found, otherwise every later binding would be
        // compared with the wrong floats.
        cursor += components;
    }
    return written;
}

// Binds curves straight to transforms by path hash. The matches must exist before the count is
// taken, because the count reads the matched transforms to find constants that differ.
AnimatorGenericBindingConstant* CreateAnimatorGenericBindingConstant(const AnimationSetBindings& set, Transform& root,
                                                                     const rezizuv::AvatarConstant& avatar,
                                                                     const rezizuv::ControllerConstant& controller,
                                                                     rezizuv::memory::Allocator& allocator)
{
    using namespace hierarchy_binding_detail;
    AnimatorGenericBindingConstant* constant = NewGenericConstant(set, allocator);
    if (constant == nullptr)
        return nullptr;
    std::vector<CollectedTransform> entries;
    CollectTransformPaths(root, avatar, kSkeletonPaths, entries);
    std::vector<int32_t> matches(set.transformBindingsCount, -1);
    // Covers the constant bindings as well, although only the first part may be written, since the
    // count needs their transforms.
    for (uint32_t i = 0; i < set.transformBindingsCount; ++i)
        matches[i] = FirstEntryWithPath(entries, set.transformBindings[i].path);

    const uint32_t written = CountTransformBindingsToWrite(set, entries, matches.data(), avatar);
    constant->transformBindings = NewArray<BoundCurve>(allocator, written);
    // After a failed allocation the loop below binds no transform curves, while the value array is
    // still sized for them.
    constant->transformBindingsCount = constant->transformBindings != nullptr ? written : 0;
    int32_t counters[3] = {0, 0, 0};
    int32_t* rootIndices[3] = {&constant->rootPositionIndex, &constant->rootRotationIndex, &constant->rootScaleIndex};
    for (uint32_t i = 0; i < constant->transformBindingsCount; ++i)
    {
        const int32_t channel = int32_t(set.transformBindings[i].channel);
        BoundCurve& bound = constant->transformBindings[i];
        // The channel is stored even when no transform matches, because the readers and writers
        // derive a curve's value index by counting the channels before it.
        bound.bindType = channel;
        const int slot = ChannelSlot(channel);
        // The index within the channel is also counted for unmatched curves, so the root indices
        // agree with the value arrays.
        const int32_t index = slot >= 0 ? counters[slot]++ : -1;
        if (matches[i] < 0)
            continue;
        Transform* transform = entries[size_t(matches[i])].transform;
        bound.targetObject = transform;
        // Only curves that found a target add to the mask. Position and rotation are reported
        // together whichever of the two is animated.
        constant->transformChangedMask |= channel == kTransformScaleChannel ? int32_t(kPositionRotationAndScaleChanged)
                                                                            : int32_t(kPositionChanged | kRotationChanged);
        // The root's values are remembered separately, because WriteBoundTransformValues passes
        // over the root and WriteRootTransformValues writes it from these indices.
        if (transform == &root && slot >= 0)
            *rootIndices[slot] = index;
    }

    // Without a cache, or when a path has no transform, the curve stays unbound but keeps its
    // place, so the values of later curves do not shift.
    GenericBindingCache* cache = GetGenericBindingCache();
    for (uint32_t i = 0; cache != nullptr && i < constant->genericBindingsCount; ++i)
    {
        const int32_t entry = FirstEntryWithPath(entries, set.genericBindings[i].path);
        if (entry >= 0)
            cache->BindGeneric(set.genericBindings[i], *entries[size_t(entry)].transform, constant->genericBindings[i]);
    }
    for (uint32_t i = 0; cache != nullptr && i < constant->genericPPtrBindingsCount; ++i)
    {
        const int32_t entry = FirstEntryWithPath(entries, set.genericPPtrBindings[i].path);
        if (entry >= 0)
            cache->BindPPtrGeneric(set.genericPPtrBindings[i], *entries[size_t(entry)].transform, constant->genericPPtrBindings[i]);
    }
    return FinishGenericConstant(constant, set, written, matches.data(), entries, avatar, controller, true, allocator);
}

// Creates no transform curves: transform values are tied to skeleton nodes by the triples, and
// only float and reference curves are bound to scene objects. Passing false at the end makes the
// transform defaults come from the avatar's pose.
AnimatorGenericBindingConstant* CreateAnimatorGenericBindingConstantOptimized(const AnimationSetBindings& set, Transform& root,
                                                                              const rezizuv::AvatarConstant& avatar,
                                                                              const rezizuv::ControllerConstant& controller,
                                                                              rezizuv::memory::Allocator& allocator)
{
    using namespace hierarchy_binding_detail;
    AnimatorGenericBindingConstant* constant = NewGenericConstant(set, allocator);
    if (constant == nullptr)
        return nullptr;
    std::vector<CollectedTransform> entries;
    CollectTransformPaths(root, avatar, kNameIDs, entries);
    // Null for the matches makes the constants be compared with the avatar's pose, as most nodes
    // need not have a transform in the scene.
    const uint32_t written = CountTransformBindingsToWrite(set, entries, nullptr, avatar);

    GenericBindingCache* cache = GetGenericBindingCache();
    for (uint32_t i = 0; cache != nullptr && i < constant->genericBindingsCount; ++i)
    {
        // The path goes to a skeleton node first and then to the entry with that node. The entries
        // hold positions in m_SkeletonNameIDArray, so this relies on that array and the skeleton
        // using the same node order.
        const int32_t entry = FirstEntryWithNode(entries, AvatarNodeOfPath(avatar, set.genericBindings[i].path));
        if (entry >= 0)
            cache->BindGeneric(set.genericBindings[i], *entries[size_t(entry)].transform, constant->genericBindings[i]);
    }
    for (uint32_t i = 0; cache != nullptr && i < constant->genericPPtrBindingsCount; ++i)
    {
        const int32_t entry = FirstEntryWithNode(entries, AvatarNodeOfPath(avatar, set.genericPPtrBindings[i].path));
        if (entry >= 0)
            cache->BindPPtrGeneric(set.genericPPtrBindings[i], *entries[size_t(entry)].transform, constant->genericPPtrBindings[i]);
    }
    return FinishGenericConstant(constant, set, written, nullptr, entries, avatar, controller, false, allocator);
}

// Also used by FinishGenericConstant for a record whose values could not be created. Unregistering
// has to come before the curve arrays are freed, since it reads the targets from them.
void DestroyAnimatorGenericBindingConstant(AnimatorGenericBindingConstant* constant, rezizuv::memory::Allocator& allocator)
{
    using namespace hierarchy_binding_detail;
    if (constant == nullptr)
        return;
    WatchGenericTargets(*constant, false);
    DestroyAnimatorValueBindings(constant->valueBindings, allocator);
    Free(constant->transformBindings, allocator);
    Free(constant->genericBindings, allocator);
    Free(constant->genericPPtrBindings, allocator);
    allocator.Deallocate(constant);
}

// Copies the value constants it needs and builds the value array from that copy. The avatar,
// controller and clip set are only pointed to, so they must outlive the bindings.
bool CreateAnimatorValueBindings(const rezizuv::ControllerConstant& controller, const rezizuv::ControllerClipSet& clipSet,
                                 const rezizuv::ValueArrayConstant& setValues, uint32_t valueCount,
                                 const rezizuv::AvatarConstant& avatar, rezizuv::AnimatorValueBindings& bindings,
                                 rezizuv::memory::Allocator& allocator)
{
    using namespace hierarchy_binding_detail;
    // Taking the smaller count keeps the copy within the set's own values when more are requested
    // than it has.
    ValueArrayConstant* values = CopyValueArrayConstant(setValues, std::min(valueCount, setValues.m_Count), allocator);
    ValueArray* array = values != nullptr ? CreateValueArray(*values, allocator) : nullptr;
    // Stored before success is checked, so that the destroy function can release whatever was
    // created if the other part failed.
    bindings.m_ValueConstant = values;
    bindings.m_Values = array;
    bindings.m_AvatarConstant = &avatar;
    bindings.m_ControllerConstant = &controller;
    bindings.m_ClipSet = &clipSet;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    // A failure here does not show in the return value; the code that uses the triples tests for
    // null and does without them.
    if (skeleton != nullptr && skeleton->m_Count != 0)
        bindings.m_SkeletonNodeValueIndices = NewArray<SkeletonNodeValueIndices>(allocator, skeleton->m_Count);

    bindings.m_LayerRootMotionMask = NewArray<bool>(allocator, controller.m_LayerCount);
    // The test for -1 comes before the unsigned comparison with the node count. Without a usable
    // bone the ID is 0, which is also the path hash CollectBelow gives the root.
    const uint32_t rootMotionID = avatar.m_RootMotionBoneIndex != -1 && skeleton != nullptr &&
                                          uint32_t(avatar.m_RootMotionBoneIndex) < skeleton->m_Count
                                      ? skeleton->m_ID[avatar.m_RootMotionBoneIndex]
                                      : 0;
    for (uint32_t l = 0; bindings.m_LayerRootMotionMask != nullptr && l < controller.m_LayerCount; ++l)
    {
        const SkeletonMask* mask = controller.m_LayerArray[l]->m_SkeletonMask.Get();
        // A layer without a mask, or with a mask that does not list the bone, ends up false.
        bool on = false;
        for (uint32_t m = 0; mask != nullptr && m < mask->m_Count; ++m)
        {
            if (mask->m_Data[m].m_PathHash == rootMotionID)
            {
                // The first entry with the hash decides. It must have a weight above 0, so a
                // listed bone with weight 0 also gives false.
                on = mask->m_Data[m].m_Weight > 0.0f;
                break;
            }
        }
        bindings.m_LayerRootMotionMask[l] = on;
    }
    // Only the values and their constants are required; the triples and the layer mask are
    // optional.
    return values != nullptr && array != nullptr;
}

void DestroyAnimatorValueBindings(rezizuv::AnimatorValueBindings& bindings, rezizuv::memory::Allocator& allocator)
{
    using namespace hierarchy_binding_detail;
    DestroyValueArray(bindings.m_Values, allocator);
    // The field is a pointer to const for its readers, but the bindings own this copy, so the
    // const is cast away to free it.
    DestroyValueArrayConstant(const_cast<ValueArrayConstant*>(bindings.m_ValueConstant), allocator);
    Free(bindings.m_SkeletonNodeValueIndices, allocator);
    Free(bindings.m_LayerRootMotionMask, allocator);
    // Resetting the struct leaves no pointer to the freed blocks behind, and it also drops the
    // borrowed avatar, controller and clip set.
    bindings = AnimatorValueBindings();
}

void WriteBoundFloatValues(const AnimatorGenericBindingConstant& constant, const rezizuv::ValueArray& values)
{
    // The last direct-field curve whose target has not been notified yet. Consecutive direct
    // curves on one object share a single notification, sent after the last of them is written.
    // For targets A, A, B, object A is notified on reaching B, and B after the loop.
    const BoundCurve* pending = nullptr;
    for (uint32_t i = 0; i < constant.genericBindingsCount && i < values.m_FloatCount; ++i)
    {
        const BoundCurve& bound = constant.genericBindings[i];
        if (bound.bindType == kBoundNothing)
            continue;
        // Curves that are not direct fields do not end a run, so they may stand between two curves
        // of the same target. If the targets go A, B, A, then A is notified twice.
        if (GenericBindingCache::IsDirectFieldBinding(bound) && (pending == nullptr || pending->targetObject != bound.targetObject))
        {
            if (pending != nullptr)
                GenericBindingCache::NotifyAnimatedTargetChanged(*pending);
            pending = &bound;
        }
        GenericBindingCache::SetBoundCurveFloatValue(bound, values.m_FloatValues[i]);
    }
    // The loop only notifies when the target changes, so the last target is still waiting here.
    if (pending != nullptr)
        GenericBindingCache::NotifyAnimatedTargetChanged(*pending);
}

// Reference curve i reads integer value i, so unbound curves are skipped without moving the
// others.
void WriteBoundPPtrValues(const AnimatorGenericBindingConstant& constant, const rezizuv::ValueArray& values)
{
    for (uint32_t i = 0; i < constant.genericPPtrBindingsCount && i < values.m_IntCount; ++i)
    {
        if (constant.genericPPtrBindings[i].bindType != kBoundNothing)
            GenericBindingCache::SetBoundCurvePPtrValue(constant.genericPPtrBindings[i], values.m_IntValues[i]);
    }
}

// Writes without notification, so SendBoundTransformChanged has to follow for the change to be
// announced. The root is passed over here and written by WriteRootTransformValues.
void WriteBoundTransformValues(const AnimatorGenericBindingConstant& constant, const rezizuv::ValueArray& values, Transform& root)
{
    using namespace hierarchy_binding_detail;
    uint32_t counters[3] = {0, 0, 0};
    for (uint32_t i = 0; i < constant.transformBindingsCount; ++i)
    {
        const BoundCurve& bound = constant.transformBindings[i];
        const int slot = ChannelSlot(bound.bindType);
        if (slot < 0)
            continue;
        // Counted before the tests below, so the root and curves without a target still use up
        // their value. If the first position curve drives the root, the second reads position 1.
        const uint32_t index = counters[slot]++;
        Transform* transform = static_cast<Transform*>(bound.targetObject);
        if (transform == nullptr || transform == &root)
            continue;
        if (slot == 0 && index < values.m_PositionCount)
            transform->SetLocalPositionWithoutNotification(ToVector3(values.m_PositionValues[index]));
        else if (slot == 1 && index < values.m_QuaternionCount)
            transform->SetLocalRotationWithoutNotification(ToRotation(values.m_QuaternionValues[index]));
        else if (slot == 2 && index < values.m_ScaleCount)
            transform->SetLocalScaleWithoutNotification(ToVector3(values.m_ScaleValues[index]));
    }
}

// Unlike the other local writers this one sends its own notification, with flags for just the
// channels it wrote. With no root curves it still sends a change with flags 0, which
// HasRootTransformBindings lets a caller find out first.
void WriteRootTransformValues(const AnimatorGenericBindingConstant& constant, const rezizuv::ValueArray& values, Transform& root)
{
    using namespace hierarchy_binding_detail;
    uint32_t flags = 0;
    if (constant.rootPositionIndex >= 0 && uint32_t(constant.rootPositionIndex) < values.m_PositionCount)
    {
        root.SetLocalPositionWithoutNotification(ToVector3(values.m_PositionValues[uint32_t(constant.rootPositionIndex)]));
        flags |= kPositionChanged;
    }
    if (constant.rootRotationIndex >= 0 && uint32_t(constant.rootRotationIndex) < values.m_QuaternionCount)
    {
        root.SetLocalRotationWithoutNotification(ToRotation(values.m_QuaternionValues[uint32_t(constant.rootRotationIndex)]));
        flags |= kRotationChanged;
    }
    if (constant.rootScaleIndex >= 0 && uint32_t(constant.rootScaleIndex) < values.m_ScaleCount)
    {
        root.SetLocalScaleWithoutNotification(ToVector3(values.m_ScaleValues[uint32_t(constant.rootScaleIndex)]));
        flags |= kScaleChanged;
    }
    root.SendTransformChanged(flags);
}

// An index of -1 marks a channel without a root curve; the creator stores only indices from 0 up.
bool HasRootTransformBindings(const AnimatorGenericBindingConstant& constant)
{
    return constant.rootPositionIndex != -1 || constant.rootRotationIndex != -1 || constant.rootScaleIndex != -1;
}

// The pose must be in local space and use the node order of the avatar skeleton. Scale is not
// written, and no notification is sent, so SendAvatarTransformChanged has to follow.
void WriteSkeletonPoseToTransforms(const AvatarBindingConstant& constant, const rezizuv::SkeletonPose& localPose)
{
    using namespace hierarchy_binding_detail;
    // Starts at 1, so node 0 is never written here even if a transform is bound to it.
    for (uint32_t i = 1; i < constant.nodeCount && i < localPose.m_Count; ++i)
    {
        Transform* transform = constant.nodeTransforms[i];
        if (transform == nullptr)
            continue;
        transform->SetLocalPositionWithoutNotification(ToVector3(localPose.m_X[i].t));
        transform->SetLocalRotationWithoutNotification(ToRotation(localPose.m_X[i].q));
    }
}

// Expects a pose in global space, as position and rotation are set together through the non-local
// setter. It reads by pose index, so a skinned mesh takes the pose of its root bone and not that
// of its own node.
void WriteGlobalPoseToExposedTransforms(const AvatarBindingConstant& constant, const rezizuv::SkeletonPose& globalPose)
{
    using namespace hierarchy_binding_detail;
    for (uint32_t i = 0; i < constant.exposedCount; ++i)
    {
        const ExposedTransform& exposed = constant.exposed[i];
        if (exposed.transform == nullptr || exposed.poseIndex < 0 || uint32_t(exposed.poseIndex) >= globalPose.m_Count)
            continue;
        const rezizuv::xform& x = globalPose.m_X[exposed.poseIndex];
        exposed.transform->SetPositionAndRotation(ToVector3(x.t), ToRotation(x.q));
    }
}

namespace hierarchy_binding_detail
{
// Picks the receivers of the change: the root itself, or its direct children when
// hasTransformHierarchy is set. In the second case the root gets nothing from here.
void SendChange(Transform& root, bool hasTransformHierarchy, uint32_t flags)
{
    if (!hasTransformHierarchy)
    {
        root.SendTransformChanged(flags);
        return;
    }
    for (int c = 0; c < root.GetChildrenCount(); ++c)
    {
        if (Transform* child = root.GetChildPtr(c))
            child->SendTransformChanged(flags);
    }
}
} // namespace hierarchy_binding_detail

// Sends the changes of the curves first, then only those avatar flags that were not sent yet. If
// both masks hold position and rotation, the second step has no flags left and sends nothing.
void SendBoundTransformChanged(Transform& root, const AnimatorGenericBindingConstant& generic,
                               const AvatarBindingConstant& avatar, bool hasTransformHierarchy)
{
    if (generic.transformChangedMask != 0)
        hierarchy_binding_detail::SendChange(root, hasTransformHierarchy, uint32_t(generic.transformChangedMask));
    SendAvatarTransformChanged(root, avatar, hasTransformHierarchy, ~generic.transformChangedMask);
}

// The mask limits which avatar flags are sent. With all bits set, the record's whole mask goes
// out, which suits a caller that has sent nothing before.
void SendAvatarTransformChanged(Transform& root, const AvatarBindingConstant& avatar, bool hasTransformHierarchy, int32_t mask)
{
    const int32_t flags = mask & avatar.transformChangedMask;
    if (flags != 0)
        hierarchy_binding_detail::SendChange(root, hasTransformHierarchy, uint32_t(flags));
}
