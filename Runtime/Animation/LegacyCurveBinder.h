#pragma once
// Resolves legacy curve identities to the values they drive and writes sampled floats to them:
// transform channels, a game object's active flag, blend-shape weights, material properties of a
// renderer, and float, bool and object-reference fields of components and scripts found through
// their type trees. Main thread only.
//
// Native classes lay their fields out the same way in every object, so their type trees are built
// once per class and kept until shutdown. A script's layout depends on its script, so a script
// behaviour's tree is built for each bind and dropped afterwards.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Animation/CurveID.h"
#include "Runtime/Core/Memory/STLAllocator.h"

class Object;
class Transform;
class TypeTree;

// The low 4 bits of a bound curve's kind word.
enum BoundCurveKind : uint32_t
{
    kUnbound = 0,
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindFloatValue = 4,
    kBindFloatField = 5,
    kBindBoolField = 6,
    kBindBlendShape = 7,
    kBindGameObjectActive = 8,
    kBindMaterialReference = 9,
    kBindSpriteReference = 10,
    kBindMaterialFloat = 11,
    kBindMaterialVectorComponent = 12,
    kBindMaterialTexEnvComponent = 13,
    kBindKindMask = 0xF
};

struct BoundCurve
{
    int32_t targetInstanceID = 0;
    // The written value; for material kinds the material index instead.
    void* targetPtr = nullptr;
    uint32_t kind = kUnbound;
    // Bit k: active state k has a curve for this binding.
    uint32_t stateMask = 0;
    Object* targetObject = nullptr;

    uint32_t GetKind() const { return kind & kBindKindMask; }
};

typedef std::vector<BoundCurve, stl_allocator<BoundCurve, kMemAnimation, 16>> BoundCurves;
typedef std::vector<Transform*, stl_allocator<Transform*, kMemAnimation, 16>> AnimatedTransforms;

class LegacyCurveBinder
{
public:
    LegacyCurveBinder() {}
    ~LegacyCurveBinder();
    LegacyCurveBinder(const LegacyCurveBinder&) = delete;
    LegacyCurveBinder& operator=(const LegacyCurveBinder&) = delete;

    // False, with the curve cleared, when no target or no value of a bindable kind is found.
    bool BindCurve(const CurveID& id, Transform& root, BoundCurve& bound);
    // One entry per identity at its index, the marked transforms outermost first in depth-first
    // order, and the transform channels bound (1 position, 2 rotation, 8 scale).
    void BindCurves(const CurveIDSet& ids, Transform& root, BoundCurves& bound, AnimatedTransforms& transforms,
                    uint32_t& channelMask);
    bool CalculateTargetPtr(int classID, Object* target, const char* attribute, void*& targetPtr, uint32_t& kind);
    // True when a value was written.
    bool SetFloatValue(const BoundCurve& bound, float value);
    // Fields written behind their object's back get its after-load awake.
    void NotifyFieldChanged(const BoundCurve& bound);
    static int CompareAttribute(const std::string& a, const char* b);

    // The cached trees, for the binder's owner to see what it keeps.
    size_t GetCachedTypeTreeCount() const { return m_TypeTrees.size(); }

private:
    Object* FindTargetObject(const CurveID& id, Transform& root, Transform*& transform);
    bool CalculateMaterialTarget(const char* attribute, void*& targetPtr, uint32_t& kind);
    bool CalculateFieldTarget(int classID, Object& target, const char* attribute, void*& targetPtr, uint32_t& kind);

    std::map<int, TypeTree*> m_TypeTrees;
};

// The binder made at start-up, or null outside its lifetime.
LegacyCurveBinder* GetLegacyCurveBinder();
// Registers the start-up callback that makes the binder and the shutdown callback that frees it.
void RegisterLegacyCurveBinderStartup();
// What those callbacks run, for a process that does not run the start-up list.
void CreateLegacyCurveBinder();
void DestroyLegacyCurveBinder();
