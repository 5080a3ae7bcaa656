#pragma once
// The persistent key-value store of player preferences, in place of the device's user defaults.
// Values keep their kind: an integer read as a float (or the other way round) answers the
// default. Every at sign in a key is stored as an underscore. Changes stay in memory until
// SynchronizeUserDefaults writes them to disk (at pause, resume and quit); the file is replaced
// atomically and readable by its owner only.
//
// The file is "<root>/Preferences/PlayerPrefs" beside the documents folder of the shell's root
// layout, or "<documents>/Preferences/PlayerPrefs" otherwise, unless a path was set. Main thread.
//
// The file is plain text: no credential may pass through this store, the home server's login
// among them; secrets belong in a secure store of their own.

#include <string>

class PlayerPrefs
{
public:
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

// Booleans kept as the text "yes" or "no"; any other value, also another kind or other letter
// case, reads as the default.
bool GetPrefBoolYesNo(const std::string& key, bool defaultValue);
void SetPrefBoolYesNo(const std::string& key, bool value);

// Writes the store now; false when the file could not be written (the values stay in memory).
bool SynchronizeUserDefaults();

// Chooses the file and forgets what was read from the previous one; empty picks the default.
void SetUserDefaultsPath(const std::string& path);
std::string GetUserDefaultsPath();
