// A surface gives back what only it held: the copy of a material the engine made for its renderer
// when someone wrote through it goes once the surface draws with another (a shared material, a
// texture's, a tint's, a pictogram's, a text backing's), a look goes with the last surface that
// drew it, and a texture of a surface's own (a camera's picture) takes what was made for it along.
// What surfaces share and what is still drawn stay.
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

namespace
{
using GivenBack = GuiWidgets;

TEST_F(GivenBack, ARenderersOwnCopyGoesWhenTheSurfaceMovesOnAndASharedMaterialStays)
{
    struct Case
    {
        // What the surface does after the copy is written; "share" first for all but "share" itself.
        const char* then;
    };
    const Case cases[] = {{"share"}, {"first"}, {"tint"}, {"ink"}};
    float red = 0.11f;
    for (const Case& c : cases)
    {
        const std::string colour = std::to_string(red) + ",0.3,0.3";
        red += 0.1f;
        EXPECT_EQ("look True same True", Run("GivenBackCases", "Make", colour)) << c.then;
        if (std::string(c.then) != "share")
            Run("GivenBackCases", "Do", "share");
        // A tween on the shared surface: its renderer draws a copy of its own.
        EXPECT_EQ("own copy True", Run("GivenBackCases", "Write")) << c.then;
        Run("GivenBackCases", "Do", c.then);
        world.Step();
        EXPECT_EQ("held False look True", Run("GivenBackCases", "Alive")) << c.then;
        // The shared material it draws with now stays when it moves on again.
        EXPECT_EQ("shared True", Run("GivenBackCases", "Hold")) << c.then;
        Run("GivenBackCases", "Do", "second");
        world.Step();
        EXPECT_EQ("held True look True", Run("GivenBackCases", "Alive")) << c.then;
    }
    EXPECT_EQ("", world.Logs());
}

TEST_F(GivenBack, ABackingsCopyGoesWhenTheBackingChangesAndStaysWhileDrawn)
{
    EXPECT_EQ("look True same True", Run("GivenBackCases", "Make", "0.2,0.7,0.2"));
    EXPECT_EQ("backing shared True", Run("GivenBackCases", "Back", "Kitchen"));
    EXPECT_EQ("own copy True", Run("GivenBackCases", "WriteBacking"));
    // The same text: the backing keeps the copy it draws.
    Run("GivenBackCases", "Back", "Kitchen");
    world.Step();
    EXPECT_EQ("held True look True", Run("GivenBackCases", "Alive"));
    // A longer text moves the backing on to its own material: the copy goes.
    EXPECT_EQ("backing shared True", Run("GivenBackCases", "Back", "The kitchen and the hall"));
    world.Step();
    EXPECT_EQ("held False look True", Run("GivenBackCases", "Alive"));
    EXPECT_EQ("", world.Logs());
}

TEST_F(GivenBack, ALookGoesWithItsLastSurfaceAndAnotherMaterialLeftStays)
{
    EXPECT_EQ("look True same True", Run("GivenBackCases", "Make", "0.7,0.2,0.9"));
    Run("GivenBackCases", "Destroy", "0");
    world.Step();
    EXPECT_EQ("held False look True", Run("GivenBackCases", "Alive")) << "the other button still draws the look";
    Run("GivenBackCases", "Destroy", "1");
    world.Step();
    EXPECT_EQ("held False look False", Run("GivenBackCases", "Alive"));
    Run("GivenBackCases", "LeaveShared");
    world.Step();
    EXPECT_EQ("held True look False", Run("GivenBackCases", "Alive"));
    EXPECT_EQ("", world.Logs());
}
TEST_F(GivenBack, ATextureDestroyedTakesItsLooksAndSharedMaterialsAndNoOthers)
{
    EXPECT_EQ("look True same True", Run("GivenBackCases", "Make", "0.4,0.1,0.8"));
    EXPECT_EQ("shared True look True", Run("GivenBackCases", "DestroyTexture"));
    world.Step();
    EXPECT_EQ("shared False look False texture False other True", Run("GivenBackCases", "AfterTexture"));
    EXPECT_EQ("", world.Logs());
}
TEST_F(GivenBack, ACameraDestroyedTakesItsPictureAndWhatDrewItShared)
{
    struct Case
    {
        const char* share;
        const char* made;
    };
    const Case cases[] = {
        {"shared", "shared True look False texture True"},
        {"own", "shared False look True texture True"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.made, Run("GivenBackCases", "Camera", c.share)) << c.share;
        world.Step();
        world.Step();
        EXPECT_EQ("shared False look False texture False other False", Run("GivenBackCases", "AfterTexture")) << c.share;
    }
    EXPECT_EQ("", world.Logs());
}
} // namespace
