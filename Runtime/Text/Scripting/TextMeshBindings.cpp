// The internal calls of VaravEngine.TextMesh. Each setter goes through the text mesh's own, which
// regenerates the geometry only when the stored value changes.

#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Text/Scripting/TextMeshBindings.h"

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"

using BindingHelpers::Register;

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION TextMesh& TextMeshSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<TextMesh>(self);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* TextMesh_get_text(MonoObject* self)
{
    return NewManagedStringFromStdString(TextMeshSelf(self).GetText());
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_text(MonoObject* self, MonoString* text)
{
    TextMesh& textMesh = TextMeshSelf(self);
    textMesh.SetText(ManagedStringToEngineString(text));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* TextMesh_get_font(MonoObject* self)
{
    return ManagedWrapperOf(TextMeshSelf(self).GetFont());
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_font(MonoObject* self, MonoObject* font)
{
    TextMeshSelf(self).SetFont(ScriptingObjectToPPtr<Font>(font).Deref());
}

VARAV_RAISES_MANAGED_EXCEPTION int TextMesh_get_fontSize(MonoObject* self)
{
    return TextMeshSelf(self).GetFontSize();
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_fontSize(MonoObject* self, int size)
{
    TextMeshSelf(self).SetFontSize(size);
}

VARAV_RAISES_MANAGED_EXCEPTION int TextMesh_get_fontStyle(MonoObject* self)
{
    return TextMeshSelf(self).GetFontStyle();
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_fontStyle(MonoObject* self, int style)
{
    TextMeshSelf(self).SetFontStyle(style);
}

VARAV_RAISES_MANAGED_EXCEPTION float TextMesh_get_offsetZ(MonoObject* self)
{
    return TextMeshSelf(self).GetOffsetZ();
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_offsetZ(MonoObject* self, float offset)
{
    TextMeshSelf(self).SetOffsetZ(offset);
}

VARAV_RAISES_MANAGED_EXCEPTION int TextMesh_get_alignment(MonoObject* self)
{
    return TextMeshSelf(self).GetAlignment();
}

// Alignment and anchor are stored in 16 bits: the int is cut to them.
VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_alignment(MonoObject* self, int alignment)
{
    TextMeshSelf(self).SetAlignment(int16_t(uint16_t(uint32_t(alignment) & 0xFFFFu)));
}

VARAV_RAISES_MANAGED_EXCEPTION int TextMesh_get_anchor(MonoObject* self)
{
    return TextMeshSelf(self).GetAnchor();
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_anchor(MonoObject* self, int anchor)
{
    TextMeshSelf(self).SetAnchor(int16_t(uint16_t(uint32_t(anchor) & 0xFFFFu)));
}

VARAV_RAISES_MANAGED_EXCEPTION float TextMesh_get_characterSize(MonoObject* self)
{
    return TextMeshSelf(self).GetCharacterSize();
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_characterSize(MonoObject* self, float size)
{
    TextMeshSelf(self).SetCharacterSize(size);
}

VARAV_RAISES_MANAGED_EXCEPTION float TextMesh_get_lineSpacing(MonoObject* self)
{
    return TextMeshSelf(self).GetLineSpacing();
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_lineSpacing(MonoObject* self, float spacing)
{
    TextMeshSelf(self).SetLineSpacing(spacing);
}

VARAV_RAISES_MANAGED_EXCEPTION float TextMesh_get_tabSize(MonoObject* self)
{
    return TextMeshSelf(self).GetTabSize();
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_tabSize(MonoObject* self, float size)
{
    TextMeshSelf(self).SetTabSize(size);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean TextMesh_get_richText(MonoObject* self)
{
    return BoolToManaged(TextMeshSelf(self).GetRichText());
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_set_richText(MonoObject* self, ManagedBool richText)
{
    TextMeshSelf(self).SetRichText(BoolFromManaged(richText));
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_INTERNAL_get_color(MonoObject* self, ColorRGBAf* color)
{
    *color = Color32ToColor(TextMeshSelf(self).GetColor());
}

VARAV_RAISES_MANAGED_EXCEPTION void TextMesh_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* color)
{
    TextMeshSelf(self).SetColor(ColorToColor32(*color));
}
} // namespace

void RegisterTextMeshBindings()
{
    Register("VaravEngine.TextMesh::get_text", &TextMesh_get_text);
    Register("VaravEngine.TextMesh::set_text", &TextMesh_set_text);
    Register("VaravEngine.TextMesh::get_font", &TextMesh_get_font);
    Register("VaravEngine.TextMesh::set_font", &TextMesh_set_font);
    Register("VaravEngine.TextMesh::get_fontSize", &TextMesh_get_fontSize);
    Register("VaravEngine.TextMesh::set_fontSize", &TextMesh_set_fontSize);
    Register("VaravEngine.TextMesh::get_fontStyle", &TextMesh_get_fontStyle);
    Register("VaravEngine.TextMesh::set_fontStyle", &TextMesh_set_fontStyle);
    Register("VaravEngine.TextMesh::get_offsetZ", &TextMesh_get_offsetZ);
    Register("VaravEngine.TextMesh::set_offsetZ", &TextMesh_set_offsetZ);
    Register("VaravEngine.TextMesh::get_alignment", &TextMesh_get_alignment);
    Register("VaravEngine.TextMesh::set_alignment", &TextMesh_set_alignment);
    Register("VaravEngine.TextMesh::get_anchor", &TextMesh_get_anchor);
    Register("VaravEngine.TextMesh::set_anchor", &TextMesh_set_anchor);
    Register("VaravEngine.TextMesh::get_characterSize", &TextMesh_get_characterSize);
    Register("VaravEngine.TextMesh::set_characterSize", &TextMesh_set_characterSize);
    Register("VaravEngine.TextMesh::get_lineSpacing", &TextMesh_get_lineSpacing);
    Register("VaravEngine.TextMesh::set_lineSpacing", &TextMesh_set_lineSpacing);
    Register("VaravEngine.TextMesh::get_tabSize", &TextMesh_get_tabSize);
    Register("VaravEngine.TextMesh::set_tabSize", &TextMesh_set_tabSize);
    Register("VaravEngine.TextMesh::get_richText", &TextMesh_get_richText);
    Register("VaravEngine.TextMesh::set_richText", &TextMesh_set_richText);
    Register("VaravEngine.TextMesh::INTERNAL_get_color", &TextMesh_INTERNAL_get_color);
    Register("VaravEngine.TextMesh::INTERNAL_set_color", &TextMesh_INTERNAL_set_color);
}
