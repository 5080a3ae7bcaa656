#include "Runtime/Core/Modules/EngineCallbackLists.h"

void CallbackSlots6::Add(EngineCallback function)
{
    for (EngineCallback& slot : slots)
        if (slot == nullptr)
        {
            slot = function;
            return;
        }
}

void CallbackSlots6::Remove(EngineCallback function)
{
    for (EngineCallback& slot : slots)
        if (slot == function)
            slot = nullptr;
}

void CallbackSlots6::InvokeAll() const
{
    for (EngineCallback slot : slots)
        if (slot != nullptr)
            slot();
}

EngineCallbackLists& GetEngineCallbackLists()
{
    static EngineCallbackLists lists;
    return lists;
}

void ClearEngineCallbackLists()
{
    GetEngineCallbackLists() = EngineCallbackLists();
}

void InvokeEngineCallbacks(EngineCallbackGroup group)
{
    GetEngineCallbackLists().groups[group].InvokeAll();
}
