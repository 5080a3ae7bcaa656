#pragma once
// Tag names and values of shaders, interned to small integers. Names compare ignoring the case of
// ASCII letters and keep the spelling of their first registration. Main thread only.

#include <string>

// Ids count up from 0 in order of first registration.
int ShaderTagIDFromName(const char* name);
inline int ShaderTagIDFromName(const std::string& name) { return ShaderTagIDFromName(name.c_str()); }
// "<unknown tag>" for an id never given.
const char* ShaderTagNameFromID(int id);
void CleanupShaderTags();
