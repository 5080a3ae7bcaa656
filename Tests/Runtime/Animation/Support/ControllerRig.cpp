/*
 * Puts up the run-time records of one controller and drives layer and state machine evaluation
 * over them. The order is constructor, SetEntry for the entries in use, Bind, then evaluation: the
 * constructor makes what needs the constants alone, while Bind adds the records built from the
 * filled clip set. The evaluate calls share one input, memory and workspace, so what the machines
 * leave there is what the layers work from. The constants, clips and integer tables are not copied
 * and must stay alive while the rig is in use.
 */
#include "Tests/Runtime/Animation/Support/ControllerRig.h"

#include <algorithm>
#include <stdexcept>

namespace animation_test_support
{
namespace rig_detail
{
// The result has one entry per animated value whatever the map's length: {3} with a count of 3
// gives {3, -1, -1}, and a longer map is cut off.
int16_t* CopyMap(const std::vector<int16_t>& map, uint32_t count, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    int16_t* copy = memory::ConstructArray<int16_t>(allocator, count, 4);
    for (uint32_t i = 0; i < count; ++i)
        copy[i] = i < map.size() ? map[i] : int16_t(-1);
    return copy;
}

uint32_t CountOfType(const ValueArrayConstant& constant, uint32_t type)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < constant.m_Count; ++i)
        count += constant.m_ValueArray[i].m_Type == type ? 1 : 0;
    return count;
}
} // namespace rig_detail

ControllerRig::ControllerRig(const ControllerConstant& controller, const AvatarConstant& avatar,
                             const ValueArrayConstant& animatedValues, memory::Allocator& allocator)
    : m_ControllerConstant(controller), m_AvatarConstant(avatar), m_AnimatedValues(animatedValues),
      m_Allocator(allocator)
{
    m_ClipSet = CreateControllerClipSet(controller, allocator);
    m_Input = CreateAvatarInput(allocator);
    m_Memory = CreateAvatarMemory(allocator);
    m_AvatarWorkspace = CreateAvatarWorkspace(avatar, allocator);
    m_Output = CreateAvatarOutput(avatar, true, allocator);
    m_Defaults = CreateValueArray(animatedValues, allocator);
    // The clip set, memory and input are dereferenced just below, so this check has to come first.
    // The controller memory made next is checked in Bind.
    if (m_ClipSet == nullptr || m_Input == nullptr || m_Memory == nullptr || m_AvatarWorkspace == nullptr ||
        m_Output == nullptr || m_Defaults == nullptr)
        throw std::runtime_error("the rig's allocator ran out");
    m_ClipSet->m_AnimationSetValues = &animatedValues;
    m_Memory->m_ControllerMemory.Set(CreateControllerMemory(controller, avatar, animatedValues, allocator));
    if (controller.m_LayerCount != 0)
        m_Input->m_GotoStateInfos = memory::ConstructArray<GotoStateInfo>(allocator, controller.m_LayerCount, 4);

    // The bindings point at the records and copy nothing, so a test that changes Defaults()
    // changes the values seen through them.
    m_Bindings.m_ValueConstant = &animatedValues;
    m_Bindings.m_Values = m_Defaults;
    m_Bindings.m_AvatarConstant = &avatar;
    m_Bindings.m_ControllerConstant = &controller;
    m_Bindings.m_ClipSet = m_ClipSet;
}

ControllerRig::~ControllerRig()
{
    // The controller memory and controller workspace hang from the avatar's records, so each goes
    // before the record that links it. The clip set goes after the clip memory made from it.
    DestroyControllerClipMemory(m_ClipMemory, m_Allocator);
    if (m_Memory != nullptr)
        DestroyControllerMemory(m_Memory->m_ControllerMemory.Get(), m_Allocator);
    if (m_AvatarWorkspace != nullptr)
        DestroyControllerWorkspace(m_AvatarWorkspace->m_ControllerWorkspace, m_Allocator);
    DestroyAvatarOutput(m_Output, m_Allocator);
    DestroyAvatarInput(m_Input, m_Allocator);
    FreeIfNotNull(m_Memory, m_Allocator);
    DestroyAvatarWorkspace(m_AvatarWorkspace, m_Allocator);
    DestroyValueArray(m_Defaults, m_Allocator);
    DestroyControllerClipSet(m_ClipSet, m_Allocator);
}

void ControllerRig::SetEntry(uint32_t layer, uint32_t index, const ClipMuscleConstant* clip, uint32_t clipID,
                             const EntryMaps& maps, const uint32_t* integerTable, uint32_t integerTableCount)
{
    using namespace rig_detail;
    if (layer >= m_ClipSet->m_LayerCount || index >= m_ClipSet->m_ClipCounts[layer])
        throw std::out_of_range("no such clip entry");
    ControllerClipEntry& entry = m_ClipSet->m_ClipEntries[layer][index];
    entry.m_Clip = clip;
    entry.m_ClipID = clipID;
    entry.m_CurveCount = clip != nullptr ? GetClipCurveCount(*clip) : 0;
    // The map sizes follow the animated values, not the maps given, so a type the test leaves out
    // still gets a full map of -1.
    entry.m_PositionMap = CopyMap(maps.positions, CountOfType(m_AnimatedValues, kPositionType), m_Allocator);
    entry.m_QuaternionMap = CopyMap(maps.quaternions, CountOfType(m_AnimatedValues, kQuaternionType), m_Allocator);
    entry.m_ScaleMap = CopyMap(maps.scales, CountOfType(m_AnimatedValues, kScaleType), m_Allocator);
    entry.m_FloatMap = CopyMap(maps.floats, CountOfType(m_AnimatedValues, kFloatType), m_Allocator);
    entry.m_IntMap = CopyMap(maps.ints, CountOfType(m_AnimatedValues, kIntType), m_Allocator);
    entry.m_IntegerTable = integerTable;
    entry.m_IntegerTableCount = integerTableCount;
}

void ControllerRig::Bind(bool reducedClipMemory)
{
    m_ClipMemory = CreateControllerClipMemory(*m_ClipSet, reducedClipMemory, m_Allocator);
    m_AvatarWorkspace->m_ControllerWorkspace =
        CreateControllerWorkspace(m_ControllerConstant, m_AvatarConstant, *m_ClipSet, m_AnimatedValues, m_Allocator);
    m_Output->m_DynamicValuesOutput = CreateValueArray(m_AnimatedValues, m_Allocator);
    if (m_ClipMemory == nullptr || m_AvatarWorkspace->m_ControllerWorkspace == nullptr ||
        m_Output->m_DynamicValuesOutput == nullptr || m_Memory->m_ControllerMemory.IsNull())
        throw std::runtime_error("the rig's allocator ran out");
    // The lengths go into the controller memory, so this comes after the check that it exists.
    SetControllerClipLengths(m_ControllerConstant, *m_ClipSet, Controller());
}

uint32_t ControllerRig::EvaluateLayer(uint32_t layer, bool& direct)
{
    // Only layer 0 is given the avatar output. LayerValues() is one array for all layers, so read
    // it before evaluating another layer.
    return rezizuv::EvaluateLayer(m_Bindings, *m_Input, layer, LayerValues(), *m_Memory, *m_AvatarWorkspace,
                                  layer == 0 ? m_Output : nullptr, *m_ClipMemory, direct);
}

void ControllerRig::EvaluateLayers()
{
    rezizuv::EvaluateLayers(m_Bindings, *m_Input, *m_Output, *m_Memory, *m_AvatarWorkspace, *m_ClipMemory);
}

void ControllerRig::EvaluateStateMachines(float deltaTime)
{
    m_Input->m_DeltaTime = deltaTime;
    rezizuv::EvaluateStateMachines(&m_AvatarConstant, *m_Input, *m_Output, *m_Memory, *m_AvatarWorkspace,
                                   &m_ControllerConstant);
}

// The arrays of list 0 must already have room for the clips given. m_Count follows the indices
// alone, so give one weight per clip: {4, 7} with {0.25, 0.75} sets clip 7 at 0.75. Missing
// weights leave the list's earlier ones in place.
void SetStateClips(StateOutput& state, std::initializer_list<int32_t> clipIndices, std::initializer_list<float> weights,
                   float normalizedTime, float previousNormalizedTime)
{
    StateClipList& list = state.m_StateClipList[0];
    list.m_Count = uint32_t(clipIndices.size());
    uint32_t k = 0;
    for (int32_t index : clipIndices)
    {
        list.m_ClipIndex[k] = index;
        list.m_Reverse[k] = false;
        list.m_Mirror[k] = false;
        list.m_CycleOffset[k] = 0.0f;
        ++k;
    }
    k = 0;
    for (float weight : weights)
        list.m_Weight[k++] = weight;
    state.m_StateNormalizedTime = normalizedTime;
    state.m_StatePreviousNormalizedTime = previousNormalizedTime;
}
} // namespace animation_test_support
