// The GUI state's hot paths. Control ids with the per-control event filter for 1000 controls over
// the three passes of a frame (layout, mouse down, repaint), against an unordered_map keyed by
// (hint, call index) doing the same filter. The clip stack's Apply at a repaint (pointer, visible
// rect, viewport, projection, clip texture matrix) against the same products done with glm, and
// its pointer part alone (every event that is not a repaint).

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#if VARAV_BENCH_HAS_GLM
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#endif

namespace
{
// This is both the loop bound and the factor in the item counts, so the reported rate stays per
// control when it changes.
const int kControls = 1000;
const int kPasses[3] = {InputEvent::kLayout, InputEvent::kMouseDown, InputEvent::kRepaint};

// Hints as real controls give them: a few kinds, repeated.
int HintOf(int i) { return 1000 + (i % 7); }

// One iteration is a whole frame of three passes. Ids come from GetControlID in call order, and
// each id goes straight to GetEventTypeForControl, as a control would do it. The GUIState and the
// object state live outside the timed loop, so later frames run on state the earlier ones left.
void BM_GUIStateControlIds(benchmark::State& state)
{
    GUIState gui;
    InputEvent event;
    event.mousePosition = Vector2f(5, 5);
    gui.SetCurrentEvent(&event);
    // Both id benchmarks start with hotControl at 0, so the event filter sees the same state in
    // each.
    gui.eternal->hotControl = 0;
    IMGUIObjectState object;
    int64_t seen = 0;
    for (auto _ : state)
    {
        for (int type : kPasses)
        {
            event.type = type;
            // BeginOnGUI and EndOnGUI bracket each pass, and all passes share one object state, so
            // their cost is part of the measured frame.
            gui.BeginOnGUI(object);
            for (int i = 0; i < kControls; ++i)
            {
                // Controls 0, 3, 6 and so on ask with kFocusKeyboard: 334 of the 1000, with the
                // other 666 using kFocusNative. The hint and focus for a given i are the same in
                // every pass.
                const int id = gui.GetControlID(HintOf(i), i % 3 == 0 ? kFocusKeyboard : kFocusNative);
                // Summing the results into seen, which is consumed after the loop, keeps the
                // filter calls from being dropped as unused.
                seen += gui.GetEventTypeForControl(event, id);
            }
            gui.EndOnGUI();
        }
    }
    benchmark::DoNotOptimize(seen);
    // An item is one control in one pass, so an iteration counts 3 * 1000 = 3000 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * 3 * kControls);
}
BENCHMARK(BM_GUIStateControlIds);

// The baseline replaces BeginOnGUI, GetControlID and EndOnGUI with a hash lookup and keeps the
// same GetEventTypeForControl call, so the difference between the two figures lies in how the ids
// are found.
void BM_UnorderedMapControlIds(benchmark::State& state)
{
    GUIState gui;
    InputEvent event;
    gui.SetCurrentEvent(&event);
    gui.eternal->hotControl = 0;
    std::unordered_map<uint64_t, int> ids;
    // Ids start at 1, so no control's id equals the hotControl value of 0.
    int next = 1;
    int64_t seen = 0;
    for (auto _ : state)
    {
        for (int type : kPasses)
        {
            event.type = type;
            for (int i = 0; i < kControls; ++i)
            {
                // The hint fills the upper 32 bits and the call index the lower 32: control 8 has
                // hint 1001 and key (1001 << 32) | 8. The index keeps keys distinct although hints
                // repeat every seven controls.
                const uint64_t key = (uint64_t(uint32_t(HintOf(i))) << 32) | uint32_t(i);
                auto it = ids.find(key);
                // The first pass adds all 1000 entries. Every later pass finds its keys, so next
                // stops at 1001 and the loop measures lookups.
                if (it == ids.end())
                    it = ids.emplace(key, next++).first;
                seen += gui.GetEventTypeForControl(event, it->second);
            }
        }
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(int64_t(state.iterations()) * 3 * kControls);
}
BENCHMARK(BM_UnorderedMapControlIds);

// Keeps what the clip code hands the device without logging each call.
class QuietDevice : public RecordingGfxDevice
{
public:
    // The overrides store the last values instead of adding to a call log, which would otherwise
    // grow with each iteration. The projection and view fields come from the base class; the
    // viewport array is declared here.
    void SetViewport(int x, int y, int w, int h) override { viewport[0] = x, viewport[1] = y, viewport[2] = w, viewport[3] = h; }
    void LoadProjectionMatrix(const float m[16]) override { projection = Matrix4x4f(m); }
    void SetViewMatrix(const float m[16]) override { view = Matrix4x4f(m); }
    int viewport[4] = {};
};

// Puts a quiet device, a screen and a clip stack with one pushed clip in place for the lifetime of
// a benchmark function. The destructor body runs before the members are destroyed, so the previous
// device is back in place while this one still exists.
struct ClipSetup
{
    ClipSetup()
    {
        previous = GetGfxDeviceUnchecked();
        SetGfxDevice(&device);
        // The screen manager is made by the first setup that finds none and is left in place for
        // later ones. Its 640 by 480 size matches the divisors in the glm version.
        if (GetScreenManagerPtr() == nullptr)
            SetScreenManager(new ScreenManager());
        GetScreenManager().SetSize(640, 480);
        event.type = InputEvent::kRepaint;
        event.mousePosition = Vector2f(15, 15);
        GUIClip::BeginFrameFromEvent(clip, event);
        Matrix4x4f rotated;
        // The quaternion is a turn of about 0.2 radians around z (sine of half the angle 0.0998).
        // With the 1.5 scale and the offset of (3, 4), the matrix is neither identity nor a plain
        // translation.
        rotated.SetTRS(Vector3f(3, 4, 0), Quaternionf(0, 0, 0.0998f, 0.995f), Vector3f(1.5f, 1.5f, 1));
        GUIClip::SetMatrix(clip, event, rotated);
        GUIClip::Push(clip, event, Rectf(10, 10, 100, 50), Vector2f(0, -20), Vector2f(), false);
    }
    ~ClipSetup() { SetGfxDevice(previous); }
    QuietDevice device;
    GfxDevice* previous;
    GUIClipState clip;
    InputEvent event;
};

void BM_GUIClipApplyRepaint(benchmark::State& state)
{
    ClipSetup setup;
    // The entry is copied out of the stack once, so each iteration hands Apply the same values.
    const GUIClipEntry top = setup.clip.stack[setup.clip.stack.size() - 1];
    for (auto _ : state)
    {
        GUIClip::Apply(setup.clip, setup.event, top, 1.0f, 1.0f);
        benchmark::DoNotOptimize(setup.device.projection);
    }
}
BENCHMARK(BM_GUIClipApplyRepaint);

void BM_GUIClipApplyPointerOnly(benchmark::State& state)
{
    ClipSetup setup;
    // The type changes after the setup has pushed its clip under a repaint event, so both Apply
    // benchmarks start from the same stack and differ in the event alone.
    setup.event.type = InputEvent::kMouseDrag;
    const GUIClipEntry top = setup.clip.stack[setup.clip.stack.size() - 1];
    for (auto _ : state)
    {
        GUIClip::Apply(setup.clip, setup.event, top, 1.0f, 1.0f);
        benchmark::DoNotOptimize(setup.event.mousePosition);
    }
}
BENCHMARK(BM_GUIClipApplyPointerOnly);

#if VARAV_BENCH_HAS_GLM
// Takes the point as (x, y, 0, 1) and divides by the resulting w. A w within 1e-7 of zero yields
// the origin instead of a division by almost nothing.
glm::vec2 Through(const glm::mat4& m, const glm::vec2& p)
{
    const glm::vec4 r = m * glm::vec4(p, 0.0f, 1.0f);
    return std::fabs(r.w) > 1e-7f ? glm::vec2(r.x / r.w, r.y / r.w) : glm::vec2(0.0f);
}

// The same products: three points through the inverse, two through the matrix, the two matrix
// products of the projection and the clip texture matrix, stored where the device would keep them.
void BM_GlmClipProducts(benchmark::State& state)
{
    ClipSetup setup;
    const GUIClipEntry top = setup.clip.stack[setup.clip.stack.size() - 1];
    // make_mat4 reads the sixteen floats in column order. The inverse is taken once before the
    // loop, so the timed part holds products and no inversion.
    const glm::mat4 matrix = glm::make_mat4(setup.clip.matrix.GetPtr());
    const glm::mat4 inverse = glm::inverse(matrix);
    const glm::vec2 corner(top.physicalRect.x, top.physicalRect.y), scroll(top.scrollOffset.x, top.scrollOffset.y);
    // The pointer matches the event position in the setup. The previous position differs, so delta
    // is not trivially zero.
    glm::vec2 absolute(15, 15), previousAbsolute(12, 11);
    glm::mat4 projection, clipTexture;
    glm::vec2 position, delta;
    int inside = 0;
    for (auto _ : state)
    {
        // Hides the pointer value from the optimizer, so that the products using it are not worked
        // out once ahead of the loop.
        benchmark::DoNotOptimize(absolute);
        // Local position is the untransformed point less the clip corner and the scroll. A scroll
        // of -20 in y therefore makes the local y 20 larger.
        position = Through(inverse, absolute) - corner - scroll;
        const glm::vec2 a = Through(inverse, absolute);
        // The test is half open: a rect at x 10 with width 100 takes 10 and rejects 110.
        inside = a.x >= corner.x && a.x < corner.x + top.physicalRect.width && a.y >= corner.y && a.y < corner.y + top.physicalRect.height;
        delta = position - (Through(inverse, previousAbsolute) - corner - scroll);
        const float sx = 100.0f / 640.0f, sy = 50.0f / 480.0f;
        // Adding 0.5 before floor rounds the corner to the nearest whole unit: 10.4 gives 10 and
        // 10.5 gives 11.
        const glm::vec2 origin = Through(matrix, glm::vec2(std::floor(corner.x + 0.5f), std::floor(corner.y + 0.5f)));
        glm::mat4 toTarget(1.0f);
        toTarget[0][0] = sx;
        toTarget[1][1] = sy;
        // The first glm index is the column, so toTarget[3] holds the translation.
        toTarget[3][0] = origin.x * sx;
        toTarget[3][1] = origin.y * sy;
        const glm::vec2 scrolled = Through(matrix, -scroll);
        const float left = scrolled.x * sx, topEdge = scrolled.y * sy;
        // Bottom is passed as topEdge + 50 and top as topEdge, so y grows downwards. The matrix
        // applies first, then toTarget, then the orthographic projection.
        projection = glm::ortho(left, left + 100.0f, topEdge + 50.0f, topEdge, -1.0f, 100.0f) * (toTarget * matrix);
        clipTexture = glm::mat4(1.0f);
        // Maps the clip to the middle 0.875 of the texture. With width 100 and no scroll, x = 0
        // lands on 0.0625 and x = 100 on 0.9375, leaving equal margins.
        clipTexture[0][0] = 0.875f / top.physicalRect.width;
        clipTexture[1][1] = 0.875f / top.physicalRect.height;
        clipTexture[3][0] = 0.0625f + clipTexture[0][0] * scroll.x;
        clipTexture[3][1] = 0.0625f + clipTexture[1][1] * scroll.y;
        // A zero z scale with a z translation of 1 gives a z of 1 whatever the input z is.
        clipTexture[2][2] = 0.0f;
        clipTexture[3][2] = 1.0f;
        benchmark::DoNotOptimize(projection);
        benchmark::DoNotOptimize(clipTexture);
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(delta);
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_GlmClipProducts);
#endif
} // namespace

BENCHMARK_MAIN();
