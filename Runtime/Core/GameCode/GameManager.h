#pragma once
// Bases of the engine's managers: project-wide ones stored in "mainData" (GlobalGameManager) and
// per-level ones (LevelGameManager). A manager leaves the manager table when it is destroyed, by
// whatever means, so the table never holds a dangling manager.

#include "Runtime/Core/BaseClasses/Object.h"

class GameManager : public Object
{
    DECLARE_ABSTRACT_OBJECT_CLASS(GameManager, Object, 9)
public:
    GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ~GameManager() override;

    // Called by the player loop and the quit routine on the networking slots; empty elsewhere.
    virtual void NetworkShutdownOnQuit() {}
    virtual void NetworkFrameUpdate() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

class LevelGameManager : public GameManager
{
    DECLARE_ABSTRACT_OBJECT_CLASS(LevelGameManager, GameManager, 3)
public:
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    // A manager has no stored name: it answers its registered class name.
    const char* GetName() const override { return GetClassName().c_str(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

class GlobalGameManager : public GameManager
{
    DECLARE_ABSTRACT_OBJECT_CLASS(GlobalGameManager, GameManager, 6)
public:
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetName() const override { return GetClassName().c_str(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

// The manager table (ManagerContext.h) installs its accessors here so that the manager bases can
// clear their own slots; a test may install a table of its own. Without accessors installed there
// is no table.
enum { kManagerTableSlotCount = 22 };

struct ManagerTableAccessors
{
    Object* (*getManagerAtIndex)(int index);
    void (*setManagerAtIndex)(int index, Object* manager);
};

void SetManagerTableAccessors(const ManagerTableAccessors& accessors);
// Null for an index outside the table or when no table is installed.
Object* GetManagerAtIndex(int index);
