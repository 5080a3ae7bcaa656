/*
 * Tracks nested clip rectangles and translates the pointer and the drawing into the innermost one.
 * BeginFrameFromEvent must come first: it saves the absolute pointer and pushes the frame entry
 * that Push needs as a parent. Push, Pop and SetMatrix change the stack or the matrix and then go
 * through Apply, which rewrites the event, the visible rectangle and, at a repaint, the device
 * state. Apply starts from the saved pointer, so repeated changes do not accumulate in the event.
 * EndFrameAndCheckBalance or Reset closes the frame and hands the event back in absolute
 * coordinates.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// Larger than any screen, with the local origin at the screen's corner.
const float kClipFrameExtent = 10000.0f;

// (x, y, 0, 1) through the matrix, divided by w; a degenerate w gives the origin.
Vector2f TransformPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

Vector2f Corner(const Rectf& r) { return Vector2f(r.x, r.y); }

// The stack must not be empty; the callers test that first.
const GUIClipEntry& Top(const GUIClipState& state) { return state.stack[state.stack.size() - 1]; }

bool IsIgnoredOrUsed(int type) { return type == InputEvent::kIgnore || type == InputEvent::kUsed; }

// Undoes what Apply did to the event. The previous position was saved as position minus delta, so
// the difference gives back the delta the event came with, the wheel's included.
void RestoreAbsolutePointer(const GUIClipState& state, InputEvent& event)
{
    event.mousePosition = state.absoluteMousePosition;
    event.delta = state.absoluteMousePosition - state.previousAbsoluteMousePosition;
}

void ApplyToDevice(GUIClipState& state, const GUIClipEntry& top, float scaleX, float scaleY)
{
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    // Subtracting renderOffset turns absolute coordinates into those of the current target. Floor
    // after adding a half rounds negative values to the nearest pixel too: -2.3 gives -2, where a
    // cast to int would give -1.
    const float x0 = std::floor(top.physicalRect.x - top.renderOffset.x + 0.5f);
    const float y0 = std::floor(top.physicalRect.y - top.renderOffset.y + 0.5f);
    // Clamped to zero first, so that the truncating cast rounds to the nearest pixel.
    const int pixelWidth = int(std::max(0.0f, top.physicalRect.width) + 0.5f);
    const int pixelHeight = int(std::max(0.0f, top.physicalRect.height) + 0.5f);

    int targetWidth, targetHeight;
    // An active render texture takes precedence over the screen. With neither there is no size to
    // divide by, and the device is left as it was.
    if (RenderTexture* target = RenderTexture::GetActive())
    {
        targetWidth = target->GetWidth();
        targetHeight = target->GetHeight();
    }
    else if (ScreenManager* screen = GetScreenManagerPtr())
    {
        targetWidth = screen->GetWidth();
        targetHeight = screen->GetHeight();
    }
    else
        return;
    const float sx = scaleX * float(pixelWidth) / float(targetWidth);
    const float sy = scaleY * float(pixelHeight) / float(targetHeight);

    // The region's pixels scaled down into the whole target: the projection below spans the region
    // alone, so together they put the region where it belongs in the full-target viewport.
    const Vector2f origin = TransformPoint(state.matrix, Vector2f(x0, y0));
    // For example, with an identity matrix and no scroll, a region 200 pixels wide at x 100 of an
    // 800 pixel target has sx = 0.25. Its left edge goes to 100 * 0.25 = 25 of the projection's
    // 200 units, one eighth, which is pixel 100 of 800. Its right edge goes to 75, which is pixel
    // 300.
    Matrix4x4f toTarget;
    toTarget.SetIdentity();
    toTarget.Get(0, 0) = sx;
    toTarget.Get(1, 1) = sy;
    toTarget.Get(0, 3) = origin.x * sx;
    toTarget.Get(1, 3) = origin.y * sy;
    // The GUI matrix acts first and the scaling into the target second; the other order would
    // scale the matrix's own translation wrongly.
    const Matrix4x4f local = toTarget * state.matrix;

    SetViewportFromRect(Rectf(0.0f, 0.0f, float(targetWidth), float(targetHeight)));

    // The negated scroll offset is the local position of the region's top left corner, so the
    // projection starts at the first visible point, not at the local origin.
    const Vector2f scrolled = TransformPoint(state.matrix, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y));
    const float left = scrolled.x * sx;
    const float topEdge = scrolled.y * sy;
    const float right = left + std::floor(top.physicalRect.width + 0.5f);
    const float bottom = topEdge + std::floor(top.physicalRect.height + 0.5f);
    // y runs from bottom to top, so that it grows downwards on the screen.
    Matrix4x4f projection;
    SetOrthoMatrixForRect(Rectf(left, bottom, right - left, topEdge - bottom), projection);
    GetDeviceOrthoMatrixAdjust(false, projection);
    projection.MultiplyInPlace(local);
    device.LoadProjectionMatrix(projection.GetPtr());
    // The GUI matrix is already part of the projection, so the view adds nothing.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());

    // The visible rectangle onto texels 1 .. 15 of the clip texture, whose border is transparent.
    const Rectf& visible = state.visibleRect;
    const float infinity = std::numeric_limits<float>::infinity();
    Matrix4x4f clipTexture;
    clipTexture.SetIdentity();
    // One texel is 1/16 = 0.0625 and the fourteen inner ones 0.875. A visible rectangle from -20,
    // 140 wide, gives scale 0.00625 and offset 0.1875, so its edges at -20 and 120 land on 0.0625
    // and 0.9375.
    clipTexture.Get(0, 0) = visible.width <= 0.0f ? infinity : 0.875f / visible.width;
    clipTexture.Get(1, 1) = visible.height <= 0.0f ? infinity : 0.875f / visible.height;
    clipTexture.Get(0, 3) = 0.0625f - clipTexture.Get(0, 0) * visible.x;
    clipTexture.Get(1, 3) = 0.0625f - clipTexture.Get(1, 1) * visible.y;
    // Makes the third output coordinate a constant 1, whatever z the vertex has.
    clipTexture.Get(2, 2) = 0.0f;
    clipTexture.Get(2, 3) = 1.0f;
    device.GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClipTextureMatrix, clipTexture);
}
} // namespace

GUIClipState::GUIClipState() : clipEnabled(0)
{
    matrix.SetIdentity();
    inverseMatrix.SetIdentity();
}

namespace GUIClip
{
void BeginFrameFromEvent(GUIClipState& state, InputEvent& event)
{
    // Both positions must be saved before Apply below, which overwrites the event's pointer with
    // local coordinates.
    state.absoluteMousePosition = event.mousePosition;
    state.previousAbsoluteMousePosition = event.mousePosition - event.delta;
    state.matrix.SetIdentity();
    state.inverseMatrix.SetIdentity();
    state.stack.clear();
    // The new entry's memory is uninitialized, so each field has to be set here.
    GUIClipEntry& frame = state.stack.push_back_uninitialized();
    frame.physicalRect = Rectf(-kClipFrameExtent, -kClipFrameExtent, 4.0f * kClipFrameExtent, 4.0f * kClipFrameExtent);
    frame.screenRect = frame.physicalRect;
    // Cancels the rectangle's corner, so that local equals absolute at this level: x - (-10000) -
    // 10000 = x.
    frame.scrollOffset = Vector2f(kClipFrameExtent, kClipFrameExtent);
    frame.globalScrollOffset = Vector2f(0.0f, 0.0f);
    frame.renderOffset = Vector2f(0.0f, 0.0f);

    float scaleX = 1.0f, scaleY = 1.0f;
    if (event.type == InputEvent::kRepaint && IsGfxDevicePresent())
    {
        const int stereo = GetGfxDevice().GetStereoEnabled();
        if (stereo == 2)
            scaleX = 0.5f;
        if (stereo == 4)
            scaleY = 0.5f;
    }
    const GUIClipEntry top = state.stack.back();
    Apply(state, event, top, scaleX, scaleY);
}

void EndFrameAndCheckBalance(GUIClipState& state, InputEvent& event)
{
    // A balanced frame leaves just its own entry. Ignored and used events skip the messages, but
    // their entry is still popped and their pointer restored.
    if (state.stack.size() != 1 && !IsIgnoredOrUsed(event.type))
    {
        if (state.stack.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    // Takes off a single entry even if more are left over; the next BeginFrameFromEvent clears the
    // stack.
    if (!state.stack.empty())
        state.stack.pop_back();
    RestoreAbsolutePointer(state, event);
}

void Reset(GUIClipState& state, InputEvent& event)
{
    state.stack.clear();
    RestoreAbsolutePointer(state, event);
}

void Push(GUIClipState& state, InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
          bool resetOffset)
{
    if (state.stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry parent = state.stack.back();
    const Rectf& p = parent.physicalRect;
    Vector2f scroll = scrollOffset;

    // Adding the parent's corner and scroll offset takes the rectangle from the parent's local
    // coordinates to absolute ones.
    float left = screenRect.x + p.x + parent.scrollOffset.x;
    if (left < p.x)
    {
        // What is cut off goes into the scroll offset, so the local origin stays at the uncut
        // edge. With a parent starting at 100 and a child at -30, left is 70: scroll.x drops by
        // 30, left becomes 100, and the first visible local x is 30.
        scroll.x += left - p.x;
        left = p.x;
    }
    float top = screenRect.y + p.y + parent.scrollOffset.y;
    if (top < p.y)
    {
        scroll.y += top - p.y;
        top = p.y;
    }
    const float right = std::min(parent.scrollOffset.x + p.x + screenRect.x + screenRect.width, p.x + p.width);
    const float bottom = std::min(parent.scrollOffset.y + p.y + screenRect.y + screenRect.height, p.y + p.height);

    GUIClipEntry entry;
    // A child wholly outside its parent gets size zero instead of a negative one: left 500 and
    // right 300 give width 0.
    entry.physicalRect = Rectf(left, top, std::max(left, right) - left, std::max(top, bottom) - top);
    entry.screenRect = screenRect;
    entry.scrollOffset = scroll;
    entry.globalScrollOffset = scroll + parent.globalScrollOffset;
    // With resetOffset the region's own corner and scroll go into the offset, so after the
    // subtraction in ApplyToDevice the local origin falls on the new target's origin, shifted by
    // the given renderOffset. Otherwise the region stays in the parent's target and the offsets
    // add up.
    entry.renderOffset = resetOffset ? renderOffset + scroll + Vector2f(left, top) : parent.renderOffset + renderOffset;
    state.stack.push_back(entry);
    Apply(state, event, entry, 1.0f, 1.0f);
}

void Pop(GUIClipState& state, InputEvent& event)
{
    if (state.stack.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    state.stack.pop_back();
    // Applying the parent again returns the event's pointer, the visible rectangle and the enabled
    // flag to its coordinates.
    const GUIClipEntry top = state.stack.back();
    Apply(state, event, top, 1.0f, 1.0f);
}

void Reapply(GUIClipState& state, InputEvent& event)
{
    if (state.stack.empty())
        return;
    const GUIClipEntry top = state.stack.back();
    Apply(state, event, top, 1.0f, 1.0f);
}

void SetMatrix(GUIClipState& state, InputEvent& event, const Matrix4x4f& matrix)
{
    // Inverted into a local first, so that a failure leaves the matrix and its inverse as a
    // matching pair. The entries on the stack need no update, since their rectangles are kept in
    // coordinates before the matrix.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(matrix.GetPtr(), inverse.GetPtr()))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    state.matrix = matrix;
    state.inverseMatrix = inverse;
    Reapply(state, event);
}

// The entry passed must equal the top of the stack: Clip reads the stack, while the hit test and
// the visible rectangle use the argument.
void Apply(GUIClipState& state, InputEvent& event, const GUIClipEntry& top, float scaleX, float scaleY)
{
    if (!state.stack.empty())
    {
        event.mousePosition = Clip(state, state.absoluteMousePosition);
        // The region's rectangle does not include the matrix, so the pointer is taken back through
        // the inverse before the test.
        const Vector2f absolute = TransformPoint(state.inverseMatrix, state.absoluteMousePosition);
        state.clipEnabled = top.physicalRect.Contains(absolute.x, absolute.y) ? -1 : 0;
        // The wheel's delta is an amount to scroll, not a pointer movement.
        if (event.type != InputEvent::kScrollWheel)
            event.delta = event.mousePosition - Clip(state, state.previousAbsoluteMousePosition);
    }
    state.visibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.physicalRect.width, top.physicalRect.height);
    // Other events need just the pointer and the rectangles, so they leave the device's matrices
    // alone.
    if (event.type == InputEvent::kRepaint)
        ApplyToDevice(state, top, scaleX, scaleY);
}

Rectf GetTopRect(const GUIClipState& state) { return state.stack.empty() ? Rectf() : Top(state).screenRect; }

Rectf GetTopmostRect(const GUIClipState& state) { return state.stack.empty() ? Rectf() : Top(state).physicalRect; }

Vector2f Clip(const GUIClipState& state, const Vector2f& absolute)
{
    if (state.stack.empty())
        return Vector2f();
    const GUIClipEntry& top = Top(state);
    // At matrix scale 2, with the corner at 100 and scroll -30, an absolute x of 260 becomes 130 -
    // 100 + 30 = 60.
    return TransformPoint(state.inverseMatrix, absolute) - Corner(top.physicalRect) - top.scrollOffset;
}

Vector2f Unclip(const GUIClipState& state, const Vector2f& local)
{
    if (state.stack.empty())
        return Vector2f();
    const GUIClipEntry& top = Top(state);
    // The steps of the point form of Clip in reverse order, offsets first and matrix last: 60 +
    // 100 - 30 = 130, then 260.
    return TransformPoint(state.matrix, local + Corner(top.physicalRect) + top.scrollOffset);
}

Rectf Clip(const GUIClipState& state, const Rectf& absolute)
{
    if (state.stack.empty())
        return Rectf();
    const GUIClipEntry& top = Top(state);
    // The rectangle is moved but not cut to the visible region, and it keeps its size.
    return Rectf(absolute.x - top.globalScrollOffset.x - top.physicalRect.x, absolute.y - top.globalScrollOffset.y - top.physicalRect.y,
                 absolute.width, absolute.height);
}

Rectf Unclip(const GUIClipState& state, const Rectf& local)
{
    if (state.stack.empty())
        return Rectf();
    const GUIClipEntry& top = Top(state);
    return Rectf(local.x + top.scrollOffset.x + top.physicalRect.x, local.y + top.scrollOffset.y + top.physicalRect.y, local.width,
                 local.height);
}
} // namespace GUIClip
