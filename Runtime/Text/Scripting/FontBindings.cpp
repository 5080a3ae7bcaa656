// The font a call is made on is resolved raising; a material argument tolerantly, so a destroyed
// material is set as none.

#include "Runtime/Text/Scripting/FontBindings.h"

#include <string>
#include <vector>

#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormatChange.h"

using BindingHelpers::Register;

namespace
{
enum
{
    kCharacterInfoClassTableIndex = 39
};

VARAV_RAISES_MANAGED_EXCEPTION Font& FontSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Font>(self);
}

ManagedCharacterInfo ToManagedCharacterInfo(const CharacterInfo& info)
{
    ManagedCharacterInfo managed = {};
    managed.index = info.index;
    managed.uvRect = info.uv;
    managed.vertexRect = info.vert;
    managed.width = info.width;
    managed.size = info.size;
    managed.style = info.style;
    managed.flipped = info.flipped ? 1 : 0;
    return managed;
}

CharacterInfo FromManagedCharacterInfo(const ManagedCharacterInfo& managed)
{
    CharacterInfo info;
    info.index = managed.index;
    info.uv = managed.uvRect;
    info.vert = managed.vertexRect;
    info.width = managed.width;
    info.size = managed.size;
    info.style = managed.style;
    info.lastUsedFrame = 0;
    info.flipped = managed.flipped != 0;
    return info;
}

// A font made by a script: a run-time instance id, finished as script-made objects are, then
// named and bound to the handle that asked for it.
void Font_Internal_CreateFont(MonoObject* self, MonoString* name)
{
    Font* font = ProduceObject<Font>(kMemFont, kCreateObjectDefault);
    Object::AssignNewInstanceID(font);
    AwakeObjectCreatedFromScript(*font);
    font->SetName(ManagedStringToEngineString(name).c_str());
    AttachManagedWrapper(ToManagedWrapper(self), font);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Font_get_material(MonoObject* self) { return ManagedWrapperOf(FontSelf(self).GetMaterial()); }

VARAV_RAISES_MANAGED_EXCEPTION void Font_set_material(MonoObject* self, MonoObject* value)
{
    Font& font = FontSelf(self);
    font.SetMaterial(ResolveManagedObjectWrapper<Varav::Material>(value));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Font_HasCharacter(MonoObject* self, uint16_t character)
{
    return BoolToManaged(FontSelf(self).HasCharacter(character));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Font_get_fontNames(MonoObject* self) { return NewManagedStringArray(FontSelf(self).GetFontNames()); }

VARAV_RAISES_MANAGED_EXCEPTION void Font_set_fontNames(MonoObject* self, MonoArray* value)
{
    Font& font = FontSelf(self);
    std::vector<std::string> names;
    const uintptr_t count = ManagedArrayLengthOrZero(value);
    names.reserve(size_t(count));
    for (uintptr_t i = 0; i < count; ++i)
        names.push_back(ManagedStringToEngineString(ManagedArrayGetString(value, i)));
    font.SetFontNames(names);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Font_get_characterInfo(MonoObject* self)
{
    const std::vector<CharacterInfo>& records = FontSelf(self).m_CharacterRects;
    std::vector<ManagedCharacterInfo> managed;
    managed.reserve(records.size());
    for (const CharacterInfo& info : records)
        managed.push_back(ToManagedCharacterInfo(info));
    return NewManagedValueArray(kCharacterInfoClassTableIndex, managed.data(), managed.size(), sizeof(ManagedCharacterInfo));
}

VARAV_RAISES_MANAGED_EXCEPTION void Font_set_characterInfo(MonoObject* self, MonoArray* value)
{
    Font& font = FontSelf(self);
    std::vector<CharacterInfo> records;
    const uintptr_t count = ManagedArrayLengthOrZero(value);
    records.reserve(size_t(count));
    for (uintptr_t i = 0; i < count; ++i)
    {
        const auto* managed = reinterpret_cast<const ManagedCharacterInfo*>(ManagedArrayElementAddress(value, i, sizeof(ManagedCharacterInfo)));
        records.push_back(FromManagedCharacterInfo(*managed));
    }
    font.m_CharacterRects.swap(records);
    font.ResetCharacterTable();
}

VARAV_RAISES_MANAGED_EXCEPTION void Font_RequestCharactersInTexture(MonoObject* self, MonoString* characters, int size, int style)
{
    Font& font = FontSelf(self);
    if (characters == nullptr)
        return;
    const std::vector<TextFormatChange> noFormats;
    font.CacheFontForText(reinterpret_cast<const uint16_t*>(mono_string_chars(characters)), int(mono_string_length(characters)), size, style,
                          noFormats);
}

// info stays as the caller gave it when the font lacks the character.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Font_GetCharacterInfo(MonoObject* self, uint16_t character, ManagedCharacterInfo* info, int size,
                                                                 int style)
{
    Font& font = FontSelf(self);
    if (!font.HasCharacterForSize(character, size, style))
        return 0;
    info->index = character;
    info->size = size;
    info->style = style;
    bool flipped = false;
    font.GetCharacterInfoForSize(character, size, style, info->vertexRect, info->uvRect, flipped);
    info->flipped = flipped ? 1 : 0;
    info->width = font.GetCharacterAdvance(character, size, style);
    return 1;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Font_get_dynamic(MonoObject* self) { return BoolToManaged(FontSelf(self).IsDynamic()); }
} // namespace

void RegisterFontBindings()
{
    Register("VaravEngine.Font::Internal_CreateFont", &Font_Internal_CreateFont);
    Register("VaravEngine.Font::get_material", &Font_get_material);
    Register("VaravEngine.Font::set_material", &Font_set_material);
    Register("VaravEngine.Font::HasCharacter", &Font_HasCharacter);
    Register("VaravEngine.Font::get_fontNames", &Font_get_fontNames);
    Register("VaravEngine.Font::set_fontNames", &Font_set_fontNames);
    Register("VaravEngine.Font::get_characterInfo", &Font_get_characterInfo);
    Register("VaravEngine.Font::set_characterInfo", &Font_set_characterInfo);
    Register("VaravEngine.Font::RequestCharactersInTexture", &Font_RequestCharactersInTexture);
    Register("VaravEngine.Font::GetCharacterInfo", &Font_GetCharacterInfo);
    Register("VaravEngine.Font::get_dynamic", &Font_get_dynamic);
}
