#pragma once
// The property-name table's view of the graphics device's built-in parameter names. One place
// asks the device, in the order vector, matrix, texture, so that the classes of a handle follow
// the device's tables and their aliases.

namespace ShaderLang
{
void InitBuiltinParamNameLookup();
void CleanupBuiltinParamNameLookup();
// The class bits OR the device index when the name is built-in; -1 otherwise.
int BuiltinParamHandleFromName(const char* name);
// The device's name of a built-in handle, or null.
const char* BuiltinParamNameFromHandle(int handle);
}
