// The internal calls of VaravEngine.LightProbes and VaravEngine.LightmapSettings: the baked probes
// and their coefficients, and the scene's lightmap list, mode and probes asset.

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scripting/SceneUtilityBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTypeCache.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>

using BindingHelpers::Register;

namespace
{
// The number of floats per probe, which the messages below spell as 9*3, that is 27.
const int kCoefficientsPerProbe = kLightProbeCoefficientCount;
// The array calls treat a run of probes as one flat float array. That holds only without padding,
// so a member added to LightProbeCoefficients must fail here rather than shift the values of every
// later probe.
static_assert(sizeof(LightProbeCoefficients) == kCoefficientsPerProbe * sizeof(float), "a probe's coefficients lie back to back");

// Copies into a new managed float array. With a count of 0 neither the source nor the address of
// element 0 is used, so values may then be null.
MonoArray* NewFloatArray(const float* values, size_t count)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), count);
    if (count != 0)
        std::memcpy(ManagedArrayElementAddress(array, 0, int(sizeof(float))), values, count * sizeof(float));
    return array;
}

// The length is checked before anything is resolved: a wrong array raises even without probes.
VARAV_RAISES_MANAGED_EXCEPTION void LightProbes_INTERNAL_CALL_GetInterpolatedLightProbe(MonoObject* self, const Vector3f* position, MonoObject* renderer,
                                                                                        MonoArray* coefficients)
{
    if (ManagedArrayLengthOrZero(coefficients) != uintptr_t(kCoefficientsPerProbe))
        RaiseArgumentException("Coefficients array must have 9*3 elements");
    // Raises if the probes are gone; the renderer, by contrast, is resolved without raising and is
    // optional.
    LightProbes& probes = ResolveManagedObjectWrapperOrRaise<LightProbes>(self);
    // The hint, weights and t are demanded by the native call but dropped on return, so a script's
    // lookup carries nothing over from the one before.
    int hint = -1;
    float weights[4];
    float t = 0.0f;
    // The result is written straight into the script's array with no copy between, which is why
    // the exact length had to be established first.
    float* storage = reinterpret_cast<float*>(ManagedArrayElementAddress(coefficients, 0, int(sizeof(float))));
    probes.GetInterpolatedLightProbe(*position, ResolveManagedObjectWrapper<Renderer>(renderer), storage, hint, weights, t);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* LightProbes_get_positions(MonoObject* self)
{
    const LightProbes& probes = ResolveManagedObjectWrapperOrRaise<LightProbes>(self);
    const auto& positions = probes.GetPositions();
    // The stride is sizeof(LightProbePosition), so that type has to keep the layout of a managed
    // Vector3. An empty list passes null with a count of 0 and yields an empty array.
    return NewManagedValueArray(kManagedVector3, positions.empty() ? nullptr : positions.data(), positions.size(), sizeof(LightProbePosition));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* LightProbes_get_coefficients(MonoObject* self)
{
    const auto& coefficients = ResolveManagedObjectWrapperOrRaise<LightProbes>(self).GetCoefficients();
    // An empty list has no first probe to take sh from, so it is answered before data() is
    // dereferenced.
    if (coefficients.empty())
        return NewFloatArray(nullptr, 0);
    // Starts at the first probe's floats and runs on through the rest: 2 probes give 54 values,
    // the second probe's beginning at index 27.
    return NewFloatArray(coefficients.data()->sh, coefficients.size() * kCoefficientsPerProbe);
}

VARAV_RAISES_MANAGED_EXCEPTION void LightProbes_set_coefficients(MonoObject* self, MonoArray* coefficients)
{
    // Here the probes come before the length check, because the expected length depends on how
    // many there are.
    LightProbes& probes = ResolveManagedObjectWrapperOrRaise<LightProbes>(self);
    const uintptr_t length = ManagedArrayLengthOrZero(coefficients);
    // The match must be exact, so coefficients can be replaced but probes neither added nor
    // removed: 4 probes take 108 floats. With no probes a null or empty array passes, as 0 equals
    // 0.
    if (length != uintptr_t(probes.GetProbeCount()) * kCoefficientsPerProbe)
        RaiseArgumentException("Coefficients array must have probeCount*9*3 elements");
    probes.SetCoefficients(static_cast<const float*>(ManagedArrayFirstElement(coefficients, sizeof(float))), int(length));
}

VARAV_RAISES_MANAGED_EXCEPTION int LightProbes_get_count(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<LightProbes>(self).GetProbeCount(); }
VARAV_RAISES_MANAGED_EXCEPTION int LightProbes_get_cellCount(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<LightProbes>(self).GetTetrahedronCount(); }

// VaravEngine.LightmapData's instance data: the lightmap, then the indirect lightmap.
struct ManagedLightmapData
{
    // A managed object starts with this header, so the object pointer can be read as this struct.
    // The two references must stay in the order the managed class declares them.
    MonoObject header;
    MonoObject* lightmap;
    MonoObject* indirectLightmap;
};

// Null while there is no script manager; callers have to allow for that.
MonoClass* LightmapDataClass()
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? manager->GetTypeCache().FindClass("VaravEngine.dll", "VaravEngine", "LightmapData") : nullptr;
}

MonoArray* LightmapSettings_get_lightmaps()
{
    MonoClass* klass = LightmapDataClass();
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    // Without the class or the settings the count is forced to 0, so the loop never creates an
    // object of a null class or reads missing settings.
    const size_t count = settings != nullptr && klass != nullptr ? settings->GetLightmaps().size() : 0;
    // The runtime needs some element class even for an empty array, so plain object stands in when
    // LightmapData cannot be found.
    MonoArray* array = mono_array_new(mono_domain_get(), klass != nullptr ? klass : mono_get_object_class(), count);
    for (size_t i = 0; i < count; ++i)
    {
        const LightmapData& entry = settings->GetLightmaps()[i];
        ManagedLightmapData* data = reinterpret_cast<ManagedLightmapData*>(mono_object_new(mono_domain_get(), klass));
        // Runs the managed constructor. It has to come before the two stores below, or field
        // initialisers could overwrite them.
        mono_runtime_object_init(&data->header);
        data->lightmap = ManagedWrapperOf(entry.m_Lightmap);
        data->indirectLightmap = ManagedWrapperOf(entry.m_IndirectLightmap);
        *ManagedArrayObjectSlot(array, i) = &data->header;
    }
    return array;
}

// A texture reference as stored: the id of a Texture2D (or a class derived from it), else none.
PPtr<Texture2D> StoredTexture(MonoObject* texture)
{
    return PPtr<Texture2D>(ResolveManagedObjectWrapper<Texture2D>(texture));
}

// The list is replaced only once every element converted, so a null element leaves it as it was.
VARAV_RAISES_MANAGED_EXCEPTION void LightmapSettings_set_lightmaps(MonoArray* lightmaps)
{
    LightmapSettings::LightmapArray entries;
    // A null array counts as empty, so assigning null clears the list instead of raising.
    const uintptr_t count = ManagedArrayLengthOrZero(lightmaps);
    entries.resize(size_t(count));
    for (uintptr_t i = 0; i < count; ++i)
    {
        // Only the element itself must be non-null; either of its textures may be missing and is
        // then stored as no texture.
        const ManagedLightmapData* data = static_cast<const ManagedLightmapData*>(RaiseIfNull(ManagedArrayGetObject(lightmaps, i)));
        entries[size_t(i)].m_Lightmap = StoredTexture(data->lightmap);
        entries[size_t(i)].m_IndirectLightmap = StoredTexture(data->indirectLightmap);
    }
    // With no settings object the converted list is dropped, though a null element has raised by
    // then all the same.
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightmaps(entries);
}

int LightmapSettings_get_lightmapsMode()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}

VARAV_RAISES_MANAGED_EXCEPTION void LightmapSettings_set_lightmapsMode(int mode)
{
    // Accepts 0 to 3. The check comes before the settings lookup, so a bad mode raises even when
    // there are no settings to change.
    if (mode < 0 || mode > 3)
        RaiseArgumentException("Invalid value for lightmapsmode");
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightmapsMode(mode);
}

int LightmapSettings_get_bakedColorSpace()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetBakedColorSpace() : 0;
}

// The colour space lightmaps were baked in is the editor's to choose.
void LightmapSettings_set_bakedColorSpace(int) {}

MonoObject* LightmapSettings_get_lightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    // The settings hold the probes asset by instance id, which is turned into a reference and then
    // into its managed wrapper.
    return settings != nullptr ? ManagedWrapperOf(PPtr<LightProbes>(settings->GetLightProbesInstanceID())) : nullptr;
}

void LightmapSettings_set_lightProbes(MonoObject* probes)
{
    LightProbes* resolved = ResolveManagedObjectWrapper<LightProbes>(probes);
    // Anything that does not resolve to LightProbes is stored as id 0, which detaches the current
    // asset.
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightProbesInstanceID(resolved != nullptr ? resolved->GetInstanceID() : 0);
}

#define PROBES_CALL(member) Register("VaravEngine.LightProbes::" #member, &LightProbes_##member)
#define LIGHTMAP_CALL(member) Register("VaravEngine.LightmapSettings::" #member, &LightmapSettings_##member)
} // namespace

// Registers two managed classes: the first six calls belong to LightProbes, the rest to
// LightmapSettings, each macro supplying its class prefix.
void RegisterLightProbeBindings()
{
    PROBES_CALL(INTERNAL_CALL_GetInterpolatedLightProbe);
    PROBES_CALL(get_positions);
    PROBES_CALL(get_coefficients);
    PROBES_CALL(set_coefficients);
    PROBES_CALL(get_count);
    PROBES_CALL(get_cellCount);
    LIGHTMAP_CALL(get_lightmaps);
    LIGHTMAP_CALL(set_lightmaps);
    LIGHTMAP_CALL(get_lightmapsMode);
    LIGHTMAP_CALL(set_lightmapsMode);
    LIGHTMAP_CALL(get_bakedColorSpace);
    LIGHTMAP_CALL(set_bakedColorSpace);
    LIGHTMAP_CALL(get_lightProbes);
    LIGHTMAP_CALL(set_lightProbes);
}
