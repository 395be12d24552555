// 3D factors of a mixer source: distance models 1..6, the sound cone, equal-power panning and
// doppler. Results are 14-bit fixed point (16384 = 1.0), truncated toward zero; distance gains
// are held to [0, 1] so that no model can overflow the gain chain.
#include <algorithm>
#include <cmath>

#include "audio/DriverCallbackSourceInterface.h"
#include "audio/KezEngineInternal.h"

namespace kez {

// Listener and model values shared by every source. Set3DParameters replaces them all together,
// and each getter below reads them whenever a fill asks for a factor.
ListenerParameters DriverCallbackSourceInterface::s_listenerParameters;
// Until Set3DParameters runs, model 2 is used: the inverse law, with the distance held between the
// reference and maximum distances.
int DriverCallbackSourceInterface::s_distanceModel = 2;
float DriverCallbackSourceInterface::s_dopplerFactor = 1.0f;
int DriverCallbackSourceInterface::s_enable3dSimulation = 0;
// Holds the speed of sound already divided by the doppler factor, so GetDopplerPitch needs no
// further scaling. 343.3 matches the initial factor of 1.
float DriverCallbackSourceInterface::s_alteredSpeedOfSound = 343.3f;

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const double* a) { return std::sqrt(dot(a, a)); }
constexpr double kPi = 3.14159265358979323846;

}  // namespace

void DriverCallbackSourceInterface::Set3DParameters(const ListenerParameters& listener,
                                                    const Kez3DGeneralParameters& general) {
    s_listenerParameters = listener;
    s_distanceModel = general.distanceModel;
    s_dopplerFactor = general.dopplerFactor;
    s_enable3dSimulation = general.enable3D;
    // Example: speed 343.3 with factor 2 gives 171.65, which doubles the shift. A factor of zero
    // or less keeps the plain speed, and GetDopplerPitch then returns 1.0 without using it.
    s_alteredSpeedOfSound =
        general.dopplerFactor > 0.0f ? general.speedOfSound / general.dopplerFactor : general.speedOfSound;
}

int DriverCallbackSourceInterface::GetDistanceGain() const {
    double v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = m_relative ? m_position[k] : double(m_position[k]) - s_listenerParameters.position[k];
    const double d = length(v), ref = m_referenceDistance, max = m_maxDistance, r = m_rolloff;
    const double dc = d < ref ? ref : d > max ? max : d;
    double g = 1.0;
    switch (s_distanceModel) {
    case 1: {
        const double den = ref + r * (d - ref);
        g = den > 0 ? ref / den : 1.0;
        break;
    }
    case 2: {
        const double den = ref + r * (dc - ref);
        g = den > 0 ? ref / den : 1.0;
        break;
    }
    // With rolloff r above 0, model 3 reaches zero at d = ref + (max − ref) / r, which is max
    // itself for r = 1. std::max holds sources farther away at 0.
    case 3: g = (max - ref) > 0 ? std::max(0.0, 1.0 - r * (d - ref) / (max - ref)) : 1.0; break;
    case 4: g = (max - ref) > 0 ? std::max(0.0, 1.0 - r * (dc - ref) / (max - ref)) : 1.0; break;
    case 5: g = (r > 0 && ref > 0) ? std::pow(d / ref, -r) : 1.0; break;
    case 6: g = (r > 0 && ref > 0) ? std::pow(dc / ref, -r) : 1.0; break;
    default: g = 1.0; break;
    }
    if (!(g >= 0.0)) g = 0.0;  // NaN as well
    if (g > 1.0) g = 1.0;
    // Truncates: g = 0.3 gives 4915.2, so 4915.
    return int(g * 16384.0);
}

// Gain is 1.0 inside half the inner angle, the outer gain beyond half the outer angle, and a
// linear blend between the two. The angle is measured between the source direction u and t, the
// vector from source to listener.
int DriverCallbackSourceInterface::GetDirectionalGain() const {
    const double u[3] = {m_direction[0], m_direction[1], m_direction[2]};
    if (m_coneInner >= 360.0f || (u[0] == 0 && u[1] == 0 && u[2] == 0)) return 16384;
    double t[3];
    for (int k = 0; k < 3; ++k)
        t[k] = -(m_relative ? m_position[k] : double(m_position[k]) - s_listenerParameters.position[k]);
    const double tt = dot(t, t), uu = dot(u, u), ut = dot(u, t);
    if (tt == 0.0) return 16384;
    // acos of |cos| gives an angle in [0, 90], and min keeps rounding above 1 from making acos
    // NaN. The next line reflects the angle for a listener behind the source, so straight behind
    // gives 180.
    double angle = std::acos(std::min(1.0, std::sqrt(ut * ut / (tt * uu)))) * 180.0 / kPi;
    if (ut < 0) angle = 180.0 - angle;
    const double hi = m_coneInner / 2.0, ho = m_coneOuter / 2.0;
    if (angle <= hi) return 16384;
    if (angle >= ho) return int(m_coneOuterGain * 16384.0);
    if (ho - hi <= 0) return 16384;
    // Example: inner 60, outer 120, outer gain 0.5, angle 45 give hi = 30 and ho = 60. Then ((60 −
    // 45) + 0.5·15) / 30 = 0.75, so 12288.
    return int(((ho - angle) + m_coneOuterGain * (angle - hi)) / (ho - hi) * 16384.0);
}

// Equal-power pan from p, the cosine between the source offset and the listener's right axis. p =
// 0 gives √0.5, 11585 on each side; p = 1 gives right 16384 and left 0. L² + R² stays 1.
void DriverCallbackSourceInterface::GetStereoPanning(int* left, int* right) const {
    double v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = m_relative ? m_position[k] : double(m_position[k]) - s_listenerParameters.position[k];
    const double vl = length(v);
    double p = 0.0;
    if (m_relative) {
        if (vl > 0) p = v[0] / vl;
    } else {
        const float* f = s_listenerParameters.forward;
        const float* u = s_listenerParameters.up;
        // The right axis is forward × up. A zero offset, or forward parallel to up, leaves p at 0,
        // the centre.
        const double right3[3] = {double(f[1]) * u[2] - double(f[2]) * u[1], double(f[2]) * u[0] - double(f[0]) * u[2],
                                  double(f[0]) * u[1] - double(f[1]) * u[0]};
        const double rl = length(right3);
        if (vl > 0 && rl > 0) p = dot(v, right3) / (vl * rl);
    }
    p = std::clamp(p, -1.0, 1.0);
    const double R = std::sqrt(0.5 + 0.5 * p);
    const double L = std::sqrt(std::max(0.0, 1.0 - R * R));
    if (left) *left = int(L * 16384.0);
    if (right) *right = int(R * 16384.0);
}

int DriverCallbackSourceInterface::GetDopplerPitch() const {
    if (s_dopplerFactor <= 0.0f) return 16384;
    double t[3];
    for (int k = 0; k < 3; ++k)
        t[k] = m_relative ? -double(m_position[k]) : double(s_listenerParameters.position[k]) - m_position[k];
    const double c = length(t) * s_alteredSpeedOfSound;
    const double lv[3] = {s_listenerParameters.velocity[0], s_listenerParameters.velocity[1],
                          s_listenerParameters.velocity[2]};
    const double sv[3] = {m_velocity[0], m_velocity[1], m_velocity[2]};
    const double vl = m_relative ? 0.0 : dot(t, lv);
    const double vs = dot(t, sv);
    // A source reaching the speed of sound toward the listener, or sitting on it (c and vs both
    // 0), gets no shift.
    if (c - vs <= 0) return 16384;
    // min(c, vl) keeps a listener receding faster than sound from making the ratio negative.
    double ratio = (c - std::min(c, vl)) / (c - vs);
    ratio = std::clamp(ratio, 0.001, 2.9);
    return int(ratio * 16384.0);
}

// Gives the unit direction to the source in the listener's axes: x along forward × up, y along up
// and z along forward. A source at the listener, or any zero-length axis, gives zeros. Relative
// mode only normalizes the position.
void DriverCallbackSourceInterface::GetNormalizedPosition(float* x, float* y, float* z) const {
    double v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = m_relative ? m_position[k] : double(m_position[k]) - s_listenerParameters.position[k];
    const double vl = length(v);
    float out[3] = {0, 0, 0};
    if (vl > 0) {
        if (m_relative) {
            for (int k = 0; k < 3; ++k) out[k] = float(v[k] / vl);
        } else {
            const float* f = s_listenerParameters.forward;
            const float* u = s_listenerParameters.up;
            const double fw[3] = {f[0], f[1], f[2]}, up[3] = {u[0], u[1], u[2]};
            const double rt[3] = {fw[1] * up[2] - fw[2] * up[1], fw[2] * up[0] - fw[0] * up[2],
                                  fw[0] * up[1] - fw[1] * up[0]};
            const double lf = length(fw), lu = length(up), lr = length(rt);
            if (lf > 0 && lu > 0 && lr > 0) {
                out[0] = float(dot(v, rt) / (vl * lr));
                out[1] = float(dot(v, up) / (vl * lu));
                out[2] = float(dot(v, fw) / (vl * lf));
            }
        }
    }
    if (x) *x = out[0];
    if (y) *y = out[1];
    if (z) *z = out[2];
}

}  // namespace kez
