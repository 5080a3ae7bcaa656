#pragma once
// The project-wide table of the shaders a built player may look up by name (Shader.Find, the
// default material, the built-in blit and GUI shaders, unbaked shaders' dependencies). It is read
// with the other global managers from the main data and never changes at run time. Names of
// shaders from older releases are translated through a fixed table.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/GameManager.h"

#include <map>
#include <string>

class Shader;

class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager, 94)
public:
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The listed shaders are not references the unused-asset collector should follow.
    bool ShouldSkipReferenceTracing() const override { return true; }

    Shader* FindShader(const std::string& name);
    Shader* FindShaderExact(const std::string& name);

    // Keeps the first name of a shader listed twice.
    void AddShader(Shader* shader, const std::string& name);
    void RebuildNameToObject();

    // Byte-wise: the common length as unsigned bytes, then the shorter first.
    struct NameLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    struct PPtrLess
    {
        bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const { return a.GetInstanceID() < b.GetInstanceID(); }
    };
    typedef std::map<PPtr<Shader>, std::string, PPtrLess> ObjectToName;
    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

    static void RegisterCallbacks();

private:
    ObjectToName m_ObjectToName;
    std::multimap<std::string, PPtr<Shader>, NameLess> m_NameToObject;
};

// The manager of slot 4 of the manager table; null when none is loaded.
ScriptMapper* GetScriptMapper();
// The current name of a legacy shader name (matched exactly, leading blanks included), or null.
const char* LookupLegacyShaderName(const char* name);
