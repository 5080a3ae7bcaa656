#pragma once
// Groups of six function slots through which the optional modules hook into engine events. Group 0
// runs at the end of a level load; group 2 after a level's objects were unloaded. Main thread.

typedef void (*EngineCallback)();

struct CallbackSlots6
{
    EngineCallback slots[6] = {};

    // Into the first empty slot; ignored when all six are taken.
    void Add(EngineCallback function);
    // Clears every slot holding the function.
    void Remove(EngineCallback function);
    // The filled slots in slot order.
    void Invoke() const;
};

enum EngineCallbackGroup
{
    kLevelLoadFinishedCallbacks = 0,
    kLevelObjectsUnloadedCallbacks = 2,
    kEngineCallbackGroupCount = 3
};

struct EngineCallbackLists
{
    CallbackSlots6 groups[kEngineCallbackGroupCount];
};

EngineCallbackLists& GetEngineCallbackLists();
