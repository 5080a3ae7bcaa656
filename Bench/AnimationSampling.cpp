// The animation component's sampling pass over 60 transforms with 4 states, against evaluating the
// same curves directly and blending them with glm's normalised lerp (no bindings, no layers, no
// masks: the floor the pass's bookkeeping is measured against). Also the curve-identity set
// against std::unordered_set over the same identities.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#if VARAV_BENCH_HAS_GLM
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/CurveID.h"
#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
// Builds one small scene, a root with sixty child nodes and four looping states, and times the
// animation component's sampling of it against direct evaluation of the same clip curves. Both
// sampling benchmarks reach the scene through one lazily built static and step time in the same
// way. The direct one indexes curves by node number, so it depends on the order in which the clips
// were filled. The last two benchmarks need no scene: they hash a list of curve identities
// beforehand, then time inserting and finding them in two kinds of set.
const int kBones = 60;
const int kStates = 4;

Varav::GameObject& NewNode(const std::string& name, Transform* parent)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name.c_str());
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    // The root is made with a null parent and stays at the top. The links are set only after the
    // transform has been reset to defaults.
    if (parent != nullptr)
        transform->SetParent(parent, kLinksOnly);
    return *gameObject;
}

// One engine for the process: the registry, the scene classes, the clips and the binder.
struct SamplingWorld
{
    // Order matters here: classes are registered, then initialised together, and the message
    // registry and curve binder exist before the first node or clip is made.
    SamplingWorld()
    {
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        AnimationClip::RegisterClassWithFieldRenames();
        Animation::RegisterClass();
        Object::InitializeClasses();
        CreateMessageRegistry();
        GetMessageRegistry().Initialize();
        Varav::GameObject::InitializeClass();
        CreateLegacyCurveBinder();

        Varav::GameObject& root = NewNode("Root", nullptr);
        for (int b = 0; b < kBones; ++b)
            NewNode("b" + std::to_string(b), root.GetTransformPtr());
        animation = ProduceObject<Animation>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(animation);
        root.AddComponentInternal(animation);
        for (int s = 0; s < kStates; ++s)
        {
            AnimationClip* clip = ProduceObject<AnimationClip>(kMemAnimation, kCreateObjectDefault);
            Object::AssignNewInstanceID(clip);
            clip->AwakeAfterLoad(4);
            // Curve b goes to index b in both the rotation and the position list, and the direct
            // benchmark relies on that when it looks curves up by node number.
            for (int b = 0; b < kBones; ++b)
            {
                QuaternionCurve rotation;
                // This path has to equal the child name given to NewNode above, as it is what ties
                // the curve to its node.
                rotation.path = "b" + std::to_string(b);
                Vector3Curve position;
                position.path = rotation.path;
                for (int k = 0; k < 4; ++k)
                {
                    // The four keys fall at 0, 1/3, 2/3 and 1, so each curve spans exactly one
                    // second.
                    const float t = float(k) / 3.0f;
                    const float angle = 0.3f * float(k + s + b % 5);
                    // A turn about y in x, y, z, w order, of unit length because the squares of
                    // sine and cosine add to 1. For k = 1, s = 2, b = 7 the angle is 0.3 * (1 + 2
                    // + 2) = 1.5.
                    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(t, Quaternionf(0, std::sin(angle), 0, std::cos(angle))));
                    position.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(float(s), float(k), float(b))));
                }
                clip->GetRotationCurves().push_back(rotation);
                clip->GetPositionCurves().push_back(position);
            }
            clip->NotifyModified(false);
            clips.push_back(clip);
            AnimationState& state = animation->AddState("s" + std::to_string(s), clip, AnimationState::kWrapLoop);
            state.SetFlag(AnimationState::kEnabled, true);
            state.SetWeight(s == 0 ? 0.6f : 0.5f);
            // States 0 and 1 share layer 1, and states 2 and 3 share layer 0, so the sampling pass
            // has both layers and weights to sort out.
            state.SetLayer(s < 2 ? 1 : 0);
        }
    }

    Animation* animation = nullptr;
    std::vector<AnimationClip*> clips;
};

SamplingWorld& World()
{
    // Built on the first call and kept for the process. A run filtered down to the identity
    // benchmarks does not pay for it.
    static SamplingWorld world;
    return world;
}

void SampleInternal(benchmark::State& run)
{
    SamplingWorld& world = World();
    float t = 0.0f;
    for (auto _ : run)
    {
        // Time moves by 0.01 a pass and wraps to 0 near the end, which keeps it inside the curves'
        // key range.
        t = t >= 0.99f ? 0.0f : t + 0.01f;
        for (AnimationState* state : world.animation->GetStates())
            state->SetTime(t);
        world.animation->SampleInternal();
        benchmark::ClobberMemory();
    }
    // An item is one node, whatever the number of states blended into it, and the direct benchmark
    // counts the same way.
    run.SetItemsProcessed(run.iterations() * kBones);
}
BENCHMARK(SampleInternal);

#if VARAV_BENCH_HAS_GLM
// The same curves evaluated by hand, blended with fixed weights and written to plain arrays.
void DirectEvaluationWithGlmNlerp(benchmark::State& run)
{
    SamplingWorld& world = World();
    // The weights add up to 1. The last two states add nothing to the result, but their curves are
    // still evaluated, so the evaluation work covers four states.
    const float weights[kStates] = {0.6f, 0.4f, 0.0f, 0.0f};
    std::vector<glm::quat> rotations(kBones);
    std::vector<glm::vec3> positions(kBones);
    float t = 0.0f;
    for (auto _ : run)
    {
        t = t >= 0.99f ? 0.0f : t + 0.01f;
        for (int b = 0; b < kBones; ++b)
        {
            glm::quat q(0.0f, 0.0f, 0.0f, 0.0f);
            glm::vec3 p(0.0f);
            float total = 0.0f;
            for (int s = 0; s < kStates; ++s)
            {
                const Quaternionf r = world.clips[s]->GetRotationCurves()[b].curve.EvaluateClamped(t);
                const Vector3f v = world.clips[s]->GetPositionCurves()[b].curve.EvaluateClamped(t);
                // The glm constructor takes w first, unlike the x, y, z, w order used when the
                // keys were made.
                const glm::quat next(r.w, r.x, r.y, r.z);
                // nlerp from what is blended so far towards the next state's share.
                total += weights[s];
                // With weights 0.6 and 0.4, state 1 gets a share of 0.4 / 1.0 = 0.4. States 2 and
                // 3 get 0, which leaves the blend as it was. The test on the total avoids dividing
                // by zero.
                const float share = total > 0.0f ? weights[s] / total : 0.0f;
                // State 0 replaces the all-zero start value, which could not be normalised. A
                // negative dot product means the two quaternions lie in opposite halves, so next
                // is negated (the same rotation) to blend along the shorter way.
                q = s == 0 ? next : glm::normalize(glm::lerp(q, glm::dot(q, next) < 0.0f ? -next : next, share));
                p += glm::vec3(v.x, v.y, v.z) * weights[s];
            }
            rotations[size_t(b)] = q;
            positions[size_t(b)] = p;
        }
        benchmark::DoNotOptimize(rotations.data());
        benchmark::DoNotOptimize(positions.data());
    }
    run.SetItemsProcessed(run.iterations() * kBones);
}
BENCHMARK(DirectEvaluationWithGlmNlerp);
#endif

// The identities of every curve of the world's clips, as a rebuild inserts and then finds them.
std::vector<std::string>& IdentityPaths()
{
    // The list is filled once and the strings stay in place for the process, so the character
    // pointers passed to CurveID remain valid.
    static std::vector<std::string> paths = [] {
        std::vector<std::string> p;
        for (int b = 0; b < 240; ++b)
            p.push_back("Hips/Spine/b" + std::to_string(b));
        return p;
    }();
    return paths;
}

std::vector<CurveID> Identities()
{
    std::vector<CurveID> ids;
    for (const std::string& path : IdentityPaths())
        for (const char* attribute : {"m_LocalRotation", "m_LocalPosition"})
        {
            CurveID id(path.c_str(), 4, attribute, nullptr, 0);
            // The hash must be stored before the identity is used, because CurveIDHashOf only
            // reads the field.
            id.CalculateHash();
            ids.push_back(id);
        }
    return ids;
}

struct CurveIDHashOf
{
    // No string is hashed during the timed loop. Equality still comes from CurveID's own
    // comparison, which std::unordered_set applies when hashes agree.
    size_t operator()(const CurveID& id) const { return id.hash; }
};

void CurveIDSetInsertAndFind(benchmark::State& run)
{
    const std::vector<CurveID> ids = Identities();
    for (auto _ : run)
    {
        // Making and destroying the set is part of the timed work, here and in the std version.
        CurveIDSet set(1024);
        for (const CurveID& id : ids)
            set.Insert(id);
        int found = 0;
        // A result of zero or more counts as a hit. With 240 paths and two attributes there are
        // 480 lookups.
        for (const CurveID& id : ids)
            found += set.Find(id) >= 0;
        benchmark::DoNotOptimize(found);
    }
    run.SetItemsProcessed(run.iterations() * int64_t(ids.size()));
}
BENCHMARK(CurveIDSetInsertAndFind);

void UnorderedSetInsertAndFind(benchmark::State& run)
{
    const std::vector<CurveID> ids = Identities();
    for (auto _ : run)
    {
        std::unordered_set<CurveID, CurveIDHashOf> set;
        // Room for 1024 elements covers the 480 identities, so no rehash happens while inserting.
        set.reserve(1024);
        for (const CurveID& id : ids)
            set.insert(id);
        int found = 0;
        for (const CurveID& id : ids)
            found += set.count(id) != 0;
        benchmark::DoNotOptimize(found);
    }
    run.SetItemsProcessed(run.iterations() * int64_t(ids.size()));
}
BENCHMARK(UnorderedSetInsertAndFind);
} // namespace

BENCHMARK_MAIN();
