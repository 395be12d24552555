// The playtest beside the editor: the casual player on a few seeds, off the main thread, and
// the verdict a designer reads (won in N of M, minutes, balls lost, time left, one sentence).
// The runs themselves are a function handed in (a child game playing the file undrawn), so the
// editor's frame never waits on them.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace editor {

struct SSeedRun {
    int seed = 0;
    bool finished = false;  // false: the run could not be made (no verdict from it)
    bool won = false;
    int msPlayed = 0;
    int ballsLost = 0;
    int msLeft = 0;  // the level's clock at its end
};

struct SVerdict {
    int won = 0, runs = 0;
    int medianMs = 0, worstMs = 0;  // of the won runs; worst of every finished run
    int ballsLost = 0;              // over every run
    int msLeft = 0;                 // median of the won runs
    int sentenceText = 0;           // string id of the plain sentence
};

// What the runs say; runs that did not finish count for nothing.
SVerdict Judge(const std::vector<SSeedRun>& runs);

// One seed of the level file: blocking, called on a worker thread; gives up soon once `cancel`.
using SeedRunner = std::function<SSeedRun(const std::string& levelPath, int seed, const std::atomic<bool>& cancel)>;

class CPlaytest {
public:
    ~CPlaytest();  // waits for the worker
    // Plays seeds 1..seeds of the file one after another on a worker; a playtest under way is
    // cancelled (its results dropped) first.
    void Start(const std::string& levelPath, int seeds, SeedRunner runner);
    void Cancel();
    void Wait();  // until every seed has run
    bool Running() const { return m_running.load(); }
    int Done() const;  // seeds finished so far
    int Seeds() const { return m_seeds; }
    std::vector<SSeedRun> Results() const;

private:
    void Join();

    std::thread m_worker;
    std::atomic<bool> m_running{false}, m_cancel{false};
    mutable std::mutex m_lock;
    std::vector<SSeedRun> m_results;
    int m_seeds = 0;
};

// The default runner: this program started again on the file, undrawn and silent, with the
// casual player of that seed; its trace read back. `program` is the game's own executable.
// It plays in a folder of its own (the data linked in), so it never touches the player's save.
SSeedRun RunSeedInChild(const std::string& program, const std::string& levelPath, int seed,
                        const std::atomic<bool>& cancel);

// A run's trace read back: the level's start, the balls lost, its end and the clock left then.
SSeedRun ReadRunTrace(const std::string& trace);

}  // namespace editor
