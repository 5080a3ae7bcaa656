// The element a call is made on is resolved raising; a material argument tolerantly, so a
// destroyed material is set as none.

#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/LegacyEffects/Scripting/GUIElementKindBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION GUIText& GUITextSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<GUIText>(self);
}

// The text's own material, else its own font's, else the built-in font material; null when the
// resource is not there either.
Varav::Material* EffectiveMaterial(GUIText& text)
{
    if (Varav::Material* own = text.GetOwnMaterial())
        return own;
    if (Font* font = text.GetOwnFont())
        if (Varav::Material* fontMaterial = font->GetMaterial())
            return fontMaterial;
    Object* builtin = GetBuiltinResourceTable().GetResource(Varav::Material::kClassID, "Font.mat");
    return builtin != nullptr && builtin->IsDerivedFrom(Varav::Material::kClassID) ? static_cast<Varav::Material*>(builtin) : nullptr;
}

// A script that colours one text must not colour every text sharing the material: the element
// gets a copy of its own on first read, which it keeps and draws with from then on.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUIText_get_material(MonoObject* self)
{
    GUIText& text = GUITextSelf(self);
    Varav::Material* effective = EffectiveMaterial(text);
    Varav::Material* copy = Varav::Material::GetInstantiated(effective, &text, false);
    if (copy != effective)
        text.SetMaterial(copy);
    return ManagedWrapperOf(copy);
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIText_set_material(MonoObject* self, MonoObject* material)
{
    GUIText& text = GUITextSelf(self);
    text.SetMaterial(ResolveManagedObjectWrapper<Varav::Material>(material));
}
} // namespace

void RegisterGUITextBindings()
{
    BindingHelpers::Register("VaravEngine.GUIText::get_material", &GUIText_get_material);
    BindingHelpers::Register("VaravEngine.GUIText::set_material", &GUIText_set_material);
}
