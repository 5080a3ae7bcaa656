/*
 * Sets up the widget cases on top of the GUI toolkit's world: script bindings are registered at
 * program start, SetUp has script build the widgets, and TearDown compares the log. The touch
 * helpers all drive finger 0 and step the world themselves, so their effects have already run when
 * they return. The wheel's pixels are kept beside the texture made from them, so that WheelAt can
 * work out expected colours without asking the engine.
 */
#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Mesh/Scripting/LineRendererBindings.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tools/PlayerDataFolder/GuiAssets.h"

namespace
{
// The picker samples its wheel from script and the line widget draws with a line renderer.
const bool gRegistered = [] {
    AddInternalCallRegistration(&RegisterTextureBindings);
    AddInternalCallRegistration(&RegisterLineAndTrailRendererBindings);
    return true;
}();
} // namespace

void GuiWidgets::SetUp()
{
    GuiWorld::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it is checked here
    // before script is called.
    if (HasFatalFailure())
        return;
    world.Call("Widgets", "Build");
}

// The wheel as the data folder writes it: readable, clamped, its rows from the bottom.
void GuiWidgets::MakeColorWheel()
{
    wheelPixels = MakeColorWheelPixels(kWheelSize);
    Texture2D* wheel = Texture("ColorWheel", kGuiColorWheelPath, kWheelSize);
    std::memcpy(wheel->GetRawImageData(), wheelPixels.data(), wheelPixels.size());
    wheel->SetIsReadable(true);
    wheel->SetWrapMode(1);
    // The upload comes last, so that it takes the copied pixels and the wrap mode with it.
    wheel->UpdateImageData();
}

void GuiWidgets::TearDown()
{
    GuiWorld::TearDown();
    // Compared after the base teardown, so that anything logged during it counts too.
    EXPECT_EQ(expectedLogs, world.Logs());
}

Object* GuiWidgets::EngineObject(const char* className, const char* method)
{
    return GetEngineObjectOfManagedObject(CallStatic(world.Script(className), method), 0);
}

void GuiWidgets::Down(float x, float y)
{
    world.Finger(0, kTouchBegan, PixelX(x), PixelY(y));
    world.Step();
}

void GuiWidgets::Move(float x, float y)
{
    world.Finger(0, kTouchMoved, PixelX(x), PixelY(y));
    world.Step();
}

void GuiWidgets::Up(float x, float y)
{
    world.Finger(0, kTouchEnded, PixelX(x), PixelY(y));
    world.Step();
    // A lift takes two frames, the second without a touch event; Down and Move take one each.
    world.Step();
}

// No move is sent in between, even when the release point differs.
void GuiWidgets::Press(float x, float y, float releaseX, float releaseY)
{
    Down(x, y);
    Up(releaseX, releaseY);
}

// The list must not be empty. Three points make a down, two moves and a lift at the third, five
// frames in all.
void GuiWidgets::Drag(const std::vector<std::array<float, 2>>& points)
{
    Down(points.front()[0], points.front()[1]);
    for (size_t i = 1; i < points.size(); ++i)
        Move(points[i][0], points[i][1]);
    Up(points.back()[0], points.back()[1]);
}

// Needs MakeColorWheel to have run. There is no half-texel shift: u 0.5 gives x 64 and exactly
// texel 64, while u 1 gives x 128, where both neighbours clamp to 127.
std::array<float, 4> GuiWidgets::WheelAt(float u, float v) const
{
    const int n = kWheelSize;
    const float x = u * n;
    const float y = v * n;
    const int x0 = static_cast<int>(std::floor(x));
    // Floor, not a bare cast, keeps the fraction within 0..1 for negative coordinates.
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0;
    const float fy = y - y0;
    auto texel = [&](int tx, int ty, int channel) {
        tx = std::clamp(tx, 0, n - 1);
        ty = std::clamp(ty, 0, n - 1);
        return wheelPixels[(size_t(ty) * n + tx) * 4 + channel] / 255.0f;
    };
    std::array<float, 4> colour{};
    for (int c = 0; c < 4; ++c)
    {
        const float bottom = texel(x0, y0, c) * (1 - fx) + texel(x0 + 1, y0, c) * fx;
        const float top = texel(x0, y0 + 1, c) * (1 - fx) + texel(x0 + 1, y0 + 1, c) * fx;
        colour[c] = bottom * (1 - fy) + top * fy;
    }
    return colour;
}
