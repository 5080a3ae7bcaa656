// The internal calls of VaravEngine.PlayerPrefs over the shell's preferences store. A null key or
// text arrives as the empty string.

#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedStrings.h"

using BindingHelpers::Register;

namespace
{
// The three setters report the store's answer as 1 or 0 and raise nothing themselves, so a refused
// write is noticed only if the managed caller looks at the result.
mono_bool PlayerPrefs_TrySetInt(MonoString* key, int value)
{
    return PlayerPrefs::SetInt(ManagedStringToEngineString(key), value) ? 1 : 0;
}

mono_bool PlayerPrefs_TrySetFloat(MonoString* key, float value)
{
    return PlayerPrefs::SetFloat(ManagedStringToEngineString(key), value) ? 1 : 0;
}

// The doubled Set is part of the name registered below; shortening it there without changing the
// managed declaration would break the lookup.
mono_bool PlayerPrefs_TrySetSetString(MonoString* key, MonoString* value)
{
    return PlayerPrefs::SetString(ManagedStringToEngineString(key), ManagedStringToEngineString(value)) ? 1 : 0;
}

// The default goes along to the store in a single call, so no separate HasKey test is needed here.
int PlayerPrefs_GetInt(MonoString* key, int defaultValue)
{
    return PlayerPrefs::GetInt(ManagedStringToEngineString(key), defaultValue);
}

float PlayerPrefs_GetFloat(MonoString* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ManagedStringToEngineString(key), defaultValue);
}

MonoString* PlayerPrefs_GetString(MonoString* key, MonoString* defaultValue)
{
    // The default is converted to an engine string and the answer back to a managed one, so a null
    // default has already become the empty string when the store sees it and null does not reach
    // it.
    return NewManagedStringFromStdString(
        PlayerPrefs::GetString(ManagedStringToEngineString(key), ManagedStringToEngineString(defaultValue)));
}

mono_bool PlayerPrefs_HasKey(MonoString* key)
{
    return PlayerPrefs::HasKey(ManagedStringToEngineString(key)) ? 1 : 0;
}

void PlayerPrefs_DeleteKey(MonoString* key)
{
    PlayerPrefs::DeleteKey(ManagedStringToEngineString(key));
}

void PlayerPrefs_DeleteAll()
{
    PlayerPrefs::DeleteAll();
}

void PlayerPrefs_Save()
{
    // This goes to a free function, not to the PlayerPrefs class like the other calls, and no
    // result is handed back to the script.
    SynchronizeUserDefaults();
}
} // namespace

// Binds by name, so these strings and the managed declarations have to change together.
void RegisterPlayerPrefsBindings()
{
    Register("VaravEngine.PlayerPrefs::TrySetInt", reinterpret_cast<const void*>(&PlayerPrefs_TrySetInt));
    Register("VaravEngine.PlayerPrefs::TrySetFloat", reinterpret_cast<const void*>(&PlayerPrefs_TrySetFloat));
    Register("VaravEngine.PlayerPrefs::TrySetSetString", reinterpret_cast<const void*>(&PlayerPrefs_TrySetSetString));
    Register("VaravEngine.PlayerPrefs::GetInt", reinterpret_cast<const void*>(&PlayerPrefs_GetInt));
    Register("VaravEngine.PlayerPrefs::GetFloat", reinterpret_cast<const void*>(&PlayerPrefs_GetFloat));
    Register("VaravEngine.PlayerPrefs::GetString", reinterpret_cast<const void*>(&PlayerPrefs_GetString));
    Register("VaravEngine.PlayerPrefs::HasKey", reinterpret_cast<const void*>(&PlayerPrefs_HasKey));
    Register("VaravEngine.PlayerPrefs::DeleteKey", reinterpret_cast<const void*>(&PlayerPrefs_DeleteKey));
    Register("VaravEngine.PlayerPrefs::DeleteAll", reinterpret_cast<const void*>(&PlayerPrefs_DeleteAll));
    Register("VaravEngine.PlayerPrefs::Save", reinterpret_cast<const void*>(&PlayerPrefs_Save));
}
