/*
 * Checks loading in two steps: objects are first read into records that lookups cannot see, then
 * integrated, which registers them and wakes them. A probe class writes its awake calls to a
 * shared, locked log, so the tests can compare which step woke which object and in what order. The
 * fixture writes small files through its persistence scope and shortens the manager's polling
 * interval. IntegrateWithTimeLimit takes records only while a loader waits, so a helper keeps a
 * second thread waiting; IntegrateThreadedObjects and LoadObject need no such thread.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Serialize/PersistenceTestScope.h"

namespace
{
std::vector<std::string>& AwakeLog()
{
    // The log lives until the program ends and outlasts a single test, which is why the fixture's
    // constructor empties it.
    static std::vector<std::string> log;
    return log;
}
// The loading thread's awake calls may meet the main thread's.
std::mutex gAwakeLogMutex;
void RecordAwake(const std::string& entry)
{
    // The lock covers writers only. Tests read and clear the log without it, so they must do so
    // when no other thread is waking probes.
    std::lock_guard<std::mutex> lock(gAwakeLogMutex);
    AwakeLog().push_back(entry);
}
}

// Records its awake calls; one stored field.
class AwakeProbe : public Object
{
    DECLARE_OBJECT_CLASS(AwakeProbe, Object, 231)
public:
    AwakeProbe(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    // Counts over the whole run and is never reset, so a test has to compare against a count it
    // took earlier.
    ~AwakeProbe() override { ++s_Destroyed; }
    static int s_Destroyed;
    void AwakeAfterLoad(int mode) override
    {
        // The value identifies the object and the number after "awake" is the mode: a probe
        // holding 5 woken with mode 3 gives "5:awake3".
        RecordAwake(std::to_string(m_Value) + ":awake" + std::to_string(mode));
    }
    void AwakeAfterLoadThreaded() override { RecordAwake(std::to_string(m_Value) + ":threaded"); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The same template serves writing and reading, so a change to the order or names of these
        // fields changes the stored form on both sides at once.
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Link, "m_Link");
    }
    int32_t m_Value = 0;
    PPtr<Object> m_Link;
};

int AwakeProbe::s_Destroyed = 0;
IMPLEMENT_OBJECT_CLASS(AwakeProbe)
IMPLEMENT_OBJECT_SERIALIZE(AwakeProbe)

namespace
{
class ThreadedLoadingTest : public testing::Test
{
protected:
    ThreadedLoadingTest() : m_Scope({&AwakeProbe::RegisterClass})
    {
        AwakeLog().clear();
        // The interval is a static of the manager and would carry over into other tests, so the
        // destructor sets it to 0.1 again. The short value keeps a waiting loader from slowing the
        // tests.
        PersistentManager::s_IntegrationPollSeconds = 0.001;
    }
    ~ThreadedLoadingTest() override { PersistentManager::s_IntegrationPollSeconds = 0.1; }

    // Probes with values 1, 2, 5 at path IDs 1, 2, 5, and an object of an unknown class at 3.
    void WriteLevel()
    {
        SerializedFileWriter writer("level0");
        for (int32_t pathID : {1, 2, 5})
        {
            AwakeProbe* probe = static_cast<AwakeProbe*>(
                Object::CreateByClassID(AwakeProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            // Value and path ID are equal, so a log entry such as "5:threaded" names the stored
            // object directly. The gap between 2 and 5 shows whether instance IDs follow the path
            // ID or merely the order.
            probe->m_Value = pathID;
            writer.AddObject(pathID, *probe);
        }
        writer.AddObjectData(3, 777, {0, 0, 0, 0});
        ASSERT_TRUE(m_Scope.Write("level0", writer));
    }
    PersistentManager& Manager() { return m_Scope.Manager(); }
    int32_t IDOf(int32_t pathID) { return Manager().InstanceIDForPathAndLocalID("level0", pathID); }

    PersistenceTestScope m_Scope;
};

// Runs the loading thread's wait while the test integrates on this thread.
class Waiter
{
public:
    // Returns only once the manager reports a waiting loader. Without this loop a test could call
    // IntegrateWithTimeLimit too early, when it integrates nothing.
    explicit Waiter(PersistentManager& manager)
        : m_Manager(manager), m_Thread([&manager] { manager.WaitUntilIntegrationQueueEmpty(); })
    {
        while (!manager.IsWaitingForIntegration())
            Thread::Sleep(0.001);
    }
    ~Waiter()
    {
        // A test that gave up leaves records behind; the waiting thread would never end.
        if (m_Manager.GetThreadedRecordCount() != 0)
            m_Manager.IntegrateThreadedObjects();
        // A std::thread destroyed while still joinable ends the program, so the join is needed on
        // every way out of a test, including a failed assertion.
        m_Thread.join();
    }

    // A call gives up at once while the waiting thread holds the integration lock to look at the
    // queue, so a test calls until the queue is down to the count it expects, within a deadline.
    bool IntegrateUntil(size_t left, double budgetSeconds, double deadlineSeconds = 10.0)
    {
        const double start = MachElapsedSeconds();
        // True means the count is at most left, not exactly left; a caller that cares about single
        // steps must compare the count afterwards. The deadline is looked at before each attempt,
        // so one long integration can run past it.
        while (m_Manager.GetThreadedRecordCount() > left)
        {
            if (MachElapsedSeconds() - start > deadlineSeconds)
                return false;
            m_Manager.IntegrateWithTimeLimit(budgetSeconds);
        }
        return true;
    }

private:
    PersistentManager& m_Manager;
    std::thread m_Thread;
};

// With a reserved range the instance ID is computed from the path ID, two apart per step: here it
// is 10002 + 2 * path ID, so 1, 2 and 5 give 10004, 10006 and 10012.
TEST_F(ThreadedLoadingTest, WholeFileWithAReservedRangeUsesArithmeticIDs)
{
    WriteLevel();
    Manager().SkipLowInstanceIDs();
    const int32_t pathIDs[] = {1, 2, 5};
    int32_t ids[3] = {0, 0, 0};
    // The return value reports failure, so false is the good result; an absent file gives true.
    EXPECT_FALSE(Manager().LoadFileCompletelyThreaded("level0", pathIDs, ids, 3, true, nullptr));
    EXPECT_EQ(10004, ids[0]);
    EXPECT_EQ(10006, ids[1]);
    EXPECT_EQ(10012, ids[2]);
    EXPECT_EQ(10012, Manager().GetRemapper().GetInstanceIDCounter());
    // The range lasts only for the load: afterwards no file owns it and no single mappings were
    // added. That is why the integrated objects are not persistent.
    EXPECT_EQ(-1, Manager().GetRemapper().GetFastRangeFile());
    EXPECT_EQ(0u, Manager().GetRemapper().GetMappingCount());
    EXPECT_EQ(3u, Manager().GetThreadedRecordCount());
    EXPECT_EQ((std::vector<std::string>{"1:threaded", "2:threaded", "5:threaded"}), AwakeLog());
    // Not visible until integrated, and not persistent.
    EXPECT_EQ(nullptr, Object::FindLoadedObject(10004));

    // Takes all records at once and needs no waiting loader. The second awake, with mode 3,
    // happens here and not during the read.
    Manager().IntegrateThreadedObjects();
    EXPECT_EQ(0u, Manager().GetThreadedRecordCount());
    AwakeProbe* probe = static_cast<AwakeProbe*>(Object::FindLoadedObject(10012));
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(5, probe->m_Value);
    EXPECT_FALSE(probe->IsPersistent());
    EXPECT_EQ((std::vector<std::string>{"1:threaded", "2:threaded", "5:threaded", "1:awake3", "2:awake3", "5:awake3"}),
              AwakeLog());
}

TEST_F(ThreadedLoadingTest, IntegrationWithAZeroBudgetTakesExactlyOneRecordPerCall)
{
    WriteLevel();
    EXPECT_FALSE(Manager().LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, false, nullptr));
    // The file holds four objects, yet three records are expected: the one of unknown class adds
    // none when a whole file is loaded.
    ASSERT_EQ(3u, Manager().GetThreadedRecordCount());

    // Without a waiting loader nothing is integrated, whatever the budget.
    Manager().IntegrateWithTimeLimit(10.0);
    EXPECT_EQ(3u, Manager().GetThreadedRecordCount());

    // Drops the "threaded" entries of the load, so the log below holds integration's calls alone.
    AwakeLog().clear();
    {
        Waiter waiter(Manager());
        for (size_t left : {2u, 1u, 0u})
        {
            // Calls that find the lock taken integrate nothing; the one that gets it takes one record.
            ASSERT_TRUE(waiter.IntegrateUntil(left, 0.0)) << "not integrated within 10 s; left " << left;
            // IntegrateUntil would also succeed if one call had taken two records; this comparison
            // is what proves the single step.
            EXPECT_EQ(left, Manager().GetThreadedRecordCount());
        }
    }
    EXPECT_EQ((std::vector<std::string>{"1:awake3", "2:awake3", "5:awake3"}), AwakeLog());
    for (int32_t pathID : {1, 2, 5})
    {
        Object* object = Object::FindLoadedObject(IDOf(pathID));
        ASSERT_NE(nullptr, object);
        EXPECT_TRUE(object->IsPersistent());
    }
    // The waiter's scope has closed and its thread is joined, so the manager must no longer report
    // a waiting loader.
    EXPECT_FALSE(Manager().IsWaitingForIntegration());
}

TEST_F(ThreadedLoadingTest, ARecordWithoutObjectIsRemovedWithoutAwake)
{
    WriteLevel();
    TestLogCapture log;
    // Reading the object of unknown class by its ID gives null and logs one message, yet the ID
    // counts as available below. Integration must then cope with a record that has nothing to
    // wake.
    EXPECT_EQ(nullptr, Manager().ReadObjectThreaded(IDOf(3)));
    EXPECT_EQ(1u, log.size());
    AwakeProbe* probe = static_cast<AwakeProbe*>(Manager().ReadObjectThreaded(IDOf(2)));
    ASSERT_NE(nullptr, probe);
    // Asking again answers the record's object.
    EXPECT_EQ(probe, Manager().ReadObjectThreaded(IDOf(2)));
    EXPECT_TRUE(Manager().IsObjectAvailable(IDOf(3)));
    AwakeLog().clear();
    {
        Waiter waiter(Manager());
        ASSERT_TRUE(waiter.IntegrateUntil(0, 10.0)) << "not integrated within 10 s";
    }
    EXPECT_EQ(0u, Manager().GetThreadedRecordCount());
    EXPECT_EQ((std::vector<std::string>{"2:awake3"}), AwakeLog());
    EXPECT_EQ(nullptr, Object::FindLoadedObject(IDOf(3)));
}

TEST_F(ThreadedLoadingTest, ObjectsAlreadyInMemoryOnlyAdvanceTheProgress)
{
    WriteLevel();
    // Brings object 1 into memory on this thread before the threaded load, so that load has
    // nothing to read for it.
    ASSERT_NE(nullptr, DerefInstanceID(IDOf(1)));
    float reported = -1;
    LoadingProgress progress;
    progress.output = &reported;
    progress.total = 4;
    // One object already loaded, one new, the same one again, and ID 0. Just the new one makes a
    // record, but all four count as progress: 4 of 4 reports 1.
    const int32_t ids[] = {IDOf(1), IDOf(2), IDOf(2), 0};
    Manager().LoadObjectsThreaded(ids, 4, &progress);
    EXPECT_EQ(1u, Manager().GetThreadedRecordCount());
    EXPECT_FLOAT_EQ(1.0f, reported);
    EXPECT_FLOAT_EQ(4.0f, progress.done);

    // The main thread takes the completed record at once instead of reading the file again.
    AwakeLog().clear();
    // No loader is waiting here. LoadObject itself integrates the finished record, which wakes the
    // object once and empties the queue.
    Object* object = Manager().LoadObject(IDOf(2));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(object, Object::FindLoadedObject(IDOf(2)));
    EXPECT_EQ(0u, Manager().GetThreadedRecordCount());
    EXPECT_EQ((std::vector<std::string>{"2:awake3"}), AwakeLog());
}

TEST_F(ThreadedLoadingTest, ProgressSteps)
{
    struct Case
    {
        float total;
        float scale;
        float steps;
        float reported;
    };
    // A total of 0 reports 1 instead of dividing. One step of 4 gives 0.25; two steps at scale 0.5
    // count as one of 4, again 0.25; five steps of 2 stop at the total and report 1.
    for (const Case& c : {Case{0, 1, 1, 1.0f}, Case{4, 1, 1, 0.25f}, Case{4, 0.5f, 2, 0.25f}, Case{2, 1, 5, 1.0f}})
    {
        float reported = -1;
        LoadingProgress progress;
        progress.output = &reported;
        progress.total = c.total;
        progress.scale = c.scale;
        for (float i = 0; i < c.steps; ++i)
            progress.Step(1);
        EXPECT_FLOAT_EQ(c.reported, reported) << c.total << " " << c.steps;
        EXPECT_LE(progress.done, c.total);
    }
}

TEST_F(ThreadedLoadingTest, MissingFilesReportFailure)
{
    EXPECT_TRUE(Manager().LoadFileCompletelyThreaded("absent", nullptr, nullptr, -1, false, nullptr));
    // An ID whose file was not written and an ID that was never mapped both give null, and neither
    // leaves a record to integrate.
    EXPECT_EQ(nullptr, Manager().ReadObjectThreaded(IDOf(1)));
    EXPECT_EQ(nullptr, Manager().ReadObjectThreaded(999));
    EXPECT_FALSE(Manager().HasObjectsToIntegrate());
}

TEST_F(ThreadedLoadingTest, LoadingThreadReadsWhileTheMainThreadIntegrates)
{
    WriteLevel();
    const int32_t ids[] = {IDOf(1), IDOf(2), IDOf(5)};
    // The lambda uses ids and the fixture by reference, which holds because the thread is joined
    // before this function ends.
    std::thread loader([&] {
        Manager().LoadObjectsThreaded(ids, 3, nullptr);
        Manager().WaitUntilIntegrationQueueEmpty();
    });
    // Stops when the last requested object is visible; records are taken in the order they were
    // read, so the earlier ones are there by then. The 20000 rounds sleep for at least 10 seconds
    // in total, which bounds the loop.
    for (int i = 0; i < 20000 && Object::FindLoadedObject(ids[2]) == nullptr; ++i)
    {
        Manager().IntegrateWithTimeLimit(0.002);
        Thread::Sleep(0.0005);
    }
    loader.join();
    for (int32_t id : ids)
        EXPECT_NE(nullptr, Object::FindLoadedObject(id));
    EXPECT_FALSE(Manager().HasObjectsToIntegrate());
}
}

namespace
{
TEST_F(ThreadedLoadingTest, RecordsNeverIntegratedAreFreedWithTheManager)
{
    WriteLevel();
    const int32_t ids[] = {IDOf(1), IDOf(5)};
    Manager().LoadObjectsThreaded(ids, 2, nullptr);
    EXPECT_EQ(2u, Manager().GetThreadedRecordCount());
    const int destroyedBefore = AwakeProbe::s_Destroyed;
    // The two probes exist only in records, since nothing integrated them, so the manager has to
    // delete them itself; the count rises by exactly two.
    DestroyPersistentManager();
    EXPECT_EQ(destroyedBefore + 2, AwakeProbe::s_Destroyed);
    // The fixture's scope is still alive at this point, so a manager is put in place again before
    // it is torn down.
    CreatePathNamePersistentManager();
}
}

namespace
{
// A range spends two instance IDs per path ID. 0x40000000 doubled is 2147483648, one more than an
// int32_t holds, so the load falls back to single mappings and says so once.
TEST_F(ThreadedLoadingTest, PathIDsTooLargeForARangeAreMappedOneByOne)
{
    SerializedFileWriter writer("huge");
    for (int32_t pathID : {1, 0x40000000})
    {
        AwakeProbe* probe = static_cast<AwakeProbe*>(
            Object::CreateByClassID(AwakeProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        probe->m_Value = 7;
        writer.AddObject(pathID, *probe);
    }
    ASSERT_TRUE(m_Scope.Write("huge", writer));
    const int32_t pathIDs[] = {1, 0x40000000};
    int32_t ids[2] = {0, 0};
    TestLogCapture log;
    EXPECT_FALSE(Manager().LoadFileCompletelyThreaded("huge", pathIDs, ids, 2, true, nullptr));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("The path IDs of 'huge' are too large for a reserved instance-ID range; its objects are mapped one by one.",
              log.messages()[0]);
    EXPECT_EQ(ids[0], Manager().InstanceIDForPathAndLocalID("huge", 1));
    EXPECT_EQ(ids[1], Manager().InstanceIDForPathAndLocalID("huge", 0x40000000));
    // A small ID shows that it came from the counter and was not computed from the huge path ID.
    EXPECT_LT(ids[1], 100);
    Manager().IntegrateThreadedObjects();
    Object* object = Object::FindLoadedObject(ids[1]);
    ASSERT_NE(nullptr, object);
    // Single mappings stay after the load, so these objects are persistent, unlike those loaded
    // through a reserved range.
    EXPECT_TRUE(object->IsPersistent());
}
}

namespace
{
AwakeProbe& NewProbe(int32_t value)
{
    AwakeProbe* probe =
        static_cast<AwakeProbe*>(Object::CreateByClassID(AwakeProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    probe->m_Value = value;
    return *probe;
}

TEST_F(ThreadedLoadingTest, NegativePathIDsInAReservedLoadAreMappedOneByOneAndTakeNoOtherFilesID)
{
    // Another file's objects 1, 2, 3 come first and hold instance IDs 2, 4, 6.
    SerializedFileWriter shared("shared");
    for (int32_t pathID : {1, 2, 3})
        shared.AddObject(pathID, NewProbe(100 + pathID));
    ASSERT_TRUE(m_Scope.Write("shared", shared));
    // The level holds path ID -1 and an object referring to it as (0, -1).
    SerializedFileWriter level("level1");
    AwakeProbe& negative = NewProbe(-1);
    AwakeProbe& referrer = NewProbe(1);
    // The link is set from a pointer and stored as a reference to path ID -1 in the same file, so
    // reading it back depends on the mapping of that negative ID.
    referrer.m_Link = PPtr<Object>(&negative);
    level.AddObject(-1, negative);
    level.AddObject(1, referrer);
    ASSERT_TRUE(m_Scope.Write("level1", level));

    EXPECT_FALSE(Manager().LoadFileCompletelyThreaded("shared", nullptr, nullptr, -1, false, nullptr));
    Manager().IntegrateThreadedObjects();
    std::vector<Object*> sharedObjects;
    for (int32_t id : {2, 4, 6})
    {
        AwakeProbe* probe = static_cast<AwakeProbe*>(Object::FindLoadedObject(id));
        ASSERT_NE(nullptr, probe) << id;
        // The shared probes hold 101 to 103 under IDs 2, 4 and 6, so half the ID plus 100 gives
        // the value: ID 6 gives 103.
        EXPECT_EQ(100 + id / 2, probe->m_Value);
        sharedObjects.push_back(probe);
    }
    AwakeLog().clear();

    const int32_t pathIDs[] = {-1, 1};
    int32_t ids[2] = {0, 0};
    TestLogCapture log;
    // At two IDs per path ID, -1 would sit four below path ID 1, outside the range and possibly on
    // another file's ID. The load therefore maps both objects singly.
    EXPECT_FALSE(Manager().LoadFileCompletelyThreaded("level1", pathIDs, ids, 2, true, nullptr));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("The path IDs of 'level1' include negative ones, which a reserved instance-ID range cannot hold; its "
              "objects are mapped one by one.",
              log.messages()[0]);
    EXPECT_EQ(-1, Manager().GetRemapper().GetFastRangeFile());
    EXPECT_EQ(ids[0], Manager().InstanceIDForPathAndLocalID("level1", -1));
    EXPECT_EQ(ids[1], Manager().InstanceIDForPathAndLocalID("level1", 1));
    for (int32_t id : ids)
    {
        // New IDs must lie above the shared file's last one, 6, and stay even like the others.
        EXPECT_GT(id, 6);
        EXPECT_EQ(0, id % 2);
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(2u, Manager().GetThreadedRecordCount());
    Manager().IntegrateThreadedObjects();

    // Both level objects are registered under their own IDs; the reference finds the level's object.
    AwakeProbe* negativeLoaded = static_cast<AwakeProbe*>(Object::FindLoadedObject(ids[0]));
    AwakeProbe* referrerLoaded = static_cast<AwakeProbe*>(Object::FindLoadedObject(ids[1]));
    ASSERT_NE(nullptr, negativeLoaded);
    ASSERT_NE(nullptr, referrerLoaded);
    EXPECT_EQ(-1, negativeLoaded->m_Value);
    EXPECT_EQ(ids[0], referrerLoaded->m_Link.GetInstanceID());
    // The other file's objects keep their IDs, are not replaced and are not woken again.
    for (size_t i = 0; i < sharedObjects.size(); ++i)
        EXPECT_EQ(sharedObjects[i], Object::FindLoadedObject(int32_t(2 + 2 * i)));
    EXPECT_EQ((std::vector<std::string>{"-1:threaded", "1:threaded", "-1:awake3", "1:awake3"}), AwakeLog());
    SerializedObjectIdentifier identifier;
    // The reverse lookup must still lead from ID 6 to the shared file's object 3; a level object
    // mapped over it would show here.
    ASSERT_TRUE(Manager().GetRemapper().InstanceIDToSerializedObject(6, identifier));
    EXPECT_EQ(3, identifier.localIdentifierInFile);
}
}
