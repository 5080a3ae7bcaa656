#pragma once
// The stack of nested clip regions that groups, scroll views and windows open, with the GUI
// matrix. Each change re-expresses the current event's pointer in the top region's local
// coordinates, decides whether the pointer lies inside it, and during a repaint points the
// graphics device at the region: viewport, a projection that takes local coordinates to the
// region's pixels, and the clip texture matrix that maps the visible rectangle onto the opaque
// interior of the 16 x 16 clip texture (drawn pixels are clipped by sampling it, not by a
// scissor). Main thread.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"

struct InputEvent;

struct GUIClipEntry
{
    // Absolute GUI coordinates (before the matrix), cut by the parent.
    Rectf physicalRect;
    // As pushed, in the parent's local coordinates.
    Rectf screenRect;
    // The local origin's offset from physicalRect's corner, corrected by what was cut away.
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    // Offset of the target the region is drawn into.
    Vector2f renderOffset;
};

struct GUIClipState
{
    GUIClipState();

    dynamic_array<GUIClipEntry> stack;
    Matrix4x4f matrix;
    Matrix4x4f inverseMatrix;
    // The event's pointer when the frame began, and that minus its delta.
    Vector2f absoluteMousePosition;
    Vector2f previousAbsoluteMousePosition;
    // The visible part of the top region, in its local coordinates.
    Rectf visibleRect;
    // All bits set while the pointer lies inside the top region.
    int clipEnabled;
};

namespace GUIClip
{
// One frame entry far larger than any screen, an identity matrix, and the pointer taken from the
// event. At a repaint a stereo device word of 2 halves the horizontal scale, 4 the vertical.
void BeginFrameFromEvent(GUIClipState& state, InputEvent& event);
// Logs an imbalance (not for ignored or used events), pops the frame entry and gives the event its
// absolute pointer and delta back.
void EndFrameAndCheckBalance(GUIClipState& state, InputEvent& event);
// Empties the stack after OnGUI was left by an exception. The event gets its absolute pointer and
// delta back too: the behaviours and windows after it in the same dispatch begin their frames
// from it.
void Reset(GUIClipState& state, InputEvent& event);
void Push(GUIClipState& state, InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
          bool resetOffset);
// The frame's own entry cannot be popped.
void Pop(GUIClipState& state, InputEvent& event);
void Reapply(GUIClipState& state, InputEvent& event);
// A matrix without an inverse is refused with an error and the old one stays.
void SetMatrix(GUIClipState& state, InputEvent& event, const Matrix4x4f& matrix);
void Apply(GUIClipState& state, InputEvent& event, const GUIClipEntry& top, float scaleX, float scaleY);

inline const Matrix4x4f& GetMatrix(const GUIClipState& state) { return state.matrix; }
// Zero rects on an empty stack.
Rectf GetTopRect(const GUIClipState& state);
Rectf GetTopmostRect(const GUIClipState& state);
inline Rectf GetVisibleRect(const GUIClipState& state) { return state.visibleRect; }
inline Vector2f GetAbsoluteMousePosition(const GUIClipState& state) { return state.absoluteMousePosition; }
inline bool GetEnabled(const GUIClipState& state) { return state.clipEnabled != 0; }

// Absolute to local and back; zero on an empty stack. The points go through the GUI matrix, the
// rectangles do not. The rectangle forms are not each other's inverse below the first pushed
// level: Clip takes away the scroll offset accumulated over the stack, Unclip adds the top's own.
Vector2f Clip(const GUIClipState& state, const Vector2f& absolute);
Vector2f Unclip(const GUIClipState& state, const Vector2f& local);
Rectf Clip(const GUIClipState& state, const Rectf& absolute);
Rectf Unclip(const GUIClipState& state, const Rectf& local);
} // namespace GUIClip
