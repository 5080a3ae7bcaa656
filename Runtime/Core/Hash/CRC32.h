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

// Register forms of hierarchy paths and field paths: each takes the parent's running register
// and returns the child's, so a whole hierarchy hashes with one pass per name. The hash of a
// path is CRC32Finish of its register. A path register joins names with '/' except below the
// root (a register still at CRC32Begin), so a child of the root hashes as its bare name.
uint32_t AppendPathHash(uint32_t parentRegister, const char* name);
// A field path register joins with '.'; a top-level field starts from CRC32Begin and takes no '.'.
uint32_t AppendAttributeHash(uint32_t parentRegister, const char* name, bool topLevel);
