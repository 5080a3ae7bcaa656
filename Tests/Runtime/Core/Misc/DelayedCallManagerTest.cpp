/*
 * Drives the delayed call queue by hand: each test sets a fake clock and frame counter, schedules
 * calls with a mode, and then runs Update with a mask. Callbacks and cleanups append labels to one
 * shared log, so a test reads both what ran and in which order. A call runs when its time has
 * come, its mode shares a bit with the mask, and, if bit 8 is set, a later frame has begun.
 * Cancelling, clearing and deleting the manager run the cleanups of the calls they drop.
 */
#include "Runtime/Core/Misc/DelayedCallManager.h"

#include "Runtime/Core/Misc/EngineServices.h"
#include "Tests/Runtime/Core/Misc/ServicesTestScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Shared by all callbacks because they are plain functions with no fixture access; SetUp empties
// it before each test.
std::vector<std::string> gRuns;

void Record(Object*, void* userData)
{
    gRuns.push_back(static_cast<const char*>(userData));
}
void Cleanup(void* userData)
{
    gRuns.push_back(std::string("cleanup:") + static_cast<const char*>(userData));
}
void Other(Object*, void* userData)
{
    gRuns.push_back(std::string("other:") + static_cast<const char*>(userData));
}
// Answers neither 0 nor 1, to tell a check for exactly 1 from a check for any nonzero answer.
int AnswerTwo(void*, void*) { return 2; }
int SameText(void* a, void* b) { return std::string(static_cast<const char*>(a)) == static_cast<const char*>(b); }

class DelayedCallManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gRuns.clear();
        manager = NewServicesObject<DelayedCallManager>();
        // GetDelayedCallManager finds the manager through this slot, so the slot must be filled
        // before anything uses the global accessor.
        scope.slots[kDelayedCallManagerSlot] = manager;
        target = NewServicesObject<ServicesTarget>();
    }

    ServicesTestScope scope;
    DelayedCallManager* manager = nullptr;
    ServicesTarget* target = nullptr;
};

TEST_F(DelayedCallManagerTest, EqualTimesRunInSchedulingOrderAndFutureCallsWait)
{
    ServicesTestScope::now = 10.0;
    manager->ScheduleCall(&Record, target, 0.5f, (void*)"a", 0, nullptr, 3);
    manager->ScheduleCall(&Record, target, 0.5f, (void*)"b", 0, nullptr, 3);
    // Scheduled last but due at 10.2, ahead of the two at 10.5. Those share a time and keep the
    // order in which they were scheduled.
    manager->ScheduleCall(&Record, target, 0.2f, (void*)"first", 0, nullptr, 3);
    manager->Update(2);
    EXPECT_TRUE(gRuns.empty());
    // A call due exactly now already runs: 10.0 + 0.5 equals the clock.
    ServicesTestScope::now = 10.5;
    manager->Update(2);
    EXPECT_EQ(gRuns, (std::vector<std::string>{"first", "a", "b"}));
    EXPECT_TRUE(manager->GetQueue().empty());
}

// Schedules from inside the first mask-2 update of a frame.
struct ScheduleInside
{
    DelayedCallManager* manager;
    Object* target;
    int mode;
    float delay;
    const char* label;
};
// The user data is a ScheduleInside on the test's stack, so it must outlive the update that runs
// this callback.
void ScheduleFromCallback(Object*, void* userData)
{
    ScheduleInside* s = static_cast<ScheduleInside*>(userData);
    gRuns.push_back("scheduler");
    s->manager->ScheduleCall(&Record, s->target, s->delay, (void*)s->label, 0, nullptr, s->mode);
}

TEST_F(DelayedCallManagerTest, CallsQueuedDuringAnUpdateRunInTheRightLaterPass)
{
    struct Case
    {
        int mode;
        float delay;
        // Index of the pass (0: mask 4, 1 and 2: mask 2, 3: mask 32, then the next frame) that runs it.
        int pass;
    };
    // The clock stands at 1.0 throughout, so only mode, frame and queue position decide the pass.
    // Mode 10 is 8 | 2: bit 8 holds the call back until pass 4 starts a new frame, and bit 2 then
    // skips mask 4 and takes pass 5. Mode 7 with a delay of -10 is due at -9, which sorts ahead of
    // the running record, so the current update has already gone past it.
    const Case cases[] = {
        {3, 0.0f, 2},     // delayed destroy: the second mask-2 update of the same frame
        {10, 0.0f, 5},    // coroutine after yield: the first mask-2 update of the next frame
        {7, -10.0f, 2},   // first Start: the next update whose mask is 1, 2 or 4
        {32, 0.0f, 3},    // end of frame
    };
    for (const Case& c : cases)
    {
        gRuns.clear();
        ServicesTestScope::now = 1.0;
        ScheduleInside inside = {manager, target, c.mode, c.delay, "late"};
        // Mode 2 keeps the scheduler out of pass 0, whose mask is 4, so it runs in pass 1.
        manager->ScheduleCall(&ScheduleFromCallback, target, 0.0f, &inside, 0, nullptr, 2);
        const int masks[] = {4, 2, 2, 32, 4, 2, 2, 32};
        std::vector<int> ranIn;
        for (int pass = 0; pass < 8; ++pass)
        {
            // Two frames of four updates each; the counter moves between them, which is what
            // releases calls with bit 8.
            if (pass == 4)
                ++ServicesTestScope::frame;
            const size_t before = gRuns.size();
            manager->Update(masks[pass]);
            // Only the labels added by this pass are looked at. Comparing the whole list with a
            // single pass number also proves that the call ran exactly once.
            for (size_t i = before; i < gRuns.size(); ++i)
                if (gRuns[i] == "late")
                    ranIn.push_back(pass);
        }
        EXPECT_EQ(ranIn, std::vector<int>{c.pass}) << "mode " << c.mode;
        EXPECT_TRUE(manager->GetQueue().empty());
    }
}

TEST_F(DelayedCallManagerTest, OverdueRepeatRunsOncePerUpdateUntilCaughtUp)
{
    ServicesTestScope::now = 5.0;
    manager->ScheduleCall(&Record, target, 0.1f, (void*)"tick", 0.1f, &Cleanup, 3);
    ServicesTestScope::now = 5.45;  // first due at 5.1: 0.35 s overdue
    int updates = 0;
    std::vector<float> times;
    // The limit of 10 ends the loop even if the repeat never catches up; normally the first update
    // that adds nothing does.
    for (; updates < 10; ++updates)
    {
        const size_t before = gRuns.size();
        manager->Update(1);
        if (gRuns.size() == before)
            break;
        // After a run the queue holds only the repeat's next copy, so the times read 5.2, 5.3, 5.4
        // and 5.5. The last lies past 5.45 and the fifth update runs nothing.
        times.push_back(manager->GetQueue().begin()->first);
    }
    EXPECT_EQ(updates, 4);  // 5.1, 5.2, 5.3 and 5.4 are due at 5.45
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times.back(), 5.5f, 1e-4);
    EXPECT_EQ(gRuns, std::vector<std::string>(4, "tick")) << "a repeat runs no cleanup";
}

TEST_F(DelayedCallManagerTest, ARepeatRunsAgainInTheSameUpdateOnlyWhenItsCopyLandsAfterTheNextRecord)
{
    ServicesTestScope::now = 1.0;
    manager->ScheduleCall(&Record, target, 0.1f, (void*)"tick", 0.1f, nullptr, 3);
    // Its time of 1.15 has to lie between the repeat's 1.1 and 1.2. At 1.25 the copy would sort
    // before it and wait for the next update.
    manager->ScheduleCall(&Record, target, 0.15f, (void*)"other", 0, nullptr, 3);
    ServicesTestScope::now = 2.0;
    manager->Update(2);
    // 1.1 runs; its copy at 1.2 lands after "other" (1.15), the next record, so it runs again,
    // and that copy at 1.3 lands before the end, which is then the next record.
    EXPECT_EQ(gRuns, (std::vector<std::string>{"tick", "other", "tick"}));
    // The copy at 1.3 stays queued although the clock already reads 2.0.
    ASSERT_EQ(manager->GetQueue().size(), 1u);
    EXPECT_NEAR(manager->GetQueue().begin()->first, 1.3f, 1e-4);
}

TEST_F(DelayedCallManagerTest, ADeadTargetOnlyRunsTheCleanup)
{
    manager->ScheduleCall(&Record, target, 1.0f, (void*)"dead", 0, &Cleanup, 3);
    manager->ScheduleCall(&Record, nullptr, 1.0f, (void*)"none", 0, &Cleanup, 3);
    // The target dies while its call is queued. The update then treats it like the call scheduled
    // with a null target: the callback is skipped, but the cleanup still gets the user data so
    // that it can be released.
    DeleteObject(target);
    ServicesTestScope::now = 2.0;
    manager->Update(2);
    EXPECT_EQ(gRuns, (std::vector<std::string>{"cleanup:dead", "cleanup:none"}));
    EXPECT_TRUE(manager->GetQueue().empty());
}

TEST_F(DelayedCallManagerTest, MaskAndFrameHoldCallsBack)
{
    manager->ScheduleCall(&Record, target, 0.0f, (void*)"fixed", 0, nullptr, 1);
    // Needs both a mask with bit 4 and a later frame, so the Update(4) below, still in the
    // scheduling frame, leaves it queued.
    manager->ScheduleCall(&Record, target, 0.0f, (void*)"next frame", 0, nullptr, 8 | 4);
    manager->Update(2);
    manager->Update(4);
    EXPECT_TRUE(gRuns.empty());
    manager->Update(1);
    EXPECT_EQ(gRuns, std::vector<std::string>{"fixed"});
    ++ServicesTestScope::frame;
    manager->Update(4);
    EXPECT_EQ(gRuns, (std::vector<std::string>{"fixed", "next frame"}));
}

TEST_F(DelayedCallManagerTest, CancellingHonoursTheMatchFunctionAndRunsCleanups)
{
    ServicesTarget* other = NewServicesObject<ServicesTarget>();
    manager->ScheduleCall(&Record, target, 1.0f, (void*)"x", 0, &Cleanup, 3);
    manager->ScheduleCall(&Record, target, 1.0f, (void*)"y", 0, &Cleanup, 3);
    manager->ScheduleCall(&Other, target, 1.0f, (void*)"z", 0, &Cleanup, 3);
    manager->ScheduleCall(&Record, other, 1.0f, (void*)"w", 0, &Cleanup, 3);

    // An answer of 2 does not cancel, since all four calls stay, yet HasScheduledCall accepts it
    // as a match. Match functions that should work with both must return 1.
    manager->CancelCalls(target, &Record, &AnswerTwo, nullptr);
    EXPECT_EQ(manager->GetQueue().size(), 4u);
    EXPECT_TRUE(manager->HasScheduledCall(target, &Record, &AnswerTwo, nullptr));
    EXPECT_TRUE(gRuns.empty());

    manager->CancelCalls(target, &Record, &SameText, (void*)"y");
    EXPECT_EQ(gRuns, std::vector<std::string>{"cleanup:y"});
    EXPECT_FALSE(manager->HasScheduledCall(target, &Record, &SameText, (void*)"y"));
    // With no match function, target and callback alone decide, so the remaining "x" is found.
    EXPECT_TRUE(manager->HasScheduledCall(target, &Record, nullptr, nullptr));

    gRuns.clear();
    // Takes the calls of one target that use either callback: "x" through Record and "z" through
    // Other. "w" uses Record too but belongs to another object, so it stays.
    manager->CancelCallsOfEither(target, &Record, &Other);
    EXPECT_EQ(gRuns, (std::vector<std::string>{"cleanup:x", "cleanup:z"}));
    EXPECT_FALSE(manager->HasScheduledCall(target, &Other, nullptr, nullptr));
    EXPECT_TRUE(manager->HasScheduledCall(other, &Record, nullptr, nullptr));

    gRuns.clear();
    manager->ClearAll();
    EXPECT_EQ(gRuns, std::vector<std::string>{"cleanup:w"});
    EXPECT_TRUE(manager->GetQueue().empty());
}

// Cancels the record that the running update would visit next.
struct CancelNext
{
    DelayedCallManager* manager;
    Object* victim;
};
// Passes no match function, so every Record call of the victim goes, whatever its user data.
void CancelFromCallback(Object*, void* userData)
{
    CancelNext* c = static_cast<CancelNext*>(userData);
    gRuns.push_back("canceller");
    c->manager->CancelCalls(c->victim, &Record, nullptr, nullptr);
}

TEST_F(DelayedCallManagerTest, CancellingTheNextRecordFromACallbackIsSafe)
{
    ServicesTarget* victim = NewServicesObject<ServicesTarget>();
    CancelNext cancel = {manager, victim};
    manager->ScheduleCall(&CancelFromCallback, target, 0.1f, &cancel, 0, nullptr, 3);
    // Due at 0.2, directly after the canceller at 0.1, so this is the record the update is about
    // to step to. It must be able to vanish without the update losing its place: the cleanup runs
    // inside the cancel, and "after" at 0.3 is still reached.
    manager->ScheduleCall(&Record, victim, 0.2f, (void*)"victim", 0, &Cleanup, 3);
    manager->ScheduleCall(&Record, target, 0.3f, (void*)"after", 0, nullptr, 3);
    ServicesTestScope::now = 1.0;
    manager->Update(2);
    EXPECT_EQ(gRuns, (std::vector<std::string>{"canceller", "cleanup:victim", "after"}));
}

TEST_F(DelayedCallManagerTest, DelayedDestroyGoesAtTheNextUpdateOrAfterItsDelay)
{
    ServicesTarget* soon = NewServicesObject<ServicesTarget>();
    ServicesTarget* later = NewServicesObject<ServicesTarget>();
    // Taken up front because the pointers are no longer usable once the objects are destroyed;
    // later checks look the objects up by ID.
    const int32_t soonID = soon->GetInstanceID(), laterID = later->GetInstanceID();
    ScheduleDelayedDestroy(soon, 0.0f);
    ScheduleDelayedDestroy(later, 2.0f);
    ScheduleDelayedDestroy(nullptr, 0.0f);
    manager->Update(4);
    EXPECT_NE(Object::FindLoadedObject(soonID), nullptr) << "mode 3 does not run in mask 4";
    manager->Update(1);
    EXPECT_EQ(Object::FindLoadedObject(soonID), nullptr);
    EXPECT_NE(Object::FindLoadedObject(laterID), nullptr);
    ServicesTestScope::now = 2.0;
    manager->Update(2);
    EXPECT_EQ(Object::FindLoadedObject(laterID), nullptr);
    EXPECT_TRUE(manager->GetQueue().empty());
}

TEST_F(DelayedCallManagerTest, TheManagerIsAGlobalManagerNamedAfterItsClass)
{
    EXPECT_STREQ(manager->GetName(), "DelayedCallManager");
    EXPECT_EQ(Object::GetBaseClassID(98), 6);
    EXPECT_EQ(&GetDelayedCallManager(), manager);
    manager->ScheduleCall(&Record, target, 1.0f, (void*)"left", 0, &Cleanup, 3);
    // No update has run, so the cleanup in the log can only come from deleting the manager, which
    // also empties its slot.
    DeleteObject(manager);
    EXPECT_EQ(scope.slots[kDelayedCallManagerSlot], nullptr);
    EXPECT_EQ(gRuns, std::vector<std::string>{"cleanup:left"}) << "destruction clears the queue";
}
}
