/*
 * Interns names in a sorted map owned here and hands out one handle per text. FromString creates
 * the map on first use, asks the device's built-in tables before it spends an ordinary number, and
 * stores built-in names in the map too, so that FromHash can find them. The way back from an
 * ordinary handle is a walk through the map, while built-in handles are answered by the lookup.
 */
#include "Runtime/GfxDevice/FastPropertyName.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinParamNameLookup.h"

#include <cstring>
#include <map>
#include <zlib.h>

namespace
{
struct ByteLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Keys are copies the table owns.
typedef std::map<const char*, int, ByteLess> NameTable;
NameTable* s_Names = nullptr;
// Not reset by Cleanup, so a handle kept from before it cannot come to mean a different name.
int s_NextOrdinaryName = 0;
}

int FastPropertyName::FromString(const char* name)
{
    if (s_Names == nullptr)
    {
        ShaderLang::InitBuiltinParamNameLookup();
        s_Names = VARAV_NEW(NameTable, kMemShader)();
    }
    NameTable::const_iterator it = s_Names->find(name);
    if (it != s_Names->end())
    {
        index = it->second;
        return index;
    }
    int handle = ShaderLang::BuiltinParamHandleFromName(name);
    if (handle == -1)
        handle = s_NextOrdinaryName++;
    // The key must outlive the caller's text, which in Transfer is a local string.
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(VARAV_MALLOC(kMemShader, length + 1));
    std::memcpy(copy, name, length + 1);
    s_Names->emplace(copy, handle);
    index = handle;
    return index;
}

const char* FastPropertyName::GetName(int handle)
{
    if (handle == -1)
        return "<noninit>";
    if (uint32_t(handle) > uint32_t(kFastPropertyNameIndexMask))
    {
        const char* name = ShaderLang::BuiltinParamNameFromHandle(handle);
        return name ? name : "<noninit>";
    }
    if (s_Names != nullptr)
        for (const NameTable::value_type& entry : *s_Names)
            if (entry.second == handle)
                return entry.first;
    return "<noninit>";
}

int FastPropertyName::FromHash(uint32_t hash)
{
    if (s_Names == nullptr)
        return -1;
    int found = -1;
    for (const NameTable::value_type& entry : *s_Names)
        if (PropertyNameHash(entry.first) == hash)
            found = entry.second;
    return found;
}

void FastPropertyName::Cleanup()
{
    if (s_Names == nullptr)
        return;
    // The map destroys its pointers, not the text behind them, so the keys are freed first.
    for (const NameTable::value_type& entry : *s_Names)
        VARAV_FREE(kMemShader, const_cast<char*>(entry.first));
    VARAV_DELETE(s_Names, kMemShader);
    ShaderLang::CleanupBuiltinParamNameLookup();
}

uint32_t PropertyNameHash(const char* name)
{
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)));
    return uint32_t(crc) & 0x0FFFFFFFu;
}
