#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"

#include <map>

namespace
{
struct ASCIICaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
        {
            const unsigned char ca = (unsigned char)ToLower(a[i]);
            const unsigned char cb = (unsigned char)ToLower(b[i]);
            if (ca != cb)
                return ca < cb;
        }
        return a.size() < b.size();
    }
};

typedef std::map<std::string, int, ASCIICaseLess> TagMap;
TagMap* s_Tags = nullptr;
}

int ShaderTagIDFromName(const char* name)
{
    if (s_Tags == nullptr)
        s_Tags = VARAV_NEW(TagMap, kMemShader)();
    std::string key(name);
    TagMap::const_iterator it = s_Tags->find(key);
    if (it != s_Tags->end())
        return it->second;
    const int id = int(s_Tags->size());
    s_Tags->emplace(std::move(key), id);
    return id;
}

const char* ShaderTagNameFromID(int id)
{
    if (s_Tags != nullptr)
        for (const TagMap::value_type& entry : *s_Tags)
            if (entry.second == id)
                return entry.first.c_str();
    return "<unknown tag>";
}

void CleanupShaderTags()
{
    VARAV_DELETE(s_Tags, kMemShader);
}
