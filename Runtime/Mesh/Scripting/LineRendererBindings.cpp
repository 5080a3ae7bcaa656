// The internal calls of VaravEngine.TrailRenderer and VaravEngine.LineRenderer. The trail's setters
// only store (its next update reads them); the line's geometry setters leave the renderer to
// recompute its bounds, and its colours are rounded to bytes here, as every script colour is.

#include "Runtime/Mesh/Scripting/LineRendererBindings.h"

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mesh/LineRenderer.h"
#include "Runtime/Mesh/TrailRenderer.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"

using BindingHelpers::Register;

namespace
{
// TrailRenderer.

VARAV_RAISES_MANAGED_EXCEPTION TrailRenderer& Trail(MonoObject* self)
{
    // The trail calls below start here. The lookup runs again on each call and raises a managed
    // exception when it fails, so callers get a reference and need no null test.
    return ResolveManagedObjectWrapperOrRaise<TrailRenderer>(self);
}

// The float properties pass straight through in both directions; no range is applied at this
// level.
VARAV_RAISES_MANAGED_EXCEPTION float TrailRenderer_get_time(MonoObject* self) { return Trail(self).GetTime(); }
VARAV_RAISES_MANAGED_EXCEPTION void TrailRenderer_set_time(MonoObject* self, float value) { Trail(self).SetTime(value); }
VARAV_RAISES_MANAGED_EXCEPTION float TrailRenderer_get_startWidth(MonoObject* self) { return Trail(self).GetStartWidth(); }
VARAV_RAISES_MANAGED_EXCEPTION void TrailRenderer_set_startWidth(MonoObject* self, float value) { Trail(self).SetStartWidth(value); }
VARAV_RAISES_MANAGED_EXCEPTION float TrailRenderer_get_endWidth(MonoObject* self) { return Trail(self).GetEndWidth(); }
VARAV_RAISES_MANAGED_EXCEPTION void TrailRenderer_set_endWidth(MonoObject* self, float value) { Trail(self).SetEndWidth(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean TrailRenderer_get_autodestruct(MonoObject* self)
{
    // Booleans cross the managed boundary in their own types, so getters convert on the way out
    // and setters on the way in.
    return BoolToManaged(Trail(self).GetAutodestruct());
}
VARAV_RAISES_MANAGED_EXCEPTION void TrailRenderer_set_autodestruct(MonoObject* self, ManagedBool value)
{
    Trail(self).SetAutodestruct(BoolFromManaged(value));
}

// LineRenderer.

VARAV_RAISES_MANAGED_EXCEPTION LineRenderer& Line(MonoObject* self)
{
    // Does for the line what Trail does for the trail: resolve the wrapper or raise.
    return ResolveManagedObjectWrapperOrRaise<LineRenderer>(self);
}

VARAV_RAISES_MANAGED_EXCEPTION void LineRenderer_INTERNAL_CALL_SetWidth(MonoObject* self, float start, float end)
{
    // Both widths go over in one call, unlike the trail, where start and end have separate
    // properties.
    Line(self).SetWidth(start, end);
}

VARAV_RAISES_MANAGED_EXCEPTION void LineRenderer_INTERNAL_CALL_SetColors(MonoObject* self, const ColorRGBAf* start, const ColorRGBAf* end)
{
    // The colours arrive as pointers to the script's float structs and are converted before the
    // renderer sees them, so the renderer receives byte colours.
    Line(self).SetColors32(ColorToColor32(*start), ColorToColor32(*end));
}

VARAV_RAISES_MANAGED_EXCEPTION void LineRenderer_INTERNAL_CALL_SetVertexCount(MonoObject* self, int count)
{
    Line(self).SetVertexCount(count);
}

VARAV_RAISES_MANAGED_EXCEPTION void LineRenderer_INTERNAL_CALL_SetPosition(MonoObject* self, int index, const Vector3f* position)
{
    // The position is passed by pointer and dereferenced here, so it must point at a valid vector
    // for the length of the call.
    Line(self).SetPosition(index, *position);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean LineRenderer_get_useWorldSpace(MonoObject* self)
{
    return BoolToManaged(Line(self).GetUseWorldSpace());
}

VARAV_RAISES_MANAGED_EXCEPTION void LineRenderer_set_useWorldSpace(MonoObject* self, ManagedBool value)
{
    Line(self).SetUseWorldSpace(BoolFromManaged(value));
}
} // namespace

// Each string pairs a managed class and method with its native function. The name must match the
// managed declaration exactly, and the function's parameters must match it in order and type,
// because the runtime calls through the bare pointer.
void RegisterTrailRendererBindings()
{
    Register("VaravEngine.TrailRenderer::get_time", &TrailRenderer_get_time);
    Register("VaravEngine.TrailRenderer::set_time", &TrailRenderer_set_time);
    Register("VaravEngine.TrailRenderer::get_startWidth", &TrailRenderer_get_startWidth);
    Register("VaravEngine.TrailRenderer::set_startWidth", &TrailRenderer_set_startWidth);
    Register("VaravEngine.TrailRenderer::get_endWidth", &TrailRenderer_get_endWidth);
    Register("VaravEngine.TrailRenderer::set_endWidth", &TrailRenderer_set_endWidth);
    Register("VaravEngine.TrailRenderer::get_autodestruct", &TrailRenderer_get_autodestruct);
    Register("VaravEngine.TrailRenderer::set_autodestruct", &TrailRenderer_set_autodestruct);
}

void RegisterLineRendererBindings()
{
    // The INTERNAL_CALL_ prefix is part of the managed method's name, so it has to stay in the
    // string.
    Register("VaravEngine.LineRenderer::INTERNAL_CALL_SetWidth", &LineRenderer_INTERNAL_CALL_SetWidth);
    Register("VaravEngine.LineRenderer::INTERNAL_CALL_SetColors", &LineRenderer_INTERNAL_CALL_SetColors);
    Register("VaravEngine.LineRenderer::INTERNAL_CALL_SetVertexCount", &LineRenderer_INTERNAL_CALL_SetVertexCount);
    Register("VaravEngine.LineRenderer::INTERNAL_CALL_SetPosition", &LineRenderer_INTERNAL_CALL_SetPosition);
    Register("VaravEngine.LineRenderer::get_useWorldSpace", &LineRenderer_get_useWorldSpace);
    Register("VaravEngine.LineRenderer::set_useWorldSpace", &LineRenderer_set_useWorldSpace);
}

void RegisterLineAndTrailRendererBindings()
{
    // Registers both classes in one call; calling the two functions separately gives the same set
    // of bindings.
    RegisterTrailRendererBindings();
    RegisterLineRendererBindings();
}
