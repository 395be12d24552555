// The level event script: the input is one run of script records, pre-scanned, sized and
// loaded as the level loading does; then every editor id 0-255 is started and 100 frames of
// waits run, with two rackets and the ball pool in place so the actions reach real objects.

#include "fuzz/FuzzTarget.h"

#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIRacket.h"
#include "game/play/CAIScripting.h"

#include <cstdlib>
#include <cstring>

namespace {

void level() {
    CAIGame::_timeElapsed = 33;
    CAIGame::_nLevelWidth = 25;
    CAIGame::_nLevelHeight = 44;
    // level() rebuilds the ball pool, triggers and path for each input, then leaves no live ball
    // and no protagonist.
    CAIBall::InitDeadLockSystem();
    CAIGame::CreateBalls();
    CAIGame::_nb_ball = 0;
    CAIGame::s_protagonistBall = nullptr;
    CAIGame::InitTriggers();
    CAIGame::InitPath();
    // The dead zones are added to: an earlier input's would pile up.
    std::memset(CAIGame::s_deadZone, 0, sizeof CAIGame::s_deadZone);
    CAIGame::s_deadZoneCount = 0;
    for (int slot = 0; slot < 2; ++slot) {
        // The old racket in each slot is deleted; the new ones sit at x 150 and 450 (times 256), y
        // 900, with editor ids 1 and 2.
        delete CAIGame::_rackets[slot];
        auto* r = new CAIRacket(0, 0, slot);
        r->SetPosition((150 + 300 * slot) * 256, 900 * 256);
        r->SetEditorId(slot + 1);
        CAIGame::_rackets[slot] = r;
    }
    // A trigger, a keyhole trigger, a dead zone and path 3 give the script actions existing
    // objects to act on.
    CAIGame::AddTrigger(1, 1, 0, 0, 100, 100, 2, 3, 1, 0, 1, -1);
    CAIGame::AddKeyHoleTrigger(2, 300, 300, 4, 1, 72, 840, 1);
    CAIGame::AddDeadZone(0, 0, 100 * 256, 100 * 256, 0, 1, true);
    CAIGame::StartNewPath(3, 0, 0);
    CAIGame::ClosePath(256, 256);
}

void useTables() {
    const int events = CAIScripting::EventCount();
    // The event and action-count tables must both be EventCount long. Each event offset may equal
    // the action table's length but not pass it.
    if (CAIScripting::m_INT_events.length != events || CAIScripting::m_INT_eventsNumActions.length != events)
        std::abort();
    fuzz::sum(CAIScripting::m_INT_objActions.data, size_t(CAIScripting::m_INT_objActions.length));
    for (int e = 0; e < events; ++e) {
        const int at = CAIScripting::m_INT_events.data[e];
        if (at < 0 || at > CAIScripting::m_INT_objActions.length) std::abort();
    }
    fuzz::sum(CAIScripting::m_INT_eventsOmbrelID.data, size_t(events));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (fuzz::quiet(), true);
    (void)once;
    level();
    CAIScripting::InitElementsCounter();
    // Scan, create, then load, all from offset 0 with the same counter; both passes must consume
    // the same byte count, never past size.
    const int scanned = CAIScripting::INT_InitScriptingElements(data, int(size), 0, CAIScripting::s_elementsCounter);
    CAIScripting::INT_CreateDataStructures(CAIScripting::s_elementsCounter);
    const int loaded = CAIScripting::INT_LoadScriptingElements(data, int(size), 0, CAIScripting::s_elementsCounter);
    if (scanned != loaded || loaded < 0 || size_t(loaded) > size) std::abort();
    useTables();
    for (int id = 0; id < 256; ++id) {
        // Every id 0-255 is started once, with ball 0 if one exists, and the script is updated
        // after each start.
        CAIScripting::INT_StartEvent(id, CAIGame::_nb_ball > 0 ? CAIGame::_ball[0] : nullptr);
        CAIScripting::INT_UpdateScripting();
    }
    for (int frame = 0; frame < 100; ++frame) {
        CAIScripting::INT_UpdateScripting();
        CAIGame::UpdateTriggers();
        CAIGame::UpdateDeadZones();
        if (frame == 50 && CAIGame::_nb_ball > 0)
            CAIGame::_ball[0]->SetBallState(CAIBall::STATE_RACKET);  // ends an "m" wait
    }
    // However the script adds or removes balls, the count must stay within 0-30.
    if (CAIGame::_nb_ball < 0 || CAIGame::_nb_ball > 30) std::abort();
    // The static script data is released so the next input builds its tables anew.
    CAIScripting::ReleaseStaticData();
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    auto rec = [](std::string& out, int type, int id, std::initializer_list<int> values) {
        // A record is type, id, four zero bytes, a count byte, then each value as two
        // little-endian bytes: {100} gives 64 00.
        out += char(type), out += char(id), out += std::string(4, '\0'), out += char(values.size());
        for (int v : values) out += char(v & 0xFF), out += char((v >> 8) & 0xFF);
    };
    std::string all;
    rec(all, 'd', 1, {});
    rec(all, 'n', 0, {1});
    rec(all, 'm', 0, {1});
    rec(all, 'x', 0, {0});
    rec(all, 'd', 2, {7});
    rec(all, 'o', 0, {100});
    for (int type = 'i'; type <= '}'; ++type) rec(all, type, 0, {1, 2, 3, 4, 5});
    rec(all, 'd', 3, {});
    rec(all, 'y', 0, {2});
    rec(all, 'w', 0, {3});
    rec(all, 'v', 0, {0});
    // cut stops 3 bytes into the last record. stop puts 7 bytes at offset 30, which falls inside
    // the fourth record (bytes 25-33).
    std::string cut = all.substr(0, all.size() - 3);
    std::string stop = all;
    stop.insert(30, std::string("\x65\0\0\0\0\0\0", 7));
    return {all, cut, stop, std::string(1, 'd'), std::string()};
}
