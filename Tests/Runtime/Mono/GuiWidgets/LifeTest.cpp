// Every kind from its creator: under the GUI root on the GUI layer with the unit box, answering as
// its own kind only, listening to screen-size changes while it lives (but the line handle) and no longer once destroyed.
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

namespace
{
using Life = GuiWidgets;

TEST_F(Life, EachKindListensToTheScreenWhileItLivesAndStopsWhenDestroyed)
{
    struct Case
    {
        const char* kind;
        const char* made;
        bool listens;
    };
    // The line handle has nothing to lay out for the screen.
    const Case cases[] = {
        {"meter", "Meter under root True box (1,1,0) layer 31 as meter same item True", true},
        {"choice", "Choice under root True box (1,1,0) layer 31 as choice same item True", true},
        {"picker", "ColorPicker under root True box (1,1,0) layer 31 as picker same item True", true},
        {"dimmer", "Dimmer under root True box (1,1,0) layer 31 as dimmer same item True", true},
        {"line", "Line under root True box (1,1,0) layer 31 as line same item True", false},
        {"group", "Group under root True box (1,1,0) layer 31 as group same item True", true},
    };
    int width = 640;
    for (const Case& c : cases)
    {
        const std::string before = Run("LifeCases", "Listeners");
        EXPECT_EQ(c.made, Run("LifeCases", "Make", c.kind));
        EXPECT_EQ(c.listens, before != Run("LifeCases", "Listeners")) << c.kind;
        // The widget and its parts lay themselves out again for the new size.
        width += 40;
        world.SetScreenSize(width, 480);
        world.Step();
        Run("LifeCases", "Destroy");
        world.Step();
        EXPECT_EQ(before, Run("LifeCases", "Listeners")) << c.kind;
        // Nothing of it is left to hear the next change.
        width += 40;
        world.SetScreenSize(width, 480);
        world.Step();
        EXPECT_EQ("", world.Logs()) << c.kind;
    }
}
} // namespace
