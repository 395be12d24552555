/*
 * Counts frames and routes time and waits through an optional ClockSource, falling back to
 * CLOCK_MONOTONIC and plain condition-variable waits. Frames advance on each presented frame
 * (countPresent) and, while nothing is presented, once per event-pump turn (countTurn), so
 * scripted time keeps moving through paused stretches. frameTimeMs is frames times kScriptFrameMs
 * under a script, real milliseconds otherwise.
 */
#include "platform/Clock.h"

#include "platform/ScriptPlayer.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform {

namespace {

std::atomic<uint64_t> g_frames{0};
// Starts true so that the first turn, coming before any present, adds no frame.
std::atomic<bool> g_presentedSinceIdle{true};
std::atomic<ClockSource*> g_source{nullptr};

}  // namespace

void Clock::setSource(ClockSource* source) { g_source = source; }

void Clock::waitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint64_t ns)
{
    if (ClockSource* source = g_source.load())
        source->waitFor(cv, lock, ns);
    else
        cv.wait_for(lock, std::chrono::nanoseconds(ns));
}

void Clock::wait(std::condition_variable& cv, std::unique_lock<std::mutex>& lock)
{
    if (ClockSource* source = g_source.load())
        source->wait(cv, lock);
    else
        cv.wait(lock);
}

uint64_t Clock::monotonicNs()
{
    if (ClockSource* source = g_source.load())
        return source->nowNs();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

uint64_t Clock::monotonicMs() { return monotonicNs() / 1000000ull; }

uint64_t Clock::frameTimeMs() { return scripted() ? frames() * kScriptFrameMs : monotonicMs(); }

uint64_t Clock::frames() { return g_frames.load(); }

void Clock::countPresent()
{
    ++g_frames;
    g_presentedSinceIdle = true;
}

// The exchange reads and clears in one step: a present then a turn gives false and no frame, and a
// second turn with no present between gives frames + 1 and true.
bool Clock::countTurn()
{
    if (g_presentedSinceIdle.exchange(false))
        return false;
    ++g_frames;
    return true;
}

void Clock::reset()
{
    g_frames = 0;
    g_presentedSinceIdle = true;
}

bool Clock::scripted() { return ScriptPlayer::instance().active(); }

}  // namespace platform
