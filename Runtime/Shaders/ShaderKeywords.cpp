/*
 * Interns keyword names to bit indices through one map that is built on first use. The built-in
 * names go in first, so their table position is their index, and later names are numbered by the
 * map's size. Cleanup frees the map.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <map>

ShaderKeywordSet GlobalShaderKeywords;

namespace
{
typedef std::map<std::string, int> KeywordMap;
KeywordMap* s_Keywords = nullptr;

// The order gives the fixed indices: 0-4 are the light types, replaced as a group.
const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH",
    "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "LIGHTMAP_OFF",
    "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON"};

KeywordMap& Keywords()
{
    if (s_Keywords == nullptr)
    {
        s_Keywords = VARAV_NEW(KeywordMap, kMemShader)();
        for (int i = 0; i < kBuiltinShaderKeywordCount; ++i)
            s_Keywords->emplace(kBuiltinKeywords[i], i);
    }
    return *s_Keywords;
}
}

int GetShaderKeywordIndex(const std::string& name)
{
    KeywordMap& keywords = Keywords();
    KeywordMap::const_iterator it = keywords.find(name);
    if (it != keywords.end())
        return it->second;
    // A full table answers 64, an index that ShaderKeywordSet ignores, so the extra keyword can
    // never be switched on.
    if (keywords.size() >= size_t(kMaxShaderKeywords))
        return kMaxShaderKeywords;
    // Names are never removed singly, so the size is the next free index: the first name after the
    // 19 built-ins gets 19.
    const int index = int(keywords.size());
    keywords.emplace(name, index);
    return index;
}

std::string GetShaderKeywordName(int index)
{
    // The map is keyed by name, so finding an index means walking it.
    for (const KeywordMap::value_type& entry : Keywords())
        if (entry.second == index)
            return entry.first;
    return std::string();
}

void CleanupShaderKeywords()
{
    VARAV_DELETE(s_Keywords, kMemShader);
}
