// The level event script: its tables, the reader of script runs and the interpreter.
// Reads are bounded by the data's size and by the table sizes the pre-scan gave; an unknown
// action met while running ends the event, so one bad record cannot block the level's script.
#include "game/play/CAIScripting.h"

#include "framework/Trace.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <cstdio>

// Three ints: the pre-scan counts events in [0] and action bytes in [1], and the load uses the
// same two as its cursors.
CDataArray<int> CAIScripting::s_elementsCounter;
CDataArray<int> CAIScripting::m_INT_events;
CDataArray<uint8_t> CAIScripting::m_INT_eventsNumActions;
CDataArray<uint8_t> CAIScripting::m_INT_eventsOmbrelID;
CDataArray<uint8_t> CAIScripting::m_INT_objActions;
// -1 while no event runs.
int32_t CAIScripting::m_INT_currentEvent = -1;
// Byte offset in m_INT_objActions of the action to run or waiting.
int32_t CAIScripting::m_INT_currentAction = 0;
int32_t CAIScripting::m_INT_actionsLeft = 0;
// Time left of an "o" wait, lowered by the frame's elapsed time.
int16_t CAIScripting::s_waitTime = 0;
// The [from, to) positions of the last run read, so later records of it are passed by.
int CAIScripting::s_runFrom = 0;
int CAIScripting::s_runTo = 0;
int CAIScripting::s_endedId = -1;

namespace {

// Action types lie from kFirstAction to kLastAction; 'i' is 0x69 and '}' is 0x7D.
enum Action : uint8_t {
    kModifier = 'i',
    kTrigger = 'j',
    kText = 'k',
    kMiniMap = 'l',
    kWaitHeld = 'm',
    kNewBall = 'n',
    kWait = 'o',
    kDeadZone = 'p',
    kStrip = 'q',
    kRacket = 'r',
    kCenter = 's',
    kStructure = 't',
    kEnemyPath = 'u',
    kFollow = 'v',
    kBallPath = 'w',
    kProtagonist = 'x',
    kKeyHole = 'y',
    kTriggerEvent = 'z',
    kEnemy = '{',
    kMaxSpeed = '|',
    kRespawn = '}',
};

// Ensures data[0..2] exist before the counters are written.
void ensureCounter(CDataArray<int>& counter)
{
    if (counter.length < 3)
        counter.NewArray(3);
}

bool ballHeld()
{
    // Also bounded by the array's size, in case _nb_ball is larger.
    for (int i = 0; i < CAIGame::_nb_ball && i < int(std::size(CAIGame::_ball)); ++i)
        if (CAIGame::_ball[i] && CAIGame::_ball[i]->IsRacketBall())
            return true;
    return false;
}

}  // namespace

// A record needs its 7 header bytes plus 2n parameter bytes. With n 3 it takes 13 bytes, and at a
// position with only 12 left it gives 0, which ends the run.
int CAIScripting::RecordSize(const uint8_t* data, int size, int pos)
{
    if (!data || pos < 0 || pos > size - 7 || !IsRunType(data[pos]))
        return 0;
    const int bytes = 7 + 2 * data[pos + 6];
    return bytes <= size - pos ? bytes : 0;
}

// Also clears the run marks, so the first run of a new level is not passed by.
void CAIScripting::InitElementsCounter()
{
    ensureCounter(s_elementsCounter);
    for (int i = 0; i < 3; ++i)
        s_elementsCounter.data[i] = 0;
    m_INT_currentEvent = -1;
    s_runFrom = s_runTo = 0;
}

// An action keeps bytes - 5 bytes, dropping the id and the four unused bytes: n 3 gives 13 - 5 =
// 8. The 255-action cap is not applied here, so the counts can exceed what the load stores.
int CAIScripting::INT_InitScriptingElements(const uint8_t* data, int size, int pos, CDataArray<int>& counter)
{
    ensureCounter(counter);
    m_INT_currentEvent = -1;
    for (int bytes; (bytes = RecordSize(data, size, pos)) > 0; pos += bytes) {
        if (data[pos] == kEvent)
            ++counter.data[0];
        else
            counter.data[1] += bytes - 5;  // type, n and the parameters
    }
    return pos;
}

void CAIScripting::INT_CreateDataStructures(CDataArray<int>& counter)
{
    ensureCounter(counter);
    // A negative event count sizes the event tables as empty.
    const int events = counter.data[0] > 0 ? counter.data[0] : 0;
    m_INT_objActions.NewArray(counter.data[1]);
    m_INT_events.NewArray(events);
    m_INT_eventsOmbrelID.NewArray(events);
    m_INT_eventsNumActions.NewArray(events);
    // The counts become cursors for INT_LoadScriptingElements, so it must follow this call.
    for (int i = 0; i < 3; ++i)
        counter.data[i] = 0;
    m_INT_currentEvent = -1;
    m_INT_actionsLeft = 0;
    s_runFrom = s_runTo = 0;
}

int CAIScripting::INT_LoadScriptingElements(const uint8_t* data, int size, int pos, CDataArray<int>& counter)
{
    ensureCounter(counter);
    int& eventCursor = counter.data[0];
    int& byteCursor = counter.data[1];
    // Local to the run: actions of a run that opens no event are stored but counted to no event.
    int event = -1;  // opened in this run
    for (int bytes; (bytes = RecordSize(data, size, pos)) > 0; pos += bytes) {
        if (data[pos] == kEvent) {
            if (eventCursor >= m_INT_events.length) {
                std::fprintf(stderr, "quendrax: script: more events than the pre-scan counted (%d)\n",
                             m_INT_events.length);
                event = -1;
                continue;
            }
            event = eventCursor++;
            m_INT_events.data[event] = byteCursor;
            m_INT_eventsNumActions.data[event] = 0;
            m_INT_eventsOmbrelID.data[event] = data[pos + 1];
            continue;
        }
        const int stored = bytes - 5;
        // The per-event count is one byte, so a 256th action would wrap it to 0; later actions are
        // dropped instead.
        if (event >= 0 && m_INT_eventsNumActions.data[event] >= kMaxActionsPerEvent)
            continue;  // an event holds at most 255 actions
        // Actions past the pre-scan's byte total are logged and dropped rather than written out of
        // range.
        if (stored > m_INT_objActions.length - byteCursor) {
            std::fprintf(stderr, "quendrax: script: more action bytes than the pre-scan counted (%d)\n",
                         m_INT_objActions.length);
            continue;
        }
        if (event >= 0)
            ++m_INT_eventsNumActions.data[event];
        m_INT_objActions.data[byteCursor] = data[pos];
        m_INT_objActions.data[byteCursor + 1] = data[pos + 6];
        for (int i = 0; i < stored - 2; ++i)
            m_INT_objActions.data[byteCursor + 2 + i] = data[pos + 7 + i];
        byteCursor += stored;
    }
    return pos;
}

int CAIScripting::INT_ConvertOmbrelEventID(int editorId)
{
    // Stored ids are single bytes, so the editor id is cut to 8 bits: 300 matches 44. The first
    // event with that id wins.
    const uint8_t id = uint8_t(editorId);
    for (int i = 0; i < m_INT_eventsOmbrelID.length; ++i)
        if (m_INT_eventsOmbrelID.data[i] == id)
            return i;
    return -1;
}

int CAIScripting::INT_StartEvent(int editorId, CAIBall* ball)
{
    // Only one event runs at a time; a trigger met meanwhile is refused, not queued.
    if (m_INT_currentEvent >= 0)
        return 0;
    const int event = INT_ConvertOmbrelEventID(editorId);
    if (event < 0)
        return 0;
    m_INT_currentEvent = event;
    m_INT_currentAction = m_INT_events.data[event];
    m_INT_actionsLeft = m_INT_eventsNumActions.data[event];
    Trace("event %d start", m_INT_eventsOmbrelID.data[event]);
    // Runs at once, with this ball, until the event ends or an action waits.
    INT_ExecuteActions(ball);
    return 1;
}

void CAIScripting::endEvent()
{
    // Keeps the id so that finishActions can trace the end after the actions that ran.
    if (m_INT_currentEvent >= 0 && m_INT_currentEvent < m_INT_eventsOmbrelID.length)
        s_endedId = m_INT_eventsOmbrelID.data[m_INT_currentEvent];
    m_INT_currentEvent = -1;
    m_INT_actionsLeft = 0;
}

// After the actions that ran: the key-hole release sound, then the end of the event, if either.
void CAIScripting::finishActions()
{
    // Played once, after all the actions of this pass, however many key holes were opened.
    if (CAIGame::m_bNeedPlayBallUnlockedSound) {
        CAIGame::SND_PlaySFXSound(SND_BALL_UNLOCKED);
        CAIGame::m_bNeedPlayBallUnlockedSound = 0;
    }
    if (s_endedId >= 0)
        Trace("event %d end", s_endedId);
    s_endedId = -1;
}

int16_t CAIScripting::param(int action, int i)
{
    // The offset of a parameter reads as a signed little-endian 16-bit value, so the bytes FE FF
    // give -2.
    const int n = m_INT_objActions.data[action + 1];
    const int at = action + 2 + 2 * i;
    if (i < 0 || i >= n || at + 1 >= m_INT_objActions.length)
        return 0;  // a parameter the record does not hold reads 0
    return int16_t(m_INT_objActions.data[at] | m_INT_objActions.data[at + 1] << 8);
}

void CAIScripting::actionDone()
{
    // The offset only moves on while actions remain, so after the last action it stays on that
    // action.
    --m_INT_actionsLeft;
    if (m_INT_actionsLeft > 0)
        m_INT_currentAction += 2 + 2 * m_INT_objActions.data[m_INT_currentAction + 1];
}

void CAIScripting::INT_ExecuteActions(CAIBall* ball)
{
    while (m_INT_currentEvent >= 0 && m_INT_actionsLeft > 0) {
        // Needs the type and n bytes in range; otherwise the event is ended.
        if (m_INT_currentAction < 0 || m_INT_currentAction > m_INT_objActions.length - 2) {
            endEvent();
            break;
        }
        // A false result means the action waits, or it was unknown and has already ended the
        // event; either way the loop stops.
        if (!runAction(m_INT_currentAction, ball))
            break;
        actionDone();
    }
    if (m_INT_currentEvent >= 0 && m_INT_actionsLeft <= 0)
        endEvent();
    finishActions();
}

void CAIScripting::INT_UpdateScripting()
{
    // Only a waiting event has work here; the waiting action is the one at m_INT_currentAction.
    if (m_INT_currentEvent < 0 || m_INT_actionsLeft <= 0)
        return;
    const int a = m_INT_currentAction;
    if (a < 0 || a > m_INT_objActions.length - 2) {
        endEvent();
        finishActions();
        return;
    }
    switch (m_INT_objActions.data[a]) {
    case kWait:
        // With a wait of 500 and 16 elapsed, 484 is left and the event keeps waiting.
        s_waitTime = int16_t(s_waitTime - CAIGame::_timeElapsed);
        if (s_waitTime > 0)
            return;
        break;
    case kWaitHeld:
        if (!ballHeld())
            return;
        // With parameter 0 set to 1, the other balls follow each held ball; s_needMagnet, set when
        // the wait began, is cleared.
        for (int i = 0; i < CAIGame::_nb_ball; ++i)
            if (CAIGame::_ball[i] && CAIGame::_ball[i]->IsRacketBall() && param(a, 0) == 1)
                CAIGame::DoOthersBallsFollowBall(CAIGame::_ball[i]);
        CAIGame::s_needMagnet = false;
        break;
    default: break;
    }
    actionDone();
    if (m_INT_actionsLeft <= 0) {
        endEvent();
        finishActions();
        return;
    }
    // Goes on with no ball, so the follow, ball path and protagonist actions after a wait do
    // nothing.
    INT_ExecuteActions(nullptr);
}

bool CAIScripting::runAction(int a, CAIBall* ball)
{
    const auto on = [&](int i) { return param(a, i) == 1; };
    switch (m_INT_objActions.data[a]) {
    case kTrigger: CAIGame::SetTriggerStateByOmbrelID(param(a, 1), on(0)); break;
    case kText: CAIGame::AddCameraFadeText(param(a, 3), param(a, 0), 288, 362, on(4), param(a, 1), param(a, 2)); break;
    case kWaitHeld:
        // It waits only while some ball exists; with none, the event goes on.
        if (CAIGame::_nb_ball > 0) {
            CAIGame::s_needMagnet = true;
            return false;
        }
        break;
    case kNewBall:
        // Below 30 balls, one ball is made at the first enabled racket with that editor id.
        if (CAIGame::_nb_ball < 30)
            for (CAIRacket* r : CAIGame::_rackets)
                if (r && r->IsEnabled() && r->GetEditorId() == param(a, 0)) {
                    CAIGame::CreateBall(r);
                    break;
                }
        break;
    case kWait:
        s_waitTime = param(a, 0);
        // A zero or negative time does not wait.
        if (s_waitTime > 0)
            return false;
        break;
    case kDeadZone: CAIGame::SetDeadZoneStateByOmbrelId(param(a, 1), on(0)); break;
    case kStrip:
        for (CAIRacket* r : CAIGame::_rackets)
            if (r && (param(a, 0) == -1 || r->GetEditorId() == param(a, 0))) {
                r->CancelBonuses();
                r->ResetAddonQueue();
            }
        break;
    case kRacket:
        for (CAIRacket* r : CAIGame::_rackets)
            if (r && r->GetEditorId() == param(a, 1)) {
                if (on(0))
                    r->Enable();
                else
                    r->Disable();
            }
        break;
    case kFollow:
        if (!ball)
            break;
        if (on(0))
            CAIGame::DoOthersBallsFollowBall(ball);
        else if (ball == CAIGame::s_protagonistBall)
            CAIGame::s_followProtagonist = false;
        break;
    case kBallPath: {
        const int path = CAIGame::GetPathIndexByOmbrelId(param(a, 0));
        if (ball && path >= 0) {
            ball->SetBallState(CAIBall::STATE_PATH);
            ball->SetPath(path);
        }
        break;
    }
    case kProtagonist:
        if (!ball)
            break;
        if (on(0)) {
            CAIGame::s_protagonistBall = ball;
        } else if (ball == CAIGame::s_protagonistBall && CAIGame::_nb_ball > 1) {
            for (int i = CAIGame::_nb_ball - 1; i >= 0; --i)
                if (CAIGame::_ball[i] && CAIGame::_ball[i] != ball && CAIGame::_ball[i]->IsBall()) {
                    CAIGame::s_protagonistBall = CAIGame::_ball[i];
                    break;
                }
            CAIGame::s_followProtagonist = false;
        }
        break;
    case kKeyHole:
        CAIGame::ReleaseBallFromKeyHole(param(a, 0));
        CAIGame::m_bNeedPlayBallUnlockedSound = 1;
        break;
    case kTriggerEvent: CAIGame::SetTriggerEventByOmbrelID(param(a, 0), param(a, 1)); break;
    case kMaxSpeed: CAIGame::SetMaximumBallSpeed(param(a, 0)); break;
    case kModifier: CAIGame::SetBallModifierStateByOmbrelID(param(a, 1), (unsigned char)on(0)); break;
    case kMiniMap: CAIGame::SetMiniMapStateByOmbrelID(param(a, 1), (unsigned char)on(0)); break;
    case kCenter: CAIGame::CenterRacketsByOmbrelId(param(a, 0)); break;
    case kStructure: CAIGame::SetStructureStateByOmbrelId(param(a, 0), param(a, 1)); break;
    case kEnemyPath: {
        CAIEnemy* enemy = CAIGame::GetEnemyByOmbrelId(param(a, 0));
        const int path = CAIGame::GetPathIndexByOmbrelId(param(a, 1));
        if (enemy && path >= 0)
            enemy->StartFollowPath(path);
        break;
    }
    case kEnemy: CAIGame::EnableDisableEnemyByOmbrelId((unsigned char)on(1), param(a, 0)); break;
    case kRespawn:
        if (CAIObject* structure = CAIGame::GetStructureByOmbrelId(param(a, 0)))
            structure->RespawnAllMovableStructureBricks();
        break;
    default:
        // Not a script action: the event ends here instead of holding every later event back.
        std::fprintf(stderr, "quendrax: script: unknown action 0x%02x ends event %d\n", m_INT_objActions.data[a],
                     m_INT_currentEvent);
        // The event is ended first, so after the false result INT_ExecuteActions finds no event
        // and stops.
        endEvent();
        return false;
    }
    return true;
}

void CAIScripting::ReleaseStaticData()
{
    // Empties every table and stops any event; the run marks and the counter are left as they are.
    m_INT_objActions.NewArray(0);
    m_INT_events.NewArray(0);
    m_INT_eventsOmbrelID.NewArray(0);
    m_INT_eventsNumActions.NewArray(0);
    m_INT_currentEvent = -1;
    m_INT_actionsLeft = 0;
}
