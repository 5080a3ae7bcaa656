// The internal calls of the managed Gradient: the object owns one native gradient, reached
// through its native-pointer field, from its constructor to its finaliser.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingManager.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>

namespace
{
// Class-table slots of the managed key types.
enum
{
    kManagedGradientColorKey = 102,
    kManagedGradientAlphaKey = 103
};

// Keys are moved between managed arrays and native buffers as raw bytes, so both sides need the
// same size: four floats of colour and one of time give 20 bytes, alpha and time give 8.
static_assert(sizeof(Gradient::ColorKey) == 20, "a managed colour key is a Color and a float");
static_assert(sizeof(Gradient::AlphaKey) == 8, "a managed alpha key is two floats");

// The table is tried first. The search by name serves the case without a manager and also the one
// where the manager's slot is empty.
MonoClass* KeyClass(int tableIndex, const char* name)
{
    if (MonoManager* manager = GetMonoManagerIfExists())
        if (MonoClass* klass = manager->GetClassTable().GetClass(tableIndex))
            return klass;
    // Hosts without a runtime manager find the class in the loaded engine assembly.
    return BindingHelpers::FindLoadedEngineClass(name);
}

BindingHelpers::NativePointerField gGradientField("m_Ptr");

void** NativePointerSlot(MonoObject* self)
{
    return gGradientField.SlotOf(self);
}

// The field is null before Init has run and again after Cleanup, so using the object at either
// time ends in a managed exception instead of a null dereference.
VARAV_RAISES_MANAGED_EXCEPTION Gradient& GradientOrRaise(MonoObject* self)
{
    Gradient* gradient = gGradientField.Get<Gradient>(self);
    if (gradient == nullptr)
        RaiseNullReferenceException("GetRef");
    return *gradient;
}

// An empty array and one of exactly kMaxKeys entries both pass. The upper bound matters to memory:
// CopyKeys later fills a local buffer of kMaxKeys entries without testing the length again.
bool ValidColorKeys(MonoArray* keys)
{
    if (keys == nullptr)
    {
        ErrorString("SetKeys: Invalid input ColorKey array");
        return false;
    }
    const uintptr_t count = ManagedArrayLength(keys);
    if (count > Gradient::kMaxKeys)
    {
        // The casts to int are needed because %d expects an int, while the count is pointer-sized.
        ErrorString(FormatString("Max number of color keys is %d (given %d)", int(Gradient::kMaxKeys), int(count)));
        return false;
    }
    return true;
}

bool ValidAlphaKeys(MonoArray* keys)
{
    if (keys == nullptr)
    {
        ErrorString("SetKeys: Invalid input AlphaKey array");
        return false;
    }
    const uintptr_t count = ManagedArrayLength(keys);
    if (count > Gradient::kMaxKeys)
    {
        ErrorString(FormatString("Max number of alpha keys is %d (given %d)", int(Gradient::kMaxKeys), int(count)));
        return false;
    }
    return true;
}

// The array must have passed the matching Valid function first, for null and for length. Entries
// of local beyond the returned count stay as they were, so callers must use the count.
template <class Key>
int CopyKeys(MonoArray* keys, Key (&local)[Gradient::kMaxKeys])
{
    const int count = static_cast<int>(ManagedArrayLength(keys));
    for (int i = 0; i < count; ++i)
        std::memcpy(&local[i], ManagedArrayElementAddress(keys, i, sizeof(Key)), sizeof(Key));
    return count;
}

// Overwrites the field without looking at its old value, so it has to run once per object, before
// the other calls. The memory label must match the one used in Cleanup.
void Gradient_Init(MonoObject* self)
{
    *NativePointerSlot(self) = VARAV_NEW(Gradient, kMemMono)();
}

void Gradient_Cleanup(MonoObject* self)
{
    void** slot = NativePointerSlot(self);
    // The pointer is saved and the field cleared before the deletion, so the managed object is
    // never left pointing at a freed gradient.
    Gradient* gradient = static_cast<Gradient*>(*slot);
    *slot = nullptr;
    VARAV_DELETE(gradient, kMemMono);
}

VARAV_RAISES_MANAGED_EXCEPTION ColorRGBAf Gradient_Evaluate(MonoObject* self, float t)
{
    // The gradient is evaluated in 8 bits per channel, so the floats come in steps of 1/255: a
    // channel of 128 is returned as about 0.502.
    const ColorRGBA32 c = EvaluateColor32(GradientOrRaise(self), t);
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Gradient_get_colorKeys(MonoObject* self)
{
    const Gradient& gradient = GradientOrRaise(self);
    Gradient::ColorKey keys[Gradient::kMaxKeys];
    // The count is capped at the size of the local buffer, which the loop fills without a further
    // test.
    const int count = gradient.m_NumColorKeys <= Gradient::kMaxKeys ? gradient.m_NumColorKeys : int(Gradient::kMaxKeys);
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBA32& k = gradient.m_Keys[i];
        // Entry i of m_Keys holds the colour of colour key i and the alpha of alpha key i, two
        // independent lists. The stored alpha doesn't belong to this colour key, so 1 is reported
        // instead.
        keys[i].color = ColorRGBAf(k.r / 255.0f, k.g / 255.0f, k.b / 255.0f, 1.0f);
        // Times are stored as integers with 65535 standing for 1.0, so a stored 32768 comes back
        // as about 0.50001.
        keys[i].time = gradient.m_ColorTimes[i] / 65535.0f;
    }
    MonoArray* array = NewManagedArray(KeyClass(kManagedGradientColorKey, "GradientColorKey"), count);
    // An empty array has no element 0 whose address could be taken, so the copy is skipped for it.
    if (count != 0)
        std::memcpy(ManagedArrayElementAddress(array, 0, sizeof(Gradient::ColorKey)), keys, count * sizeof(Gradient::ColorKey));
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Gradient_get_alphaKeys(MonoObject* self)
{
    const Gradient& gradient = GradientOrRaise(self);
    Gradient::AlphaKey keys[Gradient::kMaxKeys];
    const int count = gradient.m_NumAlphaKeys <= Gradient::kMaxKeys ? gradient.m_NumAlphaKeys : int(Gradient::kMaxKeys);
    for (int i = 0; i < count; ++i)
    {
        // Alpha key i has its value in the alpha channel of m_Keys[i] but its time in
        // m_AlphaTimes, apart from the colour times.
        keys[i].alpha = gradient.m_Keys[i].a / 255.0f;
        keys[i].time = gradient.m_AlphaTimes[i] / 65535.0f;
    }
    MonoArray* array = NewManagedArray(KeyClass(kManagedGradientAlphaKey, "GradientAlphaKey"), count);
    if (count != 0)
        std::memcpy(ManagedArrayElementAddress(array, 0, sizeof(Gradient::AlphaKey)), keys, count * sizeof(Gradient::AlphaKey));
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION void Gradient_set_colorKeys(MonoObject* self, MonoArray* colorKeys)
{
    // A missing gradient raises before the array is looked at. A bad array is logged instead, and
    // the gradient keeps its old keys.
    Gradient& gradient = GradientOrRaise(self);
    if (!ValidColorKeys(colorKeys))
        return;
    Gradient::ColorKey keys[Gradient::kMaxKeys];
    const int count = CopyKeys(colorKeys, keys);
    gradient.SetColorKeys(keys, count);
}

VARAV_RAISES_MANAGED_EXCEPTION void Gradient_set_alphaKeys(MonoObject* self, MonoArray* alphaKeys)
{
    Gradient& gradient = GradientOrRaise(self);
    if (!ValidAlphaKeys(alphaKeys))
        return;
    Gradient::AlphaKey keys[Gradient::kMaxKeys];
    const int count = CopyKeys(alphaKeys, keys);
    gradient.SetAlphaKeys(keys, count);
}

VARAV_RAISES_MANAGED_EXCEPTION void Gradient_SetKeys(MonoObject* self, MonoArray* colorKeys, MonoArray* alphaKeys)
{
    Gradient& gradient = GradientOrRaise(self);
    // Both arrays are checked before anything is set, so a bad one leaves colours and alphas
    // unchanged. The test stops at the first failure, so two bad arrays log just the colour error.
    if (!ValidColorKeys(colorKeys) || !ValidAlphaKeys(alphaKeys))
        return;
    Gradient::ColorKey colors[Gradient::kMaxKeys];
    Gradient::AlphaKey alphas[Gradient::kMaxKeys];
    const int colorCount = CopyKeys(colorKeys, colors);
    const int alphaCount = CopyKeys(alphaKeys, alphas);
    gradient.SetKeys(colors, colorCount, alphas, alphaCount);
}
} // namespace

// The names and parameter lists must match the managed declarations; the casts hide a mismatch
// from the compiler.
void RegisterGradientBindings()
{
    mono_add_internal_call("VaravEngine.Gradient::Init", reinterpret_cast<const void*>(&Gradient_Init));
    mono_add_internal_call("VaravEngine.Gradient::Cleanup", reinterpret_cast<const void*>(&Gradient_Cleanup));
    mono_add_internal_call("VaravEngine.Gradient::Evaluate", reinterpret_cast<const void*>(&Gradient_Evaluate));
    mono_add_internal_call("VaravEngine.Gradient::get_colorKeys", reinterpret_cast<const void*>(&Gradient_get_colorKeys));
    mono_add_internal_call("VaravEngine.Gradient::set_colorKeys", reinterpret_cast<const void*>(&Gradient_set_colorKeys));
    mono_add_internal_call("VaravEngine.Gradient::get_alphaKeys", reinterpret_cast<const void*>(&Gradient_get_alphaKeys));
    mono_add_internal_call("VaravEngine.Gradient::set_alphaKeys", reinterpret_cast<const void*>(&Gradient_set_alphaKeys));
    mono_add_internal_call("VaravEngine.Gradient::SetKeys", reinterpret_cast<const void*>(&Gradient_SetKeys));
}
