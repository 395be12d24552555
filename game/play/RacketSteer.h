// The keys' and pads' steer as the racket's speed, as keyboard brick-breakers move: a press starts
// slow, so a short tap nudges the racket a few pixels, and a held one speeds up until it crosses
// the field in about half a second. A stick leaning part way caps the speed at its share of the top.
#pragma once

#include <algorithm>
#include <cmath>

struct RacketSteer {
    static constexpr double kStartSpeed = 0.1;  // pixels a millisecond on the press
    static constexpr double kTopSpeed = 1.2;
    static constexpr double kRampMs = 400;  // from the start speed to the top

    // The speed, in pixels a millisecond and signed, over a frame of `ms` in which the steer is
    // `strength` (-1 to 1); a turn or a let-go starts the ramp again.
    double Step(double strength, int ms)
    {
        const int dir = (strength > 0) - (strength < 0);
        if (dir != m_dir || !std::isfinite(strength))
            m_heldMs = 0;
        m_dir = std::isfinite(strength) ? dir : 0;
        if (m_dir == 0 || ms <= 0)
            return 0;
        // The ramp's speed at the frame's middle: its distance is the ramp's exactly.
        const double middle = m_heldMs + ms / 2.0;
        m_heldMs = std::min(m_heldMs + ms, kRampMs);
        const double ramp = kStartSpeed + (kTopSpeed - kStartSpeed) * std::min(1.0, middle / kRampMs);
        return m_dir * std::min(ramp, kTopSpeed * std::min(1.0, std::abs(strength)));
    }
    void Reset() { m_heldMs = 0, m_dir = 0; }

private:
    double m_heldMs = 0;
    int m_dir = 0;
};
