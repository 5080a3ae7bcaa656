// The element a call is made on is resolved raising; a material argument tolerantly, so a
// destroyed material is set as none.

#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/LegacyEffects/Scripting/GUIElementKindBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"

namespace
{
// The common way from the managed self to the engine object. It hands back a reference, since a
// missing or destroyed element raises here, and so the calls below use the result without a check
// of their own.
VARAV_RAISES_MANAGED_EXCEPTION GUIText& GUITextSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<GUIText>(self);
}

// The text's own material, else its own font's, else the built-in font material; null when the
// resource is not there either.
Varav::Material* EffectiveMaterial(GUIText& text)
{
    // A material set on the element wins over everything else, which is what makes the copy stored
    // by GUIText_get_material take effect on the next read.
    if (Varav::Material* own = text.GetOwnMaterial())
        return own;
    // Both tests must pass: a text with no font of its own, and one whose font has no material,
    // fall through to the built-in resource.
    if (Font* font = text.GetOwnFont())
        if (Varav::Material* fontMaterial = font->GetMaterial())
            return fontMaterial;
    Object* builtin = GetBuiltinResourceTable().GetResource(Varav::Material::kClassID, "Font.mat");
    // The lookup yields a plain Object, so the class is checked before the static cast; a resource
    // of another class under that name counts as absent.
    return builtin != nullptr && builtin->IsDerivedFrom(Varav::Material::kClassID) ? static_cast<Varav::Material*>(builtin) : nullptr;
}

// A script that colours one text must not colour every text sharing the material: the element
// gets a copy of its own on first read, which it keeps and draws with from then on.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUIText_get_material(MonoObject* self)
{
    GUIText& text = GUITextSelf(self);
    // Because the font's material may be the one found here, reading the property can turn a text
    // that followed its font into one with a material of its own. From then on a change of font no
    // longer changes the material it answers.
    Varav::Material* effective = EffectiveMaterial(text);
    Varav::Material* copy = Varav::Material::GetInstantiated(effective, &text, false);
    // GetInstantiated hands back its argument when there is nothing to copy, as on a second read,
    // when the text already holds its own instance. Only a new copy has to be stored; without the
    // store the next read would start from the shared material again.
    if (copy != effective)
        text.SetMaterial(copy);
    return ManagedWrapperOf(copy);
}

// Setting none removes the element's own material, so the next read of the property goes back to
// the font's material or the built-in one and copies that.
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_material(MonoObject* self, MonoObject* material)
{
    // The element is resolved in a statement of its own, so a missing one raises before the
    // argument is touched. The text and font setters keep the same order.
    GUIText& text = GUITextSelf(self);
    text.SetMaterial(ResolveManagedObjectWrapper<Varav::Material>(material));
}

// Builds a new managed string on each read, so a script that needs the text several times does
// better to keep it.
VARAV_RAISES_MANAGED_EXCEPTION MonoString* GUIText_get_text(MonoObject* self) { return NewManagedStringFromStdString(GUITextSelf(self).GetText()); }
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_text(MonoObject* self, MonoString* value)
{
    // Raising for a missing element comes before the conversion, so no engine string has been
    // built by then.
    GUIText& text = GUITextSelf(self);
    text.SetText(ManagedStringToEngineString(value));
}
// The vector goes out through storage the managed caller supplies, not as a return value; the
// colour getter below works the same way.
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_Internal_GetPixelOffset(MonoObject* self, Vector2f* value) { *value = GUITextSelf(self).GetPixelOffset(); }
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_INTERNAL_CALL_Internal_SetPixelOffset(MonoObject* self, const Vector2f* value)
{
    GUITextSelf(self).SetPixelOffset(*value);
}
// This answers GetFont, while EffectiveMaterial asks GetOwnFont. The two are separate questions to
// the element, so do not swap one for the other.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUIText_get_font(MonoObject* self) { return ManagedWrapperOf(GUITextSelf(self).GetFont()); }
// With none set, the element has no font of its own, and EffectiveMaterial skips its font step.
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_font(MonoObject* self, MonoObject* value)
{
    GUIText& text = GUITextSelf(self);
    text.SetFont(ResolveManagedObjectWrapper<Font>(value));
}
// Alignment, anchor and font style cross as plain ints in both directions. Nothing is checked at
// this level: the setters hand the element the number as it came.
VARAV_RAISES_MANAGED_EXCEPTION int GUIText_get_alignment(MonoObject* self) { return GUITextSelf(self).GetAlignment(); }
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_alignment(MonoObject* self, int value) { GUITextSelf(self).SetAlignment(value); }
VARAV_RAISES_MANAGED_EXCEPTION int GUIText_get_anchor(MonoObject* self) { return GUITextSelf(self).GetAnchor(); }
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_anchor(MonoObject* self, int value) { GUITextSelf(self).SetAnchor(value); }
VARAV_RAISES_MANAGED_EXCEPTION float GUIText_get_lineSpacing(MonoObject* self) { return GUITextSelf(self).GetLineSpacing(); }
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_lineSpacing(MonoObject* self, float value) { GUITextSelf(self).SetLineSpacing(value); }
VARAV_RAISES_MANAGED_EXCEPTION float GUIText_get_tabSize(MonoObject* self) { return GUITextSelf(self).GetTabSize(); }
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_tabSize(MonoObject* self, float value) { GUITextSelf(self).SetTabSize(value); }
VARAV_RAISES_MANAGED_EXCEPTION int GUIText_get_fontSize(MonoObject* self) { return GUITextSelf(self).GetFontSize(); }
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_fontSize(MonoObject* self, int value) { GUITextSelf(self).SetFontSize(value); }
VARAV_RAISES_MANAGED_EXCEPTION int GUIText_get_fontStyle(MonoObject* self) { return GUITextSelf(self).GetFontStyle(); }
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_fontStyle(MonoObject* self, int value) { GUITextSelf(self).SetFontStyle(value); }
// Managed and C++ booleans are different types, so each direction goes through its conversion
// helper instead of a plain cast.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean GUIText_get_richText(MonoObject* self) { return BoolToManaged(GUITextSelf(self).GetRichText()); }
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_richText(MonoObject* self, ManagedBool value) { GUITextSelf(self).SetRichText(BoolFromManaged(value)); }
// Kept as bytes: a colour outside 0..1 reads back clamped.
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value) { *value = Color32ToColor(GUITextSelf(self).GetColor()); }
VARAV_RAISES_MANAGED_EXCEPTION void GUIText_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    // Each channel becomes one of 256 steps. A red of 2.0 is stored as 255 and reads back as 1.0,
    // and 0.5 lies between two steps, so it reads back slightly off, near 0.498 or 0.502. Scripts
    // should not compare a colour they read for equality with the one they set.
    GUITextSelf(self).SetColor(ColorToColor32(*value));
}
} // namespace

// Each name must match the managed declaration letter for letter, the INTERNAL_ and Internal_
// prefixes included. The compiler cannot compare a function's parameters with that declaration, so
// a changed signature has to be changed on both sides together.
void RegisterGUITextBindings()
{
    BindingHelpers::Register("VaravEngine.GUIText::get_text", &GUIText_get_text);
    BindingHelpers::Register("VaravEngine.GUIText::set_text", &GUIText_set_text);
    BindingHelpers::Register("VaravEngine.GUIText::get_material", &GUIText_get_material);
    BindingHelpers::Register("VaravEngine.GUIText::set_material", &GUIText_set_material);
    BindingHelpers::Register("VaravEngine.GUIText::Internal_GetPixelOffset", &GUIText_Internal_GetPixelOffset);
    BindingHelpers::Register("VaravEngine.GUIText::INTERNAL_CALL_Internal_SetPixelOffset", &GUIText_INTERNAL_CALL_Internal_SetPixelOffset);
    BindingHelpers::Register("VaravEngine.GUIText::get_font", &GUIText_get_font);
    BindingHelpers::Register("VaravEngine.GUIText::set_font", &GUIText_set_font);
    BindingHelpers::Register("VaravEngine.GUIText::get_alignment", &GUIText_get_alignment);
    BindingHelpers::Register("VaravEngine.GUIText::set_alignment", &GUIText_set_alignment);
    BindingHelpers::Register("VaravEngine.GUIText::get_anchor", &GUIText_get_anchor);
    BindingHelpers::Register("VaravEngine.GUIText::set_anchor", &GUIText_set_anchor);
    BindingHelpers::Register("VaravEngine.GUIText::get_lineSpacing", &GUIText_get_lineSpacing);
    BindingHelpers::Register("VaravEngine.GUIText::set_lineSpacing", &GUIText_set_lineSpacing);
    BindingHelpers::Register("VaravEngine.GUIText::get_tabSize", &GUIText_get_tabSize);
    BindingHelpers::Register("VaravEngine.GUIText::set_tabSize", &GUIText_set_tabSize);
    BindingHelpers::Register("VaravEngine.GUIText::get_fontSize", &GUIText_get_fontSize);
    BindingHelpers::Register("VaravEngine.GUIText::set_fontSize", &GUIText_set_fontSize);
    BindingHelpers::Register("VaravEngine.GUIText::get_fontStyle", &GUIText_get_fontStyle);
    BindingHelpers::Register("VaravEngine.GUIText::set_fontStyle", &GUIText_set_fontStyle);
    BindingHelpers::Register("VaravEngine.GUIText::get_richText", &GUIText_get_richText);
    BindingHelpers::Register("VaravEngine.GUIText::set_richText", &GUIText_set_richText);
    BindingHelpers::Register("VaravEngine.GUIText::INTERNAL_get_color", &GUIText_INTERNAL_get_color);
    BindingHelpers::Register("VaravEngine.GUIText::INTERNAL_set_color", &GUIText_INTERNAL_set_color);
}
