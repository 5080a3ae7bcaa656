#pragma once
// A class registry with the player's managers registered and the manager table's class IDs found;
// the managers a test asks for are made from code and placed in their slots. Everything is torn
// down again, with every object the test left behind.

#include "Runtime/Core/GameCode/ManagerContext.h"

class PlayerTestScope
{
public:
    PlayerTestScope();
    ~PlayerTestScope();

    // Makes the manager of the slot from code (defaults, awake) and stores it in the table.
    Object* MakeManager(int slot);
    void MakeAllPlayerManagers();
};
