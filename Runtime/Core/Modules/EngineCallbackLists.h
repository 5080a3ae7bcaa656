#pragma once
// Eight groups of six function slots through which the optional modules hook into engine events;
// the core runs a group at its fixed moment. Main thread.

typedef void (*EngineCallback)();

struct CallbackSlots6
{
    EngineCallback slots[6] = {};

    // Into the first empty slot; ignored when all six are taken.
    void Add(EngineCallback function);
    // Clears every slot holding the function.
    void Remove(EngineCallback function);
    // The filled slots in slot order.
    void InvokeAll() const;
};

enum EngineCallbackGroup
{
    // After a single-level load has finished.
    kLevelLoadFinishedCallbacks = 0,
    // Filled by the animation binding cache; run by nobody.
    kAnimationBindingCallbacks = 1,
    // After the previous scene's objects were unloaded.
    kLevelObjectsUnloadedCallbacks = 2,
    // Once the graphics device exists.
    kGraphicsInitializedCallbacks = 5,
    kEngineCallbackGroupCount = 8
};

struct EngineCallbackLists
{
    CallbackSlots6 groups[kEngineCallbackGroupCount];
};

EngineCallbackLists& GetEngineCallbackLists();
// Empties every group; the engine does it as it starts.
void ClearEngineCallbackLists();
// The group's callbacks.
void InvokeEngineCallbacks(EngineCallbackGroup group);
