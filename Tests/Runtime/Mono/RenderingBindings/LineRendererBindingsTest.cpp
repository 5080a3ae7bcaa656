// The line and trail renderer calls through the real engine assembly: the colour bytes, positions
// and their range errors, widths, the trail's stored values, and renderers without a native object.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Mesh/LineRenderer.h"
#include "Runtime/Mesh/Scripting/LineRendererBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
const bool gLineRendererBindingsRegistered = [] {
    AddInternalCallRegistration(&RegisterLineAndTrailRendererBindings);
    return true;
}();

class LineRendererBindings : public ::testing::Test
{
protected:
    // The world makes the program's pbuffer device current; nothing here reads pixels.
    void SetUp() override { ScriptingLogCapture::Clear(); }
    void TearDown() override { EXPECT_EQ("ok", m_World.Call("LineRendererCases", "DestroyAll")); }

    LineRenderer& Line(const char* method, void** args = nullptr, int argCount = 0)
    {
        Object* object = EngineObjectOf(m_World.CallObject("LineRendererCases", method, args, argCount));
        EXPECT_NE(nullptr, object);
        return *static_cast<LineRenderer*>(object);
    }

    RenderingBindingsWorld m_World;
};

std::string Bytes(const ColorRGBA32& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

TEST_F(LineRendererBindings, ColoursAreClampedScaledAndRoundedToBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        ColorRGBAf start, end;
        const char* startBytes;
        const char* endBytes;
    } cases[] = {
        {ColorRGBAf(2, 0.5f, -1, 1), ColorRGBAf(2, -1, 0.5f, 1), "255,128,0,255", "255,0,128,255"},
        // 0.002 x 255 is 0.51: rounding, not truncation, makes it 1.
        {ColorRGBAf(1, 0.002f, 0.001f, nan), ColorRGBAf(0.999f, 0.4f, 0.6f, 0), "255,1,0,0", "255,102,153,0"},
    };
    for (const auto& c : cases)
    {
        ColorRGBAf start = c.start, end = c.end;
        void* args[] = {&start, &end};
        const LineParameters& parameters = Line("Coloured", args, 2).GetParameters();
        EXPECT_EQ(c.startBytes, Bytes(parameters.m_StartColor));
        EXPECT_EQ(c.endBytes, Bytes(parameters.m_EndColor));
    }
}

TEST_F(LineRendererBindings, PositionsOutsideTheCountAreLoggedAndChangeNothing)
{
    const LineRenderer& line = Line("Shaped");
    ASSERT_EQ(3u, line.GetPositions().size());
    EXPECT_EQ(Vector3f(0, 0, 0), line.GetPositions()[0]);
    EXPECT_EQ(Vector3f(1, 2, 3), line.GetPositions()[1]);
    EXPECT_EQ(Vector3f(0, 0, 0), line.GetPositions()[2]);
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("LineRenderer.SetPosition index out of bounds!"));
    EXPECT_FLOAT_EQ(0.25f, line.GetParameters().startWidth);
    EXPECT_FLOAT_EQ(4.0f, line.GetParameters().endWidth);

    const LineRenderer& empty = Line("NegativeCount");
    EXPECT_TRUE(empty.GetPositions().empty());
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"));
}

TEST_F(LineRendererBindings, WorldSpaceFlagAndTheTrailsStoredValues)
{
    EXPECT_EQ("True False True", m_World.Call("LineRendererCases", "WorldSpace"));
    // A negative lifetime is the trail's to interpret: it is stored as given.
    EXPECT_EQ("5 False | -2.5 3 0.5 True", m_World.Call("LineRendererCases", "Trail"));
}

TEST_F(LineRendererBindings, RenderersWithoutANativeObjectRaiseTheEmptyNullReference)
{
    EXPECT_EQ("System.NullReferenceException: System.NullReferenceException: System.NullReferenceException: "
              "System.NullReferenceException: System.NullReferenceException:",
              m_World.Call("LineRendererCases", "WithoutNativeObject"));
}

TEST(LineRendererBindingsRegistration, EachCallOnceInMemberOrderAndEveryExternRegistered)
{
    const std::vector<std::string> expected = {
        "VaravEngine.TrailRenderer::get_time",
        "VaravEngine.TrailRenderer::set_time",
        "VaravEngine.TrailRenderer::get_startWidth",
        "VaravEngine.TrailRenderer::set_startWidth",
        "VaravEngine.TrailRenderer::get_endWidth",
        "VaravEngine.TrailRenderer::set_endWidth",
        "VaravEngine.TrailRenderer::get_autodestruct",
        "VaravEngine.TrailRenderer::set_autodestruct",
        "VaravEngine.LineRenderer::INTERNAL_CALL_SetWidth",
        "VaravEngine.LineRenderer::INTERNAL_CALL_SetColors",
        "VaravEngine.LineRenderer::INTERNAL_CALL_SetVertexCount",
        "VaravEngine.LineRenderer::INTERNAL_CALL_SetPosition",
        "VaravEngine.LineRenderer::get_useWorldSpace",
        "VaravEngine.LineRenderer::set_useWorldSpace",
    };
    const std::vector<std::string> observed = RecordRegisteredNames(&RegisterLineAndTrailRendererBindings);
    EXPECT_EQ(expected, observed);

    RenderingBindingsWorld world;
    const std::set<std::string> externs = DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"TrailRenderer", "LineRenderer"});
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()), externs);
}
} // namespace
