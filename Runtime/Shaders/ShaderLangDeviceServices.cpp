#include "Runtime/Shaders/ShaderLangDeviceServices.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

namespace
{
enum
{
    kDimensionCount = 6
};
int s_DefaultTextureIDs[kDimensionCount] = {};
}

BuiltinShaderParamValues& GetShaderBuiltinParamValues()
{
    static BuiltinShaderParamValues values;
    return values;
}

int DefaultTextureIDForDimension(int dimension)
{
    return dimension >= 0 && dimension < kDimensionCount ? s_DefaultTextureIDs[dimension] : 0;
}

void SetDefaultTextureIDForDimension(int dimension, int textureID)
{
    if (dimension >= 0 && dimension < kDimensionCount)
        s_DefaultTextureIDs[dimension] = textureID;
}
