/*
 * Turns clock ticks in milliseconds into a play position in seconds, kept inside the current
 * clip's range, or inside the range set by setRange when there is no clip library. update scales
 * the elapsed clock time, then wraps the position into the range when looping, or clamps it at the
 * bound when not, calling Callback on each wrap and once per end. CurrentTime mirrors the position
 * in ms, clamped to int. setClip and jumpTo reset the end flag and the started flag, so the
 * following update only records the clock.
 */
#include "engine/collada/CTimelineController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <strings.h>

namespace pravik::collada {

namespace {
// Milliseconds of a position in seconds; positions from file times may lie past int's range.
int msOf(float seconds)
{
    const float ms = 1000.f * seconds;
    // NaN fails the self-comparison and maps to 0 instead of an undefined conversion.
    if (!(ms == ms)) return 0;
    return ms >= 2147483648.f ? INT_MAX : ms <= -2147483648.f ? INT_MIN : int(ms);
}
}  // namespace

CTimelineController::CTimelineController(const SAnimationClipLibrary* clips) : m_clips(clips) {}

const SAnimationClipView* CTimelineController::clip(int index) const
{
    if (!m_clips || index < 0 || index >= int(m_clips->size())) return nullptr;
    return &(*m_clips)[std::size_t(index)];
}

void CTimelineController::update(int ms)
{
    const float now = float(ms) / 1000.f;
    float step = 0.f;
    if (!m_started) {
        m_started = true;
    } else {
        step = (now - m_lastClock) * m_scale;
        m_position += step;
    }
    m_lastClock = now;

    // The bound checked is the range end when playing forward (a zero step counts as forward) and
    // the range start when playing backwards.
    const bool forward = step >= 0.f;
    const float bound = float(forward ? m_rangeEnd : m_rangeStart) / 1000.f;
    const bool overrun = forward ? m_position > bound : m_position < bound;
    if (overrun) {
        if (m_loop) {
            // Wraps by the overshoot: with range 0 to 2000 ms, forward position 2.3 s gives r =
            // 0.3 and position 0.3; backward position -0.5 gives r = -0.5 and position 2 - 0.5 =
            // 1.5. A zero-length range wraps to its start.
            const float r = m_lengthSeconds != 0.f ? std::fmod(m_position - bound, m_lengthSeconds) : 0.f;
            m_position = forward ? m_startSeconds + r : (m_startSeconds + m_lengthSeconds) + r;
            if (Callback) Callback(this, CallbackUserData);
        } else {
            m_position = bound;
            // Without looping, the position rests at the bound and the callback fires only on the
            // first overrun until the next jumpTo or setClip.
            if (!m_ended) {
                m_ended = true;
                if (Callback) Callback(this, CallbackUserData);
            }
        }
    }
    CurrentTime = msOf(m_position);
}

void CTimelineController::jumpTo(int ms)
{
    CurrentTime = ms;
    m_position = float(ms) / 1000.f;
    m_ended = false;
    m_started = false;
}

int CTimelineController::setClip(int index)
{
    m_clip = index;
    m_ended = false;
    m_started = false;
    m_rangeStart = getCurrentClipStart();
    // A clip that ends before it starts plays as empty.
    m_rangeEnd = std::max(getCurrentClipEnd(), m_rangeStart);
    m_startSeconds = float(m_rangeStart) / 1000.f;
    m_lengthSeconds = float(static_cast<long long>(m_rangeEnd) - m_rangeStart) / 1000.f;
    m_position = float(m_rangeStart) / 1000.f;
    CurrentTime = m_rangeStart;
    return int(unsigned(m_rangeEnd) - unsigned(m_rangeStart));  // clip times from a file may lie a full int apart
}

int CTimelineController::setClip(const char* name)
{
    const int index = getClipIndex(name);
    if (index >= 0) setClip(index);
    return index;
}

int CTimelineController::getClipIndex(const char* name) const
{
    if (!m_clips || !name) return -1;
    for (std::size_t i = 0; i < m_clips->size(); ++i) {
        const char* n = (*m_clips)[i].name;
        // The name match ignores case, the first match wins, and clips without a name are skipped.
        if (n && strcasecmp(n, name) == 0) return int(i);
    }
    return -1;
}

int CTimelineController::getClipCount() const { return m_clips ? int(m_clips->size()) : 0; }

int CTimelineController::getClipStart(int index) const
{
    const SAnimationClipView* c = clip(index);
    return c ? c->start : 0;
}

int CTimelineController::getClipEnd(int index) const
{
    const SAnimationClipView* c = clip(index);
    return c ? c->end : 0;
}

const char* CTimelineController::getClipName(int index) const
{
    const SAnimationClipView* c = clip(index);
    return c ? c->name : nullptr;
}

void CTimelineController::setRange(int start, int end, bool jump)
{
    // With a clip library the range stays the clip's; only jump still applies, moving to the
    // current range start.
    if (!m_clips) {
        m_rangeStart = start;
        m_rangeEnd = std::max(end, start);  // a range that ends before it starts is empty
        m_startSeconds = float(start) / 1000.f;
        m_lengthSeconds = float(static_cast<long long>(m_rangeEnd) - start) / 1000.f;
    }
    if (jump) jumpTo(m_rangeStart);
}

}  // namespace pravik::collada
