#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The numbers are the OpenGL ES enumerants, written out so that this layer needs no GL header.
const uint32_t kGLCompareFunction[kFuncCount] = {
    0x0207, // disabled -> ALWAYS
    0x0200, // NEVER
    0x0201, // LESS
    0x0202, // EQUAL
    0x0203, // LEQUAL
    0x0204, // GREATER
    0x0205, // NOTEQUAL
    0x0206, // GEQUAL
    0x0207, // ALWAYS
};

const uint32_t kGLStencilOp[kStencilOpCount] = {
    0x1E00, // KEEP
    0x0000, // ZERO
    0x1E01, // REPLACE
    0x1E02, // INCR
    0x1E03, // DECR
    0x150A, // INVERT
    0x8507, // INCR_WRAP
    0x8508, // DECR_WRAP
};

const uint32_t kGLBlendFactor[kBlendCount] = {
    0x0000, // ZERO
    0x0001, // ONE
    0x0306, // DST_COLOR
    0x0300, // SRC_COLOR
    0x0307, // ONE_MINUS_DST_COLOR
    0x0302, // SRC_ALPHA
    0x0301, // ONE_MINUS_SRC_COLOR
    0x0304, // DST_ALPHA
    0x0305, // ONE_MINUS_DST_ALPHA
    0x0308, // SRC_ALPHA_SATURATE
    0x0303, // ONE_MINUS_SRC_ALPHA
};

const uint32_t kGLBlendOp[kBlendOpCount] = {
    0x8006, // FUNC_ADD
    0x800A, // FUNC_SUBTRACT
    0x800B, // FUNC_REVERSE_SUBTRACT
    0x8007, // MIN
    0x8008, // MAX
};

const uint32_t kGLTextureDimension[5] = {
    0,
    0,
    0x0DE1, // TEXTURE_2D
    0,      // volume textures are not supported on OpenGL ES here
    0x8513, // TEXTURE_CUBE_MAP
};
