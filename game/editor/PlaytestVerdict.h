// The playtest beside the editor: the casual player on a few seeds of the saved file, run off the
// main thread so the editor's frame never waits on it, and the plain sentence its verdict reads
// as beside a first level's one to three minutes.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/autoplayer/Playtest.h"

namespace editor {

// The string id of the sentence for a verdict.
int VerdictSentence(const playtest::Verdict& v);

// The minutes line of a verdict: its string id, and the minutes and seconds it shows in `values`
// (the median won run's then the worst run's; the worst run's alone when no run was won).
int VerdictMinutes(const playtest::Verdict& v, int values[4]);

// How the seeds are played: playtest::Play, or a stand-in.
using PlayFunction = std::function<playtest::Verdict(const std::string& levelFile, const playtest::Options& options)>;

class CPlaytest {
public:
    ~CPlaytest();  // cancels and waits for the worker
    // Plays seeds 1..seeds of the file on a worker; a playtest under way is cancelled first.
    void Start(const std::string& levelFile, int seeds, PlayFunction play = playtest::Play);
    void Cancel();
    void Wait();  // until the worker has ended
    bool Running() const { return m_running.load(); }
    int Done() const;  // seeds ended so far
    int Seeds() const { return m_seeds; }
    bool HasVerdict() const;
    playtest::Verdict Verdict() const;  // the last finished playtest's

private:
    std::thread m_worker;
    std::atomic<bool> m_running{false}, m_cancel{false};
    mutable std::mutex m_lock;
    int m_done = 0, m_seeds = 0;
    bool m_hasVerdict = false;
    playtest::Verdict m_verdict;
};

}  // namespace editor
