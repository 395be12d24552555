/*
 * Tests the engine's initialization registry, where registered steps run in order on init with
 * true and in reverse on exit with false, and a count handles repeated or unbalanced calls. The
 * first test registers two recording steps once per process and walks a table of init and exit
 * calls. The second checks that the engine's own steps create the process buffer heap and the
 * shared string heap on init and remove them on exit.
 */
#include "engine/Initialization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ProcessBuffer.h"
#include "engine/core/SSharedString.h"

namespace {

std::vector<std::string> g_calls;
// Steps get true on start and false on shutdown, and record which.
void stepA(bool start) { g_calls.push_back(start ? "A+" : "A-"); }
void stepB(bool start) { g_calls.push_back(start ? "B+" : "B-"); }

}  // namespace

TEST(Initialization, StepsRunOnceInOrderAndShutDownInReverse)
{
    static const bool registered = [] {  // once per process, however often the test runs
        const std::size_t before = pravik::getInitializationSteps().size();
        // registerInitStep returns the number of steps registered so far, one more on each call.
        EXPECT_EQ(pravik::registerInitStep(stepA), before + 1);
        EXPECT_EQ(pravik::registerInitStep(stepB), before + 2);
        return true;
    }();
    ASSERT_TRUE(registered);

    const struct {
        bool init;  // else exit
        bool result;
        std::vector<std::string> calls;
    } kSteps[] = {
        {true, true, {"A+", "B+"}},  {true, false, {}},  {false, false, {}},
        {false, true, {"B-", "A-"}}, {false, false, {}},  // unbalanced: nothing to shut down
        {true, true, {"A+", "B+"}},                       // and a later init still starts everything
        {false, true, {"B-", "A-"}},
    };
    // Worked table: the first init starts A then B; a second init returns false and starts
    // nothing; the next exit also returns false, and the one after shuts down B then A; an extra
    // exit returns false, and a fresh init starts both again.
    int row = 0;
    for (const auto& s : kSteps) {
        SCOPED_TRACE(row++);
        g_calls.clear();
        EXPECT_EQ(s.init ? pravik::init() : pravik::exit(), s.result);
        EXPECT_EQ(g_calls, s.calls);
    }
}

TEST(Initialization, EngineStepsGiveTheHeapsTheirLifetime)
{
    // The count must be 0 when this test starts; the heap size is 0 before init and 65536 after
    // it.
    ASSERT_EQ(pravik::InitializationCount, 0);
    EXPECT_EQ(pravik::core::getProcessBufferHeapSize(), 0);
    ASSERT_TRUE(pravik::init());
    EXPECT_EQ(pravik::core::getProcessBufferHeapSize(), 65536);
    EXPECT_TRUE(pravik::core::detail::sharedStringHeapExists());
    // A balanced exit tears both heaps down again.
    ASSERT_TRUE(pravik::exit());
    EXPECT_EQ(pravik::core::getProcessBufferHeapSize(), 0);
    EXPECT_FALSE(pravik::core::detail::sharedStringHeapExists());
}
