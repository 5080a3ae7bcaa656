/*
 * Round-trips panels and single fields through the binary writer and reader, checks the exact
 * stored bytes, and runs the reference remap over nested structures. Helper functions pair a byte
 * vector with a cached writer or reader, and the tests compare bytes, end positions and log
 * messages. A transfer needs InitWrite or InitRead before its first field; EndWrite or EndRead
 * then closes it and reports success or the end position. The TransferTest fixture sets up the
 * class system for a test and owns the panels made through NewPanel.
 */
#include "Runtime/Core/Transfer/TransferFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Transfer/TestPanel.h"

namespace
{
typedef std::vector<uint8_t> TransferredBytes;

class TransferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::StaticInitialize();
        TestPanel::RegisterClass();
        Object::InitializeClasses();
    }
    void TearDown() override
    {
        // Panels are deleted while the class system is still up, so this loop has to stay ahead of
        // StaticDestroy.
        for (Object* o : m_Objects)
            DeleteObject(o);
        // The hooks pointer outlives a test and one test points it at a local object, so it is
        // reset before the next test runs.
        SetPersistentManagerHooks(nullptr);
        Object::StaticDestroy();
    }
    TestPanel* NewPanel()
    {
        TestPanel* panel = static_cast<TestPanel*>(
            Object::CreateByClassID(TestPanel::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The fixture keeps the panel and deletes it in TearDown, so a test must not delete it as
        // well.
        m_Objects.push_back(panel);
        return panel;
    }
    std::vector<Object*> m_Objects;
};

TransferredBytes WriteObjectBody(Object& object, TransferFlags flags = 0)
{
    TransferredBytes bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(sink);
    object.SerializeWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().EndWrite());
    return bytes;
}

// Answers the position where reading ended.
size_t ReadObjectBody(Object& object, const TransferredBytes& bytes, size_t size, TransferFlags flags = 0)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(flags);
    // The provider holds the full vector while the reader may use its first size bytes, which lets
    // a test cut the range short without shrinking the stream.
    transfer.GetCachedReader().InitRead(provider, 0, size);
    object.SerializeRead(transfer);
    return transfer.GetCachedReader().EndRead();
}

// Taking the value by copy gives Transfer a modifiable object even when the caller passes a
// temporary.
template <class T>
TransferredBytes WriteFieldBytes(T value, TransferFlags flags = 0)
{
    TransferredBytes bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(value, "field");
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

template <class T>
T ReadFieldBytes(const TransferredBytes& bytes, TransferFlags flags = 0)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    T value{};
    transfer.Transfer(value, "field");
    // A value that decodes correctly can still leave bytes behind or run past them, so the end
    // position is checked in this helper for its callers.
    EXPECT_EQ(bytes.size(), transfer.GetCachedReader().EndRead());
    return value;
}

void FillTransferPanel(TestPanel& panel)
{
    panel.m_Count = 42;
    panel.m_Title = "Living room lights";
    panel.m_Visible = 1;
    panel.m_Tint = TestTint{0.25f, 0.5f, 0.75f, 1.0f};
    // Label lengths run from 0 to 6, so padding of 0, 3, 2 and 1 bytes all occurs. Targets go from
    // -12 down to -90 in steps of 2, which keeps them distinct from the owner's -100.
    for (int i = 0; i < 40; ++i)
        panel.m_Slots.push_back(TestSlot{std::string(static_cast<size_t>(i % 7), 'x'), PPtr<Object>(-12 - 2 * i), i});
    panel.m_Owner = PPtr<Object>(-100);
    for (int i = 0; i < 100; ++i)
        panel.m_Values.push_back(i * i);
}

void ExpectSameTransferPanel(const TestPanel& a, const TestPanel& b)
{
    EXPECT_EQ(a.m_Count, b.m_Count);
    EXPECT_EQ(a.m_Title, b.m_Title);
    EXPECT_EQ(a.m_Visible, b.m_Visible);
    EXPECT_TRUE(a.m_Tint == b.m_Tint);
    EXPECT_TRUE(a.m_Slots == b.m_Slots);
    EXPECT_EQ(a.m_Owner, b.m_Owner);
    EXPECT_EQ(a.m_Values, b.m_Values);
}

// Maps instance IDs to (file 0, path ID = -ID) and back, like an active stream would.
class MirroringPersistentManager : public PersistentManagerHooks
{
public:
    Object* LoadObject(int32_t) override { return nullptr; }
    Object* ReadObjectThreaded(int32_t) override { return nullptr; }
    void DetachObjectFromFile(int32_t, bool) override {}
    bool IsObjectAvailable(int32_t) override { return false; }
    void InstanceIDToFileIDInActiveStream(int32_t instanceID, FileIDAndPathID& out) override
    {
        out = FileIDAndPathID{3, -instanceID};
    }
    void FileIDToInstanceIDInActiveStream(const FileIDAndPathID& in, int32_t& out) override
    {
        // File 3, path 12 comes back as -12; with another file ID the result is instance ID 0.
        out = in.fileID == 3 ? -in.pathID : 0;
    }
};
}

TEST_F(TransferTest, ReadBodyConsumesExactlyWhatTheWriteBodyProduced)
{
    TestPanel* source = NewPanel();
    FillTransferPanel(*source);
    const TransferredBytes bytes = WriteObjectBody(*source);
    // Forty slots need at least 16 bytes apiece: 4 for the label's length, 8 for the target and 4
    // for the weight. That is 640 bytes before label text and other fields.
    ASSERT_GT(bytes.size(), 512u);

    TestPanel* copy = NewPanel();
    TestLogCapture log;
    EXPECT_EQ(bytes.size(), ReadObjectBody(*copy, bytes, bytes.size()));
    EXPECT_EQ(0u, log.size());
    ExpectSameTransferPanel(*source, *copy);
}

TEST_F(TransferTest, FieldsHaveTheirStoredLayout)
{
    const TransferredBytes int32Bytes = {5, 0, 0, 0};
    // Three characters after a 4-byte length end at 7, so one zero pads to 8. The four characters
    // of fourChars end at 8 and get no padding.
    const TransferredBytes abc = {3, 0, 0, 0, 'a', 'b', 'c', 0};
    const TransferredBytes emptyString = {0, 0, 0, 0};
    const TransferredBytes fourChars = {4, 0, 0, 0, 'w', 'x', 'y', 'z'};
    const TransferredBytes values = {2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
    // -12 is 0xFFFFFFF4, stored lowest byte first; the second word of the reference is zero.
    const TransferredBytes reference = {0xF4, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    const TransferredBytes tint = {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0x80, 0xBF};
    const TransferredBytes flag = {1};

    EXPECT_EQ(int32Bytes, WriteFieldBytes<int32_t>(5));
    EXPECT_EQ(abc, WriteFieldBytes<std::string>("abc"));
    EXPECT_EQ(abc, WriteFieldBytes<EngineString>("abc"));
    EXPECT_EQ(emptyString, WriteFieldBytes<std::string>(""));
    EXPECT_EQ(fourChars, WriteFieldBytes<std::string>("wxyz"));
    EXPECT_EQ(values, WriteFieldBytes<std::vector<int32_t>>({1, -2}));
    EXPECT_EQ(reference, WriteFieldBytes<PPtr<Object>>(PPtr<Object>(-12)));
    EXPECT_EQ(tint, WriteFieldBytes<TestTint>(TestTint{1.0f, 2.0f, 0.0f, -1.0f}));
    EXPECT_EQ(flag, WriteFieldBytes<uint8_t>(1));

    EXPECT_EQ(5, ReadFieldBytes<int32_t>(int32Bytes));
    EXPECT_EQ("abc", ReadFieldBytes<std::string>(abc));
    EXPECT_EQ("abc", ReadFieldBytes<EngineString>(abc));
    EXPECT_EQ("", ReadFieldBytes<std::string>(emptyString));
    EXPECT_EQ(std::vector<int32_t>({1, -2}), ReadFieldBytes<std::vector<int32_t>>(values));
    EXPECT_TRUE(TestTint({1.0f, 2.0f, 0.0f, -1.0f}) == ReadFieldBytes<TestTint>(tint));
}

TEST_F(TransferTest, ReferencesAreFileRelativeOnlyWithTheFlag)
{
    MirroringPersistentManager stream;
    SetPersistentManagerHooks(&stream);

    // Without the flag the first word is the instance ID itself, and the second is ignored on
    // reading and written as zero. The installed hooks stay out of it: they would have turned file
    // ID 16 into 0.
    const TransferredBytes plain = {0x10, 0, 0, 0, 0x99, 0x99, 0x99, 0x99};
    EXPECT_EQ(16, ReadFieldBytes<PPtr<Object>>(plain).GetInstanceID());
    EXPECT_EQ(TransferredBytes({0x10, 0, 0, 0, 0, 0, 0, 0}), WriteFieldBytes<PPtr<Object>>(PPtr<Object>(16)));

    const TransferredBytes relative = {3, 0, 0, 0, 0x0C, 0, 0, 0};
    EXPECT_EQ(relative, WriteFieldBytes<PPtr<Object>>(PPtr<Object>(-12), kTransferFileRelativeReferences));
    EXPECT_EQ(-12, ReadFieldBytes<PPtr<Object>>(relative, kTransferFileRelativeReferences).GetInstanceID());
    const TransferredBytes otherFile = {1, 0, 0, 0, 0x0C, 0, 0, 0};
    EXPECT_EQ(0, ReadFieldBytes<PPtr<Object>>(otherFile, kTransferFileRelativeReferences).GetInstanceID());
}

TEST_F(TransferTest, ShortReadIsReportedOnceAndTheRestReadsAsZero)
{
    TestPanel* source = NewPanel();
    FillTransferPanel(*source);
    const TransferredBytes bytes = WriteObjectBody(*source);
    // m_Values comes last, as a 4-byte count and 100 values of 4 bytes. Cutting 8 bytes leaves 392
    // for the 400 that the count asks for.
    const size_t allowed = bytes.size() - 8;

    TestPanel* copy = NewPanel();
    TestLogCapture log;
    const size_t end = ReadObjectBody(*copy, bytes, allowed);
    // The provider still holds the bytes past the cut, so the range's end is passed but not the
    // stream's, and one message is logged.
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(0u, log.messages()[0].find("The file 'MemoryStream' is corrupted! Remove it and launch varav again!\n"
                                         "[Position out of bounds! "));
    EXPECT_NE(bytes.size(), end);
    EXPECT_EQ(source->m_Count, copy->m_Count);
    EXPECT_EQ(source->m_Title, copy->m_Title);
    EXPECT_TRUE(source->m_Slots == copy->m_Slots);
    // m_Values straddles the cut: the count fits no longer, so nothing of it is taken.
    EXPECT_TRUE(copy->m_Values.empty());
}

// A stored bool is a byte a file may hold as anything; any other value in a bool is undefined.
TEST_F(TransferTest, StoredBoolsReadAsZeroOrNotZero)
{
    const struct
    {
        uint8_t stored;
        bool read;
    } cases[] = {{0, false}, {1, true}, {2, true}, {0x80, true}, {0xFF, true}};
    for (const auto& c : cases)
    {
        const bool value = ReadFieldBytes<bool>(TransferredBytes{c.stored});
        // Compared as a byte: a bool holding 2 would pass EXPECT_EQ(true, ...) on some compilers.
        uint8_t representation = 0xAA;
        std::memcpy(&representation, &value, 1);
        EXPECT_EQ(c.read ? 1 : 0, representation) << int(c.stored);
    }
    // Written back, every true is a 1 again.
    EXPECT_EQ(TransferredBytes{1}, WriteFieldBytes(ReadFieldBytes<bool>(TransferredBytes{0xFF})));
}

TEST_F(TransferTest, CountsThatCannotFitAreRefusedBeforeAllocating)
{
    // The counts are the largest int32, -1 when taken as signed, and 3. The first two have 4 bytes
    // after them; the third needs 12 bytes and has 8.
    const struct
    {
        TransferredBytes bytes;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}},
        {{3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases)
    {
        TestLogCapture log;
        MemoryCacheReader provider(c.bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, c.bytes.size());
        // The old element shows that a refused count empties the vector instead of leaving its
        // contents.
        std::vector<int32_t> values = {9};
        transfer.Transfer(values, "values");
        EXPECT_TRUE(values.empty());
        // The range is the whole stream, so both the stream's end and the range's end are named.
        EXPECT_EQ(2u, log.size());
        EXPECT_TRUE(transfer.GetCachedReader().IsOutOfBounds());
        transfer.GetCachedReader().EndRead();
    }
}

TEST_F(TransferTest, TypelessBlobsAlignAfterDataButNotAfterAnEmptyRead)
{
    // Layout: one byte, then size and data of a blob.
    const struct
    {
        TransferredBytes data;
        // The lead byte pads to 4 and the size takes 4 more, so an empty blob ends at 8. Three
        // bytes end at 11 and pad to 12; four end at 12.
        size_t writtenSize;
    } cases[] = {{{}, 8}, {{7, 8, 9}, 12}, {{1, 2, 3, 4}, 12}};
    for (const auto& c : cases)
    {
        TransferredBytes bytes;
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        uint8_t lead = 0xAA;
        writer.Transfer(lead, "lead");
        writer.Align();
        writer.WriteTypelessSize(static_cast<int32_t>(c.data.size()));
        writer.WriteTypelessData(static_cast<int32_t>(c.data.size()), c.data.data());
        writer.GetCachedWriter().EndWrite();
        EXPECT_EQ(c.writtenSize, bytes.size());

        for (bool skip : {false, true})
        {
            MemoryCacheReader provider(bytes);
            BinaryReadTransfer reader(0);
            reader.GetCachedReader().InitRead(provider, 0, bytes.size());
            reader.Transfer(lead, "lead");
            reader.Align();
            int32_t size = -1;
            reader.ReadTypelessSize(size);
            EXPECT_EQ(static_cast<int32_t>(c.data.size()), size);
            TransferredBytes back(c.data.size());
            // A null destination passes over the data; the end position below must be the same as
            // when it is copied.
            reader.ReadTypelessData(size, skip ? nullptr : back.data());
            if (!skip)
            {
                EXPECT_EQ(c.data, back);
            }
            EXPECT_EQ(bytes.size(), reader.GetCachedReader().EndRead());
        }
    }

    // An empty blob read at an unaligned position stays there; written, it pads to 4.
    const TransferredBytes unaligned = {0xAA, 0, 0, 0, 0, 0, 0, 0};
    MemoryCacheReader provider(unaligned);
    BinaryReadTransfer reader(0);
    reader.GetCachedReader().InitRead(provider, 0, unaligned.size());
    // Position 1 plus the 4 size bytes gives 5, and reading no data adds no alignment.
    reader.GetCachedReader().Skip(1);
    int32_t size = -1;
    reader.ReadTypelessSize(size);
    EXPECT_EQ(0, size);
    reader.ReadTypelessData(size, nullptr);
    EXPECT_EQ(5u, reader.GetCachedReader().EndRead());

    TransferredBytes padded;
    MemoryCacheWriter sink(padded);
    BinaryWriteTransfer writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    char one = 1;
    writer.Transfer(one, "one");
    writer.WriteTypelessSize(0);
    writer.WriteTypelessData(0, nullptr);
    writer.GetCachedWriter().EndWrite();
    EXPECT_EQ(8u, padded.size());
}

namespace
{
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        seen.push_back(std::make_pair(instanceID, metaFlags));
        // The shift by 1000 makes a replaced ID recognizable: -12 becomes -1012.
        return instanceID - 1000;
    }
    std::vector<std::pair<int32_t, TransferMetaFlags>> seen;
};

struct Inner
{
    DECLARE_SERIALIZE(Inner)
    PPtr<Object> reference;
};
template <class TransferFunction>
void Inner::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(reference, "reference");
}

// Puts one reference a level down under a flagged field and one beside it, which shows whether the
// flag of inner ends with inner.
struct Outer
{
    DECLARE_SERIALIZE(Outer)
    Inner inner;
    PPtr<Object> after;
};
template <class TransferFunction>
void Outer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(inner, "inner", 0x1);
    transfer.Transfer(after, "after");
}
}

TEST_F(TransferTest, RemapVisitsEveryReferenceWithAccumulatedMetaFlags)
{
    Outer outer;
    outer.inner.reference = PPtr<Object>(-20);
    outer.after = PPtr<Object>(-22);

    RecordingFunctor functor;
    // The second argument decides whether the functor's result is stored: false here leaves the
    // references alone, while the panel test passes true.
    ReferenceRemapTransfer visit(0, false);
    visit.SetGenerateIDFunctor(&functor);
    visit.Transfer(outer, "outer", kStrongReferenceMetaFlag);
    // The root's 0x40 applies to both references; inner adds 0x1 to the one inside it, giving
    // 0x41.
    const std::vector<std::pair<int32_t, TransferMetaFlags>> expected = {{-20, 0x41}, {-22, 0x40}};
    EXPECT_EQ(expected, functor.seen);
    EXPECT_EQ(0u, visit.GetCurrentMetaFlags());
    // One entry stays on the stack after the visit, so a depth of 1 is the resting state.
    EXPECT_EQ(1u, visit.GetMetaFlagsDepth());
    EXPECT_EQ(-20, outer.inner.reference.GetInstanceID());

    // Deep nesting grows the stack past its first capacity and unwinds it again.
    for (int i = 0; i < 9; ++i)
        visit.PushMetaFlags(1u << i);
    // Pushed flags are combined with those below, so bits 0 to 8 add up to 0x1FF.
    EXPECT_EQ(0x1FFu, visit.GetCurrentMetaFlags());
    for (int i = 0; i < 9; ++i)
        visit.PopMetaFlags();
    EXPECT_EQ(0u, visit.GetCurrentMetaFlags());
}

TEST_F(TransferTest, RemapWithWriteBackReplacesEveryReferenceOfAnObject)
{
    TestPanel* panel = NewPanel();
    FillTransferPanel(*panel);
    RecordingFunctor functor;
    ReferenceRemapTransfer visit(0, true);
    visit.SetGenerateIDFunctor(&functor);
    panel->SerializeRemapPPtrs(visit);

    ASSERT_EQ(41u, functor.seen.size());
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(-12 - 2 * i, functor.seen[i].first);
        // m_Slots carries the strong flag, each slot's target adds 0x1.
        EXPECT_EQ(0x41u, functor.seen[i].second);
        EXPECT_EQ(-1012 - 2 * i, panel->m_Slots[i].target.GetInstanceID());
    }
    // The owner follows the slots and reports no flags, so those of m_Slots were popped again.
    EXPECT_EQ(std::make_pair(-100, 0u), functor.seen[40]);
    EXPECT_EQ(-1100, panel->m_Owner.GetInstanceID());
}
