// The playtest beside the editor: the sentence its verdict reads as, and the worker that plays
// the seeds off the main thread and can be cancelled.
#include "game/editor/PlaytestVerdict.h"

#include <gtest/gtest.h>

namespace {

playtest::Run run(const char* outcome, double minutes, const char* error = "")
{
    playtest::Run r;
    r.outcome = outcome;
    r.minutes = minutes;
    r.error = error;
    return r;
}

TEST(PlaytestVerdict, SaysHowAFirstLevelPlays)
{
    struct Case {
        const char* what;
        std::vector<playtest::Run> runs;
        int sentence;
    };
    const Case cases[] = {
        {"just right", {run("won", 1.5), run("won", 2), run("won", 2.5)}, 944},
        {"short", {run("won", 0.3), run("won", 0.5), run("won", 0.9)}, 943},
        {"long", {run("won", 3.5), run("won", 4), run("lost", 5)}, 945},
        {"never won", {run("lost", 2), run("unfinished", 12), run("lost", 1)}, 941},
        {"never ended", {run("unfinished", 12), run("unfinished", 12), run("unfinished", 12)}, 1408},
        {"never ended where it could be played", {run("unfinished", 12), run("unfinished", 0, "no game")}, 1408},
        {"won once in three", {run("won", 2), run("lost", 2), run("lost", 1)}, 942},
        {"won half the time", {run("won", 2), run("lost", 2)}, 942},
        {"runs that could not be played count for nothing", {run("won", 2), run("unfinished", 0, "no game")}, 944},
        {"none could be played", {run("unfinished", 0, "no game"), run("unfinished", 0, "no game")}, 949},
        {"one minute exactly is not short", {run("won", 1)}, 944},
        {"three minutes exactly are not long", {run("won", 3)}, 944},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::VerdictSentence(playtest::Summarize(c.runs)), c.sentence) << c.what;
}

// A level no run came to the end of never ends, and says so: no median of won runs that were
// never played (it read "0:00 median"), no advice to make it easier.
TEST(PlaytestVerdict, ALevelNoRunEndedNeverEnds)
{
    const playtest::Verdict never = playtest::Summarize({run("unfinished", 12), run("unfinished", 12)});
    EXPECT_TRUE(never.NeverEnds());
    EXPECT_EQ(editor::VerdictSentence(never), 1408);
    int values[4] = {-1, -1, -1, -1};
    EXPECT_EQ(editor::VerdictMinutes(never, values), 1409) << "the worst run alone";
    EXPECT_EQ(values[0], 12);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(never.Line().rfind("never ends: ", 0), 0u) << never.Line();
    EXPECT_EQ(never.Line().find("median"), std::string::npos) << never.Line();

    // Lost runs ended: the level ends, it is too hard; its minutes have no median either.
    const playtest::Verdict lost = playtest::Summarize({run("lost", 2), run("unfinished", 12)});
    EXPECT_FALSE(lost.NeverEnds());
    EXPECT_EQ(editor::VerdictSentence(lost), 941);
    EXPECT_EQ(editor::VerdictMinutes(lost, values), 1409);
    EXPECT_EQ(lost.Line().rfind("won 0 of 2", 0), 0u) << lost.Line();

    const playtest::Verdict won = playtest::Summarize({run("won", 2.5), run("unfinished", 12), run("won", 1.5)});
    EXPECT_EQ(editor::VerdictMinutes(won, values), 939);
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{2, 30, 12, 0})) << "median, then worst";
}

TEST(PlaytestVerdict, TheWorkerPlaysEverySeedOffTheMainThread)
{
    editor::CPlaytest p;
    std::string played;
    int seeds = 0;
    p.Start("a.level", 3, [&](const std::string& file, const playtest::Options& o) {
        played = file;
        seeds = o.seeds;
        std::vector<playtest::Run> runs;
        for (int s = 1; s <= o.seeds; ++s) {
            runs.push_back(run("won", 1 + s));
            runs.back().seed = s;
            o.onRun(runs.back());
        }
        return playtest::Summarize(runs);
    });
    p.Wait();
    EXPECT_FALSE(p.Running());
    EXPECT_EQ(p.Done(), 3);
    EXPECT_EQ(played, "a.level");
    EXPECT_EQ(seeds, 3);
    ASSERT_TRUE(p.HasVerdict());
    EXPECT_EQ(p.Verdict().won, 3);
    EXPECT_DOUBLE_EQ(p.Verdict().medianMinutes, 3);

    // Cancelled, a playtest leaves no verdict; a new start drops the old one at once.
    p.Start("b.level", 5, [&](const std::string&, const playtest::Options& o) {
        o.onRun(run("lost", 1));
        while (!o.cancel->load())  // a child game still playing: it stops when told
            std::this_thread::yield();
        return playtest::Summarize({run("won", 1)});
    });
    EXPECT_FALSE(p.HasVerdict());
    while (p.Done() < 1)
        std::this_thread::yield();
    EXPECT_TRUE(p.Running());
    p.Cancel();
    EXPECT_FALSE(p.Running());
    EXPECT_FALSE(p.HasVerdict());
}

}  // namespace
