/*
 * SetAccelerometer passes each axis through a dead zone into m_current, and into a 0.9/0.1 running
 * average in m_filtered. GetIntensity measures how far the current reading lies from that average.
 * IsShaked turns the intensity into rate-limited shake events. The angle methods clamp m_current
 * in place and convert each axis to degrees. Device strings are copied with a length check, and
 * the platform string also selects a device class and platform number.
 */
#include "framework/CPhoneDevice.h"

#include <string>

#include "framework/GameInterface.h"
#include "framework/GameStates.h"

#include "engine/os/Timer.h"
#include "base/Languages.h"
#include "platform/Bps.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// GetInstance creates the instance on demand; DestroyInstance deletes it and clears the pointer,
// so the next GetInstance builds a new one.
CPhoneDevice* CPhoneDevice::m_pInstance = nullptr;

bool CPhoneDevice::HasTiltSensor() { return platform::accelerometer_is_supported(); }

CPhoneDevice* CPhoneDevice::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new CPhoneDevice;
    return m_pInstance;
}

void CPhoneDevice::DestroyInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

void CPhoneDevice::SetAccelerometer(double x, double y, double z)
{
    // The bounds are the single-precision constants the device code compared in double.
    const double low = double(-0.08f), high = double(0.01f), shift = double(0.07f);
    const double in[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        double v = in[i];
        // Readings strictly inside (low, high) become 0, and readings at or below low are moved up
        // by shift. For example, -0.5 becomes about -0.43, 0.005 becomes 0, and 0.3 is kept.
        if (v > low && v < high)
            v = 0;
        else if (v <= low)
            v = v + shift;
        m_current[i] = v;
        // The average uses the dead-zoned value: one reading of 1 on a zeroed filter gives 0.1.
        m_filtered[i] = 0.9 * m_filtered[i] + 0.1 * v;
    }
}

double CPhoneDevice::GetIntensity()
{
    // The intensity is the Euclidean distance between the reading and its average. With current
    // (1,0,0) and filtered (0.1,0,0), it is 0.9.
    const double dx = m_current[0] - m_filtered[0];
    const double dy = m_current[1] - m_filtered[1];
    const double dz = m_current[2] - m_filtered[2];
    m_lastIntensity = std::sqrt(dx * dx + dy * dy + dz * dz);
    return m_lastIntensity;
}

bool CPhoneDevice::IsShaked()
{
    const int state = GameInterface().StateCurrent();
    // The three menu states accept weaker and more frequent shakes (above 0.2, 50 timer units
    // apart) than other states (above 0.5, 200 apart).
    const bool hub = state == STATE_MAIN || state == STATE_OPTIONS_MAIN_MENU || state == STATE_GAME_MODE_MAIN_MENU;
    const double threshold = hub ? 0.2 : 0.5;
    const unsigned interval = hub ? 50u : 200u;
    const double intensity = GetIntensity();
    if (!(intensity > threshold))
        return false;
    const unsigned now = pravik::os::Timer::getRealTime();
    // The difference is taken in unsigned arithmetic, so a wrapped timer still yields the elapsed
    // count.
    if (!(now - unsigned(m_nLastShakeTime) > interval))
        return false;
    // Strength is 3 below 0.3, 5 below 0.5, and 7 otherwise. Outside the menus only 7 can occur,
    // because the threshold there is already 0.5.
    GameInterface().SetShakeBrickCount(intensity < 0.3 ? 3 : (intensity < 0.5 ? 5 : 7));
    // Only an accepted shake moves the timestamp, so rejected readings do not extend the wait.
    m_nLastShakeTime = int(now);
    return true;
}

double CPhoneDevice::CalculateAngle()
{
    // Clamping keeps the acos argument inside [-1, 1] and is written back into m_current, so later
    // intensities see the clamped values too.
    const double bound = double(0.999999f);
    const double turn = double(6.2831854820251465f);
    for (int i = 0; i < 3; ++i) {
        if (m_current[i] > bound)
            m_current[i] = bound;
        else if (m_current[i] < -bound)
            m_current[i] = -bound;
        // Radians become degrees: 0 gives 90, -0.999999 gives almost 180, and 0.999999 gives about
        // 0.08.
        m_angle[i] = std::acos(m_current[i]) * 360.0 / turn;
    }
    return m_angle[2];
}

void CPhoneDevice::GetAngle(double& x, double& y, double& z)
{
    CalculateAngle();
    x = m_angle[0];
    y = m_angle[1];
    z = m_angle[2];
}

double CPhoneDevice::GetAngleX()
{
    CalculateAngle();
    return m_angle[0];
}

double CPhoneDevice::GetAngleY()
{
    CalculateAngle();
    return m_angle[1];
}

double CPhoneDevice::GetAngleZ() { return CalculateAngle(); }

namespace {
// A null string leaves the field unchanged. A string of 255 or more characters is refused, since
// the terminator needs room; 254 characters fit, and the terminator is copied with them.
bool copyBounded(char (&field)[CPhoneDevice::STRING_SIZE], const char* s, const char* what)
{
    if (!s)
        return false;
    const std::size_t n = std::strlen(s);
    if (n >= sizeof field) {
        std::fprintf(stderr, "quendrax: CPhoneDevice: %s of %zu characters does not fit; kept the old one\n", what, n);
        return false;
    }
    std::memcpy(field, s, n + 1);
    return true;
}
}  // namespace

void CPhoneDevice::SetFirmware(const char* s)
{
    // This is a byte-wise comparison with "3.2": "3.2.1" and "4.0" give 1, while "10.0" gives 0
    // because '1' sorts before '3'.
    if (copyBounded(m_szFirmware, s, "firmware"))
        m_bFirmware = std::strcmp(m_szFirmware, "3.2") >= 0 ? 1 : 0;
}

void CPhoneDevice::SetPlatform(const char* s)
{
    if (!copyBounded(m_szPlatform, s, "platform"))
        return;
    static const struct {
        const char* name;
        int deviceClass, platform;
    } kPlatforms[] = {{"i386", 1, 2},      {"iPhone1,1", 2, 4}, {"iPhone1,2", 3, 4},
                      {"iPhone2,1", 4, 2}, {"iPhone3,1", 5, 2}, {"iPod1,1", 6, 4},
                      {"iPod2,1", 7, 2},   {"iPod3,1", 8, 2},   {"iPad1,1", 9, 2}};
    // An unknown name leaves device class 0 and platform 2, replacing the field's starting class
    // of 1. Matching is exact, so "iPhone3,2" is unknown.
    m_nDeviceClass = 0;
    m_nPlatform = 2;
    for (const auto& p : kPlatforms)
        if (std::strcmp(m_szPlatform, p.name) == 0) {
            m_nDeviceClass = p.deviceClass;
            m_nPlatform = p.platform;
        }
}

void CPhoneDevice::SetLanguage(const char* s) { copyBounded(m_szLanguage, s, "language"); }

void CPhoneDevice::SetLocaleIdentifier(const char* s) { copyBounded(m_szLocale, s, "locale"); }

void CPhoneDevice::SetUUID(const char* s) { copyBounded(m_szUUID, s, "unique id"); }

int GetDeviceLanguage()
{
    // The first language asked for that the game has, as gettext takes the first with a catalogue.
    static const struct {
        const char* code;
        int index;
    } kCodes[] = {{"en", 0}, {"fr", 1}, {"de", 2}, {"it", 3}, {"es", 4}, {"zh", 5}, {"ja", 6}, {"ko", 7}, {"pt", 8}};
    // Each wanted language is cut at '_' and compared exactly, so "pt_BR" becomes "pt" and gives
    // 8.
    for (const std::string& wanted : base::locale_languages()) {
        const std::string code = wanted.substr(0, wanted.find('_'));
        for (const auto& l : kCodes)
            if (code == l.code)
                return l.index;
    }
    char* language = nullptr;
    char* country = nullptr;
    // This is the fallback when no wanted language matches. On failure or a null language both
    // strings are handed back to bps_free, and 255 is returned.
    if (platform::locale_get(&language, &country) != platform::BPS_SUCCESS || !language) {
        platform::bps_free(language);
        platform::bps_free(country);
        return 255;
    }
    static const struct {
        const char* code;
        int index;
    } kLanguages[] = {{"en", 0}, {"fr", 1}, {"de", 2}, {"it", 3}, {"es", 4},
                      {"ko", 7}, {"ja", 6}, {"zh", 5}, {"br", 8}, {"pt", 8}};
    int result = 255;
    for (const auto& l : kLanguages)
        if (std::strstr(language, l.code)) {
            result = l.index;
            break;
        }
    platform::bps_free(language);
    platform::bps_free(country);
    return result;
}
