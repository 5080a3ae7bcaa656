#pragma once
// Builds an animator controller's constant data in memory: layers, state machines, states,
// transitions, conditions, blend trees and parameters, laid out as one relocatable blob in the
// builder's allocator, and writes and reads the stored streams of such records. The system has no
// authoring side, so data folders, tests and benchmarks make their controllers here.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"

namespace animation_data
{
using namespace rezizuv;

// One record from the allocator; throws std::runtime_error when the allocator runs out.
template <class T>
T* BuilderRecord(memory::Allocator& allocator)
{
    T* record = memory::Construct<T>(allocator, alignof(T));
    if (record == nullptr)
        throw std::runtime_error("the builder's allocator ran out");
    return record;
}

// The id of a name as the animation data stores it.
uint32_t NameID(const char* name);

// A controller object's stored fields around its blob, in stored order.
struct StoredController
{
    uint32_t m_ControllerSize = 0;
    ControllerConstant* m_Controller = nullptr;
    ControllerNameTable m_TOS;
    std::vector<PPtr<AnimationClip>> m_AnimationClips;
    memory::ChainedAllocator* m_Allocator = nullptr;

    static const char* GetTypeString() { return "AnimatorController"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferControllerSize(transfer, m_ControllerSize, *m_Allocator, m_Controller != nullptr);
        if (m_Controller == nullptr)
            m_Controller = memory::Construct<ControllerConstant>(*m_Allocator, alignof(ControllerConstant));
        TransferControllerConstant(transfer, *m_Controller);
        TransferControllerNames(transfer, m_TOS);
        TransferControllerClips(transfer, m_AnimationClips);
    }
};

// A controller object's stored fields: its name, then the controller's own.
struct StoredAnimatorController
{
    std::string name;
    StoredController body;

    static const char* GetTypeString() { return "AnimatorController"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        body.Transfer(transfer);
    }
};

class ControllerBuilder
{
public:
    explicit ControllerBuilder(memory::Allocator& allocator) : m_Allocator(allocator) {}

    ConditionConstant* Condition(uint32_t mode, uint32_t eventID, float threshold = 0.0f, float exitTime = 0.0f);
    TransitionConstant* Transition(uint32_t destination, std::initializer_list<ConditionConstant*> conditions,
                                   float duration = 0.0f, float offset = 0.0f, uint32_t id = 0);

    BlendTreeNodeConstant* Leaf(uint32_t clipID, float duration = 1.0f);
    BlendTreeNodeConstant* Blend1D(uint32_t eventID, std::initializer_list<uint32_t> children,
                                   std::initializer_list<float> thresholds);
    // A two-dimensional node; the precomputed tables are given as they would be stored.
    struct Blend2DTables
    {
        std::vector<float2> positions;
        std::vector<float> magnitudes;
        std::vector<float2> pairVectors;
        std::vector<float> pairAvgMagInv;
        std::vector<std::vector<uint32_t>> neighbors;
    };
    BlendTreeNodeConstant* Blend2D(uint32_t type, uint32_t eventX, uint32_t eventY, std::initializer_list<uint32_t> children,
                                   const Blend2DTables& tables);
    BlendTreeConstant* Tree(std::initializer_list<BlendTreeNodeConstant*> nodes);

    // One tree per motion set, null where the state plays nothing; the path id is the name id
    // with its bits flipped by 0x5A5A5A5A. The machine numbers the leaves' clip slots.
    StateConstant* State(uint32_t nameID, std::initializer_list<TransitionConstant*> transitions,
                         std::initializer_list<BlendTreeConstant*> treePerMotionSet, float speed = 1.0f);
    // Gives every state's leaves consecutive clip slots, motion set by motion set.
    StateMachineConstant* Machine(std::initializer_list<StateConstant*> states,
                                  std::initializer_list<TransitionConstant*> anyState, uint32_t defaultState,
                                  uint32_t motionSetCount);
    LayerConstant* Layer(uint32_t stateMachine, uint32_t motionSet, uint32_t binding, float defaultWeight = 1.0f);
    SkeletonMask* Mask(std::initializer_list<SkeletonMaskElement> elements);

    struct Parameter
    {
        uint32_t id;
        uint32_t type;
        // The default: a float, an int, or a bool (nonzero) as the type asks.
        float value;
    };
    ControllerConstant* Controller(std::initializer_list<LayerConstant*> layers,
                                   std::initializer_list<StateMachineConstant*> machines,
                                   const std::vector<Parameter>& parameters);

private:
    template <class T>
    T* Array(uint32_t count, uint32_t alignment);
    template <class T>
    void Links(uint32_t& count, OffsetPtr<OffsetPtr<T>>& links, std::initializer_list<T*> records);

    memory::Allocator& m_Allocator;
};

template <class T>
std::vector<uint8_t> WriteStream(T& value, const char* name = "value")
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(value, name);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Whether the whole stream was read in bounds.
template <class T>
bool ReadStream(T& value, const std::vector<uint8_t>& bytes, memory::Allocator& allocator, const char* name = "value")
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetAllocator(&allocator);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    transfer.Transfer(value, name);
    const bool good = !transfer.GetCachedReader().IsOutOfBounds() && transfer.GetCachedReader().GetBytesLeft() == 0;
    transfer.GetCachedReader().EndRead();
    return good;
}
} // namespace animation_data
