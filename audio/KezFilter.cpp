/*
 * Computes the five normalized biquad coefficients for three designs: a distance-widened
 * band-pass, a distance-driven -16 dB high shelf and a peaking filter. Each setter first asks
 * passes() whether the design applies and otherwise falls back to PassThrough. Each design then
 * derives w0 and alpha and hands raw b and a terms to Set, which divides by a0.
 */
#include "audio/KezFilter.h"

#include <cmath>

namespace kez {

namespace {

constexpr double kPi = 3.14159265358979323846;

// alpha of a design `octaves` wide at w0.
double bandwidthAlpha(double w0, double octaves) {
    // The w0 / sin(w0) factor corrects the octave width for the frequency warping of the bilinear
    // transform.
    return std::sin(w0) * std::sinh(std::log(2.0) / 2 * octaves * w0 / std::sin(w0));
}

bool passes(float frequency, float sampleRate) {
    // True means "leave the filter as identity". The comparisons are negated, so a NaN rate or
    // frequency also passes. At 48000 Hz the cut-off is 23520 Hz.
    return !(sampleRate > 0) || !(frequency > 0) || frequency >= 0.49f * sampleRate;
}

}  // namespace

KezFilter::KezFilter() { PassThrough(); }

void KezFilter::PassThrough() {
    m_coefficients[0] = 1;
    m_coefficients[1] = m_coefficients[2] = m_coefficients[3] = m_coefficients[4] = 0;
    // Identity is b0 = 1 with all other terms 0, and the state word is reset with it.
    m_state = 0;
}

void KezFilter::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Dividing by a0 makes the leading denominator term 1. a1 and a2 are stored negated.
    m_coefficients[0] = float(b0 / a0);
    m_coefficients[1] = float(b1 / a0);
    m_coefficients[2] = float(b2 / a0);
    m_coefficients[3] = float(-a1 / a0);
    m_coefficients[4] = float(-a2 / a0);
}

void KezFilter::setDistanceBandpass(float distance, float frequency, float sampleRate) {
    if (passes(frequency, sampleRate)) return PassThrough();
    // d maps through the curve 2d - d² twice, then octaves = 1 + 39x. For example, d = 0 gives 1
    // octave, d = 0.5 gives y = 0.75, x = 0.9375 and about 37.6 octaves, and d = 1 gives 40
    // octaves.
    const double y = 2.0 * distance - double(distance) * distance;
    const double x = 2 * y - y * y;
    const double octaves = 1 - x + 40 * x;
    const double w0 = 2 * kPi * frequency / sampleRate;
    const double alpha = bandwidthAlpha(w0, octaves);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w0), 1 - alpha);
}

void KezFilter::setDistanceShelf(float distance, float sampleRate) {
    // Distances up to 0.1 give y = 0, so the corner is 6000 Hz. d = 0.55 gives y = 0.5 and e =
    // 0.75, so the corner is 18750 + 1500 = 20250 Hz. At d = 1 the corner reaches 25000 Hz.
    const double y = distance < 0.1f ? 0.0 : (distance - 0.1) / 0.9;
    const double e = 2 * y - y * y;
    const double corner = 25000 * e + 6000 * (1 - e);
    // At 44100 Hz any corner above 21609 Hz leaves the filter as identity.
    if (passes(float(corner), sampleRate)) return PassThrough();
    const double a = std::pow(10.0, -16.0 / 40);
    const double w0 = 2 * kPi * corner / sampleRate;
    const double c = std::cos(w0);
    // With shelf slope S = 1, the cookbook term sqrt((A + 1/A)(1/S - 1) + 2) reduces to sqrt(2).
    const double alpha = std::sin(w0) / 2 * std::sqrt(2.0);  // shelf slope 1
    const double s = 2 * std::sqrt(a) * alpha;
    Set(a * ((a + 1) + (a - 1) * c + s), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - s),
        (a + 1) - (a - 1) * c + s, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - s);
}

void KezFilter::setNotch(float frequency, float gainDb, float bandwidthOctaves, float sampleRate) {
    if (passes(frequency, sampleRate)) return PassThrough();
    // A is the square root of the linear gain. With gainDb 0, A = 1, so numerator and denominator
    // match and the filter is identity.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2 * kPi * frequency / sampleRate;
    const double alpha = bandwidthAlpha(w0, bandwidthOctaves);
    const double c = -2 * std::cos(w0);
    Set(1 + alpha * a, c, 1 - alpha * a, 1 + alpha / a, c, 1 - alpha / a);
}

}  // namespace kez
