// The stored field names, types and versions of the player's managers: data written by other
// tools is read by these names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
// Turns the direct children into "name:type" strings in stored order, without descending further.
// Comparing the whole list therefore catches a renamed, retyped, missing, added or reordered field
// in one check.
std::vector<std::string> ChildFields(const TypeTree& node)
{
    std::vector<std::string> fields;
    for (const TypeTree* child : node.m_Children)
        fields.push_back(std::string(child->m_Name.c_str()) + ":" + child->m_Type.c_str());
    return fields;
}

// The returned reference points into the tree passed in, so the caller has to keep that tree in a
// variable for as long as it uses the node.
const TypeTree& Child(const TypeTree& tree, const char* path)
{
    const TypeTree* node = FindChildByDottedPath(tree, path);
    // The fatal ASSERT macros need a function returning void, so a missing path is recorded here
    // and the shared empty node is returned. The caller's own comparison then fails too, instead
    // of a null pointer being read.
    EXPECT_NE(node, nullptr) << path;
    static TypeTree empty;
    return node != nullptr ? *node : empty;
}

class StoredLayoutTest : public ::testing::Test
{
protected:
    // Builds the tree from a freshly made manager, so it describes the class's own fields and not
    // stored data. It is returned by value and does not depend on the manager afterwards.
    TypeTree TreeOf(int slot)
    {
        TypeTree tree;
        TypeTree::CopyFrom(*scope.MakeManager(slot), tree, 0);
        return tree;
    }
    PlayerTestScope scope;
};

TEST_F(StoredLayoutTest, TimeManager)
{
    const TypeTree tree = TreeOf(kTimeManager);
    // The first two names contain spaces. They are the stored keys, so they cannot be changed to
    // match a member name without losing existing data.
    EXPECT_EQ(ChildFields(tree), (std::vector<std::string>{"Fixed Timestep:float", "Maximum Allowed Timestep:float",
                                                           "m_TimeScale:float"}));
    // Masking first lets a field carry other flag bits as well; only this bit is required of each
    // field.
    for (const TypeTree* child : tree.m_Children)
        EXPECT_EQ(child->m_MetaFlag & 0x800, 0x800u);
}

TEST_F(StoredLayoutTest, InputAxes)
{
    const TypeTree tree = TreeOf(kInputManager);
    EXPECT_EQ(ChildFields(tree), std::vector<std::string>{"m_Axes:vector"});
    // A vector is stored as an Array node whose data child describes one element, so this path
    // reaches the layout of a single axis even when the list is empty.
    const TypeTree& axis = Child(tree, "m_Axes.Array.data");
    EXPECT_EQ(std::string(axis.m_Type.c_str()), "InputAxis");
    EXPECT_EQ(axis.m_Version, 3);
    EXPECT_EQ(ChildFields(axis),
              (std::vector<std::string>{"m_Name:string", "descriptiveName:string", "descriptiveNegativeName:string",
                                        "negativeButton:string", "positiveButton:string", "altNegativeButton:string",
                                        "altPositiveButton:string", "gravity:float", "dead:float", "sensitivity:float",
                                        "snap:bool", "invert:bool", "type:int", "axis:int", "joyNum:int"}));
}

TEST_F(StoredLayoutTest, BuildSettings)
{
    const TypeTree tree = TreeOf(kBuildSettings);
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(ChildFields(tree),
              (std::vector<std::string>{"levels:vector", "hasShadows:bool", "hasSoftShadows:bool",
                                        "hasLocalLightShadows:bool", "enableDynamicBatching:bool", "isDebugBuild:bool",
                                        "usesOnMouseEvents:bool", "m_Version:string", "runtimeClassHashes:map"}));
    // A map has the same Array and data shape as a vector, with each element being a pair of first
    // and second.
    EXPECT_EQ(ChildFields(Child(tree, "runtimeClassHashes.Array.data")),
              (std::vector<std::string>{"first:int", "second:unsigned int"}));
}

TEST_F(StoredLayoutTest, QualitySettings)
{
    const TypeTree tree = TreeOf(kQualitySettings);
    EXPECT_EQ(tree.m_Version, 5);
    EXPECT_EQ(ChildFields(tree), (std::vector<std::string>{"m_CurrentQuality:int", "m_QualitySettings:vector",
                                                           "m_StrippedMaximumLODLevel:int"}));
    const TypeTree& level = Child(tree, "m_QualitySettings.Array.data");
    // The level carries its own version, separate from the manager's 5 above.
    EXPECT_EQ(level.m_Version, 2);
    // This is the order in which StoredLevelLayout spells out the bytes: the name, five ints, the
    // shadow distance, four ints, two bools, and so on.
    EXPECT_EQ(ChildFields(level),
              (std::vector<std::string>{"name:string", "pixelLightCount:int", "shadows:int", "shadowResolution:int",
                                        "shadowProjection:int", "shadowCascades:int", "shadowDistance:float",
                                        "blendWeights:int", "textureQuality:int", "anisotropicTextures:int",
                                        "antiAliasing:int", "softParticles:bool", "softVegetation:bool",
                                        "vSyncCount:int", "lodBias:float", "maximumLODLevel:int",
                                        "particleRaycastBudget:int"}));
}

TEST_F(StoredLayoutTest, PlayerSettings)
{
    const TypeTree tree = TreeOf(kPlayerSettings);
    EXPECT_EQ(tree.m_Version, 3);
    const std::vector<std::string> fields = ChildFields(tree);
    // A fatal check, because the lines below index up to 56. The count and the sampled positions
    // work together: a field inserted at 20, for example, would change the total and move the one
    // expected at 35 to 36.
    ASSERT_EQ(fields.size(), 57u);
    EXPECT_EQ(fields[0], "AndroidProfiler:bool");
    EXPECT_EQ(fields[8], "defaultCursor:PPtr<Texture2D>");
    EXPECT_EQ(fields[9], "cursorHotspot:Vector2f");
    EXPECT_EQ(fields[35], "Override IPod Music:bool");
    EXPECT_EQ(fields[36], "Prepare IOS For Recording:bool");
    EXPECT_EQ(fields[49], "xboxSpeechDB:unsigned int");
    EXPECT_EQ(fields[53], "m_SupportedAspectRatios:AspectRatios");
    EXPECT_EQ(fields[56], "metroEnableLowLatencyPresentationAPI:bool");
    // These names contain a colon themselves, so in "4:3:bool" the type is what follows the last
    // one.
    EXPECT_EQ(ChildFields(Child(tree, "m_SupportedAspectRatios")),
              (std::vector<std::string>{"4:3:bool", "5:4:bool", "16:10:bool", "16:9:bool", "Others:bool"}));
}
}
