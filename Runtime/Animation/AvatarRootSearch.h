#pragma once
// Which transform below an animator plays the root of its avatar's skeleton: the one below which
// the skeleton's nodes are found by their paths (a full hierarchy), or, for an optimized hierarchy
// whose exposed transforms sit right under the root, the one whose direct children carry most of
// the nodes' names. Main thread: it reads the transform hierarchy.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Rezizuv/AvatarConstant.h"

class Transform;

// The first child, trying from startIndex round to startIndex - 1, whose path hash below the parent
// register is target; its register goes to childRegister. Children stored in skeleton order are
// found at the first try.
Transform* FindChildByPathHash(Transform& transform, uint32_t parentRegister, uint32_t target,
                               uint32_t& childRegister, int startIndex);
// The nodes below nodeIndex found by their paths under transform, whose register is nodeRegister.
uint32_t CountSkeletonMatches(Transform& transform, const rezizuv::Skeleton& skeleton, uint32_t nodeIndex,
                              uint32_t nodeRegister);
// Pairs of a direct child and a node whose name hash is the child's name's.
uint32_t CountNameMatches(Transform& transform, const rezizuv::Skeleton& skeleton, const uint32_t* nameHashes,
                          uint32_t nameHashCount);
// The transform, then each child's hierarchy in child order.
void CollectTransformHierarchy(Transform& transform, std::vector<Transform*>& list);
// The best-scoring transform at or below start, the earliest of equal scores; null when none
// scores (an empty skeleton, or nothing found).
Transform* FindAvatarRoot(const rezizuv::Skeleton& skeleton, const uint32_t* nameHashes, uint32_t nameHashCount,
                          Transform& start, bool hasTransformHierarchy);
