// The group: line handles added to either column, stacked downwards outside the panel's edges,
// taken out again and looked up by place; the panel's size and layer reaching its handles.
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

namespace
{
using Group = GuiWidgets;

TEST_F(Group, HandlesStackDownwardsOutsideBothEdgesOfThePanel)
{
    EXPECT_EQ("surface (1,1,1,0.8) layer 31 | label under group True at (0,0,-0.01) | none True True | kinds True True",
              Run("GroupCases", "Make", "1 0.5"));
    // A new handle is the group's child and knows it, but stays where the factory put it.
    EXPECT_EQ("A (1,0,0,1) under group True owner True (1,1,0) at (0,0,0)", Run("GroupCases", "Add", "left A 1 0 0"));
    Run("GroupCases", "Add", "left B 0 1 0");
    Run("GroupCases", "Add", "left C 0 0 1");
    Run("GroupCases", "Add", "right D 1 1 0");
    Run("GroupCases", "Add", "right E 0 1 1");
    EXPECT_EQ("0:A 1:B 2:C / 0:D 1:E", Run("GroupCases", "Lists"));
    EXPECT_EQ("A (0.1,0.1,0) at (-0.11,0,0) | B (0.1,0.1,0) at (-0.11,-0.11,0) | C (0.1,0.1,0) at (-0.11,-0.22,0) | "
              "D (0.1,0.1,0) at (1.01,0,0) | E (0.1,0.1,0) at (1.01,-0.11,0)",
              Run("GroupCases", "Arrange"));
    // A wider panel takes its right column along.
    EXPECT_EQ("A (0.1,0.1,0) at (-0.11,0,0) | B (0.1,0.1,0) at (-0.11,-0.11,0) | C (0.1,0.1,0) at (-0.11,-0.22,0) | "
              "D (0.1,0.1,0) at (2.01,0,0) | E (0.1,0.1,0) at (2.01,-0.11,0)",
              Run("GroupCases", "Resize", "2 0.5"));
    // A new screen size moves nothing.
    world.SetScreenSize(800, 600);
    world.Step();
    world.Step();
    EXPECT_EQ("A (0.1,0.1,0) at (-0.11,0,0) | B (0.1,0.1,0) at (-0.11,-0.11,0) | C (0.1,0.1,0) at (-0.11,-0.22,0) | "
              "D (0.1,0.1,0) at (2.01,0,0) | E (0.1,0.1,0) at (2.01,-0.11,0)",
              Run("GroupCases", "Columns"));
    // The handles take the layer on their objects; their own captions do not follow, nor does the label.
    EXPECT_EQ("12/31 12/31 12/31 12/31 12/31 label kept True", Run("GroupCases", "Relayer", "12"));
}

TEST_F(Group, ARemovedHandleLeavesItsColumnAndStaysWhereItWas)
{
    Run("GroupCases", "Make", "1 0.5");
    for (const char* line : {"left A 1 0 0", "left B 0 1 0", "left C 0 0 1", "right D 1 1 0"})
        Run("GroupCases", "Add", line);
    Run("GroupCases", "Arrange");
    struct Case
    {
        const char* removed;
        const char* result;
    };
    const Case cases[] = {
        // A handle of the other column, or none, takes nothing out.
        {"right 0", "null | 0:A 1:B 2:C / 0:D"},
        {"left 3", "null | 0:A 1:B 2:C / 0:D"},
        {"left null", "null | 0:A 1:B 2:C / 0:D"},
        {"left 1", "B | 0:A 1:C / 0:D"},
        {"left 1", "null | 0:A 1:C / 0:D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Run("GroupCases", "Remove", c.removed)) << c.removed;
    EXPECT_EQ("A (0.1,0.1,0) at (-0.11,0,0) | B (0.1,0.1,0) at (-0.11,-0.11,0) | C (0.1,0.1,0) at (-0.11,-0.11,0) | "
              "D (0.1,0.1,0) at (1.01,0,0)",
              Run("GroupCases", "Arrange"));
}
} // namespace
