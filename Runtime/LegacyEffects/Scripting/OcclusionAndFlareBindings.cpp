// The internal calls of VaravEngine.OcclusionArea, VaravEngine.OcclusionPortal and
// VaravEngine.LensFlare. Values are stored as given; a lens flare's setters re-register it with the
// flare manager, a portal's setter tells the occlusion data its new state.

#include "Runtime/LegacyEffects/Scripting/LegacyEffectsBindings.h"
#include "Runtime/LegacyEffects/Flare.h"
#include "Runtime/LegacyEffects/LensFlare.h"
#include "Runtime/LegacyEffects/OcclusionPortal.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"

using BindingHelpers::Register;

namespace
{
// The three resolvers return a reference, so the calls below use it without a null check: a
// wrapper with no native object raises a managed exception here instead.
VARAV_RAISES_MANAGED_EXCEPTION OcclusionArea& Area(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<OcclusionArea>(self); }
VARAV_RAISES_MANAGED_EXCEPTION OcclusionPortal& Portal(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<OcclusionPortal>(self); }
VARAV_RAISES_MANAGED_EXCEPTION LensFlare& Lens(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<LensFlare>(self); }

// Structs travel through pointers in the INTERNAL_ calls, while single floats and bools go by
// value. The output is written only after the area has been resolved, so a raised exception leaves
// it untouched.
VARAV_RAISES_MANAGED_EXCEPTION void OcclusionArea_INTERNAL_get_center(MonoObject* self, Vector3f* value) { *value = Area(self).GetCenter(); }
VARAV_RAISES_MANAGED_EXCEPTION void OcclusionArea_INTERNAL_set_center(MonoObject* self, const Vector3f* value) { Area(self).SetCenter(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void OcclusionArea_INTERNAL_get_size(MonoObject* self, Vector3f* value) { *value = Area(self).GetSize(); }
VARAV_RAISES_MANAGED_EXCEPTION void OcclusionArea_INTERNAL_set_size(MonoObject* self, const Vector3f* value) { Area(self).SetSize(*value); }

// Bools cross the managed boundary in their own types, so both directions go through the
// conversion helpers instead of relying on an implicit cast.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean OcclusionPortal_get_open(MonoObject* self) { return BoolToManaged(Portal(self).GetOpen()); }
VARAV_RAISES_MANAGED_EXCEPTION void OcclusionPortal_set_open(MonoObject* self, ManagedBool value) { Portal(self).SetOpen(BoolFromManaged(value)); }

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* LensFlare_get_flare(MonoObject* self) { return ManagedWrapperOf(Lens(self).GetFlare()); }
// A flare without a native object behind it, or a destroyed one, is set as none.
VARAV_RAISES_MANAGED_EXCEPTION void LensFlare_set_flare(MonoObject* self, MonoObject* flare)
{
    // The lens is resolved first, by the raising resolver, so a dead lens raises before the flare
    // is looked at.
    LensFlare& lens = Lens(self);
    // The resolver without OrRaise is used here because having no flare is a valid value, not an
    // error.
    lens.SetFlare(ResolveManagedObjectWrapper<Flare>(flare));
}
VARAV_RAISES_MANAGED_EXCEPTION float LensFlare_get_brightness(MonoObject* self) { return Lens(self).GetBrightness(); }
VARAV_RAISES_MANAGED_EXCEPTION void LensFlare_set_brightness(MonoObject* self, float value) { Lens(self).SetBrightness(value); }
VARAV_RAISES_MANAGED_EXCEPTION float LensFlare_get_fadeSpeed(MonoObject* self) { return Lens(self).GetFadeSpeed(); }
VARAV_RAISES_MANAGED_EXCEPTION void LensFlare_set_fadeSpeed(MonoObject* self, float value) { Lens(self).SetFadeSpeed(value); }
VARAV_RAISES_MANAGED_EXCEPTION void LensFlare_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value) { *value = Lens(self).GetColor(); }
VARAV_RAISES_MANAGED_EXCEPTION void LensFlare_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value) { Lens(self).SetColor(*value); }
} // namespace

// Builds the managed name and the function name from the same two words: (LensFlare, get_flare)
// registers "VaravEngine.LensFlare::get_flare" with &LensFlare_get_flare. The functions above must
// therefore keep the exact managed spelling, including its case.
#define OCCLUSION_FLARE_CALL(type, member) Register("VaravEngine." #type "::" #member, &type##_##member)

// Mono does not compare a native signature with the managed declaration, so a changed parameter or
// return type has to be changed on both sides together.
void RegisterOcclusionAndFlareBindings()
{
    OCCLUSION_FLARE_CALL(OcclusionArea, INTERNAL_get_center);
    OCCLUSION_FLARE_CALL(OcclusionArea, INTERNAL_set_center);
    OCCLUSION_FLARE_CALL(OcclusionArea, INTERNAL_get_size);
    OCCLUSION_FLARE_CALL(OcclusionArea, INTERNAL_set_size);
    OCCLUSION_FLARE_CALL(OcclusionPortal, get_open);
    OCCLUSION_FLARE_CALL(OcclusionPortal, set_open);
    OCCLUSION_FLARE_CALL(LensFlare, get_flare);
    OCCLUSION_FLARE_CALL(LensFlare, set_flare);
    OCCLUSION_FLARE_CALL(LensFlare, get_brightness);
    OCCLUSION_FLARE_CALL(LensFlare, set_brightness);
    OCCLUSION_FLARE_CALL(LensFlare, get_fadeSpeed);
    OCCLUSION_FLARE_CALL(LensFlare, set_fadeSpeed);
    OCCLUSION_FLARE_CALL(LensFlare, INTERNAL_get_color);
    OCCLUSION_FLARE_CALL(LensFlare, INTERNAL_set_color);
}
