#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/Scripting/GUIContentScripting.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"

// The managed records are laid out sequentially; a change on either side must show here.
static_assert(offsetof(GUIStyleDrawArguments, position) == sizeof(intptr_t), "the rect follows the address");
static_assert(sizeof(GUIStyleDrawArguments) == sizeof(intptr_t) + 32, "Internal_DrawArguments: address, rect, four flags");
static_assert(sizeof(void*) != 8 || sizeof(GUIStyleDrawArguments) == 40, "Internal_DrawArguments with 64-bit addresses");
static_assert(sizeof(void*) != 4 || sizeof(GUIStyleDrawArguments) == 36, "Internal_DrawArguments with 32-bit addresses");
static_assert(offsetof(GUIStyleDrawWithTextSelectionArguments, drawSelectionAsComposition) == sizeof(intptr_t) + 72,
              "Internal_DrawWithTextSelectionArguments: the flags follow the two colours");
static_assert(sizeof(void*) != 8 || sizeof(GUIStyleDrawWithTextSelectionArguments) == 88,
              "Internal_DrawWithTextSelectionArguments with 64-bit addresses");
static_assert(sizeof(void*) != 4 || sizeof(GUIStyleDrawWithTextSelectionArguments) == 80,
              "Internal_DrawWithTextSelectionArguments with 32-bit addresses");
// The managed layout reads a RectOffset's record in place as four ints in this order.
static_assert(offsetof(RectOffset, m_Left) == 0 && offsetof(RectOffset, m_Right) == 4 && offsetof(RectOffset, m_Top) == 8 &&
                  offsetof(RectOffset, m_Bottom) == 12 && sizeof(RectOffset) == 16,
              "RectOffset: left, right, top, bottom as ints");
// It reads a style's fixed sizes and stretch flags in place too, at these distances from the margin.
static_assert(offsetof(GUIStyle, m_FixedWidth) - offsetof(GUIStyle, m_Margin) == 84, "GUIStyle: the fixed width after the margin");
static_assert(offsetof(GUIStyle, m_FixedHeight) - offsetof(GUIStyle, m_Margin) == 88, "GUIStyle: the fixed height after the margin");
static_assert(offsetof(GUIStyle, m_StretchWidth) - offsetof(GUIStyle, m_Margin) == 92, "GUIStyle: the stretch flags after the margin");
static_assert(offsetof(GUIStyle, m_StretchHeight) - offsetof(GUIStyle, m_Margin) == 93, "GUIStyle: the stretch flags after the margin");
static_assert(sizeof(bool) == 1, "GUIStyle: one-byte flags");

namespace
{
using BindingHelpers::RaiseNullReferenceException;

// The record address every one of these managed classes keeps first.
template <class T>
T* RecordOf(MonoObject* self)
{
    return WrapperNativeValue<T>(self);
}

template <class T>
void SetRecord(MonoObject* self, T* record)
{
    std::memcpy(reinterpret_cast<uint8_t*>(self) + sizeof(MonoObject), &record, sizeof(record));
}

template <class T>
VARAV_RAISES_MANAGED_EXCEPTION T& RecordOrRaise(MonoObject* self)
{
    T* record = RecordOf<T>(self);
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    return *record;
}

// The drawing and measuring calls take the address the managed style handed in; a style whose copy
// failed has none, and reading through it would crash.
VARAV_RAISES_MANAGED_EXCEPTION const GUIStyle& StyleAtOrRaise(intptr_t target)
{
    if (target == 0)
        RaiseNullReferenceException("GetRef");
    return *reinterpret_cast<const GUIStyle*>(target);
}

// The records are the ones script-field serialization makes and frees: the same allocator.
template <class T>
void InitRecord(MonoObject* self)
{
    if (self == nullptr)
        return;
    // A constructor run twice on one object must not leak the first record.
    if (T* previous = RecordOf<T>(self))
        VARAV_DELETE(previous, kMemMono);
    SetRecord(self, VARAV_NEW(T, kMemMono)());
}

template <class T>
void CleanupRecord(MonoObject* self)
{
    if (self == nullptr)
        return;
    T* record = RecordOf<T>(self);
    SetRecord<T>(self, nullptr);
    if (record != nullptr)
        VARAV_DELETE(record, kMemMono);
}

MonoObject* ManagedObjectOf(Object* object) { return object != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(object)) : nullptr; }

// The engine object of a managed argument when it is of the class (or derived from it), else null.
Object* EngineObjectOfClass(MonoObject* managed, int classID)
{
    if (managed == nullptr)
        return nullptr;
    Object* object = GetEngineObjectOfManagedObject(managed, classID);
    return object != nullptr && object->IsDerivedFrom(classID) ? object : nullptr;
}

int32_t InstanceIDOfClass(MonoObject* managed, int classID)
{
    Object* object = EngineObjectOfClass(managed, classID);
    return object != nullptr ? object->GetInstanceID() : 0;
}

// ---- GUIStyleState ----

void GUIStyleState_Init(MonoObject* self) { InitRecord<GUIStyleState>(self); }
void GUIStyleState_Cleanup(MonoObject* self) { CleanupRecord<GUIStyleState>(self); }

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyleState_SetBackgroundInternal(MonoObject* self, MonoObject* value)
{
    GUIStyleState& state = RecordOrRaise<GUIStyleState>(self);
    state.m_Background = InstanceIDOfClass(value, Texture2D::kClassID);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUIStyleState_GetBackgroundInternal(MonoObject* self)
{
    GUIStyleState& state = RecordOrRaise<GUIStyleState>(self);
    return ManagedObjectOf(PPtr<Texture2D>(state.m_Background).Deref());
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyleState_INTERNAL_get_textColor(MonoObject* self, ColorRGBAf* value)
{
    *value = RecordOrRaise<GUIStyleState>(self).m_TextColor;
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyleState_INTERNAL_set_textColor(MonoObject* self, const ColorRGBAf* value)
{
    RecordOrRaise<GUIStyleState>(self).m_TextColor = *value;
}

// ---- RectOffset ----

void RectOffset_Init(MonoObject* self) { InitRecord<RectOffset>(self); }
void RectOffset_Cleanup(MonoObject* self) { CleanupRecord<RectOffset>(self); }

VARAV_RAISES_MANAGED_EXCEPTION int RectOffset_get_left(MonoObject* self) { return RecordOrRaise<RectOffset>(self).m_Left; }
VARAV_RAISES_MANAGED_EXCEPTION void RectOffset_set_left(MonoObject* self, int value) { RecordOrRaise<RectOffset>(self).m_Left = value; }
VARAV_RAISES_MANAGED_EXCEPTION int RectOffset_get_right(MonoObject* self) { return RecordOrRaise<RectOffset>(self).m_Right; }
VARAV_RAISES_MANAGED_EXCEPTION void RectOffset_set_right(MonoObject* self, int value) { RecordOrRaise<RectOffset>(self).m_Right = value; }
VARAV_RAISES_MANAGED_EXCEPTION int RectOffset_get_top(MonoObject* self) { return RecordOrRaise<RectOffset>(self).m_Top; }
VARAV_RAISES_MANAGED_EXCEPTION void RectOffset_set_top(MonoObject* self, int value) { RecordOrRaise<RectOffset>(self).m_Top = value; }
VARAV_RAISES_MANAGED_EXCEPTION int RectOffset_get_bottom(MonoObject* self) { return RecordOrRaise<RectOffset>(self).m_Bottom; }
VARAV_RAISES_MANAGED_EXCEPTION void RectOffset_set_bottom(MonoObject* self, int value) { RecordOrRaise<RectOffset>(self).m_Bottom = value; }

VARAV_RAISES_MANAGED_EXCEPTION int RectOffset_get_horizontal(MonoObject* self)
{
    const RectOffset& offset = RecordOrRaise<RectOffset>(self);
    return offset.m_Left + offset.m_Right;
}

VARAV_RAISES_MANAGED_EXCEPTION int RectOffset_get_vertical(MonoObject* self)
{
    const RectOffset& offset = RecordOrRaise<RectOffset>(self);
    return offset.m_Top + offset.m_Bottom;
}

VARAV_RAISES_MANAGED_EXCEPTION Rectf RectOffset_INTERNAL_CALL_Add(MonoObject* self, const Rectf* rect)
{
    const RectOffset& o = RecordOrRaise<RectOffset>(self);
    return Rectf(rect->x - float(o.m_Left), rect->y - float(o.m_Top), rect->width + float(o.m_Left + o.m_Right),
                 rect->height + float(o.m_Top + o.m_Bottom));
}

VARAV_RAISES_MANAGED_EXCEPTION Rectf RectOffset_INTERNAL_CALL_Remove(MonoObject* self, const Rectf* rect)
{
    const RectOffset& o = RecordOrRaise<RectOffset>(self);
    return Rectf(rect->x + float(o.m_Left), rect->y + float(o.m_Top), rect->width - float(o.m_Left + o.m_Right),
                 rect->height - float(o.m_Top + o.m_Bottom));
}

// ---- GUIStyle: the record and its slots ----

void GUIStyle_Init(MonoObject* self) { InitRecord<GUIStyle>(self); }

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_InitCopy(MonoObject* self, MonoObject* other)
{
    if (self == nullptr)
        return;
    const GUIStyle* source = RecordOf<GUIStyle>(other);
    if (GUIStyle* previous = RecordOf<GUIStyle>(self))
    {
        SetRecord<GUIStyle>(self, nullptr);
        VARAV_DELETE(previous, kMemMono);
    }
    if (source == nullptr)
        RaiseNullReferenceException("GetRef");
    SetRecord(self, VARAV_NEW(GUIStyle, kMemMono)(*source));
}

void GUIStyle_Cleanup(MonoObject* self) { CleanupRecord<GUIStyle>(self); }

VARAV_RAISES_MANAGED_EXCEPTION MonoString* GUIStyle_get_name(MonoObject* self)
{
    return NewManagedStringFromStdString(RecordOrRaise<GUIStyle>(self).m_Name);
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_set_name(MonoObject* self, MonoString* value)
{
    GUIStyle& style = RecordOrRaise<GUIStyle>(self);
    style.m_Name = StringFromManagedString(value);
}

// A slot index from outside its range would make the address of memory past the record; scripts
// never reach these calls, and the engine's own code is checked here too.
bool CheckSlot(int index, int count, const char* what)
{
    if (index >= 0 && index < count)
        return true;
    ErrorString(what);
    return false;
}

VARAV_RAISES_MANAGED_EXCEPTION intptr_t GUIStyle_GetStyleStatePtr(MonoObject* self, int index)
{
    GUIStyle& style = RecordOrRaise<GUIStyle>(self);
    if (!CheckSlot(index, kGUIStyleStateCount, "GUIStyle: a style state index must lie in 0 .. 7."))
        return 0;
    return reinterpret_cast<intptr_t>(style.GetState(index));
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_AssignStyleState(MonoObject* self, int index, intptr_t source)
{
    GUIStyle& style = RecordOrRaise<GUIStyle>(self);
    if (source == 0)
        RaiseNullReferenceException("GetRef");
    if (!CheckSlot(index, kGUIStyleStateCount, "GUIStyle: a style state index must lie in 0 .. 7."))
        return;
    *style.GetState(index) = *reinterpret_cast<const GUIStyleState*>(source);
}

VARAV_RAISES_MANAGED_EXCEPTION intptr_t GUIStyle_GetRectOffsetPtr(MonoObject* self, int index)
{
    GUIStyle& style = RecordOrRaise<GUIStyle>(self);
    if (!CheckSlot(index, kGUIStyleOffsetCount, "GUIStyle: a rect offset index must lie in 0 .. 3."))
        return 0;
    return reinterpret_cast<intptr_t>(style.GetOffset(index));
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_AssignRectOffset(MonoObject* self, int index, intptr_t source)
{
    GUIStyle& style = RecordOrRaise<GUIStyle>(self);
    if (source == 0)
        RaiseNullReferenceException("GetRef");
    if (!CheckSlot(index, kGUIStyleOffsetCount, "GUIStyle: a rect offset index must lie in 0 .. 3."))
        return;
    *style.GetOffset(index) = *reinterpret_cast<const RectOffset*>(source);
}

// ---- GUIStyle: the settings ----

#define VARAV_STYLE_INT_PROPERTY(name, field)                                                                                    \
    VARAV_RAISES_MANAGED_EXCEPTION int GUIStyle_get_##name(MonoObject* self) { return RecordOrRaise<GUIStyle>(self).field; }   \
    VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_set_##name(MonoObject* self, int value) { RecordOrRaise<GUIStyle>(self).field = value; }

#define VARAV_STYLE_BOOL_PROPERTY(name, field)                                                                                   \
    VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean GUIStyle_get_##name(MonoObject* self)                                            \
    {                                                                                                                            \
        return RecordOrRaise<GUIStyle>(self).field ? 1 : 0;                                                                      \
    }                                                                                                                            \
    VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_set_##name(MonoObject* self, ManagedBool value)                                \
    {                                                                                                                            \
        RecordOrRaise<GUIStyle>(self).field = BoolFromManaged(value);                                                \
    }

#define VARAV_STYLE_FLOAT_PROPERTY(name, field)                                                                                  \
    VARAV_RAISES_MANAGED_EXCEPTION float GUIStyle_get_##name(MonoObject* self) { return RecordOrRaise<GUIStyle>(self).field; } \
    VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_set_##name(MonoObject* self, float value) { RecordOrRaise<GUIStyle>(self).field = value; }

#define VARAV_STYLE_VECTOR_PROPERTY(name, field)                                                                                 \
    VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_INTERNAL_get_##name(MonoObject* self, Vector2f* value)                         \
    {                                                                                                                            \
        *value = RecordOrRaise<GUIStyle>(self).field;                                                                            \
    }                                                                                                                            \
    VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_INTERNAL_set_##name(MonoObject* self, const Vector2f* value)                   \
    {                                                                                                                            \
        RecordOrRaise<GUIStyle>(self).field = *value;                                                                            \
    }

VARAV_STYLE_INT_PROPERTY(imagePosition, m_ImagePosition)
VARAV_STYLE_INT_PROPERTY(alignment, m_Alignment)
VARAV_STYLE_BOOL_PROPERTY(wordWrap, m_WordWrap)
VARAV_STYLE_INT_PROPERTY(clipping, m_TextClipping)
VARAV_STYLE_VECTOR_PROPERTY(contentOffset, m_ContentOffset)
VARAV_STYLE_VECTOR_PROPERTY(Internal_clipOffset, m_ClipOffset)
VARAV_STYLE_FLOAT_PROPERTY(fixedWidth, m_FixedWidth)
VARAV_STYLE_FLOAT_PROPERTY(fixedHeight, m_FixedHeight)
VARAV_STYLE_BOOL_PROPERTY(stretchWidth, m_StretchWidth)
VARAV_STYLE_BOOL_PROPERTY(stretchHeight, m_StretchHeight)
VARAV_STYLE_INT_PROPERTY(fontSize, m_FontSize)
VARAV_STYLE_INT_PROPERTY(fontStyle, m_FontStyle)
VARAV_STYLE_BOOL_PROPERTY(richText, m_RichText)

#undef VARAV_STYLE_INT_PROPERTY
#undef VARAV_STYLE_BOOL_PROPERTY
#undef VARAV_STYLE_FLOAT_PROPERTY
#undef VARAV_STYLE_VECTOR_PROPERTY

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_SetFontInternal(MonoObject* self, MonoObject* value)
{
    GUIStyle& style = RecordOrRaise<GUIStyle>(self);
    style.m_Font = InstanceIDOfClass(value, Font::kClassID);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* GUIStyle_GetFontInternal(MonoObject* self)
{
    GUIStyle& style = RecordOrRaise<GUIStyle>(self);
    return ManagedObjectOf(PPtr<Font>(style.m_Font).Deref());
}

// ---- GUIStyle: drawing and measuring ----

// Prefix labels are drawn beside the control's own content, which may still sit in the shared
// temporary content: they are converted into a content of these calls' own.
GUIContent& PrefixLabelContent()
{
    static GUIContent content;
    return content;
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_Internal_Draw(MonoObject* content, const GUIStyleDrawArguments* arguments)
{
    const GUIStyle& style = StyleAtOrRaise(arguments->target);
    style.Draw(arguments->position, GetTempGUIContent(content), arguments->isHover != 0, arguments->isActive != 0, arguments->on != 0,
               arguments->hasKeyboardFocus != 0);
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_INTERNAL_CALL_Internal_Draw2(intptr_t target, const Rectf* position, MonoObject* content,
                                                                         int controlID, ManagedBool on)
{
    const GUIStyle& style = StyleAtOrRaise(target);
    style.DrawWithControlID(*position, GetTempGUIContent(content), controlID, BoolFromManaged(on));
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel(intptr_t target, const Rectf* position,
                                                                                   MonoObject* content, int controlID, ManagedBool on)
{
    const GUIStyle& style = StyleAtOrRaise(target);
    style.DrawWithControlID(*position, ConvertGUIContent(content, PrefixLabelContent()), controlID, BoolFromManaged(on));
}

float GUIStyle_Internal_GetCursorFlashOffset()
{
    IMGUIManager* manager = GetIMGUIManager();
    return manager != nullptr ? manager->GetLastInputTime() : 0.0f;
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(intptr_t target, const Rectf* position, MonoObject* content,
                                                                              int pos, const ColorRGBAf* cursorColor)
{
    const GUIStyle& style = StyleAtOrRaise(target);
    style.DrawCursor(*position, GetTempGUIContent(content), pos, *cursorColor);
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_Internal_DrawWithTextSelection(MonoObject* content,
                                                                           const GUIStyleDrawWithTextSelectionArguments* arguments)
{
    const GUIStyle& style = StyleAtOrRaise(arguments->target);
    style.DrawWithTextSelection(arguments->position, GetTempGUIContent(content), arguments->isHover != 0, arguments->isActive != 0,
                                arguments->on != 0, arguments->hasKeyboardFocus != 0, arguments->drawSelectionAsComposition != 0,
                                arguments->firstPos, arguments->lastPos, arguments->cursorColor, arguments->selectionColor);
}

void GUIStyle_SetDefaultFont(MonoObject* font)
{
    GUIStyle::SetDefaultFont(static_cast<Font*>(EngineObjectOfClass(font, Font::kClassID)));
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(intptr_t target, const Rectf* position,
                                                                                          MonoObject* content, int cursorStringIndex,
                                                                                          Vector2f* result)
{
    const GUIStyle& style = StyleAtOrRaise(target);
    *result = style.GetCursorPixelPosition(*position, GetTempGUIContent(content), cursorStringIndex);
}

VARAV_RAISES_MANAGED_EXCEPTION int GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(intptr_t target, const Rectf* position,
                                                                                       MonoObject* content, const Vector2f* cursorPixelPosition)
{
    const GUIStyle& style = StyleAtOrRaise(target);
    return style.GetCursorStringIndex(*position, GetTempGUIContent(content), *cursorPixelPosition);
}

int CountCharactersThatFit(const GUIStyle& style, MonoString* text, float width)
{
    UTF16String units;
    BorrowManagedString(units, text);
    return style.GetNumCharactersThatFitWithinWidth(units, width);
}

VARAV_RAISES_MANAGED_EXCEPTION int GUIStyle_Internal_GetNumCharactersThatFitWithinWidth(intptr_t target, MonoString* text, float width)
{
    // The text lives in a frame of its own: nothing with a destructor may stand in a frame that raises.
    return CountCharactersThatFit(StyleAtOrRaise(target), text, width);
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_Internal_CalcSize(intptr_t target, MonoObject* content, Vector2f* result)
{
    const GUIStyle& style = StyleAtOrRaise(target);
    *result = style.CalcSize(GetTempGUIContent(content));
}

VARAV_RAISES_MANAGED_EXCEPTION float GUIStyle_Internal_CalcHeight(intptr_t target, MonoObject* content, float width)
{
    const GUIStyle& style = StyleAtOrRaise(target);
    return style.CalcHeight(GetTempGUIContent(content), width);
}

VARAV_RAISES_MANAGED_EXCEPTION void GUIStyle_Internal_CalcMinMaxWidth(intptr_t target, MonoObject* content, float* minWidth, float* maxWidth)
{
    const GUIStyle& style = StyleAtOrRaise(target);
    style.CalcMinMaxWidth(GetTempGUIContent(content), minWidth, maxWidth);
}

VARAV_RAISES_MANAGED_EXCEPTION float GUIStyle_Internal_GetLineHeight(intptr_t target) { return StyleAtOrRaise(target).GetLineHeight(); }
} // namespace

void RegisterGUIStyleStateBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.GUIStyleState::Init", &GUIStyleState_Init);
    Register("VaravEngine.GUIStyleState::Cleanup", &GUIStyleState_Cleanup);
    Register("VaravEngine.GUIStyleState::SetBackgroundInternal", &GUIStyleState_SetBackgroundInternal);
    Register("VaravEngine.GUIStyleState::GetBackgroundInternal", &GUIStyleState_GetBackgroundInternal);
    Register("VaravEngine.GUIStyleState::INTERNAL_get_textColor", &GUIStyleState_INTERNAL_get_textColor);
    Register("VaravEngine.GUIStyleState::INTERNAL_set_textColor", &GUIStyleState_INTERNAL_set_textColor);
}

void RegisterRectOffsetBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.RectOffset::Init", &RectOffset_Init);
    Register("VaravEngine.RectOffset::Cleanup", &RectOffset_Cleanup);
    Register("VaravEngine.RectOffset::get_left", &RectOffset_get_left);
    Register("VaravEngine.RectOffset::set_left", &RectOffset_set_left);
    Register("VaravEngine.RectOffset::get_right", &RectOffset_get_right);
    Register("VaravEngine.RectOffset::set_right", &RectOffset_set_right);
    Register("VaravEngine.RectOffset::get_top", &RectOffset_get_top);
    Register("VaravEngine.RectOffset::set_top", &RectOffset_set_top);
    Register("VaravEngine.RectOffset::get_bottom", &RectOffset_get_bottom);
    Register("VaravEngine.RectOffset::set_bottom", &RectOffset_set_bottom);
    Register("VaravEngine.RectOffset::get_horizontal", &RectOffset_get_horizontal);
    Register("VaravEngine.RectOffset::get_vertical", &RectOffset_get_vertical);
    Register("VaravEngine.RectOffset::INTERNAL_CALL_Add", &RectOffset_INTERNAL_CALL_Add);
    Register("VaravEngine.RectOffset::INTERNAL_CALL_Remove", &RectOffset_INTERNAL_CALL_Remove);
}

void RegisterGUIStyleBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.GUIStyle::Init", &GUIStyle_Init);
    Register("VaravEngine.GUIStyle::InitCopy", &GUIStyle_InitCopy);
    Register("VaravEngine.GUIStyle::Cleanup", &GUIStyle_Cleanup);
    Register("VaravEngine.GUIStyle::get_name", &GUIStyle_get_name);
    Register("VaravEngine.GUIStyle::set_name", &GUIStyle_set_name);
    Register("VaravEngine.GUIStyle::GetStyleStatePtr", &GUIStyle_GetStyleStatePtr);
    Register("VaravEngine.GUIStyle::AssignStyleState", &GUIStyle_AssignStyleState);
    Register("VaravEngine.GUIStyle::GetRectOffsetPtr", &GUIStyle_GetRectOffsetPtr);
    Register("VaravEngine.GUIStyle::AssignRectOffset", &GUIStyle_AssignRectOffset);
    Register("VaravEngine.GUIStyle::get_imagePosition", &GUIStyle_get_imagePosition);
    Register("VaravEngine.GUIStyle::set_imagePosition", &GUIStyle_set_imagePosition);
    Register("VaravEngine.GUIStyle::get_alignment", &GUIStyle_get_alignment);
    Register("VaravEngine.GUIStyle::set_alignment", &GUIStyle_set_alignment);
    Register("VaravEngine.GUIStyle::get_wordWrap", &GUIStyle_get_wordWrap);
    Register("VaravEngine.GUIStyle::set_wordWrap", &GUIStyle_set_wordWrap);
    Register("VaravEngine.GUIStyle::get_clipping", &GUIStyle_get_clipping);
    Register("VaravEngine.GUIStyle::set_clipping", &GUIStyle_set_clipping);
    Register("VaravEngine.GUIStyle::INTERNAL_get_contentOffset", &GUIStyle_INTERNAL_get_contentOffset);
    Register("VaravEngine.GUIStyle::INTERNAL_set_contentOffset", &GUIStyle_INTERNAL_set_contentOffset);
    Register("VaravEngine.GUIStyle::INTERNAL_get_Internal_clipOffset", &GUIStyle_INTERNAL_get_Internal_clipOffset);
    Register("VaravEngine.GUIStyle::INTERNAL_set_Internal_clipOffset", &GUIStyle_INTERNAL_set_Internal_clipOffset);
    Register("VaravEngine.GUIStyle::get_fixedWidth", &GUIStyle_get_fixedWidth);
    Register("VaravEngine.GUIStyle::set_fixedWidth", &GUIStyle_set_fixedWidth);
    Register("VaravEngine.GUIStyle::get_fixedHeight", &GUIStyle_get_fixedHeight);
    Register("VaravEngine.GUIStyle::set_fixedHeight", &GUIStyle_set_fixedHeight);
    Register("VaravEngine.GUIStyle::get_stretchWidth", &GUIStyle_get_stretchWidth);
    Register("VaravEngine.GUIStyle::set_stretchWidth", &GUIStyle_set_stretchWidth);
    Register("VaravEngine.GUIStyle::get_stretchHeight", &GUIStyle_get_stretchHeight);
    Register("VaravEngine.GUIStyle::set_stretchHeight", &GUIStyle_set_stretchHeight);
    Register("VaravEngine.GUIStyle::Internal_GetLineHeight", &GUIStyle_Internal_GetLineHeight);
    Register("VaravEngine.GUIStyle::SetFontInternal", &GUIStyle_SetFontInternal);
    Register("VaravEngine.GUIStyle::GetFontInternal", &GUIStyle_GetFontInternal);
    Register("VaravEngine.GUIStyle::get_fontSize", &GUIStyle_get_fontSize);
    Register("VaravEngine.GUIStyle::set_fontSize", &GUIStyle_set_fontSize);
    Register("VaravEngine.GUIStyle::get_fontStyle", &GUIStyle_get_fontStyle);
    Register("VaravEngine.GUIStyle::set_fontStyle", &GUIStyle_set_fontStyle);
    Register("VaravEngine.GUIStyle::get_richText", &GUIStyle_get_richText);
    Register("VaravEngine.GUIStyle::set_richText", &GUIStyle_set_richText);
    Register("VaravEngine.GUIStyle::Internal_Draw", &GUIStyle_Internal_Draw);
    Register("VaravEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &GUIStyle_INTERNAL_CALL_Internal_Draw2);
    Register("VaravEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel", &GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel);
    Register("VaravEngine.GUIStyle::Internal_GetCursorFlashOffset", &GUIStyle_Internal_GetCursorFlashOffset);
    Register("VaravEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", &GUIStyle_INTERNAL_CALL_Internal_DrawCursor);
    Register("VaravEngine.GUIStyle::Internal_DrawWithTextSelection", &GUIStyle_Internal_DrawWithTextSelection);
    Register("VaravEngine.GUIStyle::SetDefaultFont", &GUIStyle_SetDefaultFont);
    Register("VaravEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition", &GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition);
    Register("VaravEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex", &GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex);
    Register("VaravEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth", &GUIStyle_Internal_GetNumCharactersThatFitWithinWidth);
    Register("VaravEngine.GUIStyle::Internal_CalcSize", &GUIStyle_Internal_CalcSize);
    Register("VaravEngine.GUIStyle::Internal_CalcHeight", &GUIStyle_Internal_CalcHeight);
    // Last: the final internal call of the GUI's calls.
    Register("VaravEngine.GUIStyle::Internal_CalcMinMaxWidth", &GUIStyle_Internal_CalcMinMaxWidth);
}

void RegisterGUIStyleClassBindings()
{
    RegisterGUIStyleStateBindings();
    RegisterRectOffsetBindings();
    RegisterGUIStyleBindings();
}
