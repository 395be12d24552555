#pragma once
// What the tests of the settings and extras screens share: counting saves, tapping a touch slot
// and entering a screen from another.

#include <string>

#include "tests/game/GameTestSupport.h"
#include "tests/support/TempDir.h"

namespace test {

// The "save" lines traced so far.
inline int Saves(const GameFixture& f)
{
    const std::string trace = readFile(f.traceDir.file("trace.txt"));
    int n = 0;
    for (size_t at = trace.find(" save\n"); at != std::string::npos; at = trace.find(" save\n", at + 1))
        ++n;
    return n;
}

// A tap let go on touch slot `slot` (a confirm of key 7 with that object under the finger).
inline void Tap(GameFixture& f, int slot)
{
    CAITouchObj picked;
    picked.m_slot = slot;
    CAIGame::s_curObj = &picked;
    f.release(7);
    f.frame();
    CAIGame::s_curObj = nullptr;
}

// Into `state` from `from`, one frame each.
inline void Enter(GameFixture& f, int state, int from)
{
    f.frame();
    CAIGame::SwitchState(from);
    f.frame();
    CAIGame::SwitchState(state);
    f.frame();
}

}  // namespace test
