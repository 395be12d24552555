// Falling items in play: the pool of 120 item objects made at level start, the requests that
// place items (refused ids answer -1, and so does a full pool), the frame update in which
// rackets catch them, and the catch itself: sound, collect effect, hand-over to the racket,
// counters and the trace line "item ID".
#include "effects/EffectImpl.h"
#include "framework/CGame.h"
#include "framework/CStringManager.h"
#include "framework/Trace.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAchievement.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/ItemLooks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPoolSize = 120;
// Maps the table's type 0 to 4 to the item class: type 1 gives class 2, type 2 class 1, the rest
// 0.
constexpr int kItemClassOfType[5] = {0, 2, 1, 0, 0};

void freeSlot(CAIObject* item)
{
    // The SFX closes before the slot returns to the pool, so none outlives its item.
    item->CloseItemSFX();
    item->m_kind = CAIObject::KIND_FREE;
}

}  // namespace

// ---- The item table

int CAIGame::GetItemOmbrelType(int id)
{
    // The row is id - 1: every row of the table is reachable, the last one too.
    if (id < 1 || id - 1 >= _items_stats.length)
        return 0;
    const CDataArray<int32_t>& row = _items_stats.data[id - 1];
    // An empty row reads as type 0.
    return row.length > 0 ? row.data[0] : 0;
}

int CAIGame::GetItemType(int id)
{
    const int type = GetItemOmbrelType(id);
    // Types outside 0 to 4 fall back to class 0.
    return type >= 0 && type < 5 ? kItemClassOfType[type] : 0;
}

bool CAIGame::IsItemChangeable(int id)
{
    // Only ids 1 to 51 whose row has a third value equal to 1 are changeable; shorter rows are
    // not.
    if (id < 1 || id > 51 || id - 1 >= _items_stats.length)
        return false;
    const CDataArray<int32_t>& row = _items_stats.data[id - 1];
    return row.length > 2 && row.data[2] == 1;
}

// ---- The pool

void CAIGame::InitItems()
{
    // Each slot's old item is freed and a fresh one made, so a new level starts with no item from
    // the last.
    for (CAIObject*& item : _items_instance) {
        delete item;
        item = new CAIObject(CAIObject::KIND_ITEM);
    }
    s_itemCount = 0;
    CAIObject::m_waitToDropNextItem = 0;
    CAIObject::m_followingBallPos = 0;
}

void CAIGame::ClearItems()
{
    for (CAIObject*& item : _items_instance) {
        delete item;
        item = nullptr;
    }
    s_itemCount = 0;
}

// ---- Requests

int CAIGame::AddItem(int id, int x, int y, int direction, int highPermanence, int followBall)
{
    // Ids come from level records unchecked: past 79 nothing exists.
    if (id <= 0 || id > 79 || (id > 50 && _game_mode != GAME_MODE_STORY))
        return -1;
    // Id 51 is refused once the current level's star is won; levels outside 0 to 104 skip this
    // check.
    if (id == 51 && _current_level >= 0 && _current_level < 105 && _stars_status[_current_level])
        return -1;
    if (direction < 0 || direction > 3)
        direction = 1;
    // An extra life becomes item 8 once lives plus falling id-1 items pass 98. Example: 97 lives
    // and two falling give 99, so id 8 drops instead.
    if (id == 1) {
        int inReach = _life;
        for (CAIObject* item : _items_instance)
            if (item && item->m_kind == CAIObject::KIND_ITEM && item->GetItemId() == 1)
                ++inReach;
        if (inReach > 98)
            id = 8;
    }
    CAIObject* free = nullptr;
    for (CAIObject* item : _items_instance)
        if (item && item->m_kind == CAIObject::KIND_FREE) {
            free = item;
            break;
        }
    if (!free)
        return -1;
    // The parameters go through the shared s_genericParameters buffer, which the next request
    // overwrites.
    int* p = s_genericParameters;
    p[0] = id;
    p[1] = direction;
    p[2] = highPermanence;
    p[3] = followBall;
    // Ids up to 50 use sprite 12, id 51 uses 51 - 38 = 13, ids 52 and up use 14.
    const int sprite = id >= 52 ? 14 : id - 38;  // 13 for the star
    free->SetObject(CAIObject::KIND_ITEM, x, y, p, id <= 50 ? 12 : sprite);
    const int itemClass = GetItemType(id);
    free->OpenItemSFX(id, itemClass);
    free->SetRepetitiveAnim(itemClass == 1 ? 1 : 0);
    // The id actually placed is returned, which is 8 when a 1 was swapped.
    return id;
}

// Defaults: highPermanence 0 and followBall 1.
int CAIGame::AddItem(int id, int x, int y, int direction) { return AddItem(id, x, y, direction, 0, 1); }

int CAIGame::AddItem(int x, int y, int direction, const int* ids, int count)
{
    if (!ids || count <= 0)
        return -1;
    // One id is drawn with Random(count); a null list or a count of 0 or less refuses with -1.
    return AddItem(ids[Random(count)], x, y, direction);
}

int CAIGame::AddMalus(int x, int y, int direction, const int* forbidden, int count)
{
    auto isForbidden = [&](int id) {
        // A null list forbids nothing.
        for (int i = 0; forbidden && i < count; ++i)
            if (forbidden[i] == id)
                return true;
        return false;
    };
    int id = 2;
    // Up to 30 draws of Random(38) + 1 look for a class-1 id not forbidden; if every draw misses,
    // id 2 is placed.
    for (int draw = 0; draw < 30; ++draw) {
        const int candidate = Random(38) + 1;
        if (GetItemType(candidate) == 1 && !isForbidden(candidate)) {
            id = candidate;
            break;
        }
    }
    return AddItem(id, x, y, direction);
}

// ---- The frame

void CAIGame::UpdateItems()
{
    CAIObject::m_followingBallPos = 0;
    if (CAIObject::m_waitToDropNextItem > 0)
        CAIObject::m_waitToDropNextItem = std::max(0, CAIObject::m_waitToDropNextItem - _timeElapsed);
    s_itemCount = 0;
    for (int slot = 0; slot < kPoolSize; ++slot) {
        CAIObject* item = _items_instance[slot];
        if (!item || item->m_kind == CAIObject::KIND_FREE)
            continue;
        // Counted before its update, so an item that frees itself this frame still counts.
        ++s_itemCount;
        item->UpdateItem();
        // UpdateItem can free the item itself; it is then neither expired nor caught.
        if (item->m_kind == CAIObject::KIND_FREE)
            continue;
        if (item->IsItemDropped() && item->CanDisapear()) {
            freeSlot(item);
            continue;
        }
        // The first enabled racket touching the item catches it; later rackets are not tested.
        for (CAIRacket* racket : _rackets) {
            if (racket && racket->IsEnabled() && item->isColliding(racket)) {
                // The SFX closes here because ItemsCollideRacket frees the slot only by setting
                // its kind.
                item->CloseItemSFX();
                ItemsCollideRacket(slot, racket);
                break;
            }
        }
    }
}

void CAIGame::ItemsCollideRacket(int slot, CAIRacket* racket)
{
    CAIObject* item = GetItem(slot);
    if (!item || !racket)
        return;
    const int id = item->GetItemId();
    Trace("item %d", id);
    PlayItemSound(id);
    if (EffectImpl* effect = PlayItemEffect(id, racket->GetRacketCenterX(), racket->GetRacketCenterY(), racket))
        racket->SetBonusEffect(effect);
    // Ids below 51 go to the racket, class 2 as add-ons and others as bonuses; ids 51 and up are
    // gifts, with fade text string id + 338, _GiftFound id - 51 and achievement id - 52.
    if (id < 51) {
        if (GetItemType(id) == 2)
            racket->CollectAddonItem(id, 1);
        else
            racket->CollectBonusItem(id);
        CAchievement::OnEatItem();
    } else {
        AddRacketFadeText(id + 338, CurrentLocationStat(3), racket, id, 0);
        _GiftFound = id - 51;
        CAchievement::OnCollectGift(id - 52);
    }
    item->m_kind = CAIObject::KIND_FREE;
    ++_nLevelItemsCaught;
}

int CAIGame::ItemSoundId(int id)
{
    // All gifts share sound 123; other items take the look's second sound for class 1 and the
    // first otherwise.
    if (id > 50)
        return 123;
    return items::Look(id).sound[GetItemType(id) == 1 ? 1 : 0];
}

void CAIGame::PlayItemSound(int id)
{
    const int sound = ItemSoundId(id);
    // A negative sound id plays nothing.
    if (sound >= 0)
        SND_PlaySFXSound(sound);
}

int CAIGame::ItemEffectType(int id)
{
    constexpr int kCollect = 78;  // 78-82: blue, red, green, silver, gold
    if (id > 50)
        return kCollect;
    const int itemClass = GetItemType(id);
    // Classes outside 0 to 2 use the first offset; the look's offset is added to 78.
    return kCollect + items::Look(id).effect[itemClass >= 0 && itemClass <= 2 ? itemClass : 0];
}

bool CAIGame::ItemEffectRotation(int orientation, float* q)
{
    const bool side = orientation == CAIRacket::ORIENTATION_RIGHT || orientation == CAIRacket::ORIENTATION_LEFT;
    // h is a half-angle, so sin and cos of π/4 give a quarter-turn quaternion for left and right
    // rackets; other orientations get 0, 0, 0, 1.
    const float h = float(M_PI / 4);
    q[0] = q[1] = 0.0f;
    q[2] = side ? -std::sin(h) : 0.0f;
    q[3] = side ? std::cos(h) : 1.0f;
    return side;
}

EffectImpl* CAIGame::PlayItemEffect(int id, int x, int y, CAIRacket* racket)
{
    float q[4];
    const bool side =
        ItemEffectRotation(racket ? racket->GetRacketOrientation() : int(CAIRacket::ORIENTATION_BOTTOM), q);
    // Only side rackets attach the effect to the dummy node.
    SceneNode* node = side ? GetDummyNode() : nullptr;
    CGame* game = CGame::GetGame();
    // Without a game no effect plays, and the racket keeps no bonus effect.
    if (!game)
        return nullptr;
    const pravik::core::quaternion rotation(q[0], q[1], q[2], q[3]);
    return game->PlayEffectAtLogicPos(ItemEffectType(id), x, y, 2.0f, node, &rotation);
}

void CAIGame::ItemsCollideGoalTrigger(int slot, int x, int y)
{
    CAIObject* item = GetItem(slot);
    if (!item || item->m_kind == CAIObject::KIND_FREE)
        return;
    // An item reaching the goal trigger shows string 280 at the point, is freed and pays 500.
    wchar_t* text = g_pStringManager ? g_pStringManager->GetString(280) : nullptr;
    AddFadeText(text, CurrentLocationStat(3), x, y, 70, 1000, 0, 500, 100, -1, 1, 1, 0);
    freeSlot(item);
    AddMoney(500);
}

void CAIGame::ExplodeItem(int slot)
{
    if (CAIObject* item = GetItem(slot))
        freeSlot(item);
}

void CAIGame::ExplodeFollowingItems(CAIBall* ball)
{
    for (int slot = 0; slot < kPoolSize; ++slot) {
        CAIObject* item = _items_instance[slot];
        // Only items that followed this ball last frame are removed.
        if (item && item->m_kind != CAIObject::KIND_FREE && item->IsItemFollowingBallLastFrame() &&
            item->GetItemFollowedBall() == ball)
            ExplodeItem(slot);
    }
}

void CAIGame::RemoveAllItems()
{
    // The glows close with their items: none is left floating where an item was.
    for (CAIObject* item : _items_instance)
        if (item)
            freeSlot(item);
}
