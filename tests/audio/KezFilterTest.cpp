// The 3D model's biquad designs, judged by their frequency response.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <utility>

#include "audio/KezFilter.h"

namespace {

// |H| in dB at `frequency` of the coefficients {b0, b1, b2, -a1, -a2}.
double responseDb(const kez::KezFilter& f, double frequency, double rate)
{
    const float* c = f.Coefficients();
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * frequency / rate);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> h =
        (double(c[0]) + double(c[1]) * z1 + double(c[2]) * z2) / (1.0 - double(c[3]) * z1 - double(c[4]) * z2);
    return 20 * std::log10(std::abs(h));
}

bool passThrough(const kez::KezFilter& f)
{
    const float* c = f.Coefficients();
    return c[0] == 1 && c[1] == 0 && c[2] == 0 && c[3] == 0 && c[4] == 0;
}

}  // namespace

TEST(KezFilter, DesignsMeetTheirResponses)
{
    const double rate = 32000;
    kez::KezFilter f;
    EXPECT_TRUE(passThrough(f));

    for (const float distance : {0.0f, 0.3f, 0.8f}) {
        f.setDistanceBandpass(distance, 2000, float(rate));
        EXPECT_NEAR(responseDb(f, 2000, rate), 0.0, 0.01) << distance;
    }
    f.setDistanceBandpass(0, 2000, float(rate));  // one octave wide when near
    EXPECT_LT(responseDb(f, 200, rate), -10.0);
    // Near, the corner is 6000 Hz; at distance 0.5 about 19000 Hz, below 0.49 x 48000.
    for (const auto& [distance, shelfRate] : {std::pair{0.0f, 32000.0}, std::pair{0.5f, 48000.0}}) {
        f.setDistanceShelf(distance, float(shelfRate));
        EXPECT_NEAR(responseDb(f, 0, shelfRate), 0.0, 0.01) << distance;
        EXPECT_NEAR(responseDb(f, shelfRate / 2, shelfRate), -16.0, 0.01) << distance;
    }
    for (const float gain : {-12.0f, 6.0f}) {
        f.setNotch(1000, gain, 1, float(rate));
        EXPECT_NEAR(std::pow(10.0, responseDb(f, 1000, rate) / 20), std::pow(10.0, gain / 20.0), 1e-3) << gain;
    }
    // From 0.49 x the rate each design passes the signal unchanged.
    f.setNotch(0.49f * float(rate), 6, 1, float(rate));
    EXPECT_TRUE(passThrough(f));
    f.setDistanceBandpass(0.5f, 0.49f * float(rate), float(rate));
    EXPECT_TRUE(passThrough(f));
    f.setDistanceShelf(1.0f, 44100);  // corner 25000 Hz at 44100 Hz
    EXPECT_TRUE(passThrough(f));
}
