#pragma once
// A device with a tilt sensor for the span of a test: the platform reports an accelerometer when
// the input script has force lines, so a one-line script gives it one. The desktop has none, and
// the game offers tilt steering only where one exists.

#include "platform/ScriptPlayer.h"
#include "tests/support/TempDir.h"

#include <cstdlib>

namespace test {

class TiltSensor {
public:
    TiltSensor()
    {
        setenv("QUENDRAX_SCRIPT", m_dir.write("sensor.txt", "1 accel 0 0 0\n").c_str(), 1);
        platform::ScriptPlayer::instance().reset();
    }
    ~TiltSensor()
    {
        unsetenv("QUENDRAX_SCRIPT");
        platform::ScriptPlayer::instance().reset();
    }
    TiltSensor(const TiltSensor&) = delete;
    TiltSensor& operator=(const TiltSensor&) = delete;

private:
    TempDir m_dir;
};

}  // namespace test
