// The level event script: runs read from records (the pre-scan and the loader agreeing on where
// a run ends), events started by editor id and refused while one runs, the "m" and "o" waits,
// the key-hole release sound at the start and after a wait, and the actions on rackets.
#include "tests/game/play/ActorTestSupport.h"
#include "tests/support/TempDir.h"

#include "framework/Trace.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/CAIScripting.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

// One script record: type, id, four unused bytes, n, n 16-bit values.
void rec(std::vector<uint8_t>& out, int type, int id, std::vector<int> values = {})
{
    // Seven header bytes: type, id, four zeros and the value count. Each value follows as two
    // little-endian bytes, so -1 becomes 0xFF 0xFF and a record with n values is 7 + 2n bytes
    // long.
    out.insert(out.end(), {uint8_t(type), uint8_t(id), 0, 0, 0, 0, uint8_t(values.size())});
    for (int v : values)
        out.insert(out.end(), {uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF)});
}

// Pre-scans, sizes and loads the run at 0 as the level loading does; returns where it ended.
int load(const std::vector<uint8_t>& bytes)
{
    // The counter is reset, the pre-scan counts events and actions into it, and that count sizes
    // the tables before the loader fills them. Both passes must stop at the same offset.
    CAIScripting::InitElementsCounter();
    const int scanned =
        CAIScripting::INT_InitScriptingElements(bytes.data(), int(bytes.size()), 0, CAIScripting::s_elementsCounter);
    CAIScripting::INT_CreateDataStructures(CAIScripting::s_elementsCounter);
    const int loaded =
        CAIScripting::INT_LoadScriptingElements(bytes.data(), int(bytes.size()), 0, CAIScripting::s_elementsCounter);
    EXPECT_EQ(scanned, loaded);
    return loaded;
}

// Each test runs with three rackets whose editor ids equal their slots, at x = 100, 250 and 400
// px, with no ball in play, and with the trace written to a temp file.
struct Script : test::ActorStatics {
    void SetUp() override
    {
        test::ActorStatics::SetUp();
        CAIBall::InitDeadLockSystem();
        CAIGame::CreateBalls();
        CAIGame::InitTriggers();
        CAIGame::_nb_ball = 0;
        // These flags are the ones that script actions set, so clearing them lets each test
        // observe its own effects.
        CAIGame::s_protagonistBall = nullptr;
        CAIGame::s_followProtagonist = false;
        CAIGame::s_needMagnet = false;
        CAIGame::m_bNeedPlayBallUnlockedSound = 0;
        for (int slot = 0; slot < 3; ++slot) {
            auto* r = new CAIRacket(0, 0, slot);
            r->SetPosition((100 + 150 * slot) * 256, 800 * 256);
            r->SetEditorId(slot);
            CAIGame::_rackets[slot] = r;
        }
        TraceOpen((dir.path() / "trace").string());
    }
    void TearDown() override
    {
        TraceOpen("");
        CAIScripting::ReleaseStaticData();
        CAIGame::InitTriggers();
        CAIGame::ClearBalls();
        CAIGame::_nb_ball = 0;
        test::ActorStatics::TearDown();
    }
    // The trace lines so far, frame numbers dropped.
    std::vector<std::string> traced() const
    {
        std::ifstream in(dir.path() / "trace");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(line.find(' ') + 1));
        return lines;
    }
    test::TempDir dir;
};

TEST_F(Script, NewBallThenWaitForAHeldBallRefusingOtherStarts)
{
    std::vector<uint8_t> b;
    rec(b, 'd', 5);
    rec(b, 'n', 0, {2});
    rec(b, 'm', 0, {1});
    load(b);
    // A start returns 1 when the event begins and 0 when it is refused, here because the "m" wait
    // is still running.
    ASSERT_EQ(CAIScripting::INT_StartEvent(5, nullptr), 1);
    ASSERT_EQ(CAIGame::_nb_ball, 1);
    CAIBall* ball = CAIGame::_ball[0];
    EXPECT_EQ(ball->GetRacket(), CAIGame::_rackets[2]);
    EXPECT_EQ(CAIGame::s_protagonistBall, ball);
    EXPECT_TRUE(CAIScripting::IsEventRunning());  // "m" waits even with the ball held at once
    EXPECT_TRUE(CAIGame::s_needMagnet);
    EXPECT_EQ(CAIScripting::INT_StartEvent(5, nullptr), 0);

    // A free ball does not end the wait. Only a ball back in the racket state does, which clears
    // the magnet flag and sets follow-the-protagonist.
    ball->SetBallState(CAIBall::STATE_FREE);
    CAIScripting::INT_UpdateScripting();
    EXPECT_TRUE(CAIScripting::IsEventRunning());  // no ball held: still waiting
    ball->SetBallState(CAIBall::STATE_RACKET);
    CAIScripting::INT_UpdateScripting();
    EXPECT_FALSE(CAIScripting::IsEventRunning());
    EXPECT_FALSE(CAIGame::s_needMagnet);
    EXPECT_TRUE(CAIGame::s_followProtagonist);
    const std::vector<std::string> expected = {"event 5 start", "event 5 end"};
    EXPECT_EQ(traced(), expected);
    EXPECT_EQ(CAIScripting::INT_StartEvent(5, nullptr), 1);  // the next start runs again
}

TEST_F(Script, TimedWaitSwitchesTheTriggerOnTheFrameTheTimeRunsOut)
{
    // Trigger 9 starts disabled. The "j" record with values 1 and 9 switches it on once the 1500
    // ms wait is over.
    CAIGame::AddTrigger(9, CAIObject::TRIGGER_POSITIONAL, 0, 0, 10, 10, 7, 1, 1, 0, 0, -1);
    std::vector<uint8_t> b;
    rec(b, 'd', 1);
    rec(b, 'o', 0, {1500});
    rec(b, 'j', 0, {1, 9});
    load(b);
    CAIGame::_timeElapsed = 100;
    ASSERT_EQ(CAIScripting::INT_StartEvent(1, nullptr), 1);
    // With 100 ms per update, 14 updates give 1400 ms. The 15th reaches 1500 and runs the
    // following action in that same update.
    for (int frame = 1; frame <= 14; ++frame)
        CAIScripting::INT_UpdateScripting();
    EXPECT_FALSE(CAIGame::GetTrigger(0)->IsTriggerEnabled());  // 100 ms left
    CAIScripting::INT_UpdateScripting();
    EXPECT_TRUE(CAIGame::GetTrigger(0)->IsTriggerEnabled());
    EXPECT_FALSE(CAIScripting::IsEventRunning());
}

TEST_F(Script, KeyHoleReleasePlaysItsSoundAtTheStartAndAfterAWait)
{
    std::vector<uint8_t> b;
    rec(b, 'd', 1);
    rec(b, 'y', 0, {4});
    rec(b, 'd', 2);
    rec(b, 'o', 0, {50});
    rec(b, 'y', 0, {4});
    load(b);
    CAIScripting::INT_StartEvent(1, nullptr);
    const std::vector<std::string> first = {"event 1 start", "sound 101", "event 1 end"};
    EXPECT_EQ(traced(), first);
    CAIScripting::INT_StartEvent(2, nullptr);
    // The second update reaches 66 ms, past the 50 ms wait, so the sound and the end follow.
    CAIScripting::INT_UpdateScripting();  // 33 ms of 50
    EXPECT_EQ(traced().back(), "event 2 start");
    CAIScripting::INT_UpdateScripting();
    const std::vector<std::string> tail = {"sound 101", "event 2 end"};
    const std::vector<std::string> lines = traced();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), tail);
}

TEST_F(Script, RacketActionsByEditorId)
{
    std::vector<uint8_t> b;
    rec(b, 'd', 1);
    rec(b, 'r', 0, {0, 1});  // racket 1 off
    rec(b, 'n', 0, {1});     // no enabled racket 1: no ball
    rec(b, 'q', 0, {-1});
    rec(b, 'r', 0, {1, 1});
    rec(b, 'n', 0, {1});
    load(b);
    // The first "n" adds no ball while racket 1 is off. After "r" turns it back on, the second "n"
    // gives exactly one ball, held by racket 1.
    ASSERT_EQ(CAIScripting::INT_StartEvent(1, nullptr), 1);
    EXPECT_EQ(CAIGame::_nb_ball, 1);
    EXPECT_EQ(CAIGame::_ball[0]->GetRacket(), CAIGame::_rackets[1]);
    EXPECT_TRUE(CAIGame::_rackets[1]->IsEnabled());
}

TEST_F(Script, RunsEndWhereTheLoaderStops)
{
    const struct {
        const char* why;
        std::vector<uint8_t> bytes;
        int end, events;
        std::vector<int> actions;  // per event
    } cases[] = {
        {"two events",
         [] {
             std::vector<uint8_t> b;
             rec(b, 'd', 1);
             rec(b, 'o', 0, {5});
             rec(b, 'd', 2);
             rec(b, 'j', 0, {1, 2});
             rec(b, 'p', 0, {0, 1});
             return b;
         }(),
         45,
         2,
         {1, 2}},
        {"a 0x65 record ends the run",
         [] {
             std::vector<uint8_t> b;
             rec(b, 'd', 1);
             rec(b, 'o', 0, {5});
             rec(b, 0x65, 0);
             rec(b, 'j', 0, {1, 2});
             return b;
         }(),
         16,
         1,
         {1}},
        {"a level record ends the run",
         [] {
             std::vector<uint8_t> b;
             rec(b, 'd', 1);
             rec(b, 'o', 0, {5});
             b.push_back(40);
             return b;
         }(),
         16,
         1,
         {1}},
        {"a cut record ends the run",
         [] {
             std::vector<uint8_t> b;
             rec(b, 'd', 1);
             rec(b, 'o', 0, {5, 6});
             b.pop_back();
             return b;
         }(),
         7,
         1,
         {0}},
        {"an action before any event",
         [] {
             std::vector<uint8_t> b;
             rec(b, 'o', 0, {5});
             rec(b, 'd', 3);
             return b;
         }(),
         16,
         1,
         {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(load(c.bytes), c.end);
        ASSERT_EQ(CAIScripting::EventCount(), c.events);
        for (int e = 0; e < c.events; ++e)
            EXPECT_EQ(CAIScripting::m_INT_eventsNumActions.data[e], c.actions[size_t(e)]);
    }
}

TEST_F(Script, IdsByTheirLowByteTheFirstEventWinsAndA256thActionIsDropped)
{
    std::vector<uint8_t> b;
    rec(b, 'd', 7);
    rec(b, 'o', 0, {0});
    rec(b, 'd', 7);
    for (int i = 0; i < 256; ++i)
        rec(b, 'o', 0, {0});
    load(b);
    // Only the low byte of the id is matched, so 263 finds event 0. The second event with id 7 is
    // loaded at index 1, but lookups find the first.
    EXPECT_EQ(CAIScripting::INT_ConvertOmbrelEventID(7), 0);
    EXPECT_EQ(CAIScripting::INT_ConvertOmbrelEventID(7 + 256), 0);
    EXPECT_EQ(CAIScripting::INT_ConvertOmbrelEventID(8), -1);
    // Of the 256 "o" records in the second event, 255 are kept.
    EXPECT_EQ(CAIScripting::m_INT_eventsNumActions.data[1], 255);
    EXPECT_EQ(CAIScripting::INT_StartEvent(8, nullptr), 0);
    EXPECT_EQ(CAIScripting::INT_StartEvent(7, nullptr), 1);
    EXPECT_FALSE(CAIScripting::IsEventRunning());  // "o 0" does not wait
}

}  // namespace
