// The internal calls of VaravEngine.ProceduralMaterial (38) and VaravEngine.ProceduralTexture (6),
// registered in that order. They forward to the procedural material, its textures and the
// procedural material system; unknown input names give neutral answers, as the material does.

#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Procedural/Scripting/ProceduralMaterialBindings.h"

#include <algorithm>
#include <vector>

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Textures/Texture2D.h"

using BindingHelpers::Register;
using BindingHelpers::ToUTF8;

namespace
{
enum
{
    // Position of the description class in the table that GetManagedClassFromTable looks up; it
    // must stay in step with that table.
    kProceduralPropertyDescriptionTableIndex = 104,
    // Element class of the array GetGeneratedTextures returns.
    kTextureClassID = 27
};

// Turns the managed object into the native material or raises a managed exception, so callers use
// the reference without a null test. Bindings resolve it before taking a lock or asking for the
// system, so a raise leaves nothing half done.
VARAV_RAISES_MANAGED_EXCEPTION ProceduralMaterial& Material(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<ProceduralMaterial>(self);
}

// The texture counterpart of Material, with the same rule: it either yields a usable reference or
// does not return normally.
VARAV_RAISES_MANAGED_EXCEPTION ProceduralTexture& Texture(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<ProceduralTexture>(self);
}

// Writes one field by name and quietly does nothing when the class has no such field. For a value
// type, value is the address of the data; for a string or array it is the object pointer itself,
// as mono_field_set_value expects.
void SetField(MonoObject* object, MonoClass* klass, const char* name, void* value)
{
    if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
        mono_field_set_value(object, field, value);
}

// Builds one managed description for each input, in the order of the material's input list.
// Returns null when the description class is not available.
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* ProceduralMaterial_GetProceduralPropertyDescriptions(MonoObject* self)
{
    ProceduralMaterial& material = Material(self);
    MonoClass* klass = GetManagedClassFromTable(kProceduralPropertyDescriptionTableIndex);
    if (klass == nullptr)
        return nullptr;
    // Held for the whole loop, because the loop keeps references into the input list while it
    // allocates managed objects. The material was resolved before this, so a failed lookup cannot
    // raise with the lock held.
    Mutex::AutoLock lock(GetProceduralInputsLock());
    const std::vector<SubstanceInput>& inputs = material.GetInputs();
    MonoArray* array = NewManagedArray(klass, inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const SubstanceInput& input = inputs[i];
        MonoObject* description = mono_object_new(mono_domain_get(), klass);
        // Stored in the array before its fields are filled, so the array keeps the description
        // reachable while the strings below are allocated.
        ManagedArraySetObject(array, i, description);
        SetField(description, klass, "name", BindingHelpers::NewString(input.name.c_str()));
        SetField(description, klass, "label", BindingHelpers::NewString(input.label.c_str()));
        SetField(description, klass, "group", BindingHelpers::NewString(input.group.c_str()));
        // Copied into a local int because the field is set through an address, and the storage
        // there must have the size of the managed field.
        int type = input.type;
        SetField(description, klass, "type", &type);
        // Reduces the flag test to the one-byte managed boolean; passing the masked flag bits
        // directly would depend on which bit they occupy.
        MonoBoolean hasRange = BoolToManaged((input.flags & kSubstanceInputHasRange) != 0);
        SetField(description, klass, "hasRange", &hasRange);
        float minimum = input.minimum, maximum = input.maximum, step = input.step;
        SetField(description, klass, "minimum", &minimum);
        SetField(description, klass, "maximum", &maximum);
        SetField(description, klass, "step", &step);
        // Only the texts of the enum entries are exposed. Their order is kept, and an input
        // without entries gives an empty list.
        std::vector<std::string> options;
        for (const SubstanceEnumItem& item : input.enumValues)
            options.push_back(item.text);
        SetField(description, klass, "enumOptions", NewManagedStringArray(options));
        SetField(description, klass, "componentLabels", NewManagedStringArray(input.componentLabels));
    }
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ProceduralMaterial_HasProceduralProperty(MonoObject* self, MonoString* name)
{
    return BoolToManaged(Material(self).HasProceduralProperty(ToUTF8(name)));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ProceduralMaterial_GetProceduralBoolean(MonoObject* self, MonoString* name)
{
    return BoolToManaged(Material(self).GetProceduralBoolean(ToUTF8(name)));
}
// Managed booleans arrive as ManagedBool and go through BoolFromManaged, so the native side only
// ever sees a proper bool. The other setters taking a flag do the same.
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_SetProceduralBoolean(MonoObject* self, MonoString* name, ManagedBool value)
{
    Material(self).SetProceduralBoolean(ToUTF8(name), BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION float ProceduralMaterial_GetProceduralFloat(MonoObject* self, MonoString* name)
{
    return Material(self).GetProceduralFloat(ToUTF8(name));
}
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_SetProceduralFloat(MonoObject* self, MonoString* name, float value)
{
    Material(self).SetProceduralFloat(ToUTF8(name), value);
}
VARAV_RAISES_MANAGED_EXCEPTION Vector4f ProceduralMaterial_GetProceduralVector(MonoObject* self, MonoString* name)
{
    return Material(self).GetProceduralVector(ToUTF8(name));
}
// The vector arrives by address, unlike the getter, which returns it by value. The address is read
// without a test, so it must point to a real vector.
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_INTERNAL_CALL_SetProceduralVector(MonoObject* self, MonoString* name, const Vector4f* value)
{
    // SetInputValue takes a plain array of floats, so the components are laid out as x, y, z, w.
    // All four are passed on, however many the input uses.
    const float v[4] = {value->x, value->y, value->z, value->w};
    Material(self).SetInputValue(ToUTF8(name), v);
}
VARAV_RAISES_MANAGED_EXCEPTION ColorRGBAf ProceduralMaterial_GetProceduralColor(MonoObject* self, MonoString* name)
{
    return Material(self).GetProceduralColor(ToUTF8(name));
}
// Takes the colour by address too, but hands it to the typed colour setter instead of
// SetInputValue.
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_INTERNAL_CALL_SetProceduralColor(MonoObject* self, MonoString* name, const ColorRGBAf* value)
{
    Material(self).SetProceduralColor(ToUTF8(name), *value);
}
VARAV_RAISES_MANAGED_EXCEPTION int ProceduralMaterial_GetProceduralEnum(MonoObject* self, MonoString* name)
{
    return Material(self).GetProceduralEnum(ToUTF8(name));
}
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_SetProceduralEnum(MonoObject* self, MonoString* name, int index)
{
    Material(self).SetProceduralEnum(ToUTF8(name), index);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* ProceduralMaterial_GetProceduralTexture(MonoObject* self, MonoString* name)
{
    return ManagedWrapperOf(Material(self).GetProceduralTexture(ToUTF8(name)));
}
// Only self has to resolve. The texture goes through the resolver that does not raise, so a
// missing texture is left for the material to deal with.
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_SetProceduralTexture(MonoObject* self, MonoString* name, MonoObject* texture)
{
    ProceduralMaterial& material = Material(self);
    material.SetProceduralTexture(ToUTF8(name), ResolveManagedObjectWrapper<Texture2D>(texture));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ProceduralMaterial_IsProceduralPropertyCached(MonoObject* self, MonoString* name)
{
    return BoolToManaged(Material(self).IsProceduralPropertyCached(ToUTF8(name)));
}
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_CacheProceduralProperty(MonoObject* self, MonoString* name, ManagedBool value)
{
    Material(self).CacheProceduralProperty(ToUTF8(name), BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_ClearCache(MonoObject* self)
{
    Material(self).ClearCache();
}
VARAV_RAISES_MANAGED_EXCEPTION int ProceduralMaterial_get_cacheSize(MonoObject* self)
{
    return Material(self).GetCacheSizeLevel();
}
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_set_cacheSize(MonoObject* self, int value)
{
    Material(self).SetCacheSize(value);
}
VARAV_RAISES_MANAGED_EXCEPTION int ProceduralMaterial_get_animationUpdateRate(MonoObject* self)
{
    return Material(self).GetAnimationUpdateRate();
}
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_set_animationUpdateRate(MonoObject* self, int value)
{
    Material(self).SetAnimationUpdateRate(value);
}
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_RebuildTextures(MonoObject* self)
{
    Material(self).RebuildTextures();
}
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_RebuildTexturesImmediately(MonoObject* self)
{
    Material(self).RebuildTexturesImmediately();
}
// The material is resolved first, so a bad object raises even when there is no system. Without a
// system nothing can be processing and the answer is false.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ProceduralMaterial_get_isProcessing(MonoObject* self)
{
    ProceduralMaterial& material = Material(self);
    SubstanceSystem* system = GetSubstanceSystem();
    return BoolToManaged(system != nullptr && system->IsProcessing(&material));
}
// Takes no material: the request goes to the system as a whole. It has no effect when the system
// does not exist.
void ProceduralMaterial_StopRebuilds()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->ClearWaiting();
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ProceduralMaterial_get_isCachedDataAvailable(MonoObject* self)
{
    return BoolToManaged(Material(self).GetIsCachedDataAvailable());
}
// An animated material always answers true. Otherwise everything except the two do-nothing
// behaviours counts: BakeAndKeep gives true, DoNothingAndCache gives false, and an animated
// material set to Nothing still gives true.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ProceduralMaterial_get_isLoadTimeGenerated(MonoObject* self)
{
    ProceduralMaterial& material = Material(self);
    const int behavior = material.GetLoadingBehavior();
    return BoolToManaged(material.HasSubstanceFlag(kProceduralFlagAnimated) ||
                         (behavior != kProceduralLoadingNothing && behavior != kProceduralLoadingDoNothingAndCache));
}
// Maps the boolean onto two behaviours, so finer settings are lost: writing true to a BakeAndKeep
// material turns it into Generate. Writing false to an animated material does not make the getter
// false, because the animated flag wins there.
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_set_isLoadTimeGenerated(MonoObject* self, ManagedBool value)
{
    Material(self).SetLoadingBehavior(BoolFromManaged(value) ? kProceduralLoadingGenerate : kProceduralLoadingNothing);
}
VARAV_RAISES_MANAGED_EXCEPTION int ProceduralMaterial_get_loadingBehavior(MonoObject* self)
{
    return Material(self).GetLoadingBehavior();
}
// A constant answer: support does not depend on the platform or on the system being present.
MonoBoolean ProceduralMaterial_get_isSupported()
{
    return 1;
}
// Falls back to 1 when there is no system, so scripts can read the property at any time.
int ProceduralMaterial_get_substanceProcessorUsage()
{
    SubstanceSystem* system = GetSubstanceSystem();
    return system != nullptr ? system->GetProcessorUsage() : 1;
}
// Without a system the value is dropped, not remembered, and the getter goes on answering 1.
void ProceduralMaterial_set_substanceProcessorUsage(int value)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetProcessorUsage(value);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoString* ProceduralMaterial_get_preset(MonoObject* self)
{
    return BindingHelpers::NewString(Material(self).GetPreset().c_str());
}
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_set_preset(MonoObject* self, MonoString* text)
{
    Material(self).SetPreset(ToUTF8(text));
}
// Goes through instance IDs instead of wrapping each texture here. An unresolved output
// contributes ID 0 and is not skipped, so positions still match the material's texture list: IDs
// 120, 0, 121 mean that the second of three outputs is unresolved.
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* ProceduralMaterial_GetGeneratedTextures(MonoObject* self)
{
    ProceduralMaterial& material = Material(self);
    std::vector<int32_t> ids;
    for (ProceduralTexture* texture : material.GetResolvedTextures())
        ids.push_back(texture != nullptr ? texture->GetInstanceID() : 0);
    return NewManagedObjectArrayFromInstanceIDs(kTextureClassID, ids.data(), ids.size());
}
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* ProceduralMaterial_GetGeneratedTexture(MonoObject* self, MonoString* name)
{
    return ManagedWrapperOf(Material(self).GetGeneratedTexture(ToUTF8(name)));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ProceduralMaterial_get_isReadable(MonoObject* self)
{
    return BoolToManaged(Material(self).HasSubstanceFlag(kProceduralFlagReadable));
}
// Changes the flag only; this binding asks for no rebuild itself.
VARAV_RAISES_MANAGED_EXCEPTION void ProceduralMaterial_set_isReadable(MonoObject* self, ManagedBool value)
{
    Material(self).SetSubstanceFlag(kProceduralFlagReadable, BoolFromManaged(value));
}

VARAV_RAISES_MANAGED_EXCEPTION int ProceduralTexture_GetProceduralOutputType(MonoObject* self)
{
    return Texture(self).GetType();
}
// Uses the run-time pointer, not the stored reference, so a texture whose material has been
// destroyed has a null material to wrap.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* ProceduralTexture_GetProceduralMaterial(MonoObject* self)
{
    return ManagedWrapperOf(Texture(self).GetSubstanceMaterial());
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ProceduralTexture_get_hasAlpha(MonoObject* self)
{
    return BoolToManaged(Texture(self).GetHasAlpha());
}
// Reads the upload state with acquire ordering, so it can be polled while work is in progress.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean ProceduralTexture_HasBeenGenerated(MonoObject* self)
{
    return BoolToManaged(Texture(self).HasBeenGenerated());
}
// For the two baking behaviours, reports the format of the pixels actually uploaded, which may
// come from the asset and differ from the wanted one. In the other cases, including a texture
// without a material, it reports the output format computed from Format.
VARAV_RAISES_MANAGED_EXCEPTION int ProceduralTexture_get_format(MonoObject* self)
{
    ProceduralTexture& texture = Texture(self);
    const ProceduralMaterial* material = texture.GetSubstanceMaterial();
    if (material != nullptr && (material->GetLoadingBehavior() == kProceduralLoadingBakeAndKeep ||
                                material->GetLoadingBehavior() == kProceduralLoadingBakeAndDiscard))
        return texture.GetUploadedFormat();
    return texture.GetOutputFormat();
}
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* ProceduralTexture_GetPixels32(MonoObject* self, int, int, int width, int height)
{
    ProceduralTexture& texture = Texture(self);
    // Each side counts as at least 1, so 4 by 0 asks for 4 pixels and the vector is never empty.
    // Widening before the multiplication keeps large sizes from overflowing int.
    const size_t count = size_t(std::max(width, 1)) * size_t(std::max(height, 1));
    std::vector<ColorRGBA32> pixels(count);
    // The element count is passed as the capacity, and GetPixels32 checks against it before
    // writing.
    texture.GetPixels32(pixels.data(), pixels.size());
    return NewManagedValueArray(kManagedColor32, pixels.data(), pixels.size(), sizeof(ColorRGBA32));
}

// Pastes the member into both the managed name and the function name: ClearCache registers
// "VaravEngine.ProceduralMaterial::ClearCache" with ProceduralMaterial_ClearCache. A function that
// does not follow the pattern fails to compile.
#define PROCEDURAL_MATERIAL_CALL(member) Register("VaravEngine.ProceduralMaterial::" #member, &ProceduralMaterial_##member)
#define PROCEDURAL_TEXTURE_CALL(member) Register("VaravEngine.ProceduralTexture::" #member, &ProceduralTexture_##member)
} // namespace

// The names must match the managed declarations letter for letter, including the get_ and set_
// prefixes of properties and the INTERNAL_CALL_ prefix of calls that take a structure by address.
// A new binding needs its line here to become reachable from scripts.
void RegisterProceduralMaterialBindings()
{
    PROCEDURAL_MATERIAL_CALL(GetProceduralPropertyDescriptions);
    PROCEDURAL_MATERIAL_CALL(HasProceduralProperty);
    PROCEDURAL_MATERIAL_CALL(GetProceduralBoolean);
    PROCEDURAL_MATERIAL_CALL(SetProceduralBoolean);
    PROCEDURAL_MATERIAL_CALL(GetProceduralFloat);
    PROCEDURAL_MATERIAL_CALL(SetProceduralFloat);
    PROCEDURAL_MATERIAL_CALL(GetProceduralVector);
    PROCEDURAL_MATERIAL_CALL(INTERNAL_CALL_SetProceduralVector);
    PROCEDURAL_MATERIAL_CALL(GetProceduralColor);
    PROCEDURAL_MATERIAL_CALL(INTERNAL_CALL_SetProceduralColor);
    PROCEDURAL_MATERIAL_CALL(GetProceduralEnum);
    PROCEDURAL_MATERIAL_CALL(SetProceduralEnum);
    PROCEDURAL_MATERIAL_CALL(GetProceduralTexture);
    PROCEDURAL_MATERIAL_CALL(SetProceduralTexture);
    PROCEDURAL_MATERIAL_CALL(IsProceduralPropertyCached);
    PROCEDURAL_MATERIAL_CALL(CacheProceduralProperty);
    PROCEDURAL_MATERIAL_CALL(ClearCache);
    PROCEDURAL_MATERIAL_CALL(get_cacheSize);
    PROCEDURAL_MATERIAL_CALL(set_cacheSize);
    PROCEDURAL_MATERIAL_CALL(get_animationUpdateRate);
    PROCEDURAL_MATERIAL_CALL(set_animationUpdateRate);
    PROCEDURAL_MATERIAL_CALL(RebuildTextures);
    PROCEDURAL_MATERIAL_CALL(RebuildTexturesImmediately);
    PROCEDURAL_MATERIAL_CALL(get_isProcessing);
    PROCEDURAL_MATERIAL_CALL(StopRebuilds);
    PROCEDURAL_MATERIAL_CALL(get_isCachedDataAvailable);
    PROCEDURAL_MATERIAL_CALL(get_isLoadTimeGenerated);
    PROCEDURAL_MATERIAL_CALL(set_isLoadTimeGenerated);
    PROCEDURAL_MATERIAL_CALL(get_loadingBehavior);
    PROCEDURAL_MATERIAL_CALL(get_isSupported);
    PROCEDURAL_MATERIAL_CALL(get_substanceProcessorUsage);
    PROCEDURAL_MATERIAL_CALL(set_substanceProcessorUsage);
    PROCEDURAL_MATERIAL_CALL(get_preset);
    PROCEDURAL_MATERIAL_CALL(set_preset);
    PROCEDURAL_MATERIAL_CALL(GetGeneratedTextures);
    PROCEDURAL_MATERIAL_CALL(GetGeneratedTexture);
    PROCEDURAL_MATERIAL_CALL(get_isReadable);
    PROCEDURAL_MATERIAL_CALL(set_isReadable);

    PROCEDURAL_TEXTURE_CALL(GetProceduralOutputType);
    PROCEDURAL_TEXTURE_CALL(GetProceduralMaterial);
    PROCEDURAL_TEXTURE_CALL(get_hasAlpha);
    PROCEDURAL_TEXTURE_CALL(HasBeenGenerated);
    PROCEDURAL_TEXTURE_CALL(get_format);
    PROCEDURAL_TEXTURE_CALL(GetPixels32);
}
