#pragma once
// The engine's handle of a managed method. The method comes first, so a record pointer can be read
// as the method itself. Records are made and freed only by the method factory.

#include "Runtime/Mono/MonoIncludes.h"

struct ScriptingMethodRecord
{
    MonoMethod* method;
    bool instance;
};

// Method filter flags shared by the factory and the method cache.
enum ScriptingMethodFilter
{
    kMethodInstanceOnly = 1,
    kMethodStaticOnly = 2,
    kMethodWithoutParameters = 4,
    kMethodThisClassOnly = 8
};

// Flags 1 and 2 together accept nothing.
inline bool MethodMatchesFilter(bool isInstance, int paramCount, int flags)
{
    if ((flags & kMethodStaticOnly) && isInstance)
        return false;
    if ((flags & kMethodInstanceOnly) && !isInstance)
        return false;
    if ((flags & kMethodWithoutParameters) && paramCount > 0)
        return false;
    return true;
}
