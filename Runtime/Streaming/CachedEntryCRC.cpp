/*
 * Recomputes a checksum from the member files on disk and compares it with the value the caller
 * expects. The check calls the computing function with the same folder and name list, and the two
 * share no state. Its outcome is the return value plus, on a mismatch, an error text.
 */
#include "Runtime/Streaming/CachedEntryCRC.h"

#include <cstdio>

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Hash/CRC32.h"

namespace
{
const int64_t kCRCReadBlock = 65536;
}

uint32_t ComputeCachedEntryCRC(const std::string& entryPath, const std::vector<std::string>& names)
{
    std::vector<uint8_t> buffer(kCRCReadBlock);
    uint32_t crc = CRC32Begin();
    for (const std::string& name : names)
    {
        std::string path = JoinPath(entryPath, name);
        // A member that is missing or cannot be opened adds nothing to the CRC, so it can show
        // only through the final value.
        if (!IsFileCreated(path))
            continue;
        int64_t length = GetFileLength(path);
        File file;
        if (!file.Open(path, kReadPermission, kSilentReturnOnOpenFail))
            continue;
        for (int64_t at = 0; at < length;)
        {
            // A 150000-byte file is read as 65536, 65536 and 18928 bytes.
            int64_t want = length - at < kCRCReadBlock ? length - at : kCRCReadBlock;
            int64_t got = file.Read(buffer.data(), want);
            // A file that shrank while being read ends where its bytes end.
            if (got <= 0)
                break;
            crc = CRC32Update(crc, buffer.data(), size_t(got));
            at += got;
        }
        file.Close();
    }
    return CRC32Finish(crc);
}

bool VerifyCachedEntryCRC(const std::string& entryPath, const std::vector<std::string>& names, uint32_t expectedCRC,
                          std::string& error)
{
    // Zero returns before any file is read.
    if (expectedCRC == 0)
        return true;
    uint32_t computed = ComputeCachedEntryCRC(entryPath, names);
    if (computed == expectedCRC)
        return true;
    DeleteRecursive(entryPath);
    char text[160];
    snprintf(text, sizeof(text), "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached AssetBundle",
             expectedCRC, computed);
    error = text;
    return false;
}
