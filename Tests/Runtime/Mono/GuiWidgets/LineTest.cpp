// The line widget: its hidden line, its width from the item's height, and a drag through the GUI
// camera that shows the line from the item's centre to the point under the finger, brought into
// the item's depth.
#include <gtest/gtest.h>

#include "Runtime/Mesh/LineRenderer.h"
#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

namespace
{
class Line : public GuiWidgets
{
protected:
    const LineRenderer& Renderer() { return *static_cast<LineRenderer*>(EngineObject("LineCases", "Renderer")); }
    std::string Points()
    {
        const auto& points = Renderer().GetPositions();
        std::string text;
        for (const Vector3f& p : points)
            text += "(" + Number(p.x) + "," + Number(p.y) + "," + Number(p.z) + ")";
        return text;
    }
    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", std::abs(value) < 1e-5f ? 0.0f : value);
        return text;
    }
};

TEST_F(Line, AHandleOfOneByAFifthDrawsAHiddenWorldLineSixHundredthsWide)
{
    EXPECT_EQ("line under item True at (0,0,0.1) active False | caption box (1,0.2,0) | surface (1,1,1,0.8) layer 31 | kinds True True",
              Run("LineCases", "Make", "0 0 0 1 0.2"));
    const LineRenderer& line = Renderer();
    EXPECT_TRUE(line.GetUseWorldSpace());
    EXPECT_FLOAT_EQ(0.06f, line.GetParameters().startWidth);
    EXPECT_FLOAT_EQ(0.06f, line.GetParameters().endWidth);
    EXPECT_EQ("(0,0,0)(0,0,0)", Points());
    EXPECT_EQ("owner True data data active False", Run("LineCases", "References"));
    EXPECT_EQ("12 12", Run("LineCases", "Relayer", "12"));
}

// The camera looks at (2, 3); the handle spans x 1..2 and y 3.4..3.6 at z 0.5, and the backdrop
// stands at z 7. Points below are relative to the camera's (2, 3).
TEST_F(Line, ADragShowsTheLineFromTheCentreToTheFingerInTheItemsDepthUntilTheFingerLifts)
{
    Run("LineCases", "Make", "1 3.6 0.5 1 0.2");
    Run("LineCases", "Look", "2 3 7");
    Down(-0.5f, 0.5f);
    EXPECT_EQ("active False", Run("LineCases", "State"));
    EXPECT_EQ("(0,0,0)(0,0,0)", Points());
    // Past the drag threshold, still over the handle.
    Move(-0.3f, 0.5f);
    EXPECT_EQ("active True", Run("LineCases", "State"));
    EXPECT_EQ("(1.5,3.5,0.5)(1.7,3.5,0.5)", Points());
    // Over the backdrop: the hit at (2, 3, 7) comes forward to the handle's depth.
    Move(0.0f, 0.0f);
    EXPECT_EQ("active True", Run("LineCases", "State"));
    EXPECT_EQ("(1.5,3.5,0.5)(2,3,0.5)", Points());
    Up(0.0f, 0.0f);
    EXPECT_EQ("active False", Run("LineCases", "State"));
    EXPECT_EQ("(1.5,3.5,0.5)(2,3,0.5)", Points());
    // A press without a drag shows nothing.
    Tap(-0.5f, 0.5f);
    EXPECT_EQ("active False", Run("LineCases", "State"));
}
} // namespace
