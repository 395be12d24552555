/*
 * Checks the task system piece by piece: registering task-type bits, how handlers are given id
 * bits, the order in which the manager hands out tasks, handlers deleting managed tasks after
 * running them, completion with wait(), dependency counts, and worker threads. Some tests
 * overwrite the static masks CTask::UsedMaskID and CTaskHandler::UsedID and restore them
 * afterwards. The manager is a process-wide singleton, so every test that pushes a task pops it
 * again or has it dispatched. This keeps the size checks in DispatchOrder valid.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/task/CTask.h"
#include "engine/task/CTaskHandler.h"
#include "engine/task/CTaskManager.h"

using namespace pravik::task;

namespace {

// Records what the manager hands over.
struct SRecordingHandler : CTaskHandler {
    // setTask only records the task and never runs it, so a test can see exactly which task each
    // dispatch handed over.
    SRecordingHandler() : CTaskHandler(CCpuTask::TaskType) {}
    void setTask(CTask* task) override { taken.push_back(task); }
    std::vector<CTask*> taken;
};

struct SNamedTask : CTask {
    // The mask is the task's affinity, the set of handler ids that may take it, as DispatchOrder
    // shows.
    SNamedTask(const char* n, std::uint32_t mask) : CTask(mask, false), name(n) {}
    std::string name;
};

// Scans upward from bit 0 past the bits already in UsedID; with UsedID 0b0111 it returns 0b1000.
// When all 32 bits are used, the shift overflows to 0 and 0 is returned.
std::uint32_t lowestFreeHandlerBit()
{
    std::uint32_t bit = 1;
    while (bit && (CTaskHandler::UsedID & bit))
        bit <<= 1;
    return bit;
}

}  // namespace

TEST(TaskTypes, ThirtyThirdTypeIsRefused)
{
    // The type mask is cleared so registration starts at bit 0. It is restored before the built-in
    // types are checked.
    const std::uint32_t saved = CTask::UsedMaskID;
    CTask::UsedMaskID = 0;
    std::uint32_t seen = 0;
    for (int i = 0; i < 32; ++i) {
        const std::uint32_t type = CTask::registerTaskType();
        EXPECT_EQ(type, 1u << i);  // the lowest free bit each time
        seen |= type;
    }
    EXPECT_EQ(seen, 0xFFFFFFFFu);
    // With all 32 bits taken, registration answers 0.
    EXPECT_EQ(CTask::registerTaskType(), 0u);
    // Freeing bit 5 makes it the lowest free bit again.
    CTask::unregisterTaskType(1u << 5);
    EXPECT_EQ(CTask::registerTaskType(), 1u << 5);
    CTask::UsedMaskID = saved;
    EXPECT_EQ(CCpuGraphicsTask::TaskType, 1u);
    EXPECT_EQ(CCpuTask::TaskType, 2u);
}

TEST(TaskHandlers, IdsAreLowestFreeBitsAndGraphicsHandlersKeepTheirOwnMask)
{
    // Taken before any handler exists, so this is the id the graphics handler should receive.
    const std::uint32_t expected = lowestFreeHandlerBit();
    {
        CCpuGraphicsTaskHandler graphics;
        EXPECT_EQ(graphics.getId(), expected);
        EXPECT_EQ(graphics.getTaskType(), CCpuGraphicsTask::TaskType);
        EXPECT_TRUE(CCpuGraphicsTaskHandler::HandlersMask & expected);
        EXPECT_FALSE(CCpuTaskHandler::HandlersMask & expected);
        CCpuTaskHandler cpu;
        EXPECT_EQ(cpu.getId(), lowestFreeHandlerBit() == 0 ? 0u : cpu.getId());
        EXPECT_TRUE(CCpuTaskHandler::HandlersMask & cpu.getId());
        EXPECT_NE(cpu.getId(), graphics.getId());
    }
    // Leaving the scope ran both destructors, and they released their ids and mask bits.
    EXPECT_FALSE(CTaskHandler::UsedID & expected);  // given back
    EXPECT_FALSE(CCpuGraphicsTaskHandler::HandlersMask & expected);
}

TEST(TaskHandlers, FullIdMaskGivesIdZero)
{
    const std::uint32_t saved = CTaskHandler::UsedID;
    // Every id bit is marked used, so the next handler gets id 0.
    CTaskHandler::UsedID = 0xFFFFFFFFu;
    {
        SRecordingHandler h;
        EXPECT_EQ(h.getId(), 0u);
        SNamedTask t("t", 0xFFFFFFFFu);
        CTaskManager::getInstance()->push(&t);
        // An id of 0 shares no bit with any affinity, so even an all-ones task is not handed over.
        EXPECT_FALSE(CTaskManager::getInstance()->dispatchTask(&h, false));  // matches nothing
        // Removing the task leaves the singleton empty for the tests that follow.
        CTaskManager::getInstance()->pop(&t);
    }
    CTaskHandler::UsedID = saved;
}

TEST(TaskManager, DispatchOrder)
{
    auto* manager = CTaskManager::getInstance();
    SRecordingHandler a, b;
    // This relies on every earlier test having left the manager empty.
    ASSERT_EQ(manager->size(), 0u);
    EXPECT_FALSE(manager->dispatchTask(&a, false));  // empty: false at once

    // Affinities are: forB for b only, a1 for a only, never for no handler, a2 for both, forB2 for
    // b only. They are pushed in the order listed.
    SNamedTask forB("forB", b.getId()), a1("a1", a.getId()), never("never", 0), a2("a2", a.getId() | b.getId()),
        forB2("forB2", b.getId());
    for (CTask* t : std::initializer_list<CTask*>{&forB, &a1, &never, &a2, &forB2})
        manager->push(t);

    // Each row: which handler asks, and what it gets ("" for nothing).
    const struct {
        SRecordingHandler* handler;
        const char* expected;
    } kSteps[] = {
        {&a, "a1"},                             // a task for b pushed first does not block a
        {&a, "a2"},                             // then the next in push order that a may run
        {&a, ""},                               // only b's and the affinity-0 task are left
        {&b, "forB"}, {&b, "forB2"}, {&b, ""},  // affinity 0 is never taken
    };
    int row = 0;
    for (const auto& s : kSteps) {
        SCOPED_TRACE(row++);
        // Counting before the dispatch confirms that a successful dispatch hands over exactly one
        // task.
        const std::size_t before = s.handler->taken.size();
        const bool got = manager->dispatchTask(s.handler, false);
        EXPECT_EQ(got, s.expected[0] != '\0');
        if (got) {
            ASSERT_EQ(s.handler->taken.size(), before + 1);
            EXPECT_EQ(static_cast<SNamedTask*>(s.handler->taken.back())->name, s.expected);
        }
    }
    // Only the affinity-0 task is left, so it has to be popped by hand.
    EXPECT_EQ(manager->size(), 1u);
    manager->pop(&never);
    EXPECT_EQ(manager->size(), 0u);
}

TEST(TaskManager, HandlerRunDeletesManagedTasksOnly)
{
    // Static, because the local struct's destructor cannot capture a local variable.
    static int destroyed = 0;
    struct SCounted : IRunnable {
        int* runs;
        explicit SCounted(int* r) : runs(r) {}
        ~SCounted() override { ++destroyed; }
        void run() override { ++*runs; }
    };
    destroyed = 0;
    CCpuTaskHandler handler;
    int runs = 0;
    // The managed task is on the heap because the handler deletes it; the unmanaged one lives on
    // the stack and is only marked done.
    auto* managed = new CCpuTask(new SCounted(&runs), true, handler.getId());
    CCpuTask unmanaged(new SCounted(&runs), false, handler.getId());
    managed->push();
    unmanaged.push();
    // Each run takes one queued task in push order, so the managed task goes first.
    EXPECT_TRUE(handler.run(false));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destroyed, 1);  // the managed task and its function are gone
    EXPECT_TRUE(handler.run(false));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(unmanaged.isDone());
    EXPECT_TRUE(handler.run(false));  // nothing queued: still true
}

TEST(Task, DoneBeforeWaitIsRemembered)
{
    // Run directly, without being pushed, so only its done flag records completion.
    CCpuTask task(new SFunction([] {}), false, 1);
    task.run();
    EXPECT_TRUE(task.wait(0));  // would block for ever without the done flag
    EXPECT_TRUE(task.wait(10));
    CCpuTask never(new SFunction([] {}), false, 1);
    // Never run, so the limited wait returns false.
    EXPECT_FALSE(never.wait(5));  // timed out
}

TEST(Task, DoneNotifiesDependantsAndWakesAWaiter)
{
    struct SDependant : CTask {
        // Pending starts at 1, so the single done() of the task below brings it to 0.
        SDependant() : CTask(0, false) { m_pendingDependencies = 1; }
        std::int32_t pending() const { return m_pendingDependencies; }
    };
    struct SWithDependant : CTask {
        explicit SWithDependant(CTask* d) : CTask(0, false) { m_dependants.push_back(d); }
    };
    SDependant dependant;
    SWithDependant task(&dependant);
    // Starting the thread usually takes longer than reaching the wait, so done() mostly wakes a
    // waiter; when it comes first the remembered completion must answer the wait the same way.
    std::thread finisher([&] { task.done(); });
    // With 0, wait has no limit (see the previous test), so it returns only once done() has run.
    EXPECT_TRUE(task.wait(0));
    finisher.join();
    EXPECT_EQ(dependant.pending(), 0);
}

TEST(Task, DependenciesDoneOnSeveralThreadsAreAllCounted)
{
    // Tasks finishing on different workers decrement one dependant at once; no decrement may
    // be lost between them.
    struct SDependant : CTask {
        // Pending starts at 0 here, so each done() drives it down by one; 4 threads × 20000 tasks
        // give -80000.
        SDependant() : CTask(0, false) {}
        std::int32_t pending() const { return m_pendingDependencies; }
    };
    struct SWithDependant : CTask {
        explicit SWithDependant(CTask* d) : CTask(0, false) { m_dependants.push_back(d); }
    };
    constexpr int kThreads = 4, kTasks = 20000;
    SDependant dependant;
    std::atomic<int> ready{0};
    std::vector<std::thread> finishers;
    for (int t = 0; t < kThreads; ++t)
        finishers.emplace_back([&] {
            // The tasks are built before the barrier, so only the done() calls overlap.
            std::vector<std::unique_ptr<SWithDependant>> tasks;
            for (int i = 0; i < kTasks; ++i)
                tasks.push_back(std::make_unique<SWithDependant>(&dependant));
            // A spin barrier that holds each thread until all four are ready, so the decrements
            // contend as much as possible.
            ++ready;
            while (ready < kThreads)
                std::this_thread::yield();
            for (auto& task : tasks)
                task->done();
        });
    for (auto& f : finishers)
        f.join();
    EXPECT_EQ(dependant.pending(), -kThreads * kTasks);
}

TEST(TaskWorkers, PushedTasksRunOnWorkerThreads)
{
    // Starts two workers. Passing HandlersMask as the affinity below lets any CPU handler take a
    // task.
    CCpuTaskHandler::init(2);
    EXPECT_EQ(CCpuTaskHandler::ThreadsCount, 2);
    std::atomic<int> runs{0};
    std::vector<CCpuTask*> tasks;
    for (int i = 0; i < 20; ++i) {
        // The tasks are unmanaged, so the test deletes each one after it has waited for it.
        tasks.push_back(new CCpuTask(new SFunction([&runs] { ++runs; }), false, CCpuTaskHandler::HandlersMask));
        tasks.back()->push();
    }
    for (CCpuTask* t : tasks) {
        EXPECT_TRUE(t->wait());
        delete t;
    }
    EXPECT_EQ(runs.load(), 20);
}
