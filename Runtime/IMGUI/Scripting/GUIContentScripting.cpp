#include "Runtime/IMGUI/Scripting/GUIContentScripting.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Textures/Texture.h"

namespace
{
// Where the three fields of the script's content class lie, read from the runtime on first use.
// Offsets, not field handles, are kept: they stay right when the engine assembly is loaded again,
// and a subclass keeps them too.
struct ContentLayout
{
    int text = -1;
    int image = -1;
    int tooltip = -1;
};

int FieldOffset(MonoClass* klass, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field != nullptr ? int(mono_field_get_offset(field)) : -1;
}

const ContentLayout& LayoutOf(MonoObject* content)
{
    static ContentLayout layout;
    if (layout.text < 0 || layout.image < 0 || layout.tooltip < 0)
    {
        MonoClass* klass = mono_object_get_class(content);
        layout.text = FieldOffset(klass, "m_Text");
        layout.image = FieldOffset(klass, "m_Image");
        layout.tooltip = FieldOffset(klass, "m_Tooltip");
    }
    return layout;
}

// The collector does not move objects, so a reference field is read where it lies.
MonoObject* ReadReference(MonoObject* object, int offset)
{
    if (offset < 0)
        return nullptr;
    return *reinterpret_cast<MonoObject**>(reinterpret_cast<char*>(object) + offset);
}

int TextureInstanceID(MonoObject* image)
{
    Object* object = GetEngineObjectOfManagedObject(image, Texture::kClassID);
    // A cached native address is not checked against the class by the lookup: a material or game
    // object handed in as the image is no texture.
    if (object == nullptr || !object->IsDerivedFrom(Texture::kClassID))
        return 0;
    return object->GetInstanceID();
}

GUIContent& TempContent()
{
    static GUIContent content;
    return content;
}
} // namespace

void BorrowManagedString(UTF16String& string, MonoString* managed)
{
    if (managed == nullptr)
    {
        string.Clear();
        return;
    }
    string.Borrow(reinterpret_cast<const uint16_t*>(mono_string_chars(managed)), size_t(mono_string_length(managed)));
}

MonoString* ToManagedString(const UTF16String& string)
{
    if (string.IsEmpty() || string.GetUnits() == nullptr)
        return nullptr;
    // With its length rather than through a terminator, so that a NUL inside the text keeps what follows it.
    return mono_string_new_utf16(mono_domain_get(), reinterpret_cast<const mono_unichar2*>(string.GetUnits()),
                                 int32_t(string.GetLength()));
}

GUIContent& GetTempGUIContent(MonoObject* content) { return ConvertGUIContent(content, TempContent()); }

GUIContent& ConvertGUIContent(MonoObject* content, GUIContent& temp)
{
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        temp.text.Clear();
        temp.tooltip.Clear();
        temp.image = 0;
        return temp;
    }
    const ContentLayout& layout = LayoutOf(content);
    BorrowManagedString(temp.text, reinterpret_cast<MonoString*>(ReadReference(content, layout.text)));
    BorrowManagedString(temp.tooltip, reinterpret_cast<MonoString*>(ReadReference(content, layout.tooltip)));
    temp.image = TextureInstanceID(ReadReference(content, layout.image));
    return temp;
}
