// The choice: its row of buttons laid out below the caption, the current choice tinted, taps
// through the GUI camera that select, and the three ways of changing the current choice.
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

namespace
{
class Choice : public GuiWidgets
{
protected:
    // Adding buttons logs nothing at run time: the note on placing them is a debug line, off
    // unless VARAV_DEBUG_LOG is set.
    void Expect(int /*buttons*/) { expectedLogs.clear(); }
};

TEST_F(Choice, ThreeButtonsStandInOneRowBelowTheCaptionOnceTheItemTakesThePreferredSize)
{
    Expect(3);
    EXPECT_EQ("surface (1,1,1,0.8) radius 0.05 | caption ChoiceCaption UpperCenter offset (0,-0.05,0) marked False | buttons 3 "
              "size 0.4 preferred (1.29,0.5,0) current none | kinds True True",
              Run("ChoiceCases", "Make", "3 0.05 0.06"));
    // The new size changes the preferred size only; the buttons move when the item is sized.
    EXPECT_EQ("preferred (0.69,0.42,0)", Run("ChoiceCases", "Run", "size 0.2"));
    EXPECT_EQ("(1,1,0) at (0,0,-0.01) corners 0.05 marked False | (1,1,0) at (0,0,-0.01) corners 0.05 marked False | "
              "(1,1,0) at (0,0,-0.01) corners 0.05 marked False",
              Run("ChoiceCases", "Buttons"));
    EXPECT_EQ("fitted", Run("ChoiceCases", "Run", "fit"));
    EXPECT_EQ("(0.2,0.2,0) at (0.025,-0.17,-0.01) corners 0.05 marked False | (0.2,0.2,0) at (0.235,-0.17,-0.01) corners 0.05 "
              "marked False | (0.2,0.2,0) at (0.445,-0.17,-0.01) corners 0.05 marked False",
              Run("ChoiceCases", "Buttons"));
    EXPECT_EQ("12 12/12 12/12 12/12", Run("ChoiceCases", "Relayer", "12"));
}

TEST_F(Choice, WithAnEmptyCaptionTheButtonsStandOneCornerRadiusDown)
{
    Expect(2);
    Run("ChoiceCases", "Make", "2 0.05");
    EXPECT_EQ("preferred (0.48,0.3,0) | arranged", Run("ChoiceCases", "Run", "size 0.2 | arrange"));
    EXPECT_EQ("(0.2,0.2,0) at (0.025,-0.05,-0.01) corners 0.05 marked False | (0.2,0.2,0) at (0.235,-0.05,-0.01) corners 0.05 "
              "marked False",
              Run("ChoiceCases", "Buttons"));
}

// The buttons' middles: x 0.125, 0.335, 0.545 at y -0.27.
TEST_F(Choice, ATapSelectsItsButtonAndTheOneBeforeIsDeselectedFirst)
{
    Expect(3);
    Run("ChoiceCases", "Make", "3 0.05 0.06");
    Run("ChoiceCases", "Run", "size 0.2 | fit");
    const std::string none = "(0,0,0,0)";
    const std::string lit = "(1,0.6,0,0.6)";
    Tap(0.545f, -0.27f);
    EXPECT_EQ("selected 2 " + lit, world.TakeTrace());
    EXPECT_EQ(none + " " + none + " " + lit + " current Option2", Run("ChoiceCases", "Tints"));
    Tap(0.125f, -0.27f);
    EXPECT_EQ("deselected 2 " + none + " selected 0 " + lit, world.TakeTrace());
    EXPECT_EQ(lit + " " + none + " " + none + " current Option0", Run("ChoiceCases", "Tints"));
    // A tap on the choice's own surface, in the gap between two buttons, selects nothing.
    Tap(0.23f, -0.27f);
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_EQ("Choice (0.23,-0.27,0)", Run("Widgets", "Hit"));
}

TEST_F(Choice, SelectSetCurrentAndClearSelectionChangeTheChoiceEachInItsOwnWay)
{
    Expect(3);
    Run("ChoiceCases", "Make", "3 0.05");
    const std::string none = "(0,0,0,0)";
    const std::string lit = "(1,0.6,0,0.6)";
    struct Case
    {
        const char* script;
        const char* result;
        std::string tints;
    };
    const Case cases[] = {
        {"select 7", "Option2 [selected 2 (1,0.6,0,0.6)]", none + " " + none + " " + lit + " current Option2"},
        {"select -3", "Option0 [deselected 2 (0,0,0,0) selected 0 (1,0.6,0,0.6)]", lit + " " + none + " " + none + " current Option0"},
        // The current one again: deselected, then selected, and tinted in the end.
        {"select 0", "Option0 [deselected 0 (0,0,0,0) selected 0 (1,0.6,0,0.6)]", lit + " " + none + " " + none + " current Option0"},
        // Only the new one's deselection: the old one keeps its tint.
        {"current 1", "Option1 [deselected 1 (0,0,0,0)]", lit + " " + none + " " + none + " current Option1"},
        {"current 9", "Option2 [deselected 2 (0,0,0,0)]", lit + " " + none + " " + none + " current Option2"},
        {"select 1 | clear", "Option1 [deselected 2 (0,0,0,0) selected 1 (1,0.6,0,0.6)] | cleared",
         lit + " " + none + " " + none + " current none"},
        // With none current, nothing is deselected first.
        {"select 2", "Option2 [selected 2 (1,0.6,0,0.6)]", lit + " " + none + " " + lit + " current Option2"},
        {"clear | clear", "cleared | cleared", lit + " " + none + " " + none + " current none"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.result, Run("ChoiceCases", "Run", c.script)) << c.script;
        EXPECT_EQ(c.tints, Run("ChoiceCases", "Tints")) << c.script;
    }
}

TEST_F(Choice, WithoutButtonsNothingCanBeChosen)
{
    Run("ChoiceCases", "Make", "0 0.02");
    EXPECT_EQ("null | null | cleared", Run("ChoiceCases", "Run", "select 0 | current 0 | clear"));
    EXPECT_EQ(" current none", Run("ChoiceCases", "Tints"));
}
} // namespace
