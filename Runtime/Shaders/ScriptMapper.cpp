/*
 * Keeps the list of shaders and their names, and finds a shader by name. The object-to-name map is
 * the stored data; the name index is derived from it by RebuildNameToObject after loading and
 * after each successful AddShader. FindShader tries the name as given and then, through a fixed
 * table, the current name of an old one. Lookups resolve the stored references only when asked, so
 * an entry whose shader can't be resolved is passed over.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>
#include <vector>

IMPLEMENT_OBJECT_CLASS(ScriptMapper)
IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

namespace
{
// A mask of three bits, 8 + 4 + 1; a shader counts as hidden only when all of them are set.
enum { kScriptMapperHideFlags = 13 };

struct LegacyName
{
    const char* oldName;
    const char* currentName;
};

// Old names on the left, current ones on the right. The leading spaces are part of the old names:
// " Glossy" maps to "Specular", while "Glossy" has no row. A row must give the final name, because
// the result is not looked up in the table again.
const LegacyName kLegacyShaderNames[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};
static_assert(sizeof(kLegacyShaderNames) / sizeof(kLegacyShaderNames[0]) == 37, "the legacy table has 37 rows");

// The stored map: an array of (shader reference, name) pairs in instance-ID order.
struct StoredEntry
{
    PPtr<Shader> first;
    std::string second;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
struct StoredMap
{
    std::vector<StoredEntry> entries;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(entries);
    }
};
struct StoredNameToObjectMap
{
    StoredMap objectToName;
    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(objectToName, "m_ObjectToName");
    }
};
} // namespace

void ScriptMapper::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
}

ScriptMapper::ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

// One body serves reading, writing and reference remapping. The map is first copied into a stored
// form, except when reading, then transferred, and copied back where the transfer may have changed
// it.
template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    StoredNameToObjectMap stored;
    if (!transfer.IsReading())
        for (const ObjectToName::value_type& entry : m_ObjectToName)
            stored.objectToName.entries.push_back(StoredEntry{entry.first, entry.second});
    transfer.Transfer(stored, "m_Shaders");
    // Remapping can change the references, which are the keys of the map, so the map is emptied
    // and filled again instead of being edited in place.
    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
    {
        m_ObjectToName.clear();
        for (const StoredEntry& entry : stored.objectToName.entries)
            m_ObjectToName.emplace(entry.first, entry.second);
        if (transfer.IsReading())
            RebuildNameToObject();
    }
}

// Orders by unsigned bytes over the common length, and then the shorter name comes first: "Bumped"
// precedes "Bumped Diffuse" because their first 6 bytes are equal and 6 < 14. Case and spaces
// count.
bool ScriptMapper::NameLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    const int byBytes = std::memcmp(a.data(), b.data(), common);
    if (byBytes != 0)
        return byBytes < 0;
    return a.size() < b.size();
}

// A shader already listed keeps its first name: the insertion fails, and the index is left alone
// because nothing changed. A null shader is ignored.
void ScriptMapper::AddShader(Shader* shader, const std::string& name)
{
    if (shader == nullptr)
        return;
    if (m_ObjectToName.emplace(PPtr<Shader>(shader), name).second)
        RebuildNameToObject();
}

// Builds the whole index anew from the object map, so the two can't drift apart. Entries with
// equal names go in following the object map's order, which affects the choice in FindShaderExact.
void ScriptMapper::RebuildNameToObject()
{
    m_NameToObject.clear();
    for (const ObjectToName::value_type& entry : m_ObjectToName)
        m_NameToObject.emplace(entry.second, entry.first);
}

// Returns null when no entry of that name resolves to a shader. Among several, the last one that
// isn't hidden wins; if all are hidden, the first stays. For hidden A, listed B, hidden C the
// result is B.
Shader* ScriptMapper::FindShaderExact(const std::string& name)
{
    Shader* candidate = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second.Deref();
        if (shader == nullptr)
            continue;
        // The engine's own hidden copies never win over a shader the project lists.
        if (candidate == nullptr || (shader->GetHideFlags() & kScriptMapperHideFlags) != kScriptMapperHideFlags)
            candidate = shader;
    }
    return candidate;
}

// The exact name has priority, so a project shader that still bears an old name is found before
// its modern counterpart. Otherwise " Bumped", for example, is searched once more as "Bumped
// Diffuse".
Shader* ScriptMapper::FindShader(const std::string& name)
{
    if (Shader* shader = FindShaderExact(name))
        return shader;
    if (const char* current = LookupLegacyShaderName(name.c_str()))
        return FindShaderExact(current);
    return nullptr;
}

ScriptMapper* GetScriptMapper()
{
    Object* manager = GetManagerFromTable(kScriptMapper);
    // The class is checked before the cast, since the manager table yields a plain Object; callers
    // must handle null.
    if (manager == nullptr || !manager->IsDerivedFrom(ScriptMapper::kClassID))
        return nullptr;
    return static_cast<ScriptMapper*>(manager);
}

// The match is exact, including case and leading spaces. The returned pointer refers to a string
// literal, so it stays valid and must not be freed; null means that the name has no newer form.
const char* LookupLegacyShaderName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const LegacyName& row : kLegacyShaderNames)
        if (std::strcmp(row.oldName, name) == 0)
            return row.currentName;
    return nullptr;
}
