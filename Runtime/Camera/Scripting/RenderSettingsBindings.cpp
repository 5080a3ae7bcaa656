// The internal calls of VaravEngine.RenderSettings: the loaded level's fog, ambient light, halo and
// flare strengths and skybox. Each call looks the manager up again, as a level load replaces it;
// the fog and ambient setters publish the fog state at once, the halo and flare setters refresh
// every light's halo and flare.

#include "Runtime/Camera/Scripting/SettingsBindings.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Shaders/Material.h"

using BindingHelpers::Register;

namespace
{
// Without a loaded level there is nothing to read or change.
template <class Result, class Read>
Result ReadSettings(Read read, Result fallback)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    // Result is deduced from the fallback, so the fallback's type decides what the caller gets.
    // With 0 instead of 0.0f, Result would be int and a fog density of 0.5 would be cut to 0.
    return settings != nullptr ? read(*settings) : fallback;
}

// Runs the change at once, so the lambdas may capture parameters by reference. Without a loaded
// level the value is dropped, not kept for the next level.
template <class Change>
void ChangeRenderSettings(Change change)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        change(*settings);
}

MonoBoolean RenderSettings_get_fog()
{
    return BoolToManaged(ReadSettings([](const RenderSettings& s) { return s.GetFog(); }, false));
}
void RenderSettings_set_fog(ManagedBool value)
{
    ChangeRenderSettings([&](RenderSettings& s) { s.SetFog(BoolFromManaged(value)); });
}
int RenderSettings_get_fogMode()
{
    // The fallback 0 makes Result int, so the mode reaches the script as a bare number.
    return ReadSettings([](const RenderSettings& s) { return s.GetFogMode(); }, 0);
}
void RenderSettings_set_fogMode(int value)
{
    ChangeRenderSettings([&](RenderSettings& s) { s.SetFogMode(value); });
}
// Colours travel through a pointer instead of a return value. It is written on both paths, so
// without a level the caller gets four zeros, not whatever the memory held before.
void RenderSettings_INTERNAL_get_fogColor(ColorRGBAf* value)
{
    *value = ReadSettings([](const RenderSettings& s) { return s.GetFogColor(); }, ColorRGBAf(0, 0, 0, 0));
}
void RenderSettings_INTERNAL_set_fogColor(const ColorRGBAf* value)
{
    // The pointer is read inside the lambda, so only when a level is loaded, and before the call
    // returns to the script.
    ChangeRenderSettings([&](RenderSettings& s) { s.SetFogColor(*value); });
}
float RenderSettings_get_fogDensity()
{
    return ReadSettings([](const RenderSettings& s) { return s.GetFogDensity(); }, 0.0f);
}
void RenderSettings_set_fogDensity(float value)
{
    ChangeRenderSettings([&](RenderSettings& s) { s.SetFogDensity(value); });
}
float RenderSettings_get_fogStartDistance()
{
    return ReadSettings([](const RenderSettings& s) { return s.GetFogStartDistance(); }, 0.0f);
}
void RenderSettings_set_fogStartDistance(float value)
{
    ChangeRenderSettings([&](RenderSettings& s) { s.SetFogStartDistance(value); });
}
float RenderSettings_get_fogEndDistance()
{
    return ReadSettings([](const RenderSettings& s) { return s.GetFogEndDistance(); }, 0.0f);
}
void RenderSettings_set_fogEndDistance(float value)
{
    ChangeRenderSettings([&](RenderSettings& s) { s.SetFogEndDistance(value); });
}
void RenderSettings_INTERNAL_get_ambientLight(ColorRGBAf* value)
{
    *value = ReadSettings([](const RenderSettings& s) { return s.GetAmbientLight(); }, ColorRGBAf(0, 0, 0, 0));
}
void RenderSettings_INTERNAL_set_ambientLight(const ColorRGBAf* value)
{
    ChangeRenderSettings([&](RenderSettings& s) { s.SetAmbientLight(*value); });
}
float RenderSettings_get_haloStrength()
{
    return ReadSettings([](const RenderSettings& s) { return s.GetHaloStrength(); }, 0.0f);
}
void RenderSettings_set_haloStrength(float value)
{
    ChangeRenderSettings([&](RenderSettings& s) { s.SetHaloStrength(value); });
}
float RenderSettings_get_flareStrength()
{
    return ReadSettings([](const RenderSettings& s) { return s.GetFlareStrength(); }, 0.0f);
}
void RenderSettings_set_flareStrength(float value)
{
    ChangeRenderSettings([&](RenderSettings& s) { s.SetFlareStrength(value); });
}
float RenderSettings_get_flareFadeSpeed()
{
    return ReadSettings([](const RenderSettings& s) { return s.GetFlareFadeSpeed(); }, 0.0f);
}
void RenderSettings_set_flareFadeSpeed(float value)
{
    ChangeRenderSettings([&](RenderSettings& s) { s.SetFlareFadeSpeed(value); });
}
MonoObject* RenderSettings_get_skybox()
{
    // The cast gives the fallback a Material pointer type; a bare nullptr would make Result
    // nullptr_t, and the lambda's pointer could not be returned as that. Without a level a null
    // pointer goes to ManagedWrapperOf.
    return ManagedWrapperOf(ReadSettings([](const RenderSettings& s) { return s.GetSkyboxMaterial(); }, static_cast<Varav::Material*>(nullptr)));
}
// A material that does not resolve clears the skybox; nothing is applied until the next camera draws.
void RenderSettings_set_skybox(MonoObject* material)
{
    // Resolved before the settings are looked up, so the lambda captures a plain engine pointer,
    // possibly null, and not the managed object.
    Varav::Material* resolved = ResolveManagedObjectWrapper<Varav::Material>(material);
    ChangeRenderSettings([&](RenderSettings& s) { s.SetSkybox(resolved); });
}

// The member token ends both the managed name and the function name: get_fog gives
// "VaravEngine.RenderSettings::get_fog" and &RenderSettings_get_fog. An INTERNAL_ prefix is part
// of the registered name too, so it has to appear in the function's name as well.
#define RENDER_SETTINGS_CALL(member) {"VaravEngine.RenderSettings::" #member, reinterpret_cast<const void*>(&RenderSettings_##member)}

struct RenderSettingsBindingEntry
{
    const char* name;
    // Holds the address without its signature, so a mismatch with the managed declaration is not
    // caught when this is built.
    const void* function;
};

const RenderSettingsBindingEntry kRenderSettingsCalls[] = {
    RENDER_SETTINGS_CALL(get_fog),
    RENDER_SETTINGS_CALL(set_fog),
    RENDER_SETTINGS_CALL(get_fogMode),
    RENDER_SETTINGS_CALL(set_fogMode),
    RENDER_SETTINGS_CALL(INTERNAL_get_fogColor),
    RENDER_SETTINGS_CALL(INTERNAL_set_fogColor),
    RENDER_SETTINGS_CALL(get_fogDensity),
    RENDER_SETTINGS_CALL(set_fogDensity),
    RENDER_SETTINGS_CALL(get_fogStartDistance),
    RENDER_SETTINGS_CALL(set_fogStartDistance),
    RENDER_SETTINGS_CALL(get_fogEndDistance),
    RENDER_SETTINGS_CALL(set_fogEndDistance),
    RENDER_SETTINGS_CALL(INTERNAL_get_ambientLight),
    RENDER_SETTINGS_CALL(INTERNAL_set_ambientLight),
    RENDER_SETTINGS_CALL(get_haloStrength),
    RENDER_SETTINGS_CALL(set_haloStrength),
    RENDER_SETTINGS_CALL(get_flareStrength),
    RENDER_SETTINGS_CALL(set_flareStrength),
    RENDER_SETTINGS_CALL(get_flareFadeSpeed),
    RENDER_SETTINGS_CALL(set_flareFadeSpeed),
    RENDER_SETTINGS_CALL(get_skybox),
    RENDER_SETTINGS_CALL(set_skybox),
};
// Ties the table's length to a fixed 22, so an entry cannot be dropped or added unnoticed; a new
// property with a getter and a setter means raising it to 24.
static_assert(sizeof(kRenderSettingsCalls) / sizeof(kRenderSettingsCalls[0]) == 22, "VaravEngine.RenderSettings has 22 internal calls");
} // namespace

void RegisterRenderSettingsBindings()
{
    // Needs no loaded level: only names and addresses are handed over, and the settings are looked
    // up when a script makes a call.
    for (const RenderSettingsBindingEntry& entry : kRenderSettingsCalls)
        Register(entry.name, entry.function);
}
