// A label and a shared surface given the same look again do nothing, yet take up whatever changed
// in between: a new text or colour, a move or a material of someone else's on the label, a taller
// screen, a grey tint swapped in or a new texture on the surface.
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

namespace
{
using Reapply = GuiWidgets;

TEST_F(Reapply, TheSameLookAgainKeepsTheLabelAndWhatChangedInBetweenIsTakenUp)
{
    Run("ReapplyCases", "Make");
    const std::string kitchen = "Kitchen 12 at (0.5,-0.1,-0.01) clip 0.5";
    EXPECT_EQ(kitchen, Run("ReapplyCases", "Shown"));
    EXPECT_EQ(kitchen + " colour (0,0,0,1)", Run("ReapplyCases", "Give", "Kitchen|text"));
    EXPECT_EQ(kitchen + " colour (1,0,0,1)", Run("ReapplyCases", "Give", "Kitchen|red"));
    const std::string hall = "Hall 12 at (0.5,-0.1,-0.01) clip 0.5 colour (1,0,0,1)";
    EXPECT_EQ(hall, Run("ReapplyCases", "Give", "Hall|red"));
    // Moved by someone else: the same look puts it back in its box.
    Run("ReapplyCases", "Move");
    EXPECT_EQ("Hall 12 at (5,5,-0.01) clip 0.5", Run("ReapplyCases", "Shown"));
    EXPECT_EQ(hall, Run("ReapplyCases", "Give", "Hall|red"));
    // A material of someone else's with the clip shut: the same look clips it to the box again.
    Run("ReapplyCases", "Swap");
    EXPECT_EQ("Hall 12 at (0.5,-0.1,-0.01) clip 0", Run("ReapplyCases", "Shown"));
    EXPECT_EQ(hall, Run("ReapplyCases", "Give", "Hall|red"));
    // A screen twice as tall: the font is twice the size.
    world.SetScreenSize(640, 960);
    world.Step();
    EXPECT_EQ("Hall 24 at (0.5,-0.1,-0.01) clip 0.5 colour (1,0,0,1)", Run("ReapplyCases", "Give", "Hall|red"));
    EXPECT_EQ("", world.Logs());
}

TEST_F(Reapply, ASharedSurfaceGivenItsTextureAgainKeepsASwappedTintAndTakesANewTexture)
{
    Run("ReapplyCases", "Make");
    Run("ReapplyCases", "Share");
    EXPECT_EQ("first tint (0,0,0,0) shared True", Run("ReapplyCases", "Put", "first"));
    EXPECT_EQ("first tint (0,0,0,0) shared True", Run("ReapplyCases", "Put", "first"));
    // The out-of-date look's grey stays through the same texture and goes on with a new one.
    EXPECT_EQ("first tint (0.5,0.5,0.5,0.75) shared True", Run("ReapplyCases", "Grey"));
    EXPECT_EQ("first tint (0.5,0.5,0.5,0.75) shared True", Run("ReapplyCases", "Put", "first"));
    EXPECT_EQ("second tint (0.5,0.5,0.5,0.75) shared True", Run("ReapplyCases", "Put", "second"));
    EXPECT_EQ("", world.Logs());
}
} // namespace
