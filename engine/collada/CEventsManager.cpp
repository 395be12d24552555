/*
 * Turns animation play times into callbacks for the named keys passed since the last update.
 * SAnimationEventsView::resolve checks the record's key-time and list arrays against the file
 * once. The manager then finds key ranges by linear scans, comparing times in the key's own units,
 * and hands each name of each key in range to the callback together with the time elapsed since
 * that key. The four-argument update remembers the last key it fired so the next update does not
 * fire it again, and it treats a backwards step as a wrap of the range.
 */
#include "engine/collada/CEventsManager.h"
#include "engine/os/Printer.h"

#include <climits>
#include <cstring>

namespace pravik::collada {

namespace {
// About 1000/30 ms, the length of one frame in the frame time bases.
constexpr float MS_PER_FRAME = 33.333332f;
// Caps the counts so that n * 8 and (n + 1) * 4 stay within 32 bits.
constexpr std::uint32_t MAX_KEYS = 0x00FFFFFFu;
}  // namespace

void FxEchoNotHandledEvents(const STriggeredEvent& event, void*)
{
    os::Printer::log("Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback",
                     ELL_INFORMATION);
    // A null name is logged as an empty line.
    os::Printer::log(event.name ? event.name : "", ELL_INFORMATION);
}

bool SAnimationEventsView::resolve(const IRecordSpace& space, std::uint32_t ref)
{
    *this = SAnimationEventsView();
    const unsigned char* rec = space.resolve(ref, 0x18);
    if (!rec) return false;
    const std::uint32_t base = loadU32(rec);
    const std::uint32_t keys = loadU32(rec + 8), listCount = loadU32(rec + 0x10);
    const std::uint32_t n = keys < listCount ? keys : listCount;
    if (n > MAX_KEYS) return false;
    // Any base other than the two frame bases is read as 4-byte times, including unsupported ones.
    const std::uint32_t width = base == ETB_FRAMES_U8 ? 1 : base == ETB_FRAMES_U16 ? 2 : 4;
    // With no keys, no array is resolved and the record still counts as usable, with zero events.
    const unsigned char* times = n ? space.resolve(loadU32(rec + 0xC), n * width) : nullptr;
    const unsigned char* nameLists = n ? space.resolve(loadU32(rec + 0x14), n * 8) : nullptr;
    if (n && (!times || !nameLists)) return false;
    file = &space;
    timeBase = base;
    count = n;
    keyTimes = times;
    lists = nameLists;
    return true;
}

int SAnimationEventsView::keyTimeMs(std::uint32_t k) const
{
    switch (timeBase) {
    // Frames are converted to milliseconds and truncated: frame 1 gives 33.
    case ETB_FRAMES_U8: return int(float(keyTimes[k]) * MS_PER_FRAME);
    case ETB_FRAMES_U16: {
        std::uint16_t v;
        std::memcpy(&v, keyTimes + 2 * k, 2);
        return int(float(v) * MS_PER_FRAME);
    }
    // Milliseconds are stored as signed 32-bit values.
    case ETB_MILLISECONDS: return std::int32_t(loadU32(keyTimes + 4 * k));
    default: return 0;
    }
}

std::uint32_t SAnimationEventsView::nameCount(std::uint32_t k) const { return k < count ? loadU32(lists + 8 * k) : 0; }

const char* SAnimationEventsView::name(std::uint32_t k, std::uint32_t n) const
{
    if (k >= count || n >= nameCount(k) || n > MAX_KEYS) return nullptr;
    // The list's reference array must hold n + 1 references for reference n to be read.
    const unsigned char* refs = file->resolve(loadU32(lists + 8 * k + 4), (n + 1) * 4);
    return refs ? file->resolveText(loadU32(refs + 4 * n)) : nullptr;
}

CEventsManager::CEventsManager(const SAnimationEventsView& events, EventsCallback callback, void* userData)
    : m_callback(callback), m_userData(userData), m_events(events)
{
}

bool CEventsManager::supported() const
{
    const std::uint32_t b = m_events.timeBase;
    return b == ETB_FRAMES_U8 || b == ETB_FRAMES_U16 || b == ETB_MILLISECONDS;
}

// Comparisons happen in the key's own units: frames for the frame bases.
namespace {
float keyUnits(const SAnimationEventsView& e, std::uint32_t k)
{
    if (e.timeBase == ETB_MILLISECONDS) return float(std::int32_t(loadU32(e.keyTimes + 4 * k)));
    if (e.timeBase == ETB_FRAMES_U8) return float(e.keyTimes[k]);
    std::uint16_t v;
    std::memcpy(&v, e.keyTimes + 2 * k, 2);
    return float(v);
}
float timeUnits(const SAnimationEventsView& e, long long ms)
{
    // Milliseconds become frames for the frame bases, e.g. 100 ms is about 3 frames; nothing is
    // rounded, so comparisons see fractions.
    return e.timeBase == ETB_MILLISECONDS ? float(ms) : float(ms) / MS_PER_FRAME;
}
// Event times are sums of times from the file: done in 64 bits, handed on saturated.
int saturated(double ms)
{
    // NaN gives 0.
    if (!(ms == ms)) return 0;
    return ms >= 2147483647.0 ? INT_MAX : ms <= -2147483648.0 ? INT_MIN : int(ms);
}
}  // namespace

int CEventsManager::firstAfter(long long time) const
{
    const float t = timeUnits(m_events, time);
    for (std::uint32_t k = 0; k < m_events.count; ++k)
        if (keyUnits(m_events, k) > t) return int(k);
    return int(m_events.count);
}

int CEventsManager::lastAtOrBefore(long long time) const
{
    const float t = timeUnits(m_events, time);
    for (int k = int(m_events.count) - 1; k >= 0; --k)
        if (keyUnits(m_events, std::uint32_t(k)) <= t) return k;
    return -1;
}

void CEventsManager::dispatchEvents(int first, int last, long long reference) const
{
    if (!m_callback) return;
    // A first index below 0 starts at key 0, and last is cut at the key count; when first > last,
    // nothing fires.
    for (int k = first < 0 ? 0 : first; k <= last && k < int(m_events.count); ++k) {
        const float keyMs = m_events.timeBase == ETB_MILLISECONDS ? keyUnits(m_events, std::uint32_t(k))
                                                                  : keyUnits(m_events, std::uint32_t(k)) * MS_PER_FRAME;
        // elapsed is the reference minus the key's time in ms, and all names of the key share it.
        const STriggeredEvent base{saturated(double(reference) - double(keyMs)), nullptr};
        const std::uint32_t names = m_events.nameCount(std::uint32_t(k));
        for (std::uint32_t n = 0; n < names; ++n) {
            STriggeredEvent e = base;
            e.name = m_events.name(std::uint32_t(k), n);
            if (!e.name) break;  // the list leaves the file: no more names of this key
            m_callback(e, m_userData);
        }
    }
}

void CEventsManager::onUpdate(int previous, int current, int rangeStart, int rangeEnd)
{
    if (previous == current || !m_callback) return;
    // This is an empty range, used when the time base is unsupported.
    int first = 1, last = 0;
    if (supported()) {
        // Starting from previous - 1 lets a key lying exactly at previous into the range.
        first = firstAfter((long long)previous - 1);
        last = lastAtOrBefore(current);
    }
    // Such a key was fired as last by the update before, so it is skipped here.
    if (first == m_lastFired) ++first;
    // Wrap example: range 0..1000 ms, previous 900, current 100, keys at 50 and 950. Key 950 fires
    // with reference 1000 + 100 - 0 = 1100, giving elapsed 150. Then first restarts at the first
    // key from rangeStart, and key 50 fires with elapsed 50.
    if (current < previous && supported()) {
        dispatchEvents(first, lastAtOrBefore(rangeEnd), (long long)rangeEnd + current - rangeStart);
        first = firstAfter((long long)rangeStart - 1);
    }
    dispatchEvents(first, last, current);
    // Stored even when the range was empty.
    m_lastFired = last;
}

void CEventsManager::onUpdate(int from, int to)
{
    if (!supported()) return;
    // Fires the keys in (from, to], each reported against to.
    dispatchEvents(firstAfter(from), lastAtOrBefore(to), to);
}

int CEventsManager::getEventTimeFromEventName(const char* name) const
{
    // An unsupported base gives 0, not -1.
    if (!supported()) return 0;
    int found = -1;
    // A null name matches nothing and gives -1.
    for (std::uint32_t k = 0; name && k < m_events.count; ++k)
        for (std::uint32_t n = 0; n < m_events.nameCount(k); ++n) {
            const char* e = m_events.name(k, n);
            if (!e) break;
            // A later match overwrites an earlier one, so the last key carrying the name wins.
            if (std::strcmp(e, name) == 0) found = m_events.keyTimeMs(k);
        }
    return found;
}

}  // namespace pravik::collada
