/*
 * The Transfer templates name their fields in one fixed order, which is both the stored byte order
 * and the child order of the type tree. TestPanel nests TestTint and a vector of TestSlot, so a
 * transfer of the panel descends into their templates. Adding, moving or renaming a field changes
 * indices, sizes and names that the tests spell out.
 */
#pragma once
// A persistent test class with nested structures, strings, vectors and references, driven by one
// templated transfer body through all four transfer objects.

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

struct TestTint
{
    DECLARE_SERIALIZE(TestTint)
    float r = 0, g = 0, b = 0, a = 0;
    // Exact comparison fits values that should come back bit for bit.
    bool operator==(const TestTint& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct TestSlot
{
    DECLARE_SERIALIZE(TestSlot)
    std::string label;
    PPtr<Object> target;
    int32_t weight = 0;
    bool operator==(const TestSlot& o) const { return label == o.label && target == o.target && weight == o.weight; }
};

template <class TransferFunction>
void TestTint::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(r, "r");
    transfer.Transfer(g, "g");
    transfer.Transfer(b, "b");
    transfer.Transfer(a, "a");
}

template <class TransferFunction>
void TestSlot::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(label, "label");
    // 0x1 joins the flag passed for m_Slots, so a remap visit sees 0x41 here.
    transfer.Transfer(target, "target", 0x1);
    transfer.Transfer(weight, "weight");
}

// A class with no fields of its own.
class TestPanelBase : public Object
{
    DECLARE_OBJECT_CLASS(TestPanelBase, Object, 229)
public:
    TestPanelBase(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

class TestPanel : public TestPanelBase
{
    DECLARE_OBJECT_CLASS(TestPanel, TestPanelBase, 230)
public:
    TestPanel(MemoryLabel label, ObjectCreationMode mode) : TestPanelBase(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Anything the base transfers comes before m_Count in the stream.
        Super::Transfer(transfer);
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Title, "m_Title", 1);
        transfer.Transfer(m_Visible, "m_Visible");
        // m_Visible takes one byte; this pads the stream to a multiple of 4 before the floats of
        // m_Tint.
        transfer.Align();
        transfer.Transfer(m_Tint, "m_Tint");
        transfer.Transfer(m_Slots, "m_Slots", kStrongReferenceMetaFlag);
        transfer.Transfer(m_Owner, "m_Owner");
        transfer.Transfer(m_Values, "m_Values");
    }

    int32_t m_Count = 0;
    std::string m_Title;
    uint8_t m_Visible = 0;
    TestTint m_Tint;
    std::vector<TestSlot> m_Slots;
    PPtr<Object> m_Owner;
    std::vector<int32_t> m_Values;
};
