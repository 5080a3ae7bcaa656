#pragma once
// A script asset: names one managed class by assembly, namespace and class name, and holds the
// shared class record of that class once resolved. Script behaviours refer to their code
// through it.

#include <cstdint>
#include <string>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/TextAsset.h"

struct MonoScriptCache;

class MonoScript : public TextAsset
{
    DECLARE_OBJECT_CLASS(MonoScript, TextAsset, 115)
public:
    enum
    {
        // Awake modes with this bit leave resolving to the loading thread's earlier pass.
        kDontResolveOnAwake = 2,
        kRunTimeCreatedAwakeMode = 4
    };

    MonoScript(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}
    ~MonoScript() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override { Rebuild(); }
    bool ShouldSkipReferenceTracing() const override { return true; }
    const std::string& GetDeclaredName() override { return m_ClassName; }

    void Rebuild();
    void SetClass(MonoClass* klass);
    MonoClass* GetClass() const;
    int GetScriptType() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    void InitFromClass(MonoClass* klass);

    void Init(const std::string& className, const std::string& nameSpace, const std::string& assemblyName)
    {
        m_ClassName = className;
        m_Namespace = nameSpace;
        m_AssemblyName = assemblyName;
    }
    std::string GetFullClassName() const;
    const std::string& GetScriptClassName() const { return m_ClassName; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    void SetPropertiesHash(uint32_t hash) { m_PropertiesHash = hash; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    bool IsEditorScript() const { return m_IsEditorScript; }

private:
    int32_t m_ExecutionOrder = 0;
    uint32_t m_PropertiesHash = 0;
    MonoScriptCache* m_ScriptCache = nullptr;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

// Makes, resolves and lists a script asset for a class that has none.
MonoScript* NewMonoScriptForClass(MonoClass* klass);

// Lookups over the manager's script set, in ascending instance id order. Ids that no longer name a
// script are dropped from the set on the way.
void AddScript(MonoScript* script);
MonoScript* FindMonoScriptByName(const char* className);
MonoScript* FindMonoScriptByNames(const char* className, const char* nameSpace, const char* assemblyName);
MonoScript* FindMonoScriptForClass(MonoClass* klass);
