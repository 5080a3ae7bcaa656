#pragma once
// A small class tree for registry tests:
//   Object (0, abstract) <- TestShape (220, abstract) <- TestBox (221) <- TestCrate (223)
//   Object <- TestLamp (222)
// Fields-free, so the serialization entry points do nothing.

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"

class TestShape : public Object
{
    DECLARE_ABSTRACT_OBJECT_CLASS(TestShape, Object, 220)
public:
    TestShape(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};

class TestBox : public TestShape
{
    DECLARE_OBJECT_CLASS(TestBox, TestShape, 221)
public:
    TestBox(MemoryLabel label, ObjectCreationMode mode) : TestShape(label, mode) {}
    ~TestBox() override { ++s_Destroyed; }
    static int s_Destroyed;
};

class TestLamp : public Object
{
    DECLARE_OBJECT_CLASS(TestLamp, Object, 222)
public:
    TestLamp(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};

class TestCrate : public TestBox
{
    DECLARE_OBJECT_CLASS(TestCrate, TestBox, 223)
public:
    TestCrate(MemoryLabel label, ObjectCreationMode mode) : TestBox(label, mode) {}
};

// Brings up an empty registry with the test classes registered and the derivation table built;
// tears everything down again, deleting objects the test left behind.
class ObjectRegistryScope
{
public:
    ObjectRegistryScope();
    ~ObjectRegistryScope();
};
