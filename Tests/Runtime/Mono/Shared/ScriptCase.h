#pragma once
// The managed cases of a fixture: static methods of a class that answer null or an empty text
// when they pass, and the failure's text otherwise.

#include <string>

#include "Runtime/Mono/MonoIncludes.h"

// Runs the case, with the one argument when one is given. An exception escaping it comes back as
// "exception <class>: <message>"; a missing case as "no case <name>".
std::string RunStaticCase(MonoClass* cases, const char* name, MonoObject* argument = nullptr);
