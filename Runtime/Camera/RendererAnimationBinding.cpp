/*
 * Lets animation curves swap a renderer's materials and drive its material properties. Binding
 * takes two steps: GenerateBinding parses a curve path into a packed 32-bit attribute, and
 * BindValue turns that into the form read during playback. The get and set methods then unpack the
 * bound attribute and act on the renderer in the curve's target. Property writes go through the
 * installed hooks, while reads try the hooks first and then the materials. Registration owns one
 * instance of each binding and must be undone before those instances are freed.
 */
#include "Runtime/Camera/RendererAnimationBinding.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

namespace
{
enum
{
    // Slot curves report this class ID from BindValue as their value type, where property curves
    // report kBindFloatValue.
    kMaterialClassID = 21
};

const char kSlotPrefix[] = "m_Materials.Array.data[";
const char kPropertyPrefix[] = "material.";

RendererAnimationBinding* gSlotBinding = nullptr;
RendererMaterialAnimationBinding* gPropertyBinding = nullptr;
// Both hooks start null. Until they are installed, property writes do nothing and reads come from
// the materials.
RendererPropertyValueHooks gValueHooks = {nullptr, nullptr};

Renderer& Target(const BoundCurve& bound)
{
    return *static_cast<Renderer*>(bound.targetObject);
}

// Packs kind, component and name into one word. Kind 1 with component 1, the g of a colour, gives
// 0x40000000 | 0x10000000 = 0x50000000 in the top four bits. The name loses its own top four bits,
// so it cannot spill into the other fields.
uint32_t MakeAttribute(int kind, int component, uint32_t name)
{
    return (uint32_t(kind) << 30) | (uint32_t(component) << 28) | (name & 0x0FFFFFFFu);
}

float Component(const ColorRGBAf& color, int component)
{
    const float values[4] = {color.r, color.g, color.b, color.a};
    return values[component & 3];
}
} // namespace

RendererPropertyValueHooks& GetRendererPropertyValueHooks()
{
    return gValueHooks;
}

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    Renderer& renderer = Target(bound);
    // The material count may have shrunk since the curve was bound, so the slot is compared with
    // it on each write. A slot past the end is ignored rather than added.
    if (int(bound.attribute) < renderer.GetMaterialCount())
        renderer.SetMaterial(instanceID, int(bound.attribute));
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    Renderer& renderer = Target(bound);
    return int(bound.attribute) < renderer.GetMaterialCount() ? renderer.GetMaterial(int(bound.attribute)) : 0;
}

bool RendererAnimationBinding::GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const
{
    // The prefix length is sizeof minus one because the array size includes the terminating zero.
    if (!isReferenceCurve || path.find('[') == std::string::npos || path.find(']') == std::string::npos ||
        path.compare(0, sizeof(kSlotPrefix) - 1, kSlotPrefix) != 0)
        return false;
    const char* digits = path.c_str() + sizeof(kSlotPrefix) - 1;
    char* end = nullptr;
    const long slot = std::strtol(digits, &end, 10);
    // When strtol finds no digits it leaves end at the start, which tells an empty index from a
    // real 0. "m_Materials.Array.data[2]" yields attribute 2.
    if (end == digits || slot < 0)
        return false;
    attribute = uint32_t(slot);
    return true;
}

int RendererAnimationBinding::BindValue(Object&, uint32_t attribute, uint32_t& boundAttribute) const
{
    boundAttribute = attribute;
    return kMaterialClassID;
}

bool RendererMaterialAnimationBinding::GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const
{
    if (isReferenceCurve || path.compare(0, sizeof(kPropertyPrefix) - 1, kPropertyPrefix) != 0)
        return false;
    const std::string rest = path.substr(sizeof(kPropertyPrefix) - 1);
    const size_t dot = rest.find('.');
    // Without a dot the whole remainder is the name of a plain float, as in "material._Cutoff".
    if (dot == std::string::npos)
    {
        attribute = MakeAttribute(kMaterialPropertyFloat, 0, PropertyNameHash(rest));
        return true;
    }
    // A name, one dot and exactly one component letter.
    if (dot + 2 != rest.size())
        return false;
    static const char kColor[] = "rgba";
    static const char kVector[] = "xyzw";
    const char c = rest[dot + 1];
    const char* color = std::strchr(kColor, c);
    const char* vector = std::strchr(kVector, c);
    // strchr also matches the terminating zero of the string it searches, so a zero character has
    // to be rejected explicitly.
    if (c == '\0' || (color == nullptr && vector == nullptr))
        return false;
    // The two letter sets share no letter, so the letter alone decides the kind.
    // "material._Color.a" becomes a colour with component 3, and ending in ".w" instead would make
    // it a vector with component 3.
    const int kind = color != nullptr ? kMaterialPropertyColorComponent : kMaterialPropertyVectorComponent;
    const int component = color != nullptr ? int(color - kColor) : int(vector - kVector);
    attribute = MakeAttribute(kind, component, PropertyNameHash(rest.substr(0, dot)));
    return true;
}

// Replaces the name's hash with its FastPropertyName handle, so playback needs no hash lookup. The
// top four bits pass through unchanged, keeping kind and component readable by the same accessors.
int RendererMaterialAnimationBinding::BindValue(Object&, uint32_t attribute, uint32_t& boundAttribute) const
{
    const int name = FastPropertyName::FromHash(GetMaterialPropertyName(attribute));
    boundAttribute = (uint32_t(name) & 0x0FFFFFFFu) | (attribute & 0xF0000000u);
    return kBindFloatValue;
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    Renderer& renderer = Target(bound);
    const int kind = GetMaterialPropertyKind(bound.attribute);
    const int component = GetMaterialPropertyComponent(bound.attribute);
    const FastPropertyName name(int(GetMaterialPropertyName(bound.attribute)));
    float value = 0.0f;
    // The renderer's own value wins over its materials. A false result means it has none, and the
    // search moves on.
    if (gValueHooks.get != nullptr && gValueHooks.get(renderer, kind, name.index, component, value))
        return value;
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        Varav::Material* material = PPtr<Varav::Material>(renderer.GetMaterial(i)).Deref();
        // Empty slots and materials lacking the property are skipped, so the first material that
        // has it supplies the value.
        if (material == nullptr || !material->HasProperty(name))
            continue;
        // Vector components are read through GetColor too, with x, y, z and w taken from r, g, b
        // and a.
        return kind == kMaterialPropertyFloat ? material->GetFloat(name) : Component(material->GetColor(name), component);
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (gValueHooks.set == nullptr)
        return;
    Renderer& renderer = Target(bound);
    gValueHooks.set(renderer, GetMaterialPropertyKind(bound.attribute), int(GetMaterialPropertyName(bound.attribute)),
                    GetMaterialPropertyComponent(bound.attribute), value);
    // Refreshes the hash after the hook has written, so that it is computed from the new value.
    renderer.UpdateCustomPropertiesHash();
}

void RegisterRendererAnimationBindings()
{
    // The slot binding pointer stands for both instances, so a repeated call neither allocates nor
    // registers again.
    if (gSlotBinding != nullptr)
        return;
    gSlotBinding = VARAV_NEW(RendererAnimationBinding, kMemAnimation)();
    gPropertyBinding = VARAV_NEW(RendererMaterialAnimationBinding, kMemAnimation)();
    GenericBindingCache::RegisterIAnimationBinding(Renderer::kClassID, RendererAnimationBinding::kCustomBindingType, gSlotBinding);
    GenericBindingCache::RegisterIAnimationBinding(Renderer::kClassID, RendererMaterialAnimationBinding::kCustomBindingType,
                                                   gPropertyBinding);
}

void UnregisterRendererAnimationBindings()
{
    if (gSlotBinding == nullptr)
        return;
    // Both cache entries are cleared before the deletes, so the cache never holds a pointer to a
    // freed binding.
    GenericBindingCache::RegisterIAnimationBinding(Renderer::kClassID, RendererAnimationBinding::kCustomBindingType, nullptr);
    GenericBindingCache::RegisterIAnimationBinding(Renderer::kClassID, RendererMaterialAnimationBinding::kCustomBindingType, nullptr);
    VARAV_DELETE(gSlotBinding, kMemAnimation);
    VARAV_DELETE(gPropertyBinding, kMemAnimation);
    gSlotBinding = nullptr;
    gPropertyBinding = nullptr;
}
