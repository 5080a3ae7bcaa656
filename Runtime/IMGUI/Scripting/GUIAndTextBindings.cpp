/*
 * Registers the GUI and text internal calls as one ordered block and supplies the two functions
 * through which border code makes and reads managed offsets. A managed offset holds only the
 * address of a native record, stored right behind its object header. Both functions are handed
 * over before the first class is registered.
 */
#include "Runtime/IMGUI/Scripting/GUIAndTextBindings.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Scripting/GUIBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"
#include "Runtime/LegacyEffects/Scripting/GUIElementKindBindings.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"
#include "Runtime/Text/Scripting/FontBindings.h"

namespace
{
enum
{
    kRectOffsetClassTableIndex = 7
};

// An owning offset: the managed finaliser frees the record with the allocator the offset
// constructor uses.
MonoObject* NewOwningRectOffset(int left, int right, int top, int bottom)
{
    MonoClass* klass = GetManagedClassFromTable(kRectOffsetClassTableIndex);
    MonoObject* managed = klass != nullptr ? NewManagedObject(klass) : nullptr;
    // The managed object is made first, so a missing class or a failed creation returns before a
    // record exists that nothing would own.
    if (managed == nullptr)
        return nullptr;
    RectOffset* record = VARAV_NEW(RectOffset, kMemMono)();
    record->m_Left = left;
    record->m_Right = right;
    record->m_Top = top;
    record->m_Bottom = bottom;
    // Copies the pointer held in `record`, not the four edges it points to.
    std::memcpy(reinterpret_cast<uint8_t*>(managed) + sizeof(MonoObject), &record, sizeof(record));
    return managed;
}

// False leaves `edges` untouched. Otherwise the order is left, right, top, bottom, the same as the
// parameters of NewOwningRectOffset.
bool ReadRectOffsetRecord(MonoObject* offset, int edges[4])
{
    const RectOffset* record = WrapperNativeValue<RectOffset>(offset);
    if (record == nullptr)
        return false;
    edges[0] = record->m_Left;
    edges[1] = record->m_Right;
    edges[2] = record->m_Top;
    edges[3] = record->m_Bottom;
    return true;
}
} // namespace

void RegisterGUIAndTextBindings()
{
    // Set ahead of the registrations, so the border calls have their record functions by the time
    // a script can reach them.
    SetGUITextureBorderRecords(GUITextureBorderRecords{&NewOwningRectOffset, &ReadRectOffsetRecord});
    RegisterGUIElementBindings();
    RegisterGUITextureBindings();
    RegisterGUITextBindings();
    RegisterFontBindings();
    RegisterTextGeneratorBindings();
    RegisterGUILayerBindings();
    RegisterIMGUIBindings();
    RegisterGUIStyleClassBindings();
}
