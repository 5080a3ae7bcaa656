#pragma once
// The CRC check of a restored cache entry: one running CRC-32 over its member files in list
// order. A mismatch deletes the entry, since its files can never match again.

#include <cstdint>
#include <string>
#include <vector>

uint32_t ComputeCachedEntryCRC(const std::string& entryPath, const std::vector<std::string>& names);
// True when expectedCRC is 0 or matches; otherwise deletes the entry folder and sets the error.
bool VerifyCachedEntryCRC(const std::string& entryPath, const std::vector<std::string>& names, uint32_t expectedCRC,
                          std::string& error);
