// The animator's internal calls from real scripts: the names it declares against those it
// registers, the name hash against zlib's CRC-32, the component's properties and asset references
// (a handle of the wrong class counting as null), and receivers that are destroyed or name another
// kind of object.
#include "Runtime/Animation/Scripting/AnimationBindings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
void RegisterClassesForAnimatorBindings()
{
    RegisterDefaultAndScriptingClasses();
    RegisterAnimationModuleClasses();
}

std::vector<std::string> AnimatorCaseLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int ZlibHash(const std::string& bytes)
{
    return int(uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()))));
}
} // namespace

class AnimatorBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(BehaviourRuntimeStarted()); }

    std::vector<std::string> Case(const char* method)
    {
        return AnimatorCaseLines(CallStaticText(world.Script("AnimatorBindingCases"), method));
    }

    BehaviourWorld world{&RegisterClassesForAnimatorBindings};
};

TEST_F(AnimatorBindingsTest, EveryCallTheAnimatorDeclaresIsRegisteredOnce)
{
    const std::vector<std::string> registered = RecordRegisteredNames(&RegisterAnimatorBindings);
    const std::set<std::string> unique(registered.begin(), registered.end());
    EXPECT_EQ(unique.size(), registered.size()) << "a name registered twice";
    EXPECT_EQ(unique, DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"Animator"}));
    // The records the animator fills are found by the class table, so none of them is missing
    // from the engine assembly.
    for (int entry : {kManagedAnimatorStateInfo, kManagedAnimatorTransitionInfo, kManagedAnimationInfo})
        EXPECT_NE(GetManagedClassFromTable(entry), nullptr) << entry;
}

TEST_F(AnimatorBindingsTest, TheNameHashIsTheCrcOfTheUtf8BytesAndZeroForNothing)
{
    const std::vector<std::string> expected = {
        "empty: 0",
        "null: 0",
        "Idle: " + std::to_string(ZlibHash("Idle")),
        "Base Layer.Run: " + std::to_string(ZlibHash("Base Layer.Run")),
        "Saut\xc3\xa9: " + std::to_string(ZlibHash("Saut\xc3\xa9")),
        "\xce\xa9-Walk: " + std::to_string(ZlibHash("\xce\xa9-Walk")),
        // Longer than the piece the ASCII form hashes at a time.
        "long: " + std::to_string(ZlibHash(std::string(1000, 'a'))),
    };
    EXPECT_EQ(Case("Hashes"), expected);
}

TEST_F(AnimatorBindingsTest, PropertiesReadBackAndAssetsOfTheWrongClassCountAsNull)
{
    const std::vector<std::string> expected = {
        "defaults: root motion True update Normal culling AlwaysAnimate hierarchy True speed 1 warnings True events True",
        "set: root motion False update AnimatePhysics culling BasedOnRenderers speed 2.5 warnings False events False",
        "back: root motion True warnings True",
        "without avatar: optimizable False human False root motion False scale 1 feet 0 0",
        "avatar root is own transform: True",
        "without controller: listed False controller null",
        "avatar: same True optimizable True human False root motion True",
        "avatar of a transform: null optimizable False",
        "avatar null: null",
        "controller: same True",
        "controller of an avatar: null",
        "Rebind, Update: done",
        "IsControlled: False False",
    };
    EXPECT_EQ(Case("Properties"), expected);
    // Nothing here is reported to the log.
    for (const LoggedEntry& entry : world.logs())
        ADD_FAILURE() << entry.message;
}

TEST_F(AnimatorBindingsTest, DestroyedAndForeignReceiversRaiseWithAnEmptyMessage)
{
    std::vector<std::string> expected;
    for (const char* what : {"destroyed", "foreign"})
    {
        const std::string prefix = what;
        for (const char* call : {"get_speed", "set_applyRootMotion", "set_avatar", "get_isHuman", "Rebind", "get_avatarRoot"})
            expected.push_back(prefix + " " + call + ": NullReferenceException:");
        // These never look at the receiver.
        expected.push_back(prefix + " IsControlled(null): False");
        expected.push_back(prefix + " set_recorderStartTime: done");
        expected.push_back(prefix + " set_recorderStopTime: done");
    }
    EXPECT_EQ(Case("DeadReceivers"), expected);
}
