// Requests that level records and play make of the object pools, taken from the input: each
// 8-byte step is an operation (byte 0) with its values. Items of any id, direction, flags and
// place, random malus, fade texts of any type and priority, animations, explosions, physical
// objects, bullets fired by the rackets, then update frames of every pool. The pools and the
// fade-text ring must stay within their sizes, and every live object's parameters are read.

#include "fuzz/FuzzTarget.h"

#include "game/controller/CAIGame.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <cstdlib>
#include <cstring>

namespace {

void level() {
    // level() builds a 12 by 30 group map with every cell -1. It also builds 50 item stat rows of
    // three ints: row id-1 holds id % 5 at index 0 and id % 2 at index 2, and index 1 is left as
    // NewArray leaves it.
    CAIGame::_nLevelWidth = 12;
    CAIGame::_nLevelHeight = 30;
    CAIGame::_map_groups.NewArray(12);
    for (int x = 0; x < 12; ++x) {
        CAIGame::_map_groups.data[x].NewArray(30);
        for (int y = 0; y < 30; ++y) CAIGame::_map_groups.data[x].data[y] = -1;
    }
    CAIGame::_items_stats.NewArray(50);
    for (int id = 1; id <= 50; ++id) {
        CAIGame::_items_stats.data[id - 1].NewArray(3);
        CAIGame::_items_stats.data[id - 1].data[0] = id % 5;
        CAIGame::_items_stats.data[id - 1].data[2] = id % 2;
    }
    // In 1/256 units the clip box runs 9216 (36 * 256) past each edge of the 600 by 1024 field:
    // for x that is -9216 up to -9216 + 172032 = 162816, which is 600 * 256 + 9216.
    CAIGame::s_clipX = CAIGame::s_clipY = -9216;
    CAIGame::s_clipW = 600 * 256 + 18432;
    CAIGame::s_clipH = 1024 * 256 + 18432;
    // New rackets each input: no bonus, malus or add-on of an earlier input stays with them.
    for (int slot = 0; slot < 3; ++slot) {
        if (CAIRacket* old = CAIGame::_rackets[slot]) {
            old->Disable();
            delete old;
        }
        // Slot 2 gets 1 as its first argument and slots 0 and 1 get 0; every racket sits at x 300,
        // slot 1 at y 100 and the others at y 900.
        auto* r = new CAIRacket(slot == 2 ? 1 : 0, slot, slot);
        r->SetPosition(300 * 256, (slot == 1 ? 100 : 900) * 256);
        r->SetInitialPositionX(300 * 256);
        r->SetInitialPositionY((slot == 1 ? 100 : 900) * 256);
        r->SetLimits(0, 600 * 256, 0, 1024 * 256);
        r->Enable();
        CAIGame::_rackets[slot] = r;
    }
}

void reset() {
    // This must follow level(), because it calls into every racket slot without a null test.
    CAIGame::InitFX();
    CAIGame::InitBullets();
    CAIGame::InitExplosions();
    CAIGame::InitItems();
    CAIGame::InitFadeTexts();
    CAIGame::ClearPhisicals();
    CAIGame::SetBallLaunched(true);
    CAIGame::_life = 3;
    CAIGame::s_lifeSlots = 5;
    CAIGame::s_bulletCount = 0;
    // This is a static on CAIObject, so it would carry over from one input to the next unless
    // zeroed here.
    CAIObject::m_waitToDropNextItem = 0;
    for (int slot = 0; slot < 3; ++slot) {
        CAIGame::_rackets[slot]->RacketResetValues();
        CAIGame::_rackets[slot]->SetPosition(300 * 256, (slot == 1 ? 100 : 900) * 256);
    }
}

void check() {
    // Bounds: message count 0-48, current message 0-47, physicals 0-200, and bullets, items and fx
    // at most 120 each.
    if (CAIGame::s_messageCount < 0 || CAIGame::s_messageCount > 48 || CAIGame::s_currentMessage < 0 ||
        CAIGame::s_currentMessage > 47 || CAIGame::_nrPhisical < 0 || CAIGame::_nrPhisical > 200 ||
        CAIGame::s_bulletCount > 120 || CAIGame::s_itemCount > 120 || CAIGame::s_fxCount > 120)
        std::abort();
    // Each object that is not KIND_FREE has all its params summed, so a params array shorter than
    // its length shows up.
    auto use = [](const CAIObject* o) {
        if (o && o->m_kind != CAIObject::KIND_FREE)
            fuzz::sum(o->m_params.data, sizeof(int) * size_t(o->m_params.length));
    };
    for (const CAIObject* o : CAIGame::_items_instance) use(o);
    for (const CAIObject* o : CAIGame::_bullets_instance) use(o);
    for (const CAIObject* o : CAIGame::_fade_text_instance) use(o);
    for (const CAIObject* o : CAIGame::_fx_instance) use(o);
    for (const CAIObject* o : CAIGame::_explosion_instance) use(o);
    for (int i = 0; i < CAIGame::_nrPhisical; ++i) {
        // Every slot below _nrPhisical must hold an object.
        if (!CAIGame::_phisical_instances[i]) std::abort();
        use(CAIGame::_phisical_instances[i]);
    }
}

void frame(int ms) {
    // Both elapsed-time fields get the same ms, so bullet time never stretches a frame here.
    CAIGame::_timeElapsed = ms;
    CAIGame::_timeElapsedWithoutBulletTime = ms;
    // Physicals are clipped before any pool updates, and fade texts are updated last.
    CAIGame::ClipPhisicals();
    CAIGame::UpdateFX();
    CAIGame::UpdateExplosions();
    for (CAIRacket* r : CAIGame::_rackets)
        if (r) r->UpdateBonusesAndMalus();
    CAIGame::UpdateBullets();
    CAIGame::UpdateItems();
    CAIGame::UpdatePhisicals();
    CAIGame::UpdateFadeTexts();
}

int32_t value(const uint8_t* s, int at) {
    int16_t v;
    // The two bytes are read in host order through memcpy, which avoids an unaligned read; the
    // int16_t then sign-extends, so bytes FF FF give -1.
    std::memcpy(&v, s + at, 2);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initializer runs fuzz::quiet once per process.
    static const bool once = (fuzz::quiet(), true);
    (void)once;
    level();
    reset();
    static wchar_t text[] = L"fuzz";
    static const int kIds[] = {1, 4, 9, 52};
    // Only whole 8-byte steps run, and at most 2000 of them; a shorter tail is ignored.
    for (size_t at = 0; at + 8 <= size && at < 8 * 2000; at += 8) {
        const uint8_t* s = data + at;
        const int a = value(s, 2), b = value(s, 4), c = value(s, 6);
        // op is s[0] % 10, so 9 and every byte with remainder 9 runs a frame. Positions are value
        // * 64, so a = 5 gives 320.
        switch (s[0] % 10) {
        case 0: CAIGame::AddItem(int8_t(s[1]), a * 64, b * 64, c % 7 - 1, c & 1, (c >> 1) & 1); break;
        // kIds holds 52, past the 50 stat rows level() fills; s[1] % 5 gives 0 to 4, matching
        // kIds' four entries at most.
        case 1: CAIGame::AddItem(a * 64, b * 64, s[1] % 5 - 1, kIds, s[1] % 5); break;
        case 2: {
            const int forbidden[3] = {a, b, c};
            // forbidden lives only for this call; s[1] % 4 gives 0 to 3 against its three entries.
            CAIGame::AddMalus(a * 64, b * 64, s[1] % 5 - 1, forbidden, s[1] % 4);
            break;
        }
        case 3:
            // Bit 0 of s[1] picks text or nullptr. int8_t(s[1]) % 3 can be negative: s[1] = 0xFE
            // is -2, and -2 % 3 = -2.
            CAIGame::AddFadeText(s[1] & 1 ? text : nullptr, c, a * 64, b * 64, s[1] >> 4, a, s[1] & 2, c, b,
                                 s[1] % 5 - 1, (s[1] >> 2) & 1, c % 3 - 1, int8_t(s[1]) % 3);
            break;
        case 4: CAIGame::AddFX(s[1] % 120, c % 4, 0, a * 64, b * 64, c & 7); break;
        case 5: CAIGame::AddExplosion(a * 64, b * 64, c); break;
        // An odd s[1] gives type 21; otherwise the top bit picks 29 or 30, so s[1] = 0x80 gives
        // 30.
        case 6: CAIGame::AddPhisical(s[1] & 1 ? 21 : 29 + (s[1] >> 7), int8_t(a), int8_t(b), c % 4, c % 3); break;
        case 7:
            if (CAIRacket* r = CAIGame::_rackets[s[1] % 3]) r->AddBullet(c % 4, s[1] % 7, int8_t(a));
            break;
        case 8:
            if (CAIRacket* r = CAIGame::_rackets[s[1] % 3]) r->CollectBonusItem(a % 40);
            break;
        default: frame(s[1] % 60); break;
        }
        check();
    }
    // Eight 33 ms frames let what the steps added run on before the final check.
    for (int i = 0; i < 8; ++i) frame(33);
    check();
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    // step lays out op, value, then a, b and c as int16_t at bytes 2, 4 and 6, the offsets value()
    // reads.
    auto step = [](uint8_t op, uint8_t v, int16_t a, int16_t b, int16_t c) {
        std::string s(8, '\0');
        s[0] = char(op), s[1] = char(v);
        std::memcpy(&s[2], &a, 2), std::memcpy(&s[4], &b, 2), std::memcpy(&s[6], &c, 2);
        return s;
    };
    std::string all;
    // 130 item requests go past the 120 that check() allows for the item count.
    for (int i = 0; i < 130; ++i) all += step(0, uint8_t(i % 80), int16_t(i * 9), 40, 2);
    for (int i = 0; i < 60; ++i) all += step(3, uint8_t(i), 300, 200, int16_t(i % 3 == 0 ? 84 : -1));
    for (int i = 0; i < 30; ++i) all += step(9, 33, 0, 0, 0);
    std::string bullets;
    for (int i = 0; i < 60; ++i) bullets += step(uint8_t(i % 2 ? 7 : 9), uint8_t(i), 3, 0, int16_t(i % 3));
    std::string heavy;
    // 210 physical requests go past the 200 that check() allows.
    for (int i = 0; i < 210; ++i) heavy += step(6, uint8_t(i), int16_t(i % 12), int16_t(i % 30), 6);
    heavy += step(8, 0, 9, 0, 0) + step(8, 1, 10, 0, 0) + step(8, 2, 26, 0, 0);
    for (int i = 0; i < 20; ++i) heavy += step(9, 50, 0, 0, 0);
    // The last seed is two bytes, too short for a step, so only the closing frames run.
    return {all, bullets, heavy, std::string("\x09\x10", 2)};
}
