#pragma once
// Finds managed methods in one class and makes the records that native code holds for them.

#include "Runtime/Mono/ScriptingMethodRecord.h"

class IScriptingMethodFactory
{
public:
    virtual ~IScriptingMethodFactory() {}
    // Uncached search of the class itself (no base classes); every answer is a new record.
    virtual ScriptingMethodRecord* FindMethod(MonoClass* klass, const char* name, int flags) = 0;
    // Null when the method's signature cannot be loaded (the error is logged).
    virtual ScriptingMethodRecord* Produce(MonoMethod* method) = 0;
    virtual void Release(ScriptingMethodRecord* record) = 0;
};

class ScriptingMethodFactory_Mono : public IScriptingMethodFactory
{
public:
    ScriptingMethodRecord* FindMethod(MonoClass* klass, const char* name, int flags) override;
    ScriptingMethodRecord* Produce(MonoMethod* method) override;
    void Release(ScriptingMethodRecord* record) override;
};
