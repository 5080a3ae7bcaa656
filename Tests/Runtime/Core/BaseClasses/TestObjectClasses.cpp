#include "Tests/Runtime/Core/BaseClasses/TestObjectClasses.h"

#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

#define TEST_OBJECT_WITHOUT_FIELDS(TYPE)                         \
    IMPLEMENT_OBJECT_CLASS(TYPE)                                 \
    void TYPE::SerializeWrite(BinaryWriteTransfer&) {}           \
    void TYPE::SerializeRead(BinaryReadTransfer&) {}             \
    void TYPE::SerializeRemapPPtrs(ReferenceRemapTransfer&) {}   \
    void TYPE::SerializeTypeTree(TypeTreeTransfer&) {}

TEST_OBJECT_WITHOUT_FIELDS(TestShape)
TEST_OBJECT_WITHOUT_FIELDS(TestBox)
TEST_OBJECT_WITHOUT_FIELDS(TestLamp)
TEST_OBJECT_WITHOUT_FIELDS(TestCrate)

int TestBox::s_Destroyed = 0;

ObjectRegistryScope::ObjectRegistryScope()
{
    Object::StaticInitialize();
    TestCrate::RegisterClass();
    TestLamp::RegisterClass();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();
    TestBox::s_Destroyed = 0;
}

ObjectRegistryScope::~ObjectRegistryScope()
{
    SetPersistentManagerHooks(nullptr);
    SetObjectDestroyEventHandler(nullptr);
    DeleteAllObjectsByInstanceID();
    Object::StaticDestroy();
}
