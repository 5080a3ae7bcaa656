/*
 * Checks the ways an object's stored state moves without a file: straight from one object to
 * another, and through a byte buffer. Both rely on the Transfer method of the class, so just the
 * fields it names take part. A direct copy needs the same class and the same layout on both sides,
 * and LayoutProbe exists to make two objects of one class differ in layout. The last test is
 * separate from these and covers the conversion of clock ticks to nanoseconds.
 */
#include "Runtime/Serialize/SerializedStateCopy.h"

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/MachTimebase.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Serialize/PersistenceTestScope.h"

// A class whose stored layout depends on the instance, as a script behaviour's does on its script.
class LayoutProbe : public Object
{
    DECLARE_OBJECT_CLASS(LayoutProbe, Object, 232)
public:
    LayoutProbe(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    // Tells the copy that comparing classes is not enough and that the two objects' layouts have
    // to be compared as well.
    bool HasPerInstanceLayout() const override { return true; }
    void AwakeAfterLoad(int mode) override { lastAwake = mode; }
    // The second field is transferred only when extended is set, so two probes can have one or two
    // fields of their own under the same class ID.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        if (extended)
            transfer.Transfer(m_Extra, "m_Extra");
    }
    int32_t m_Value = 0;
    int32_t m_Extra = 0;
    // Selects the layout but is not transferred itself, so a copy leaves the destination's setting
    // as it was.
    bool extended = false;
    // The mode of the last awake call; -1 means that there was none.
    int lastAwake = -1;
};

IMPLEMENT_OBJECT_CLASS(LayoutProbe)
IMPLEMENT_OBJECT_SERIALIZE(LayoutProbe)

namespace
{
class SerializedStateCopyTest : public testing::Test
{
protected:
    // Adds the two classes that these tests create by class ID besides the panel.
    SerializedStateCopyTest() : m_Scope({&LayoutProbe::RegisterClass, &TestPanelBase::RegisterClass}) {}
    LayoutProbe& NewProbe(int32_t value, bool extended)
    {
        LayoutProbe* probe = static_cast<LayoutProbe*>(
            Object::CreateByClassID(LayoutProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        probe->m_Value = value;
        probe->extended = extended;
        return *probe;
    }
    PersistenceTestScope m_Scope;
};

TEST_F(SerializedStateCopyTest, CopiesEveryFieldAndKeepsReferencesAsInstanceIDs)
{
    TestPanel& target = m_Scope.NewPanel(3);
    TestPanel& source = m_Scope.NewPanel(11);
    source.m_Title = "kitchen";
    source.m_Visible = 1;
    source.m_Tint.g = 0.5f;
    source.m_Values = {4, 5};
    source.m_Owner = PPtr<Object>(&target);
    source.m_Slots.resize(2);
    source.m_Slots[1].label = "second";
    source.m_Slots[1].target = PPtr<Object>(&target);
    TestPanel& destination = m_Scope.NewPanel(0);
    // Starts with more values than the source's two, so values left over or appended to would show
    // up in the comparison.
    destination.m_Values = {9, 9, 9};

    TestLogCapture log;
    CopySerializedState(source, destination);
    EXPECT_EQ(0u, log.size());
    EXPECT_EQ(11, destination.m_Count);
    EXPECT_EQ("kitchen", destination.m_Title);
    EXPECT_EQ(1, destination.m_Visible);
    EXPECT_EQ(source.m_Tint, destination.m_Tint);
    EXPECT_EQ(source.m_Values, destination.m_Values);
    EXPECT_EQ(source.m_Slots, destination.m_Slots);
    // The copy refers to the same target object; the target itself is not duplicated.
    EXPECT_EQ(target.GetInstanceID(), destination.m_Owner.GetInstanceID());
}

TEST_F(SerializedStateCopyTest, MismatchedClassesOrLayoutsCopyNothing)
{
    TestPanel& panel = m_Scope.NewPanel(5);
    TestPanelBase* base = static_cast<TestPanelBase*>(
        Object::CreateByClassID(TestPanelBase::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    LayoutProbe& plain = NewProbe(1, false);
    LayoutProbe& extended = NewProbe(2, true);
    LayoutProbe& alsoPlain = NewProbe(3, false);

    struct Case
    {
        Object* source;
        Object* destination;
        bool copies;
    };
    // The first pair differs in class. The second shares a class but has one field against two.
    // Only the third agrees in both, so only there is state copied.
    for (const Case& c : {Case{&panel, base, false}, Case{&plain, &extended, false}, Case{&plain, &alsoPlain, true}})
    {
        TestLogCapture log;
        CopySerializedState(*c.source, *c.destination);
        if (c.copies)
            EXPECT_EQ(0u, log.size());
        else
        {
            ASSERT_EQ(1u, log.size());
            EXPECT_EQ("Source and Destination Types do not match", log.messages()[0]);
        }
    }
    // A refused copy must leave the destination untouched: the value is still 2 and it was not
    // awakened.
    EXPECT_EQ(2, extended.m_Value);
    EXPECT_EQ(-1, extended.lastAwake);
    EXPECT_EQ(1, alsoPlain.m_Value);
    // After a successful copy the destination is awakened with mode 4, so that it can act on its
    // new state.
    EXPECT_EQ(4, alsoPlain.lastAwake);
}

TEST_F(SerializedStateCopyTest, MemoryRoundTripReplacesTheBuffer)
{
    TestPanel& source = m_Scope.NewPanel(21);
    source.m_Title = "hall";
    // The three bytes are there to be replaced. If writing appended to them, reading would start
    // at 1, 2, 3 and the fields would come out wrong.
    std::vector<uint8_t> bytes{1, 2, 3};
    WriteObjectToMemory(source, bytes, 0);
    ASSERT_FALSE(bytes.empty());
    TestPanel& copy = m_Scope.NewPanel();
    ReadObjectFromMemory(copy, bytes, 0);
    EXPECT_EQ(21, copy.m_Count);
    EXPECT_EQ("hall", copy.m_Title);

}

TEST(MachTimebaseTest, TicksScaleByTheTimebaseInWrappingArithmetic)
{
    struct Case
    {
        uint32_t numerator;
        uint32_t denominator;
        uint64_t ticks;
        uint64_t nanoseconds;
    };
    // Ticks are multiplied by the numerator before dividing: 24 * 125 / 3 = 1000, and 5 * 3 / 2 =
    // 7 with the fraction dropped, where dividing first would give 6. The product wraps at 64
    // bits, so 2^63 * 4 becomes 0.
    for (const Case& c : {Case{125, 3, 24, 1000}, Case{1, 1, 123456789, 123456789}, Case{4, 1, 1ull << 63, 0},
                          Case{3, 2, 5, 7}})
    {
        SetMachTimebaseForTests(c.numerator, c.denominator);
        EXPECT_EQ(c.nanoseconds, MachTicksToNanoseconds(c.ticks)) << c.numerator << "/" << c.denominator;
    }
    // Replaces the 3/2 ratio left by the last case, under which 77 ticks would give 115. The ratio
    // is shared state, so this also restores it for later tests.
    InitMachTimebase();
    EXPECT_EQ(77u, MachTicksToNanoseconds(77));
}
}
