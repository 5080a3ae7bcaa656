#pragma once
// A whole controller bound the way an animator binds it, without the object layer: the clip set
// with its entries filled as the animation set builder would, the clip memory, every run-time
// record made through the core's create functions, the value bindings the layers read, and the
// release in the animator's order. Tests set the machines' outputs or run the machines, then
// evaluate layers.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/Layer.h"

namespace animation_test_support
{
using namespace rezizuv;

// What one clip entry animates: per animated value of each type the clip curve holding its first
// component, -1 where the clip leaves it.
struct EntryMaps
{
    std::vector<int16_t> positions, quaternions, scales, floats, ints;
};

class ControllerRig
{
public:
    // The animated values are the set's value constant; defaults start as CreateValueArray gives
    // them. Records come from allocator; the constants stay the caller's.
    ControllerRig(const ControllerConstant& controller, const AvatarConstant& avatar,
                  const ValueArrayConstant& animatedValues, memory::Allocator& allocator);
    ~ControllerRig();
    ControllerRig(const ControllerRig&) = delete;
    ControllerRig& operator=(const ControllerRig&) = delete;

    // Fills an entry; call before Bind. A null clip leaves the entry without clip.
    void SetEntry(uint32_t layer, uint32_t index, const ClipMuscleConstant* clip, uint32_t clipID, const EntryMaps& maps,
                  const uint32_t* integerTable = nullptr, uint32_t integerTableCount = 0);
    // The clip memory, workspace and output values, then the clip lengths, as an animator binds.
    void Bind(bool reducedClipMemory = true);

    uint32_t EvaluateLayer(uint32_t layer, bool& direct);
    void EvaluateLayers();
    void EvaluateStateMachines(float deltaTime);

    ControllerClipSet& ClipSet() { return *m_ClipSet; }
    ControllerWorkspace& Workspace() { return *m_AvatarWorkspace->m_ControllerWorkspace; }
    AvatarWorkspace& Avatar() { return *m_AvatarWorkspace; }
    AvatarInput& Input() { return *m_Input; }
    AvatarOutput& Output() { return *m_Output; }
    AvatarMemory& Memory() { return *m_Memory; }
    ControllerMemory& Controller() { return *m_Memory->m_ControllerMemory.Get(); }
    ControllerClipMemory& ClipMemory() { return *m_ClipMemory; }
    AnimatorValueBindings& Bindings() { return m_Bindings; }
    ValueArray& Defaults() { return *m_Defaults; }
    StateMachineOutput& MachineOutput(uint32_t s) { return *Workspace().m_StateMachineOutput[s]; }
    StateMachineMemory& Machine(uint32_t s) { return *Controller().m_StateMachineMemory[s].Get(); }
    ValueArray& LayerValues() { return *Workspace().m_LayerValues.Get(); }

private:
    const ControllerConstant& m_ControllerConstant;
    const AvatarConstant& m_AvatarConstant;
    const ValueArrayConstant& m_AnimatedValues;
    memory::Allocator& m_Allocator;
    ControllerClipSet* m_ClipSet = nullptr;
    ControllerClipMemory* m_ClipMemory = nullptr;
    AvatarInput* m_Input = nullptr;
    AvatarMemory* m_Memory = nullptr;
    AvatarWorkspace* m_AvatarWorkspace = nullptr;
    AvatarOutput* m_Output = nullptr;
    ValueArray* m_Defaults = nullptr;
    AnimatorValueBindings m_Bindings;
};

// Puts one clip list into a machine output's state list of motion set 0: clip indices, weights,
// and no reverse, mirror or cycle offset. normalizedTime is the state's.
void SetStateClips(StateOutput& state, std::initializer_list<int32_t> clipIndices, std::initializer_list<float> weights,
                   float normalizedTime = 0.0f, float previousNormalizedTime = 0.0f);
} // namespace animation_test_support
