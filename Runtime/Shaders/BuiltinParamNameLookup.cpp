#include "Runtime/Shaders/BuiltinParamNameLookup.h"

#include "Runtime/Shaders/FastPropertyName.h"

// The device's built-in parameter tables have not joined the tree yet: until they do, no name is
// built-in and every handle is an ordinary one.
namespace ShaderLang
{
void InitBuiltinParamNameLookup() {}
void CleanupBuiltinParamNameLookup() {}

int BuiltinParamHandleFromName(const char* name)
{
    return -1;
}

const char* BuiltinParamNameFromHandle(int handle)
{
    return nullptr;
}
}
