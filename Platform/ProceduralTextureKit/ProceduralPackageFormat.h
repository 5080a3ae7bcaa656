#pragma once
// The kit's package and linked-binary layouts (little-endian). A package:
//   0  "VPKG"   4 u32 version (1)   8 u32 size input UID (0: none)   12 u32 input count   16 u32 output count
//   then per input  (24 bytes): u32 uid, u32 type, f32 default[4]
//   then per output (28 bytes): u32 uid, u32 colour input UID (0: none), f32 colour[4],
//                               u8 log2 width, u8 log2 height, u16 0
// A linked binary:
//   0  "VLNK"   4 u32 total size   8 u32 input count   12 u32 output count
//   then per input  (28 bytes): u32 uid, u32 type, f32 value[4], u32 constant (0/1)
//   then per output (152 bytes): u32 uid, u32 pixel format, u32 mipmap count, i32 size input index,
//                                u8 log2 width, u8 log2 height, u16 0,
//                                4 x {i32 colour input index, f32 colour[4], u32 channel, f32 low, f32 high},
//                                u32 levels flag
//   (indices count every input of the binary, constants included; -1: none)

#include <cstdint>

namespace ProceduralPackageFormat
{
enum
{
    kVersion = 1,
    kPackageHeaderSize = 20,
    kPackageInputSize = 24,
    kPackageOutputSize = 28,
    kLinkedHeaderSize = 16,
    kLinkedInputSize = 28,
    kLinkedChannelSize = 32,
    kLinkedOutputSize = 20 + 4 * kLinkedChannelSize + 4
};

struct PackageInput
{
    uint32_t uid = 0;
    uint32_t type = 0;
    float defaultValue[4] = {0, 0, 0, 0};
};

struct PackageOutput
{
    uint32_t uid = 0;
    uint32_t colourInputUID = 0;
    float colour[4] = {0, 0, 0, 1};
    uint8_t log2Width = 0;
    uint8_t log2Height = 0;
};
} // namespace ProceduralPackageFormat
