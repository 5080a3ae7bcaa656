#pragma once
// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320, initial value 0xFFFFFFFF, final
// complement), used to check downloaded and cached bundles and to name blend-shape channels.

#include <cstddef>
#include <cstdint>

inline uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length);
inline uint32_t CRC32Finish(uint32_t crc)
{
    return ~crc;
}
