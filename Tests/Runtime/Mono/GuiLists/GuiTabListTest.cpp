// The tab list from the factory: tabs in its scroll-list bar, pages mapped to them and shown,
// hidden and sized as the bar's selection changes, by index and by a tap on a tab, and the view
// camera that anchors and stretches it.
#include "Tests/Runtime/Mono/GuiLists/GuiListWorld.h"

namespace guilists
{
namespace
{
class GuiTabList : public GuiListWorld
{
protected:
    void SetUp() override
    {
        GuiListWorld::SetUp();
        made = Run("TabListCases", "Make");
        world.Step();
        world.Step();
    }
    std::string Tabs(const char* method) { return Run("TabListCases", method); }
    std::string Tabs(const char* method, const std::string& argument) { return Run("TabListCases", method, argument); }
    std::string made;
};

TEST_F(GuiTabList, PagesWaitHiddenBelowTheBarAndATabKeepsItsFirstPage)
{
    // pageC was offered to tab0 after pageA: it joins the pages but maps to nothing and stays shown.
    EXPECT_EQ("bar (1,0.1,0) extent (1.2,-0.1,-0.1) pages at (0,-0.1,0) | pageC under Pages at (0,0,-0.1) | "
              "pageA False (1,1,0) pageB False (1,1,0) pageC True (1,1,0)",
              made);
}

TEST_F(GuiTabList, SelectingATabShowsItsPageAndHidesThePreviousOne)
{
    struct Case
    {
        const char* select;
        const char* pages;
        const char* trace;
    };
    // Without a page size a shown page takes the widget's width and its height below the bar.
    const Case cases[] = {
        {"0", "pageA True (1,0.9,0) pageB False (1,1,0) pageC True (1,1,0)", "shown pageA hidden none"},
        {"2", "pageA False (1,0.9,0) pageB False (1,1,0) pageC True (1,1,0)", "shown none hidden pageA"},
        {"1", "pageA False (1,0.9,0) pageB True (1,0.9,0) pageC True (1,1,0)", "shown pageB hidden none"},
        {"-1", "pageA False (1,0.9,0) pageB False (1,0.9,0) pageC True (1,1,0)", "shown none hidden pageB"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.pages, Tabs("Select", c.select)) << c.select;
        EXPECT_EQ(c.trace, world.TakeTrace()) << c.select;
    }
    Tabs("PageSize", "0.5 0.4");
    EXPECT_EQ("pageA True (0.5,0.4,0) pageB False (1,0.9,0) pageC True (1,1,0)", Tabs("Select", "0"));
    // A forgotten mapping shows nothing; a null tab is ignored.
    Tabs("Unmap", "none");
    Tabs("Unmap", "1");
    world.TakeTrace();
    EXPECT_EQ("pageA False (0.5,0.4,0) pageB False (1,0.9,0) pageC True (1,1,0)", Tabs("Select", "1"));
    EXPECT_EQ("shown none hidden pageA", world.TakeTrace());
}

TEST_F(GuiTabList, ATapOnATabShowsItsPage)
{
    // tab1 spans x -0.1..0.3 and y 0.5..0.4: pixel (344, 348).
    Tap(344.0f, 348.0f);
    EXPECT_EQ("shown pageB hidden none", world.TakeTrace());
    EXPECT_EQ("pageA False (1,1,0) pageB True (1,0.9,0) pageC True (1,1,0)", Tabs("State"));
}

TEST_F(GuiTabList, ATabInASlotIsCentredInItAndTheBarGrowsByTheSlot)
{
    EXPECT_EQ("at (1.25,0,-0.1) size (0.4,0.1,0) extent (1.7,-0.1,-0.1)", Tabs("SlotTab"));
}

TEST_F(GuiTabList, AViewCameraAnchorsTheWidgetAndStretchesItOnlyAtTheTopLeft)
{
    struct Case
    {
        const char* view;
        const char* result;
    };
    const Case cases[] = {
        {"4 keep", "at (-0.5,0.5,0) size (1,1,0) taken True True"},
        {"5 stretch", "at (-1.333,1,0) size (1,2,0) taken True True"},
        {"7 stretch", "at (-0.5,1,0) size (1,2,0) taken True True"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Tabs("View", c.view)) << c.view;
    expectedLogs = "A tab list sizes its bar and stretches itself only in mode and anchor 5, not 7\n";
}
} // namespace
} // namespace guilists
