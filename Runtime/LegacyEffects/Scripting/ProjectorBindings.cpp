// The internal calls of VaravEngine.Projector and VaravEngine.Skybox. Every setter stores its value
// as given, without a range check: the projector reads its fields afresh whenever a camera renders.

#include "Runtime/LegacyEffects/Scripting/LegacyEffectsBindings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/LegacyEffects/Projector.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Shaders/Material.h"

using BindingHelpers::Register;

namespace
{
// Raises a managed exception for a wrapper without a native projector, so the accessors below can
// chain straight onto the reference.
VARAV_RAISES_MANAGED_EXCEPTION Projector& ProjectorSelf(MonoObject* self) { return ResolveManagedObjectWrapperOrRaise<Projector>(self); }

// Makes a getter and setter pair by pasting the name: PROJECTOR_FLOAT(FieldOfView) defines
// Projector_get_FieldOfView and Projector_set_FieldOfView, which call GetFieldOfView and
// SetFieldOfView. The name must match the native accessor, capital included.
#define PROJECTOR_FLOAT(name)                                                                                                             \
    VARAV_RAISES_MANAGED_EXCEPTION float Projector_get_##name(MonoObject* self) { return ProjectorSelf(self).Get##name(); }                        \
    VARAV_RAISES_MANAGED_EXCEPTION void Projector_set_##name(MonoObject* self, float value) { ProjectorSelf(self).Set##name(value); }

// A further float property needs a line here and two Register lines below, since the macro only
// defines the functions.
PROJECTOR_FLOAT(NearClipPlane)
PROJECTOR_FLOAT(FarClipPlane)
PROJECTOR_FLOAT(FieldOfView)
PROJECTOR_FLOAT(AspectRatio)
PROJECTOR_FLOAT(OrthographicSize)

#undef PROJECTOR_FLOAT

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Projector_get_Orthographic(MonoObject* self) { return BoolToManaged(ProjectorSelf(self).GetOrthographic()); }
// The managed bool is converted explicitly before it reaches the native setter.
VARAV_RAISES_MANAGED_EXCEPTION void Projector_set_Orthographic(MonoObject* self, ManagedBool value) { ProjectorSelf(self).SetOrthographic(BoolFromManaged(value)); }

// Managed code sees the mask as a signed int, and the casts keep the bit pattern: a mask with all
// 32 bits set reads as -1, and setting -1 stores all 32 bits again.
VARAV_RAISES_MANAGED_EXCEPTION int Projector_get_IgnoreLayers(MonoObject* self) { return int(ProjectorSelf(self).GetIgnoreLayers()); }
VARAV_RAISES_MANAGED_EXCEPTION void Projector_set_IgnoreLayers(MonoObject* self, int value) { ProjectorSelf(self).SetIgnoreLayers(uint32_t(value)); }

// Held by reference: a destroyed material reads back as null.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Projector_get_Material(MonoObject* self) { return ManagedWrapperOf(ProjectorSelf(self).GetMaterial()); }
VARAV_RAISES_MANAGED_EXCEPTION void Projector_set_Material(MonoObject* self, MonoObject* material)
{
    // The projector is resolved before the material, so a dead projector raises whatever the
    // material is.
    Projector& projector = ProjectorSelf(self);
    // A null result from the non-raising resolver is passed on, which is how a script clears the
    // material.
    projector.SetMaterial(ResolveManagedObjectWrapper<Varav::Material>(material));
}

// Two cases look alike to native code but not to the script: a dead skybox raises, while a skybox
// without a material gives back what ManagedWrapperOf makes of an empty reference.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Skybox_get_material(MonoObject* self)
{
    return ManagedWrapperOf(ResolveManagedObjectWrapperOrRaise<Skybox>(self).GetMaterial());
}

VARAV_RAISES_MANAGED_EXCEPTION void Skybox_set_material(MonoObject* self, MonoObject* material)
{
    // Same order as in Projector_set_Material: the component must exist, the material may be
    // missing.
    Skybox& skybox = ResolveManagedObjectWrapperOrRaise<Skybox>(self);
    skybox.SetMaterial(ResolveManagedObjectWrapper<Varav::Material>(material));
}
} // namespace

// The names are written out because the projector functions carry the native capital while managed
// properties start in lower case, as in get_nearClipPlane and Projector_get_NearClipPlane. A
// misspelt string still compiles, and the call is then not found under its managed name.
void RegisterProjectorBindings()
{
    Register("VaravEngine.Projector::get_nearClipPlane", &Projector_get_NearClipPlane);
    Register("VaravEngine.Projector::set_nearClipPlane", &Projector_set_NearClipPlane);
    Register("VaravEngine.Projector::get_farClipPlane", &Projector_get_FarClipPlane);
    Register("VaravEngine.Projector::set_farClipPlane", &Projector_set_FarClipPlane);
    Register("VaravEngine.Projector::get_fieldOfView", &Projector_get_FieldOfView);
    Register("VaravEngine.Projector::set_fieldOfView", &Projector_set_FieldOfView);
    Register("VaravEngine.Projector::get_aspectRatio", &Projector_get_AspectRatio);
    Register("VaravEngine.Projector::set_aspectRatio", &Projector_set_AspectRatio);
    Register("VaravEngine.Projector::get_orthographic", &Projector_get_Orthographic);
    Register("VaravEngine.Projector::set_orthographic", &Projector_set_Orthographic);
    Register("VaravEngine.Projector::get_orthographicSize", &Projector_get_OrthographicSize);
    Register("VaravEngine.Projector::set_orthographicSize", &Projector_set_OrthographicSize);
    Register("VaravEngine.Projector::get_ignoreLayers", &Projector_get_IgnoreLayers);
    Register("VaravEngine.Projector::set_ignoreLayers", &Projector_set_IgnoreLayers);
    Register("VaravEngine.Projector::get_material", &Projector_get_Material);
    Register("VaravEngine.Projector::set_material", &Projector_set_Material);
    // The skybox functions already use the managed spelling.
    Register("VaravEngine.Skybox::get_material", &Skybox_get_material);
    Register("VaravEngine.Skybox::set_material", &Skybox_set_material);
}

// The single entry point for the group. The projector and the occlusion and flare calls register
// under different type names, so neither replaces an entry of the other.
void RegisterLegacyEffectsSceneBindings()
{
    RegisterGraphicsBindings();
    RegisterProjectorBindings();
    RegisterOcclusionAndFlareBindings();
}
