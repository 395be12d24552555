// The level event script: numbered events, each a list of actions, started by triggers through
// their editor id. One event runs at a time; it runs to its end in the frame it starts unless an
// action waits ("m" for a held ball, "o" for a time), and then goes on in later frames.
//
// Script records, inside the level's record stream (little-endian):
//   0 type: "d" (0x64) opens an event, 0x69-0x7D is an action of the event opened last
//   1 editor id (the event's id for "d")     2 four unused bytes
//   6 n, the number of parameters            7 n signed 16-bit parameters
// A run goes on record after record and ends at any other type, at a record cut by the end of
// the data, or at the end. Actions are kept as type, n and the 2n parameter bytes.
// All state is class-wide; main thread only.
#pragma once

#include <cstdint>

#include "framework/CDataArray.h"

class CAIBall;

class CAIScripting {
public:
    static constexpr uint8_t kEvent = 0x64;
    static constexpr uint8_t kFirstAction = 0x69, kLastAction = 0x7D;
    static constexpr int kMaxActionsPerEvent = 255;

    CAIScripting() = default;
    virtual ~CAIScripting() = default;

    static bool IsRunType(int type) { return type == kEvent || (type >= kFirstAction && type <= kLastAction); }
    // Bytes of the script record at pos of [0, size), 0 when it is no script record or is cut.
    static int RecordSize(const uint8_t* data, int size, int pos);

    static void InitElementsCounter();
    // Pre-scan: counts the run's events and action bytes; returns the position after the run.
    static int INT_InitScriptingElements(const uint8_t* data, int size, int pos, CDataArray<int>& counter);
    static int INT_InitScriptingElements(CDataArray<unsigned char>& data, int pos, CDataArray<int>& counter)
    {
        return INT_InitScriptingElements(data.data, data.length, pos, counter);
    }
    // Frees the tables of the level before and sizes new ones from the counts, then zeroes them.
    static void INT_CreateDataStructures(CDataArray<int>& counter);
    // Fills the tables from the run; returns the position after it. Beyond the sizes the
    // pre-scan gave, nothing more is stored.
    static int INT_LoadScriptingElements(const uint8_t* data, int size, int pos, CDataArray<int>& counter);
    static int INT_LoadScriptingElements(CDataArray<unsigned char>& data, int pos, CDataArray<int>& counter)
    {
        return data.data ? INT_LoadScriptingElements(data.data, data.length, pos, counter) : pos;
    }
    static int INT_StartEvent(int editorId, CAIBall* ball);  // 1 started, 0 refused
    static void INT_UpdateScripting();
    static int INT_ConvertOmbrelEventID(int editorId);  // event index, -1 when none
    static void INT_ExecuteActions(CAIBall* ball);
    static bool IsEventRunning() { return m_INT_currentEvent >= 0; }
    static int EventCount() { return m_INT_eventsOmbrelID.length; }
    static void ReleaseStaticData();

    // The level reader meets every record of a run; only the first "d" of a run reads it whole.
    static bool IsInsideLoadedRun(int pos) { return pos >= s_runFrom && pos < s_runTo; }
    static void MarkLoadedRun(int from, int to) { s_runFrom = from, s_runTo = to; }

    static CDataArray<int> s_elementsCounter;  // events, action bytes, 0
    static CDataArray<int> m_INT_events;       // first action's byte offset per event
    static CDataArray<uint8_t> m_INT_eventsNumActions;
    static CDataArray<uint8_t> m_INT_eventsOmbrelID;
    static CDataArray<uint8_t> m_INT_objActions;
    static int32_t m_INT_currentEvent;
    static int32_t m_INT_currentAction;
    static int32_t m_INT_actionsLeft;
    static int16_t s_waitTime;

private:
    static int16_t param(int action, int i);           // parameter i of the action at that offset
    static bool runAction(int action, CAIBall* ball);  // false: it waits
    static void endEvent();
    static void actionDone();
    static void finishActions();
    static int s_runFrom, s_runTo;
    static int s_endedId;  // the event that ended in the actions just run, traced after them
};
