// The GUI's flat meshes as the engine stores them, and the smoothed motion and timer stepped over
// whole frames of the manual clock.
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
// Compares strings that script-side case methods build from meshes, motions and timers with
// expected text, so a changed vertex order, uv or rounding shows up as a string difference. The
// mesh tests need no frames: one call through Geometry builds and describes the mesh. The motion
// and timer tests start something, step the world by fixed 0.02 s frames, then read with TakeTrace
// what the frames recorded, and call Finish last. The fixture's world carries the state between
// those calls.
class GuiGeometry : public ::testing::Test
{
protected:
    // Also fails a test whose strings all matched if anything was left in the world's log.
    void TearDown() override { EXPECT_EQ("", world.Logs()); }
    InteractionWorld world;
};

// The method is looked up by its name in a string, so renaming it on the script side breaks these
// tests only when they run.
std::string Geometry(InteractionWorld& world, const char* method) { return world.Call("GeometryCases", method); }

TEST_F(GuiGeometry, RoundedQuadsFanFromTheTopLeftArc)
{
    // Three points per corner make 12 vertices, and a fan of 12 has 10 triangles, so 30 indices.
    // With radius 2 the arc's middle point lies 2 - 2 x cos 45° = 0.586 in from both edges.
    EXPECT_EQ("12 vertices 30 indices clockwise | (0,-2) (0.586,-0.586) (2,0) (8,0) | 0,1,2,3,0,2",
              Geometry(world, "RoundedQuad"));
    // Two arcs of three points plus two square corners: 8 vertices, 6 triangles.
    EXPECT_EQ("8 vertices 18 indices clockwise | (10,0) uv (1,1) (0,-6) uv (0,0)",
              Geometry(world, "TwoRoundedCorners"));
}

TEST_F(GuiGeometry, WithoutRoundingARoundedQuadIsANewPlainQuad)
{
    // The mesh passed in keeps its 12 vertices; the plain quad comes back in another mesh, so a
    // caller has to use the returned one.
    EXPECT_EQ("new 4 given 12 clockwise (0,1) (0,0) (1,1) (1,0) | new 4 given 12 clockwise (0,1) (0,0) (1,1) (1,0) | "
              "new 4 given 12 clockwise (0,1) (0,0) (1,1) (1,0)", Geometry(world, "UnroundedQuads"));
    EXPECT_EQ("same 4 vertices 6 indices clockwise (0,0) (0,-3) (2,0) (2,-3)", Geometry(world, "RefilledQuad"));
}

TEST_F(GuiGeometry, StripsHaveAtLeastTwoColumns)
{
    // Counts 0 and 1 give the same mesh as 2. Three columns put the middle one at x = 2, u = 0.5.
    EXPECT_EQ("0: (0,0) (0,-1) (4,0) (4,-1) (0,1) (0,0) (1,1) (1,0) 0,2,1,3,1,2 clockwise | "
              "1: (0,0) (0,-1) (4,0) (4,-1) (0,1) (0,0) (1,1) (1,0) 0,2,1,3,1,2 clockwise | "
              "2: (0,0) (0,-1) (4,0) (4,-1) (0,1) (0,0) (1,1) (1,0) 0,2,1,3,1,2 clockwise | "
              "3: (0,0) (0,-1) (2,0) (2,-1) (4,0) (4,-1) (0,1) (0,0) (0.5,1) (0.5,0) (1,1) (1,0) 0,2,1,3,1,2,2,4,3,5,3,4 clockwise",
              Geometry(world, "Strips"));
}

TEST_F(GuiGeometry, FramesRingTheirRectangleInsideOrOutside)
{
    // The uv span the rectangle: 0.5 in from the edge of a 4 x 2 frame is u 0.5 / 4 = 0.125, v 1 -
    // 0.5 / 2 = 0.75. The rounded outside frame spreads them over the enlarged 5 x 3, so (0,-0.5)
    // gets u 0.5 / 5 = 0.1.
    EXPECT_EQ("plain 8 vertices 24 indices clockwise zero normals 4 (0.5,-0.5) (3.5,-0.5) (3.5,-1.5) (0.5,-1.5) (0.125,0.75)(0.875,0.25) | "
              "plain outside (-0.5,0.5) (4.5,0.5) (0,0) (0.125,0.75) | "
              "inside 24 vertices 72 indices clockwise zero normals 0 (0.25,-0.75) uv (0.062,0.625) | "
              "outside 24 vertices 72 indices clockwise (-0.5,0) uv (0,0.833) (0,-0.5) uv (0.1,0.667) | "
              "mask 0 8 vertices 24 indices clockwise", Geometry(world, "Frames"));
}

TEST_F(GuiGeometry, SegmentsKeepTheirColoursOnlyAtTheSameCount)
{
    // Three segments of width 3 with two gaps of 0.5 fill the 10 units, so the second runs from
    // 3.5 to 6.5. A rebuild with another count starts again from white.
    EXPECT_EQ("12 vertices 18 indices clockwise (3.5,0) (6.5,0) (3.5,-2) (6.5,-2) (0.35,0)(0.65,-1) 0,1,2,2,1,3,4,5,6,6,5,7 | "
              "same count (1,0,0,1) 12 | other count (1,1,1,1) 8 | one (0,0) (5,0) (0,-2) (5,-2) (0,0) (1,0) (0,-1) (1,-1) | none 0 0",
              Geometry(world, "Segments"));
}

TEST_F(GuiGeometry, ThePaletteIsASevenByFourGrid)
{
    // 6 x 3 cells of two triangles give 108 indices.
    EXPECT_EQ("28 vertices 108 indices clockwise highest 27 (6,-3) (1,1,1,1)(1,0,0,1)(1,0.922,0.016,1)(1,0,0,1)(0,0,0,1) uv (0,0)",
              Geometry(world, "Palette"));
}

TEST_F(GuiGeometry, UtilityMeshesFaceMinusZ)
{
    EXPECT_EQ("GuiQuad 4 vertices 6 indices clockwise (0,-2) (3,-2) (0,0) (3,0) (0,0) (1,0) (0,1) (1,1) 0,2,1,2,3,1 normal (0,0,-1) colours 0",
              Geometry(world, "QuadMesh"));
    // Two rings of 20 points joined by 20 quads make 120 indices; the filled shape is a fan of 18
    // triangles.
    EXPECT_EQ("frame 40 vertices 120 indices clockwise uv 0..1 (4.25,-1.25) normal (0,0,-1) (1,1,1,1) (1,-3)(5,-1) | "
              "shape 20 vertices 54 indices clockwise uv 0..1 (1,-3)(5,-1) | square 4 vertices 6 indices clockwise (0,1) (1,1) (1,0) (0,0)",
              Geometry(world, "RoundedMeshes"));
}

TEST_F(GuiGeometry, SmoothedAxesDecayEachWithItsTimeConstant)
{
    EXPECT_EQ("True 0", world.Call("MotionCases", "StartMotion"));
    // One time constant of x (five frames of 0.02 s) leaves 1/e, about 37 %; y, negative, rises
    // towards 0 with its own, twice as long; z has no time constant and stays at rest.
    for (int frame = 0; frame < 5; ++frame)
        world.Step(0.02);
    EXPECT_EQ("8.187,-3.619,0 | 6.703,-3.275,0 | 5.488,-2.963,0 | 4.493,-2.681,0 | 3.679,-2.426,0",
              world.Call("MotionCases", "TakeTrace"));
    // At 4.6 time constants just over 1 % is left; the next frame would leave less, so x snaps to 0.
    for (int frame = 0; frame < 19; ++frame)
        world.Step(0.02);
    // TakeTrace returns only the frames since the last call, so this begins at the sixth.
    EXPECT_EQ("3.012,-2.195,0 | 2.466,-1.986,0 | 2.019,-1.797,0 | 1.653,-1.626,0 | 1.353,-1.472,0 | 1.108,-1.331,0 | "
              "0.907,-1.205,0 | 0.743,-1.09,0 | 0.608,-0.986,0 | 0.498,-0.893,0 | 0.408,-0.808,0 | 0.334,-0.731,0 | "
              "0.273,-0.661,0 | 0.224,-0.598,0 | 0.183,-0.541,0 | 0.15,-0.49,0 | 0.123,-0.443,0 | 0.101,-0.401,0 | 0,-0.363,0",
              world.Call("MotionCases", "TakeTrace"));
    // The argument is a bit mask: 2 is y, and 7 in the next test is all three axes. x has already
    // snapped to 0, so stopping y leaves nothing moving.
    EXPECT_EQ("0,0,0 False", world.Call("MotionCases", "StopAxis", "2"));
    world.Step(0.02);
    // The end is traced by the frame after the stop, not by StopAxis itself.
    EXPECT_EQ("idle 0,0,0 done", world.Call("MotionCases", "TakeTrace"));
    world.Call("MotionCases", "Finish");
}

TEST_F(GuiGeometry, StoppingEveryAxisEndsTheMotion)
{
    world.Call("MotionCases", "StartMotion");
    world.Step(0.02);
    EXPECT_EQ("0,0,0 False", world.Call("MotionCases", "StopAxis", "7"));
    world.Step(0.02);
    EXPECT_EQ("8.187,-3.619,0 | idle 0,0,0 done", world.Call("MotionCases", "TakeTrace"));
    world.Call("MotionCases", "Finish");
}

TEST_F(GuiGeometry, TimersClampToTheirDuration)
{
    EXPECT_EQ("False False", world.Call("MotionCases", "StartTimer", "0.05"));
    for (int frame = 0; frame < 4; ++frame)
        world.Step(0.02);
    // The third frame would reach 0.06 and is cut to 0.05. That advance still returns True; the
    // one after it returns False and leaves the time alone.
    EXPECT_EQ("True 0.02 running | True 0.04 running | True 0.05 stopped | False 0.05 stopped",
              world.Call("MotionCases", "TakeTrace"));
    EXPECT_EQ("1", world.Call("MotionCases", "TimerProgress"));
    world.Call("MotionCases", "Finish");
}

TEST_F(GuiGeometry, AZeroDurationTimerStopsAtItsFirstAdvance)
{
    EXPECT_EQ("False False", world.Call("MotionCases", "StartTimer", "0"));
    world.Step(0.02);
    world.Step(0.02);
    EXPECT_EQ("True 0 stopped | False 0 stopped", world.Call("MotionCases", "TakeTrace"));
    world.Call("MotionCases", "Finish");
}
} // namespace
