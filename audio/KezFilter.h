#pragma once
// A biquad filter of the 3D sound model (the Audio EQ Cookbook's designs): five coefficients
// divided by a0, {b0, b1, b2, -a1, -a2}, and a state word. Made pass-through; each design stays
// pass-through when its frequency is at least 0.49 x the sample rate. No mixing path applies it.

namespace kez {

class KezFilter {
public:
    KezFilter();

    // Band-pass with a 0 dB peak at `frequency`; its width in octaves grows with the distance.
    void setDistanceBandpass(float distance, float frequency, float sampleRate);
    // High shelf of -16 dB (slope 1) whose corner falls from 25000 Hz toward 6000 Hz with distance.
    void setDistanceShelf(float distance, float sampleRate);
    // Peaking filter: gainDb at `frequency`, `bandwidthOctaves` wide.
    void setNotch(float frequency, float gainDb, float bandwidthOctaves, float sampleRate);

    const float* Coefficients() const { return m_coefficients; }  // b0, b1, b2, -a1, -a2

private:
    void PassThrough();
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);

    float m_coefficients[5];
    int m_state = 0;
};

}  // namespace kez
