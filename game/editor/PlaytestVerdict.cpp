#include "game/editor/PlaytestVerdict.h"

#include <algorithm>

namespace editor {

namespace {

constexpr int kShortMs = 60000, kLongMs = 180000;  // a first level: 1-3 minutes
constexpr int kNeverWins = 941, kSometimes = 942, kShort = 943, kRight = 944, kLong = 945;

int medianOf(std::vector<int> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

SVerdict Judge(const std::vector<SSeedRun>& runs)
{
    SVerdict v;
    std::vector<int> wonMs, left;
    for (const SSeedRun& r : runs) {
        if (!r.finished)
            continue;
        ++v.runs;
        v.ballsLost += r.ballsLost;
        v.worstMs = std::max(v.worstMs, r.msPlayed);
        if (r.won) {
            ++v.won;
            wonMs.push_back(r.msPlayed);
            left.push_back(r.msLeft);
        }
    }
    v.medianMs = medianOf(wonMs);
    v.msLeft = medianOf(left);
    if (v.won == 0)
        v.sentenceText = kNeverWins;
    else if (2 * v.won < v.runs + 1)
        v.sentenceText = kSometimes;
    else if (v.medianMs < kShortMs)
        v.sentenceText = kShort;
    else if (v.medianMs > kLongMs)
        v.sentenceText = kLong;
    else
        v.sentenceText = kRight;
    return v;
}

CPlaytest::~CPlaytest() { Cancel(); }

void CPlaytest::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CPlaytest::Wait() { Join(); }

void CPlaytest::Cancel()
{
    m_cancel = true;
    Join();
    m_cancel = false;
}

void CPlaytest::Start(const std::string& levelPath, int seeds, SeedRunner runner)
{
    Cancel();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_results.clear();
    }
    m_seeds = std::max(0, seeds);
    m_running = true;
    m_worker = std::thread([this, levelPath, runner = std::move(runner)] {
        for (int seed = 1; seed <= m_seeds && !m_cancel; ++seed) {
            SSeedRun r = runner ? runner(levelPath, seed, m_cancel) : SSeedRun{};
            r.seed = seed;
            std::lock_guard<std::mutex> hold(m_lock);
            if (!m_cancel)
                m_results.push_back(r);
        }
        m_running = false;
    });
}

int CPlaytest::Done() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return int(m_results.size());
}

std::vector<SSeedRun> CPlaytest::Results() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_results;
}

}  // namespace editor
