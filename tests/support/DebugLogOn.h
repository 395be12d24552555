#pragma once
// Turns the debug lines on for a test that reads them, and back to what they were after.

#include "platform/DebugLog.h"

namespace test {

class DebugLogOn {
public:
    DebugLogOn() : m_was(platform::debugLogEnabled()) { platform::setDebugLog(true); }
    ~DebugLogOn() { platform::setDebugLog(m_was); }
    DebugLogOn(const DebugLogOn&) = delete;
    DebugLogOn& operator=(const DebugLogOn&) = delete;

private:
    bool m_was;
};

}  // namespace test
