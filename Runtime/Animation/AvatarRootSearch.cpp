/*
 * Finds the transform under which a skeleton fits best. FindAvatarRoot flattens the hierarchy
 * depth first and scores the candidates, either by matching path hashes down the skeleton tree or
 * by comparing the names of direct children with a hash list. The highest score wins.
 */
#include "Runtime/Animation/AvatarRootSearch.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

namespace avatar_root_detail
{
const char* TransformName(Transform& transform)
{
    const char* name = transform.GetName();
    return name != nullptr ? name : "";
}
} // namespace avatar_root_detail

Transform* FindChildByPathHash(Transform& transform, uint32_t parentRegister, uint32_t target,
                               uint32_t& childRegister, int startIndex)
{
    const int count = transform.GetChildrenCount();
    if (count <= 0)
        return nullptr;
    // The start index is only a hint: with 4 children and a start of 3 the order is 3, 0, 1, 2, so
    // no child is missed. Among children with equal names it decides which one is found.
    const int start = startIndex < 0 ? 0 : startIndex % count;
    for (int i = 0; i < count; ++i)
    {
        Transform* child = transform.GetChildPtr((start + i) % count);
        if (child == nullptr)
            continue;
        // The unfinished register is handed back, because the paths of deeper nodes continue from
        // it; the finished value serves only for the comparison.
        const uint32_t reg = AppendPathHash(parentRegister, avatar_root_detail::TransformName(*child));
        if (CRC32Finish(reg) == target)
        {
            childRegister = reg;
            return child;
        }
    }
    return nullptr;
}

uint32_t CountSkeletonMatches(Transform& transform, const rezizuv::Skeleton& skeleton, uint32_t nodeIndex,
                              uint32_t nodeRegister)
{
    if (nodeIndex >= skeleton.m_Count)
        return 0;
    uint32_t count = 0;
    int matched = 0;
    // Relies on parents coming before their children in the node array; as k is always above
    // nodeIndex, the recursion also ends.
    for (uint32_t k = nodeIndex + 1; k < skeleton.m_Count; ++k)
    {
        if (skeleton.m_Node[k].m_ParentId != int32_t(nodeIndex))
            continue;
        uint32_t childRegister = 0;
        // Passing the matches so far makes the search immediate when siblings stand in skeleton
        // order.
        Transform* child = FindChildByPathHash(transform, nodeRegister, skeleton.m_ID[k], childRegister, matched);
        // A missing node drops its whole subtree from the score.
        if (child == nullptr)
            continue;
        ++matched;
        count += 1 + CountSkeletonMatches(*child, skeleton, k, childRegister);
    }
    return count;
}

uint32_t CountNameMatches(Transform& transform, const rezizuv::Skeleton& skeleton, const uint32_t* nameHashes,
                          uint32_t nameHashCount)
{
    // Without name hashes nothing is compared and the score is 0.
    const uint32_t nodes = nameHashes != nullptr ? std::min(skeleton.m_Count, nameHashCount) : 0;
    uint32_t count = 0;
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
    {
        Transform* child = transform.GetChildPtr(c);
        if (child == nullptr)
            continue;
        const char* name = avatar_root_detail::TransformName(*child);
        const uint32_t hash = CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name)));
        // There is no early exit, so a hash listed twice counts twice for one child.
        for (uint32_t i = 0; i < nodes; ++i)
            count += nameHashes[i] == hash ? 1 : 0;
    }
    return count;
}

void CollectTransformHierarchy(Transform& transform, std::vector<Transform*>& list)
{
    list.push_back(&transform);
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
    {
        if (Transform* child = transform.GetChildPtr(c))
            CollectTransformHierarchy(*child, list);
    }
}

Transform* FindAvatarRoot(const rezizuv::Skeleton& skeleton, const uint32_t* nameHashes, uint32_t nameHashCount,
                          Transform& start, bool hasTransformHierarchy)
{
    std::vector<Transform*> transforms;
    // Only a first capacity; a larger hierarchy makes the vector grow.
    transforms.reserve(size_t(skeleton.m_Count) * 2);
    CollectTransformHierarchy(start, transforms);
    Transform* best = nullptr;
    uint32_t bestScore = 0;
    for (size_t i = 0; i < transforms.size(); ++i)
    {
        const uint32_t score = hasTransformHierarchy ? CountSkeletonMatches(*transforms[i], skeleton, 0, CRC32Begin())
                                                     : CountNameMatches(*transforms[i], skeleton, nameHashes, nameHashCount);
        // Strictly greater, so on a tie the transform met first, such as an ancestor before its
        // descendants, is kept, and a score of 0 everywhere returns null.
        if (score > bestScore)
        {
            best = transforms[i];
            bestScore = score;
        }
        // No transform after this one can score more than the transforms left below it.
        if (bestScore >= transforms.size() - i - 1)
            break;
    }
    return best;
}
