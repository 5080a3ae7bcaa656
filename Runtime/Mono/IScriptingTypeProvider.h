#pragma once
// Where the type cache gets classes from: the runtime manager, which searches the loaded images.

#include "Runtime/Mono/MonoIncludes.h"

class IScriptingTypeProvider
{
public:
    virtual ~IScriptingTypeProvider() {}
    virtual MonoClass* FindClass(const char* assemblyName, const char* nameSpace, const char* className) = 0;
    virtual MonoClass* ClassFromHandle(MonoClass* handle) = 0;
    virtual void ReleaseClassHandle(MonoClass* handle) = 0;
};
