// The internal calls of VaravEngine.WindZone. Every setter stores its value as given: a negative
// radius or a mode outside the two the zone knows is kept, and the zone reads its fields afresh
// whenever wind is summed.

#include "Runtime/Camera/Scripting/SceneUtilityBindings.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"

using BindingHelpers::Register;

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION WindZone& WindZoneSelf(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<WindZone>(self); }

VARAV_RAISES_MANAGED_EXCEPTION int WindZone_get_mode(MonoObject* self) { return WindZoneSelf(self).GetMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void WindZone_set_mode(MonoObject* self, int value) { WindZoneSelf(self).SetMode(value); }

#define WINDZONE_FLOAT(managed, native)                                                                                                   \
    VARAV_RAISES_MANAGED_EXCEPTION float WindZone_get_##managed(MonoObject* self) { return WindZoneSelf(self).Get##native(); }                   \
    VARAV_RAISES_MANAGED_EXCEPTION void WindZone_set_##managed(MonoObject* self, float value) { WindZoneSelf(self).Set##native(value); }

WINDZONE_FLOAT(radius, Radius)
WINDZONE_FLOAT(windMain, WindMain)
WINDZONE_FLOAT(windTurbulence, WindTurbulence)
WINDZONE_FLOAT(windPulseMagnitude, WindPulseMagnitude)
WINDZONE_FLOAT(windPulseFrequency, WindPulseFrequency)

#undef WINDZONE_FLOAT

#define WINDZONE_CALL(member) Register("VaravEngine.WindZone::" #member, &WindZone_##member)
} // namespace

void RegisterWindZoneBindings()
{
    WINDZONE_CALL(get_mode);
    WINDZONE_CALL(set_mode);
    WINDZONE_CALL(get_radius);
    WINDZONE_CALL(set_radius);
    WINDZONE_CALL(get_windMain);
    WINDZONE_CALL(set_windMain);
    WINDZONE_CALL(get_windTurbulence);
    WINDZONE_CALL(set_windTurbulence);
    WINDZONE_CALL(get_windPulseMagnitude);
    WINDZONE_CALL(set_windPulseMagnitude);
    WINDZONE_CALL(get_windPulseFrequency);
    WINDZONE_CALL(set_windPulseFrequency);
}
