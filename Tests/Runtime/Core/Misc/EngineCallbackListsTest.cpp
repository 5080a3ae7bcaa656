#include "Runtime/Core/Modules/EngineCallbackLists.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string gCalls;
void A() { gCalls += "a"; }
void B() { gCalls += "b"; }
}

TEST(CallbackSlots6, AddFillsTheFirstFreeSlotAndRemoveClearsEveryCopy)
{
    CallbackSlots6 slots;
    slots.Add(&A);
    slots.Add(&B);
    slots.Add(&A);
    slots.Remove(&A);
    EXPECT_EQ(nullptr, slots.slots[0]);
    EXPECT_EQ(&B, slots.slots[1]);
    EXPECT_EQ(nullptr, slots.slots[2]);
    slots.Add(&A);
    EXPECT_EQ(&A, slots.slots[0]) << "a freed slot is taken again";
    for (int i = 0; i < 6; ++i)
        slots.Add(&B);
    gCalls.clear();
    slots.Invoke();
    EXPECT_EQ("abbbbb", gCalls) << "a seventh function finds no slot";
}
