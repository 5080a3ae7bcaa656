// The element a call is made on is resolved raising; a texture argument tolerantly, so a
// destroyed texture is set as none.

#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/LegacyEffects/Scripting/GUIElementKindBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION GUITexture& GUITextureSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<GUITexture>(self);
}

VARAV_RAISES_MANAGED_EXCEPTION void GUITexture_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value) { *value = GUITextureSelf(self).GetColor(); }
VARAV_RAISES_MANAGED_EXCEPTION void GUITexture_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value) { GUITextureSelf(self).SetColor(*value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUITexture_get_texture(MonoObject* self) { return ManagedWrapperOf(GUITextureSelf(self).GetTexture()); }
VARAV_RAISES_MANAGED_EXCEPTION void GUITexture_set_texture(MonoObject* self, MonoObject* texture)
{
    GUITexture& element = GUITextureSelf(self);
    element.SetTexture(ResolveManagedObjectWrapper<Texture>(texture));
}
} // namespace

void RegisterGUITextureBindings()
{
    BindingHelpers::Register("VaravEngine.GUITexture::INTERNAL_get_color", &GUITexture_INTERNAL_get_color);
    BindingHelpers::Register("VaravEngine.GUITexture::INTERNAL_set_color", &GUITexture_INTERNAL_set_color);
    BindingHelpers::Register("VaravEngine.GUITexture::get_texture", &GUITexture_get_texture);
    BindingHelpers::Register("VaravEngine.GUITexture::set_texture", &GUITexture_set_texture);
}
