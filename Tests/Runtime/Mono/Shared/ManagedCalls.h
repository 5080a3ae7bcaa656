#pragma once
// Calls into a test program's managed classes that are expected to succeed.

#include "Runtime/Mono/MonoIncludes.h"

// The static method of the class with the name and parameter count, run with the arguments. A
// missing method fails the test and answers null; an exception escaping it fails the test.
MonoObject* CallStatic(MonoClass* klass, const char* method, void** args = nullptr, int argCount = 0);
