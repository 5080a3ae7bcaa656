#pragma once

// The engine's version as it is written into serialized files, sent in web requests and printed
// at start-up. Files of other versions are refused, so this text is part of the file format.
inline constexpr const char* kVaravVersion = "4.5.0f6";
// The version with the build hash, as printed by "Initialize engine version: %s".
inline constexpr const char* kVaravFullVersion = "4.5.0f6 (fd4616464986)";
