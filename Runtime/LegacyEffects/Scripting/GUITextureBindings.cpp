// The element a call is made on is resolved raising; a texture argument tolerantly, so a
// destroyed texture is set as none.

#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/LegacyEffects/Scripting/GUIElementKindBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"

namespace
{
// Starts with both pointers null, the state in which no conversions have been lent; the two border
// calls test for it before calling through.
GUITextureBorderRecords gBorderRecords = {};

VARAV_RAISES_MANAGED_EXCEPTION GUITexture& GUITextureSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<GUITexture>(self);
}

// The colour is passed on as floats in both directions, without the byte conversion the GUI text's
// colour goes through.
VARAV_RAISES_MANAGED_EXCEPTION void GUITexture_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value) { *value = GUITextureSelf(self).GetColor(); }
VARAV_RAISES_MANAGED_EXCEPTION void GUITexture_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value) { GUITextureSelf(self).SetColor(*value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUITexture_get_texture(MonoObject* self) { return ManagedWrapperOf(GUITextureSelf(self).GetTexture()); }
VARAV_RAISES_MANAGED_EXCEPTION void GUITexture_set_texture(MonoObject* self, MonoObject* texture)
{
    // Resolved first, so a missing element raises before the texture argument is looked at.
    GUITexture& element = GUITextureSelf(self);
    element.SetTexture(ResolveManagedObjectWrapper<Texture>(texture));
}
VARAV_RAISES_MANAGED_EXCEPTION void GUITexture_INTERNAL_get_pixelInset(MonoObject* self, Rectf* value) { *value = GUITextureSelf(self).GetPixelInset(); }
VARAV_RAISES_MANAGED_EXCEPTION void GUITexture_INTERNAL_set_pixelInset(MonoObject* self, const Rectf* value) { GUITextureSelf(self).SetPixelInset(*value); }

// A copy: a script that changes the offsets it read changes nothing until it sets them back.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUITexture_get_border(MonoObject* self)
{
    // The element comes before the table check, so a missing element raises even while no
    // conversions have been lent.
    GUITexture& element = GUITextureSelf(self);
    if (gBorderRecords.make == nullptr)
        return nullptr;
    return gBorderRecords.make(element.GetLeftBorder(), element.GetRightBorder(), element.GetTopBorder(), element.GetBottomBorder());
}

VARAV_RAISES_MANAGED_EXCEPTION void GUITexture_set_border(MonoObject* self, MonoObject* value)
{
    GUITexture& element = GUITextureSelf(self);
    int edges[4] = {};
    // A null offset, a table not yet lent and an offset without a record all end in the same
    // exception. The order matters: read is called only once its pointer is known to be set. The
    // raise must not return, or the zeroed edges would be set as the border.
    if (value == nullptr || gBorderRecords.read == nullptr || !gBorderRecords.read(value, edges))
        BindingHelpers::RaiseNullReferenceException("GetRef");
    // The order is the one read fills in: edges of 4, 6, 8 and 2 set left 4, right 6, top 8 and
    // bottom 2.
    element.SetBorders(edges[0], edges[1], edges[2], edges[3]);
}
} // namespace

// The two pointers are copied, so the caller's struct need not live on, but the functions must
// stay valid as long as scripts can run. A later call replaces both, and an empty struct brings
// back the state before the first one.
void SetGUITextureBorderRecords(const GUITextureBorderRecords& records)
{
    gBorderRecords = records;
}

void RegisterGUITextureBindings()
{
    BindingHelpers::Register("VaravEngine.GUITexture::INTERNAL_get_color", &GUITexture_INTERNAL_get_color);
    BindingHelpers::Register("VaravEngine.GUITexture::INTERNAL_set_color", &GUITexture_INTERNAL_set_color);
    BindingHelpers::Register("VaravEngine.GUITexture::get_texture", &GUITexture_get_texture);
    BindingHelpers::Register("VaravEngine.GUITexture::set_texture", &GUITexture_set_texture);
    BindingHelpers::Register("VaravEngine.GUITexture::INTERNAL_get_pixelInset", &GUITexture_INTERNAL_get_pixelInset);
    BindingHelpers::Register("VaravEngine.GUITexture::INTERNAL_set_pixelInset", &GUITexture_INTERNAL_set_pixelInset);
    BindingHelpers::Register("VaravEngine.GUITexture::get_border", &GUITexture_get_border);
    BindingHelpers::Register("VaravEngine.GUITexture::set_border", &GUITexture_set_border);
}
