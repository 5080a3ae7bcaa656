/*
 * Holds the pair of function pointers through which the manager bases reach a manager table kept
 * elsewhere. GetManagerAtIndex reads through them, and the GameManager destructor uses both to
 * empty the slots that still point at the dying manager.
 */
#include "Runtime/Core/GameCode/GameManager.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
ManagerTableAccessors gManagerTable = {nullptr, nullptr};
}

void SetManagerTableAccessors(const ManagerTableAccessors& accessors)
{
    gManagerTable = accessors;
}

Object* GetManagerAtIndex(int index)
{
    // The range is checked here, so the installed function is asked just for indexes 0 to 21.
    if (gManagerTable.getManagerAtIndex == nullptr || index < 0 || index >= kManagerTableSlotCount)
        return nullptr;
    return gManagerTable.getManagerAtIndex(index);
}

GameManager::~GameManager()
{
    if (gManagerTable.getManagerAtIndex == nullptr || gManagerTable.setManagerAtIndex == nullptr)
        return;
    // The scan does not stop at a match: a manager found in two slots is cleared from both.
    for (int i = 0; i < kManagerTableSlotCount; ++i)
        if (gManagerTable.getManagerAtIndex(i) == this)
            gManagerTable.setManagerAtIndex(i, nullptr);
}

IMPLEMENT_OBJECT_CLASS(GameManager)
IMPLEMENT_OBJECT_CLASS(LevelGameManager)
IMPLEMENT_OBJECT_CLASS(GlobalGameManager)

// The abstract base keeps Object's empty serialization; the two manager kinds describe a "Base"
// node of their own type and transfer nothing.
void GameManager::SerializeWrite(BinaryWriteTransfer&) {}
void GameManager::SerializeRead(BinaryReadTransfer&) {}
void GameManager::SerializeRemapPPtrs(ReferenceRemapTransfer&) {}
void GameManager::SerializeTypeTree(TypeTreeTransfer&) {}

IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
