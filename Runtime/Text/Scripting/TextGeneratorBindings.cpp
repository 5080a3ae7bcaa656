// The managed generator keeps the address of its native record in its first field; Init makes the
// record and Dispose frees it. A call on a generator without a record raises "GetRef".

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/Scripting/FontBindings.h"
#include "Runtime/Text/TextGenerator.h"

using BindingHelpers::Register;

namespace
{
BindingHelpers::NativePointerField gGeneratorRecord("m_Ptr");

VARAV_RAISES_MANAGED_EXCEPTION TextGenerator& GeneratorOrRaise(MonoObject* self)
{
    TextGenerator* generator = gGeneratorRecord.Get<TextGenerator>(self);
    if (generator == nullptr)
        BindingHelpers::RaiseNullReferenceException("GetRef");
    return *generator;
}

void TextGenerator_Init(MonoObject* self)
{
    TextGenerator** slot = gGeneratorRecord.Slot<TextGenerator>(self);
    if (slot == nullptr)
        return;
    // A constructor run twice on one object must not leak the first record.
    if (*slot != nullptr)
        VARAV_DELETE(*slot, kMemFont);
    *slot = VARAV_NEW(TextGenerator, kMemFont)();
}

// The finaliser calls this after a script may have: the second call finds no record.
void TextGenerator_Dispose(MonoObject* self)
{
    TextGenerator** slot = gGeneratorRecord.Slot<TextGenerator>(self);
    if (slot == nullptr || *slot == nullptr)
        return;
    TextGenerator* generator = *slot;
    *slot = nullptr;
    VARAV_DELETE(generator, kMemFont);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean TextGenerator_INTERNAL_CALL_Populate_Internal(MonoObject* self, MonoString* text, MonoObject* font,
                                                                                        const ColorRGBAf* color, int fontSize, int fontStyle,
                                                                                        ManagedBool richText, int wrapMode, int anchor,
                                                                                        const Vector2f* extents, const Vector2f* pivot)
{
    TextGenerator& generator = GeneratorOrRaise(self);
    std::u16string units;
    if (text != nullptr)
        units.assign(reinterpret_cast<const char16_t*>(mono_string_chars(text)), size_t(mono_string_length(text)));
    generator.Populate_Internal(units, ResolveManagedObjectWrapper<Font>(font), ColorToColor32(*color), fontSize, fontStyle, BoolFromManaged(richText),
                                wrapMode, anchor, *extents, *pivot);
    return BoolToManaged(generator.populated);
}

VARAV_RAISES_MANAGED_EXCEPTION Rectf TextGenerator_get_rectExtents(MonoObject* self)
{
    const TextGenerator& generator = GeneratorOrRaise(self);
    return Rectf(0.0f, 0.0f, generator.extents.x, generator.extents.y);
}

VARAV_RAISES_MANAGED_EXCEPTION int TextGenerator_get_vertexCount(MonoObject* self)
{
    const TextGenerator& generator = GeneratorOrRaise(self);
    return generator.populated ? generator.vertexCount : 0;
}

VARAV_RAISES_MANAGED_EXCEPTION int TextGenerator_get_characterCount(MonoObject* self)
{
    const TextGenerator& generator = GeneratorOrRaise(self);
    return generator.populated ? int(generator.characters.size()) : 0;
}

VARAV_RAISES_MANAGED_EXCEPTION int TextGenerator_get_lineCount(MonoObject* self)
{
    const TextGenerator& generator = GeneratorOrRaise(self);
    return generator.populated ? int(generator.lines.size()) : 0;
}

// As many records as both hold, from the array's start.
template <class Record>
void CopyRecordsInto(MonoArray* array, const Record* records, size_t count)
{
    const size_t copied = std::min(size_t(ManagedArrayLengthOrZero(array)), count);
    if (copied != 0)
        std::memcpy(ManagedArrayElementAddress(array, 0, sizeof(Record)), records, copied * sizeof(Record));
}

VARAV_RAISES_MANAGED_EXCEPTION void TextGenerator_GetVerts(MonoObject* self, MonoArray* vertices)
{
    const TextGenerator& generator = GeneratorOrRaise(self);
    const size_t count = generator.populated ? std::min(size_t(std::max(generator.vertexCount, 0)), generator.vertices.size()) : 0;
    CopyRecordsInto(vertices, generator.vertices.data(), count);
}

VARAV_RAISES_MANAGED_EXCEPTION void TextGenerator_GetCharacters(MonoObject* self, MonoArray* characters)
{
    const TextGenerator& generator = GeneratorOrRaise(self);
    CopyRecordsInto(characters, generator.characters.data(), generator.populated ? generator.characters.size() : 0);
}

VARAV_RAISES_MANAGED_EXCEPTION void TextGenerator_GetLines(MonoObject* self, MonoArray* lines)
{
    const TextGenerator& generator = GeneratorOrRaise(self);
    CopyRecordsInto(lines, generator.lines.data(), generator.populated ? generator.lines.size() : 0);
}
} // namespace

void RegisterTextGeneratorBindings()
{
    Register("VaravEngine.TextGenerator::Init", &TextGenerator_Init);
    Register("VaravEngine.TextGenerator::Dispose", &TextGenerator_Dispose);
    Register("VaravEngine.TextGenerator::INTERNAL_CALL_Populate_Internal", &TextGenerator_INTERNAL_CALL_Populate_Internal);
    Register("VaravEngine.TextGenerator::get_rectExtents", &TextGenerator_get_rectExtents);
    Register("VaravEngine.TextGenerator::get_vertexCount", &TextGenerator_get_vertexCount);
    Register("VaravEngine.TextGenerator::GetVerts", &TextGenerator_GetVerts);
    Register("VaravEngine.TextGenerator::get_characterCount", &TextGenerator_get_characterCount);
    Register("VaravEngine.TextGenerator::GetCharacters", &TextGenerator_GetCharacters);
    Register("VaravEngine.TextGenerator::get_lineCount", &TextGenerator_get_lineCount);
    Register("VaravEngine.TextGenerator::GetLines", &TextGenerator_GetLines);
}
