#pragma once
// The seed corpus a fuzz target writes at its first run with VARAV_FUZZ_SEED_DIR=<folder> set.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// One seed file of the folder, of those bytes; none where the file cannot be made.
inline void WriteSeed(const std::string& folder, const std::string& name, const void* bytes, size_t size)
{
    FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
}

inline void WriteSeed(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    WriteSeed(folder, name, bytes.data(), bytes.size());
}

inline void WriteSeed(const std::string& folder, const std::string& name, const std::string& text)
{
    WriteSeed(folder, name, text.data(), text.size());
}

// The seeds written by `write` into the folder VARAV_FUZZ_SEED_DIR names, where it is set.
inline void WriteSeedsWhereAsked(void (*write)(const std::string& folder))
{
    if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
        write(folder);
}
