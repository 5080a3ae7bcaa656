#pragma once
// Script text and content as the GUI's native code sees them. Views borrowed from managed strings
// are valid only inside the internal call that made them: the runtime's collector does not move
// objects, but nothing keeps the string alive once the call returns.

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Mono/MonoIncludes.h"

// Frees the string's own buffer, then views the managed string's characters; null or "" give the
// empty string.
void BorrowManagedString(UTF16String& string, MonoString* managed);
// A new managed string with the units; null (not "") for an empty string.
MonoString* ToManagedString(const UTF16String& string);

// The script's VaravEngine.GUIContent converted into the one temporary native content, which the
// next conversion overwrites. The texts borrow the script's strings; the image is the instance id
// of a live texture, else 0. Null logs "GUIContent is null. Use GUIContent.none." and gives the
// empty content. Main thread.
GUIContent& GetTempGUIContent(MonoObject* content);
// The same conversion into another content of the caller's, for calls that must not overwrite the
// temporary one.
GUIContent& ConvertGUIContent(MonoObject* content, GUIContent& into);
