// The internal calls of VaravEngine.Light. Setters differ in what follows the store: the ones
// that change what the light looks like recompute its derived values; the render mode and the
// lightmapped flag only make the fixed-function light description be rebuilt; the shadow values
// and the culling mask are plain stores that nothing else notices until the next frame reads them.

#include "Runtime/Camera/Scripting/LightBindings.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Textures/Texture.h"

using BindingHelpers::Register;

namespace
{
// The flare asset belongs to the legacy effects, which build on this module.
constexpr int kFlareClassID = 121;

// The per-light calls reach their light through here, so an unresolvable wrapper raises a managed
// exception before any getter or setter runs.
VARAV_RAISES_MANAGED_EXCEPTION Light& LightSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Light>(self);
}

VARAV_RAISES_MANAGED_EXCEPTION int Light_get_type(MonoObject* self) { return LightSelf(self).GetType(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_type(MonoObject* self, int value) { LightSelf(self).SetType(value); }
// Colours travel through a pointer in both directions, while the scalar properties go by value;
// the managed declarations have to use the same form.
VARAV_RAISES_MANAGED_EXCEPTION void Light_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value) { *value = LightSelf(self).GetColor(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value) { LightSelf(self).SetColor(*value); }
VARAV_RAISES_MANAGED_EXCEPTION float Light_get_intensity(MonoObject* self) { return LightSelf(self).GetIntensity(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_intensity(MonoObject* self, float value) { LightSelf(self).SetIntensity(value); }
VARAV_RAISES_MANAGED_EXCEPTION int Light_get_shadows(MonoObject* self) { return LightSelf(self).GetShadows(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_shadows(MonoObject* self, int value) { LightSelf(self).SetShadows(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Light_get_shadowStrength(MonoObject* self) { return LightSelf(self).GetShadowStrength(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_shadowStrength(MonoObject* self, float value) { LightSelf(self).SetShadowStrength(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Light_get_shadowBias(MonoObject* self) { return LightSelf(self).GetShadowBias(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_shadowBias(MonoObject* self, float value) { LightSelf(self).SetShadowBias(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Light_get_shadowSoftness(MonoObject* self) { return LightSelf(self).GetShadowSoftness(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_shadowSoftness(MonoObject* self, float value) { LightSelf(self).SetShadowSoftness(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Light_get_shadowSoftnessFade(MonoObject* self) { return LightSelf(self).GetShadowSoftnessFade(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_shadowSoftnessFade(MonoObject* self, float value) { LightSelf(self).SetShadowSoftnessFade(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Light_get_range(MonoObject* self) { return LightSelf(self).GetRange(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_range(MonoObject* self, float value) { LightSelf(self).SetRange(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Light_get_spotAngle(MonoObject* self) { return LightSelf(self).GetSpotAngle(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_spotAngle(MonoObject* self, float value) { LightSelf(self).SetSpotAngle(value); }
VARAV_RAISES_MANAGED_EXCEPTION float Light_get_cookieSize(MonoObject* self) { return LightSelf(self).GetCookieSize(); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_cookieSize(MonoObject* self, float value) { LightSelf(self).SetCookieSize(value); }

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Light_get_cookie(MonoObject* self)
{
    return ManagedWrapperOf(LightSelf(self).GetCookie());
}

VARAV_RAISES_MANAGED_EXCEPTION void Light_set_cookie(MonoObject* self, MonoObject* cookie)
{
    // The light is resolved first, so a call on a destroyed light raises before the cookie is
    // looked at. The cookie itself is optional: one that does not resolve to a Texture does not
    // raise.
    Light& light = LightSelf(self);
    light.SetCookie(ResolveManagedObjectWrapper<Texture>(cookie));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Light_get_flare(MonoObject* self)
{
    // The light knows its flare only by instance id. The id is wrapped in a reference to plain
    // Object because the flare's own type is not available here.
    return ManagedWrapperOf(PPtr<Object>(LightSelf(self).GetFlare()));
}

VARAV_RAISES_MANAGED_EXCEPTION void Light_set_flare(MonoObject* self, MonoObject* flare)
{
    Light& light = LightSelf(self);
    // With no C++ type to resolve against, the class id does the type check: an object that fails
    // it comes back as null.
    Object* resolved = GetEngineObjectOfManagedObject(flare, kFlareClassID);
    // Id 0 stands for no flare, so assigning null, or something that is not a flare, clears the
    // light's flare rather than raising.
    light.SetFlare(resolved != nullptr ? resolved->GetInstanceID() : 0);
}

VARAV_RAISES_MANAGED_EXCEPTION int Light_get_renderMode(MonoObject* self) { return LightSelf(self).GetRenderMode(); }

// The value is refused before the light is looked at, so a destroyed light reports the value.
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_renderMode(MonoObject* self, int value)
{
    // One unsigned comparison covers both ends of the range: -1 becomes 4294967295 and is refused
    // like any value above kLightRenderNotImportant, while 0 up to that constant pass.
    if (static_cast<unsigned>(value) > kLightRenderNotImportant)
        RaiseArgumentException("Invalid value for renderMode");
    LightSelf(self).SetRenderMode(value);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Light_get_alreadyLightmapped(MonoObject* self)
{
    // Reads ask GetActuallyLightmapped while the setter below goes through SetAlreadyLightmapped;
    // look at both in Light before treating them as one stored flag.
    return BoolToManaged(LightSelf(self).GetActuallyLightmapped());
}
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_alreadyLightmapped(MonoObject* self, ManagedBool value)
{
    LightSelf(self).SetAlreadyLightmapped(BoolFromManaged(value));
}
// The mask is unsigned inside the engine and a signed int in scripts. Only the type changes, not
// the bits: a script's -1 is stored as 0xFFFFFFFF, all 32 layers, and reads back as -1.
VARAV_RAISES_MANAGED_EXCEPTION int Light_get_cullingMask(MonoObject* self) { return int(LightSelf(self).GetCullingMask()); }
VARAV_RAISES_MANAGED_EXCEPTION void Light_set_cullingMask(MonoObject* self, int value) { LightSelf(self).SetCullingMask(uint32_t(value)); }

// A static property with no light involved: it reads the current quality level, and gives 0 while
// no quality settings are loaded.
int Light_get_pixelLightCount()
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
}

// Without loaded quality settings the value is dropped silently, so a later read need not return
// it.
void Light_set_pixelLightCount(int value)
{
    if (QualitySettings* quality = GetQualitySettingsIfLoaded())
        quality->SetPixelLightCount(value);
}

// Only the layer's low eight bits count, so 264 is layer 8; layers 32 to 255 have no bit at all.
MonoArray* Light_GetLights(int type, int layer)
{
    // Going through unsigned keeps negative layers defined: -1 becomes 255 after the mask, which
    // has no bit.
    const unsigned shift = static_cast<unsigned>(layer) & 0xFFu;
    // The test is needed because shifting a 32-bit value by 32 or more is undefined in C++. Layer
    // 3 gives the bit 8; layer 40 gives 0, which skips the search and ends in an empty array.
    const uint32_t bit = shift < 32 ? 1u << shift : 0u;
    // Matches are gathered in a native list first, because the managed array needs its length when
    // it is created.
    dynamic_array<Light*> lights(kMemTempAlloc);
    if (bit != 0)
        if (const LightManager* manager = GetLightManagerPtr())
            manager->ForEach([&](Light& light) {
                // Both conditions must hold: exactly the requested type, and a culling mask that
                // includes the layer.
                if (light.GetType() == type && (light.GetCullingMask() & bit) != 0)
                    lights.push_back(&light);
            });
    // Looked up even when nothing matched, since an empty result is still an array of lights. Null
    // is returned only if the managed class is unknown; a missing light manager just yields length
    // 0.
    MonoClass* lightClass = GetManagedClassForClassID(Light::kClassID);
    if (lightClass == nullptr)
        return nullptr;
    MonoArray* result = NewManagedArray(lightClass, lights.size());
    for (size_t i = 0; i < lights.size(); ++i)
        ManagedArraySetObject(result, i, ManagedWrapperOf(lights[i]));
    return result;
}

// The cast drops the signature so that all the functions fit one table. The compiler therefore
// cannot check parameters against the managed declaration; a changed signature has to be changed
// on both sides by hand.
#define LIGHT_CALL(member) {"VaravEngine.Light::" #member, reinterpret_cast<const void*>(&Light_##member)}

// One row of the table: the full managed name, and the native function with its type erased.
struct LightBindingEntry
{
    const char* name;
    const void* function;
};

const LightBindingEntry kLightCalls[] = {
    LIGHT_CALL(get_type),
    LIGHT_CALL(set_type),
    LIGHT_CALL(INTERNAL_get_color),
    LIGHT_CALL(INTERNAL_set_color),
    LIGHT_CALL(get_intensity),
    LIGHT_CALL(set_intensity),
    LIGHT_CALL(get_shadows),
    LIGHT_CALL(set_shadows),
    LIGHT_CALL(get_shadowStrength),
    LIGHT_CALL(set_shadowStrength),
    LIGHT_CALL(get_shadowBias),
    LIGHT_CALL(set_shadowBias),
    LIGHT_CALL(get_shadowSoftness),
    LIGHT_CALL(set_shadowSoftness),
    LIGHT_CALL(get_shadowSoftnessFade),
    LIGHT_CALL(set_shadowSoftnessFade),
    LIGHT_CALL(get_range),
    LIGHT_CALL(set_range),
    LIGHT_CALL(get_spotAngle),
    LIGHT_CALL(set_spotAngle),
    LIGHT_CALL(get_cookieSize),
    LIGHT_CALL(set_cookieSize),
    LIGHT_CALL(get_cookie),
    LIGHT_CALL(set_cookie),
    LIGHT_CALL(get_flare),
    LIGHT_CALL(set_flare),
    LIGHT_CALL(get_renderMode),
    LIGHT_CALL(set_renderMode),
    LIGHT_CALL(get_alreadyLightmapped),
    LIGHT_CALL(set_alreadyLightmapped),
    LIGHT_CALL(get_cullingMask),
    LIGHT_CALL(set_cullingMask),
    LIGHT_CALL(get_pixelLightCount),
    LIGHT_CALL(set_pixelLightCount),
    LIGHT_CALL(GetLights),
};
// Catches a row lost or added by accident. Adding a call means adding its row and raising this
// number together.
static_assert(sizeof(kLightCalls) / sizeof(kLightCalls[0]) == 35, "VaravEngine.Light has 35 internal calls");
} // namespace

// Walks the table once; a function that has no row in kLightCalls stays unknown to the runtime
// even though it compiles.
void RegisterLightBindings()
{
    for (const LightBindingEntry& entry : kLightCalls)
        Register(entry.name, entry.function);
}
