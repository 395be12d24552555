/*
 * Holds, for the whole process, the input script named by QUENDRAX_SCRIPT and hands its lines out
 * by frame. Every public call takes the mutex and loads the script on first use. Loading sorts
 * lines into events, shots, accelerometer forces and tests, each with a cursor that only moves
 * forward. reset empties all of it, so the next call loads again.
 */
#include "platform/ScriptPlayer.h"
#include "base/TerminalText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>

namespace platform {

ScriptPlayer& ScriptPlayer::instance()
{
    static ScriptPlayer player;
    return player;
}

void ScriptPlayer::loadLocked()
{
    // Loading happens once even when the variable is unset or empty; m_active then stays false and
    // every list empty.
    if (m_loaded)
        return;
    m_loaded = true;
    const char* path = std::getenv("QUENDRAX_SCRIPT");
    if (!path || !*path)
        return;
    std::string error;
    auto script = InputScript::load(path, error);
    if (!script) {
        std::fprintf(stderr, "quendrax: QUENDRAX_SCRIPT %s: %s\n", base::terminalText(path).c_str(), error.c_str());
        std::fflush(nullptr);
        std::_Exit(2);  // at once: static destructors would meet this lock still held
    }
    for (const auto& ev : script->events()) {
        // Ends as the frame of the script's last line as listed; the implied exit comes one frame
        // later.
        m_lastFrame = ev.frame;
        m_hasExit = m_hasExit || ev.kind == ScriptEvent::Kind::Exit;
        if (ev.kind == ScriptEvent::Kind::Shot) {
            // The game's file system changes the working directory later: keep where the run began.
            m_shots.push_back(ev);
            std::error_code ec;
            const auto absolute = std::filesystem::absolute(ev.path, ec);
            if (!ec)
                m_shots.back().path = absolute.string();
        } else if (ev.kind == ScriptEvent::Kind::Accel)
            m_forces.push_back(ev);
        else if (ev.kind == ScriptEvent::Kind::Test)
            m_tests.push_back(ev);
        else
            m_events.push_back(ev);
    }
    // Paused, the game presents nothing new: a shot taken then, or at the resume, shows the frame
    // drawn just before the pause. Stretches and shots both go by frame: one pass.
    size_t shot = 0;
    uint64_t pausedAt = 0;
    bool paused = false;
    // Example: a pause at 10, a resume at 20 and a shot at 15 put frame 9 into m_beforePauses. A
    // pause at frame 0 has no frame before it, so nothing is added.
    const auto closeStretch = [&](uint64_t resumedAt) {
        while (shot < m_shots.size() && m_shots[shot].frame < pausedAt)
            ++shot;
        if (pausedAt > 0 && shot < m_shots.size() && m_shots[shot].frame <= resumedAt)
            m_beforePauses.push_back(pausedAt - 1);
    };
    for (const ScriptEvent& ev : m_events) {
        if (ev.kind == ScriptEvent::Kind::Pause && !paused) {
            paused = true;
            pausedAt = ev.frame;
        } else if (ev.kind == ScriptEvent::Kind::Resume && paused) {
            paused = false;
            closeStretch(ev.frame);
        }
    }
    // A pause never resumed lasts to the script's end.
    if (paused)
        closeStretch(UINT64_MAX);
    m_active = true;
}

bool ScriptPlayer::active()
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    return m_active;
}

bool ScriptPlayer::nextEvent(uint64_t frame, bool impliedExit, ScriptEvent& out)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    // Events come out one per call, in listed order, once their frame is reached.
    if (m_nextEvent < m_events.size()) {
        if (m_events[m_nextEvent].frame > frame)
            return false;
        out = m_events[m_nextEvent++];
        return true;
    }
    // The implied exit needs all of these: the caller asks for it, a script is active, the script
    // has no exit of its own, none has been sent, and the frame is past the last line. It is sent
    // once.
    if (!impliedExit || !m_active || m_hasExit || m_impliedExitSent || frame <= m_lastFrame)
        return false;
    m_impliedExitSent = true;
    out = ScriptEvent{};
    // Example: a script whose last line is at frame 300 gets its exit dated 301.
    out.frame = uint32_t(m_lastFrame + 1);
    out.kind = ScriptEvent::Kind::Exit;
    return true;
}

std::vector<std::string> ScriptPlayer::shotsDue(uint64_t frame)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    std::vector<std::string> paths;
    while (m_nextShot < m_shots.size() && m_shots[m_nextShot].frame <= frame)
        paths.push_back(m_shots[m_nextShot++].path);
    return paths;
}

bool ScriptPlayer::pictureDue(uint64_t frame)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    // True at a due shot's frame, and at each frame just before a pause that a shot falls into.
    return (m_nextShot < m_shots.size() && m_shots[m_nextShot].frame <= frame) ||
           std::binary_search(m_beforePauses.begin(), m_beforePauses.end(), frame);
}

std::vector<std::string> ScriptPlayer::testsDue(uint64_t frame)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    std::vector<std::string> words;
    while (m_nextTest < m_tests.size() && m_tests[m_nextTest].frame <= frame)
        words.push_back(m_tests[m_nextTest++].words);
    return words;
}

bool ScriptPlayer::forcesAt(uint64_t frame, double force[3])
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    const ScriptEvent* last = nullptr;
    // The last force line at or before the frame wins, so a force holds until the next one.
    for (const auto& ev : m_forces)
        if (ev.frame <= frame)
            last = &ev;
    if (!last)
        return false;
    for (int i = 0; i < 3; ++i)
        force[i] = last->force[i];
    return true;
}

bool ScriptPlayer::hasForces()
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    return !m_forces.empty();
}

void ScriptPlayer::reset()
{
    std::lock_guard lock(m_mutex);
    // Clearing m_loaded makes the next call read QUENDRAX_SCRIPT again.
    m_loaded = m_active = false;
    m_events.clear();
    m_shots.clear();
    m_forces.clear();
    m_tests.clear();
    m_beforePauses.clear();
    m_nextEvent = m_nextShot = m_nextTest = 0;
    m_hasExit = m_impliedExitSent = false;
    m_lastFrame = 0;
}

}  // namespace platform
