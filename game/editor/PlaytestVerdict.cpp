/*
 * Turns a playtest verdict into the string ids of its sentence and minutes line, and runs the
 * playtest on a worker thread. Start cancels any worker still running, resets the shared counters
 * under the lock, then starts a worker that counts each ended run under the lock and stores the
 * verdict only if it was not cancelled. Cancel sets the shared flag, joins the worker, then clears
 * the flag.
 */
#include "game/editor/PlaytestVerdict.h"

namespace editor {

namespace {

constexpr double kShortMinutes = 1, kLongMinutes = 3;  // a first level
constexpr int kNotPlayed = 949, kNeverWins = 941, kSometimes = 942, kShort = 943, kRight = 944, kLong = 945;
constexpr int kNeverEnds = 1408, kMinutes = 939, kWorstMinutes = 1409;

}  // namespace

int VerdictSentence(const playtest::Verdict& v)
{
    int runs = 0;
    // Only runs without an error count, so a verdict whose runs all failed reads as not played.
    for (const playtest::Run& r : v.runs)
        runs += r.error.empty() ? 1 : 0;
    if (runs == 0)
        return kNotPlayed;
    if (v.NeverEnds())
        return kNeverEnds;
    if (v.won == 0)
        return kNeverWins;
    // Won at most half the counted runs: 2 of 4 gives kSometimes, while 3 of 4 goes on to the
    // length checks.
    if (2 * v.won <= runs)
        return kSometimes;
    if (v.medianMinutes < kShortMinutes)
        return kShort;
    if (v.medianMinutes > kLongMinutes)
        return kLong;
    return kRight;
}

int VerdictMinutes(const playtest::Verdict& v, int values[4])
{
    // Rounded to whole seconds: 2.51 minutes is 150.6 + 0.5, so 151 seconds, shown as 2 and 31.
    const int median = int(v.medianMinutes * 60 + 0.5), worst = int(v.worstMinutes * 60 + 0.5);
    // A median of no won run would read as a level won in no time.
    if (v.won == 0) {
        values[0] = worst / 60, values[1] = worst % 60, values[2] = values[3] = 0;
        return kWorstMinutes;
    }
    values[0] = median / 60, values[1] = median % 60, values[2] = worst / 60, values[3] = worst % 60;
    return kMinutes;
}

CPlaytest::~CPlaytest() { Cancel(); }

void CPlaytest::Wait()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CPlaytest::Cancel()
{
    m_cancel = true;
    Wait();
    // Cleared only after the join, so the next Start's worker does not begin already cancelled.
    m_cancel = false;
}

void CPlaytest::Start(const std::string& levelFile, int seeds, PlayFunction play)
{
    Cancel();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_done = 0;
        m_hasVerdict = false;
        m_verdict = {};
    }
    m_seeds = seeds;
    m_running = true;
    m_worker = std::thread([this, levelFile, seeds, play = std::move(play)] {
        playtest::Options o;
        o.seeds = seeds;
        o.cancel = &m_cancel;
        o.onRun = [this](const playtest::Run&) {
            std::lock_guard<std::mutex> hold(m_lock);
            ++m_done;
        };
        playtest::Verdict v = play ? play(levelFile, o) : playtest::Verdict{};
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // A worker cancelled while playing drops its verdict, so HasVerdict stays false after
            // a Cancel.
            if (!m_cancel) {
                m_verdict = std::move(v);
                m_hasVerdict = true;
            }
        }
        // Cleared only after the verdict is stored, so a caller that sees Running false also sees
        // HasVerdict.
        m_running = false;
    });
}

int CPlaytest::Done() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_done;
}

bool CPlaytest::HasVerdict() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_hasVerdict;
}

playtest::Verdict CPlaytest::Verdict() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_verdict;
}

}  // namespace editor
