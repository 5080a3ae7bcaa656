/*
 * Assembles the records of an animator controller constant in the builder's allocator, from the
 * bottom up. Conditions go into transitions, blend tree nodes into trees, and both transitions and
 * trees into states; states make up machines, and Controller joins machines, layers and
 * parameters. Parents link to records that already exist, so the parts have to be made first and
 * must stay in place as long as the parent is used. Array and Links lay out the linked arrays,
 * while FillArray copies plain values. Running out of memory in Array, State, Machine or
 * Controller is reported by an exception, not by a null result.
 */
#include "Tools/AnimationDataWriter/ControllerBuilder.h"

#include <cstring>
#include <stdexcept>

#include "Runtime/Core/Hash/CRC32.h"

namespace animation_data
{
// CRC32 of the name's bytes without the terminating zero, so it is case-sensitive and equal names
// always give equal IDs. The name must not be null.
uint32_t NameID(const char* name)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

// An empty array is null and not an error, so callers can pass a zero count straight through. The
// alignment asked for is only a minimum: asking 4 for a type that needs 8 gives 8.
template <class T>
T* ControllerBuilder::Array(uint32_t count, uint32_t alignment)
{
    if (count == 0)
        return nullptr;
    T* elements = memory::ConstructArray<T>(m_Allocator, count, alignment > alignof(T) ? alignment : uint32_t(alignof(T)));
    if (elements == nullptr)
        throw std::runtime_error("the builder's allocator ran out");
    return elements;
}

// Stores the count and an array of links to the records, in the order given; the records
// themselves are not copied. An empty list gives count 0 and a null array.
template <class T>
void ControllerBuilder::Links(uint32_t& count, OffsetPtr<OffsetPtr<T>>& links, std::initializer_list<T*> records)
{
    count = uint32_t(records.size());
    OffsetPtr<T>* array = Array<OffsetPtr<T>>(count, 4);
    uint32_t i = 0;
    for (T* record : records)
        array[i++].Set(record);
    links.Set(array);
}

namespace builder_detail
{
using animation_data::BuilderRecord;

// Copies the values into the allocator, so the vector may be a temporary. With no values only the
// count is written and the data link stays as the record's creation left it, where Links would set
// it to null.
template <class T>
void FillArray(memory::Allocator& allocator, uint32_t& count, OffsetPtr<T>& data, const std::vector<T>& values)
{
    count = uint32_t(values.size());
    if (values.empty())
        return;
    T* elements = memory::ConstructArray<T>(allocator, count, alignof(T) > 4 ? uint32_t(alignof(T)) : 4);
    for (uint32_t i = 0; i < count; ++i)
        elements[i] = values[i];
    data.Set(elements);
}

} // namespace builder_detail

// Threshold and exit time are both stored whatever the mode is; nothing here checks which of them
// the mode uses.
ConditionConstant* ControllerBuilder::Condition(uint32_t mode, uint32_t eventID, float threshold, float exitTime)
{
    ConditionConstant* condition = builder_detail::BuilderRecord<ConditionConstant>(m_Allocator);
    condition->m_ConditionMode = mode;
    condition->m_EventID = eventID;
    condition->m_EventThreshold = threshold;
    condition->m_ExitTime = exitTime;
    return condition;
}

// Without conditions the transition has a zero count and a null condition array. The destination
// is a number, not a link, so transitions can be made before the state they lead to, even in a
// cycle.
TransitionConstant* ControllerBuilder::Transition(uint32_t destination, std::initializer_list<ConditionConstant*> conditions,
                                                  float duration, float offset, uint32_t id)
{
    TransitionConstant* transition = builder_detail::BuilderRecord<TransitionConstant>(m_Allocator);
    Links(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, conditions);
    transition->m_DestinationState = destination;
    transition->m_TransitionDuration = duration;
    transition->m_TransitionOffset = offset;
    transition->m_ID = id;
    return transition;
}

// A leaf gets a clip and a duration but no children; its blend fields keep what the new record
// holds.
BlendTreeNodeConstant* ControllerBuilder::Leaf(uint32_t clipID, float duration)
{
    BlendTreeNodeConstant* node = builder_detail::BuilderRecord<BlendTreeNodeConstant>(m_Allocator);
    node->m_ClipID = clipID;
    node->m_Duration = duration;
    return node;
}

// Children are given as indices and not as pointers, so the child nodes may be made before or
// after this one.
BlendTreeNodeConstant* ControllerBuilder::Blend1D(uint32_t eventID, std::initializer_list<uint32_t> children,
                                                  std::initializer_list<float> thresholds)
{
    BlendTreeNodeConstant* node = builder_detail::BuilderRecord<BlendTreeNodeConstant>(m_Allocator);
    node->m_BlendType = kBlend1D;
    node->m_BlendEventID = eventID;
    builder_detail::FillArray(m_Allocator, node->m_ChildCount, node->m_ChildIndices, std::vector<uint32_t>(children));
    Blend1dThresholdConstant* data = builder_detail::BuilderRecord<Blend1dThresholdConstant>(m_Allocator);
    // The thresholds carry a count of their own, taken from their own list, so the caller should
    // give one for each child.
    builder_detail::FillArray(m_Allocator, data->m_ChildCount, data->m_ChildThresholdArray, std::vector<float>(thresholds));
    node->m_Blend1dData.Set(data);
    return node;
}

// The tables are stored as they come: magnitudes, pair vectors and neighbours are not worked out
// from the positions, so the caller must supply sets that agree with each other.
BlendTreeNodeConstant* ControllerBuilder::Blend2D(uint32_t type, uint32_t eventX, uint32_t eventY,
                                                  std::initializer_list<uint32_t> children, const Blend2DTables& tables)
{
    BlendTreeNodeConstant* node = builder_detail::BuilderRecord<BlendTreeNodeConstant>(m_Allocator);
    node->m_BlendType = type;
    node->m_BlendEventID = eventX;
    node->m_BlendEventYID = eventY;
    builder_detail::FillArray(m_Allocator, node->m_ChildCount, node->m_ChildIndices, std::vector<uint32_t>(children));
    Blend2dDataConstant* data = builder_detail::BuilderRecord<Blend2dDataConstant>(m_Allocator);
    builder_detail::FillArray(m_Allocator, data->m_ChildPositionCount, data->m_ChildPositionArray, tables.positions);
    builder_detail::FillArray(m_Allocator, data->m_ChildMagnitudeCount, data->m_ChildMagnitudeArray, tables.magnitudes);
    builder_detail::FillArray(m_Allocator, data->m_ChildPairVectorCount, data->m_ChildPairVectorArray, tables.pairVectors);
    builder_detail::FillArray(m_Allocator, data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, tables.pairAvgMagInv);
    // Two levels: one array of lists, then a separate array for each list. Neighbours {{1, 2},
    // {0}} give two lists with counts 2 and 1. With no lists the array is null and the loop does
    // not run.
    data->m_ChildNeighborListCount = uint32_t(tables.neighbors.size());
    MotionNeighborList* lists = Array<MotionNeighborList>(data->m_ChildNeighborListCount, 4);
    for (uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
        builder_detail::FillArray(m_Allocator, lists[i].m_Count, lists[i].m_NeighborArray, tables.neighbors[i]);
    data->m_ChildNeighborListArray.Set(lists);
    node->m_Blend2dData.Set(data);
    return node;
}

// The order of the nodes is kept, so each node's place in the list is its index in the tree.
BlendTreeConstant* ControllerBuilder::Tree(std::initializer_list<BlendTreeNodeConstant*> nodes)
{
    BlendTreeConstant* tree = builder_detail::BuilderRecord<BlendTreeConstant>(m_Allocator);
    Links(tree->m_NodeCount, tree->m_NodeArray, nodes);
    return tree;
}

// The lists are copied into vectors to hand them over as pointer and count. One tree is given for
// each motion set, in order.
StateConstant* ControllerBuilder::State(uint32_t nameID, std::initializer_list<TransitionConstant*> transitions,
                                        std::initializer_list<BlendTreeConstant*> treePerMotionSet, float speed)
{
    const std::vector<TransitionConstant*> links(transitions);
    const std::vector<BlendTreeConstant*> trees(treePerMotionSet);
    // The second ID is derived from the first by flipping fixed bits, so it always differs from
    // nameID, and different name IDs never share one; a name ID of 0 gives 0x5A5A5A5A.
    StateConstant* state = CreateStateConstant(links.data(), uint32_t(links.size()), speed, true, false, 0.0f, trees.data(),
                                               uint32_t(trees.size()), nameID, nameID ^ 0x5A5A5A5Au, 0, false, m_Allocator);
    if (state == nullptr)
        throw std::runtime_error("the builder's allocator ran out");
    return state;
}

// Both lists may be empty. The motion set count is passed on as given and not derived from the
// trees of the states, so the caller has to keep the two in step.
StateMachineConstant* ControllerBuilder::Machine(std::initializer_list<StateConstant*> states,
                                                 std::initializer_list<TransitionConstant*> anyState, uint32_t defaultState,
                                                 uint32_t motionSetCount)
{
    const std::vector<StateConstant*> stateLinks(states);
    const std::vector<TransitionConstant*> anyLinks(anyState);
    StateMachineConstant* machine =
        CreateStateMachineConstant(stateLinks.data(), uint32_t(stateLinks.size()), defaultState, anyLinks.data(),
                                   uint32_t(anyLinks.size()), motionSetCount, m_Allocator);
    if (machine == nullptr)
        throw std::runtime_error("the builder's allocator ran out");
    return machine;
}

// The machine and its motion set are held as numbers, so a layer can be made before its machine,
// and several layers can name the same one.
LayerConstant* ControllerBuilder::Layer(uint32_t stateMachine, uint32_t motionSet, uint32_t binding, float defaultWeight)
{
    LayerConstant* layer = builder_detail::BuilderRecord<LayerConstant>(m_Allocator);
    layer->m_StateMachineIndex = stateMachine;
    layer->m_StateMachineMotionSetIndex = motionSet;
    layer->m_Binding = binding;
    layer->m_DefaultWeight = defaultWeight;
    return layer;
}

// The elements are copied by value in the order given; an empty mask has count 0 and null data.
SkeletonMask* ControllerBuilder::Mask(std::initializer_list<SkeletonMaskElement> elements)
{
    SkeletonMask* mask = builder_detail::BuilderRecord<SkeletonMask>(m_Allocator);
    mask->m_Count = uint32_t(elements.size());
    SkeletonMaskElement* data = Array<SkeletonMaskElement>(mask->m_Count, 4);
    uint32_t i = 0;
    for (const SkeletonMaskElement& element : elements)
        data[i++] = element;
    mask->m_Data.Set(data);
    return mask;
}

ControllerConstant* ControllerBuilder::Controller(std::initializer_list<LayerConstant*> layers,
                                                  std::initializer_list<StateMachineConstant*> machines,
                                                  const std::vector<Parameter>& parameters)
{
    ControllerConstant* controller = builder_detail::BuilderRecord<ControllerConstant>(m_Allocator);
    Links(controller->m_LayerCount, controller->m_LayerArray, layers);
    Links(controller->m_StateMachineCount, controller->m_StateMachineArray, machines);

    // Only the types go into the creation call; IDs and default values are filled in afterwards,
    // in the same parameter order.
    std::vector<uint32_t> codes;
    for (const Parameter& parameter : parameters)
        codes.push_back(parameter.type);
    // Without parameters an empty record takes the place of the created table, so the controller
    // still gets a value table and a set of defaults.
    ValueArrayConstant* values = codes.empty() ? builder_detail::BuilderRecord<ValueArrayConstant>(m_Allocator)
                                               : CreateValueArrayConstant(codes.data(), uint32_t(codes.size()), m_Allocator);
    ValueArray* defaults = CreateValueArray(*values, m_Allocator);
    if (values == nullptr || defaults == nullptr)
        throw std::runtime_error("the builder's allocator ran out");
    uint32_t i = 0;
    for (const Parameter& parameter : parameters)
    {
        // The entry is found by the parameter's position, but its default goes to m_Index, which
        // the creation call has set, in the array of the parameter's own type.
        ValueConstant& entry = values->m_ValueArray[i++];
        entry.m_ID = parameter.id;
        switch (parameter.type)
        {
        case kFloatType: defaults->m_FloatValues[entry.m_Index] = parameter.value; break;
        // Values arrive as floats, and the cast cuts towards zero: 2.9 becomes 2 and -2.9 becomes
        // -2.
        case kIntType: defaults->m_IntValues[entry.m_Index] = int32_t(parameter.value); break;
        case kBoolType:
        // Bools and triggers share one array, and any value other than 0 counts as set, so 0.5 is
        // stored as 1.
        case kTriggerType: defaults->m_BoolValues[entry.m_Index] = parameter.value != 0.0f ? 1 : 0; break;
        // A parameter of another type keeps its ID but gets no default written here.
        default: break;
        }
    }
    controller->m_Values.Set(values);
    controller->m_DefaultValues.Set(defaults);
    return controller;
}

} // namespace animation_data
