/*
 * Translates builtin shader parameter names to integer handles and back. A handle joins a class
 * flag for vector, matrix or texture with an index inside that class, so one integer identifies a
 * parameter of any kind.
 */
#include "Runtime/GfxDevice/BuiltinParamNameLookup.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace ShaderLang
{
void InitBuiltinParamNameLookup()
{
    InitBuiltinParamNameMaps();
}

void CleanupBuiltinParamNameLookup()
{
    CleanupBuiltinParamNameMaps();
}

// Tries vectors, then matrices, then textures, and the first match wins. A name found in none of
// them gives -1.
int BuiltinParamHandleFromName(const char* name)
{
    int index = 0;
    if (IsBuiltinVectorParamName(name, index))
        return kFastPropertyNameBuiltinVector | index;
    if (IsBuiltinMatrixParamName(name, index))
        return kFastPropertyNameBuiltinMatrix | index;
    if (IsBuiltinTextureParamName(name, index))
        return kFastPropertyNameBuiltinTexture | index;
    return -1;
}

const char* BuiltinParamNameFromHandle(int handle)
{
    // Splits the handle with the two masks. An index at or past its class's count, or an unknown
    // class, gives null.
    const int index = handle & kFastPropertyNameIndexMask;
    switch (handle & kFastPropertyNameClassMask)
    {
        case kFastPropertyNameBuiltinVector: return index < kShaderVecCount ? GetBuiltinVectorParamName(index) : nullptr;
        case kFastPropertyNameBuiltinMatrix: return index < kShaderMatCount ? GetBuiltinMatrixParamName(index) : nullptr;
        case kFastPropertyNameBuiltinTexture: return index < kShaderTexCount ? GetBuiltinTextureParamName(index) : nullptr;
        default: return nullptr;
    }
}
}
