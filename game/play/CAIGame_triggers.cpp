// The level's trigger table (40 slots, in creation order), its per-frame update, the operations
// the script calls by editor id, and the queries a clear zone asks of the level.
#include "game/controller/CAIGame.h"
#include "base/TerminalText.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr int kMaxTriggers = int(std::size(CAIGame::s_triggerInstance));

}  // namespace

// Takes a position already in 1/256 px and an 18-entry parameter array, and gives the next free
// slot in creation order, so slot numbers are also the order in which UpdateTriggers runs the
// triggers. Deleting whatever the slot still holds before storing the new object keeps each slot
// owning at most one object.
int CAIGame::AddTriggerUnits(int x, int y, const int* parameters, int sprite)
{
    // A full table is reported on stderr and gives -1; every caller must check for a negative slot
    // before using it.
    if (s_triggerCount >= kMaxTriggers) {
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("level {1}: more than {2} triggers",
                              {std::to_string(_current_level), std::to_string(kMaxTriggers)})
                         .c_str());
        return -1;
    }
    // Slots are handed out only from the count, so triggers are never placed in gaps and
    // InitTriggers must run before a level adds its triggers.
    const int slot = s_triggerCount++;
    delete s_triggerInstance[slot];
    s_triggerInstance[slot] = new CAIObject(CAIObject::KIND_TRIGGER, x, y, parameters, sprite);
    return slot;
}

// Packs pixel arguments into the parameter array in 1/256 px: for example x 10 becomes 2560 and w
// 3 becomes 768. Entries it does not set stay 0, repeat fills both p[6] and p[7], and enabled
// becomes exactly 0 or 1.
int CAIGame::AddTrigger(int editorId, int type, int x, int y, int w, int h, int eventId, int repeat, int value8,
                        int value9, unsigned char enabled, int sprite)
{
    int p[18] = {};
    p[0] = editorId, p[1] = type, p[2] = enabled ? 1 : 0, p[3] = w * 256, p[4] = h * 256, p[5] = eventId;
    p[6] = p[7] = repeat;
    p[8] = value8, p[9] = value9;
    return AddTriggerUnits(x * 256, y * 256, p, sprite);
}

int CAIGame::AddKeyHoleTrigger(int editorId, int x, int y, int exitDirection, int eventId, int attraction,
                               int angularVariation, unsigned char enabled)
{
    int p[18] = {};
    // A key hole has no size, so width and height are -1; its repeat is fixed at 1, its exit
    // direction goes in p[9], and it always uses sprite 68.
    p[0] = editorId, p[1] = CAIObject::TRIGGER_KEY_HOLE, p[2] = enabled ? 1 : 0, p[3] = p[4] = -1;
    p[5] = eventId, p[6] = p[7] = 1, p[8] = 0, p[9] = exitDirection;
    p[11] = attraction, p[12] = angularVariation;
    return AddTriggerUnits(x * 256, y * 256, p, 68);
}

int CAIGame::AddHitBricksTrigger(int editorId, int x, int y, int w, int h, int eventId, int repeat,
                                 unsigned char enabled)
{
    const int slot =
        AddTrigger(editorId, CAIObject::TRIGGER_HIT_BRICKS, x, y, w, h, eventId, repeat, -1, -1, enabled, -1);
    // When the table is full no brick is linked, so bricks never point at a slot that does not
    // exist.
    if (slot < 0)
        return -1;
    // Cells from the corner's to the far edge's, both included, clipped to the map.
    const int x0 = x * 256 / kCell, x1 = (x + w) * 256 / kCell, y0 = y * 256 / kCell, y1 = (y + h) * 256 / kCell;
    // The column bound uses the map's width and the row bound uses each column's own length, so
    // columns of different lengths are handled. Each brick found records this slot.
    for (int cx = x0; cx <= x1 && cx < _map_groups.length; ++cx)
        for (int cy = y0; cy <= y1 && cy < _map_groups.data[cx].length; ++cy)
            if (CAIBrick* brick = GroupAt(_map_groups.data[cx].data[cy]))
                brick->SetTriggerOnHit(slot);
    return slot;
}

// Frees all 40 slots, not just the first s_triggerCount, so nothing from the previous level
// survives; the brick flash timer is reset together with the table.
void CAIGame::InitTriggers()
{
    for (CAIObject*& trigger : s_triggerInstance) {
        delete trigger;
        trigger = nullptr;
    }
    s_triggerCount = 0;
    CAIObject::s_nBrickFlashTime = 0;
}

// Indices outside 0 to count-1 give null, so GetTriggerState returns 0 and TriggerTrigger does
// nothing for them.
CAIObject* CAIGame::GetTrigger(int i) { return i >= 0 && i < s_triggerCount ? s_triggerInstance[i] : nullptr; }

int CAIGame::GetTriggerState(int i)
{
    const CAIObject* t = GetTrigger(i);
    return t ? t->GetTriggerState() : 0;
}

void CAIGame::TriggerTrigger(int i, CAIBall* ball)
{
    if (CAIObject* t = GetTrigger(i))
        t->ActivateTrigger(ball);
}

void CAIGame::UpdateTriggers()
{
    // Runs in slot order; the extra bound against the capacity keeps the index inside the array
    // even if the count is larger.
    for (int i = 0; i < s_triggerCount && i < kMaxTriggers; ++i)
        if (CAIObject* t = s_triggerInstance[i])
            t->UpdateTrigger();
}

// Only triggers of the initial type run. The sound-effect volume is saved, set to 0 for the loop,
// and then restored.
void CAIGame::ExecuteInitialTriggers()
{
    // Initial events run silently.
    const int volume = s_nVolumeSFX;
    s_nVolumeSFX = 0;
    for (int i = 0; i < s_triggerCount; ++i)
        if (CAIObject* t = s_triggerInstance[i]; t && t->GetTriggerType() == CAIObject::TRIGGER_INITIAL)
            t->UpdateInitialTrigger();
    s_nVolumeSFX = volume;
}

void CAIGame::SetTriggerStateByOmbrelID(int editorId, unsigned char on)
{
    // Every trigger that has this editor id is switched, not just the first one; an id that
    // matches none changes nothing.
    for (int i = 0; i < s_triggerCount; ++i)
        if (CAIObject* t = s_triggerInstance[i]; t && t->GetTriggerOmbrelID() == editorId) {
            if (on)
                t->EnableTrigger();
            else
                t->DisableTrigger();
        }
}

void CAIGame::SetTriggerEventByOmbrelID(int editorId, int eventId)
{
    for (int i = 0; i < s_triggerCount; ++i)
        if (CAIObject* t = s_triggerInstance[i]; t && t->GetTriggerOmbrelID() == editorId)
            t->SetTriggerEventId(eventId);
}

void CAIGame::ReleaseBallFromKeyHole(int editorId)
{
    // An editor id of -1 releases the ball from every key hole trigger.
    for (int i = 0; i < s_triggerCount; ++i)
        if (CAIObject* t = s_triggerInstance[i]; t && t->GetTriggerType() == CAIObject::TRIGGER_KEY_HOLE &&
                                                 (editorId == -1 || t->GetTriggerOmbrelID() == editorId))
            t->ReleaseBall();
}

// Only movable structures whose position lies strictly inside the rectangle count, so with x 0 and
// w 100 a structure at x 0 or at x 100 is outside. The search stops at the first brick that is not
// yet destroyed.
bool CAIGame::AreDestroyNeededStructuresInRect(int x, int y, int w, int h)
{
    for (int s = 0; s < _movables_instance.length; ++s) {
        const CAIObject* structure = _movables_instance.data[s];
        if (!structure || structure->m_kind != CAIObject::KIND_MOVABLE)
            continue;
        if (!(x < structure->m_x && structure->m_x < x + w && y < structure->m_y && structure->m_y < y + h))
            continue;
        for (int e = 0; e < structure->m_brickList.length; ++e) {
            const CAIBrick* b = GroupAt(structure->m_brickList.data[e]);
            if (b && !b->IsBrickDestroyed())
                return true;
        }
    }
    return false;
}
