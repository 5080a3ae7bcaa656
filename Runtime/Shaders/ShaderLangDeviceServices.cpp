#include "Runtime/Shaders/ShaderLangDeviceServices.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"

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
    // One block for the device and the passes: what the loops set on the device (lights, fog,
    // ambient, matrices) is what the programs read. Without a device a block of our own stands in.
    if (GfxDevice* device = GetGfxDeviceUnchecked())
        return device->GetBuiltinParamValues();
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
