/*
 * Turns a fixed list of names into CRC-32 identifiers once and answers later lookups from the
 * finished table. The first GetBuiltinNameID call runs BuildBuiltinNames under a once-flag, and
 * threads that arrive meanwhile wait for it, so a reader meets a filled table. After that a lookup
 * is an array access, and nothing writes to the table again.
 */
#include "Runtime/Animation/Rezizuv/BuiltinNames.h"

#include <cstring>
#include <mutex>

#include "Runtime/Core/Hash/CRC32.h"

namespace rezizuv
{
namespace builtin_names_detail
{
// A text's position is its public index: GravityWeight is the 44th entry and so matches
// kBuiltinGravityWeight, 43. A name inserted before it would shift the later indices. The list
// must also fill all kBuiltinNameCount places, since a missing text would be a null pointer handed
// to strlen in the build.
const char* const kBuiltinNameTexts[kBuiltinNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin",
    "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE",
    "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX",
    "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed",
    "StateExitTime", "DoTransition", "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime",
    "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
    "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX",
    "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ",
    "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX",
    "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX", "PositionY", "PositionZ", "QuaternionX",
    "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve"};

struct BuiltinNameEntry
{
    uint32_t id;
    const char* text;
};

BuiltinNameEntry gBuiltinNames[kBuiltinNameCount];
std::once_flag gBuiltinNamesCleared;
std::once_flag gBuiltinNamesBuilt;

void BuildBuiltinNames()
{
    std::call_once(gBuiltinNamesCleared, [] { std::memset(gBuiltinNames, 0, sizeof(gBuiltinNames)); });
    for (int i = 0; i < kBuiltinNameCount; ++i)
    {
        const char* text = kBuiltinNameTexts[i];
        // The hash covers the characters without the terminating zero.
        gBuiltinNames[i].id = CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
        gBuiltinNames[i].text = text;
    }
}
} // namespace builtin_names_detail

uint32_t GetBuiltinNameID(int index)
{
    std::call_once(builtin_names_detail::gBuiltinNamesBuilt, &builtin_names_detail::BuildBuiltinNames);
    return builtin_names_detail::gBuiltinNames[index].id;
}
} // namespace rezizuv
