// Sprite sets: the 116 game sprite slots and the 39 GUI slots, loaded and released in sets whose
// lifetimes follow the game flow (boot, menu, location, level, in-level).
#include "game/controller/CAIGame.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include "engine/video/image/CImage.h"
#include "framework/ViDuz.h"

#include <iterator>

namespace {

// Every slot access goes through ValidSlot against this count, so a slot number outside the array
// is silently ignored by load, unload and reload.
constexpr int kSlots = int(std::size(CAIGame::_sprites));
// Background request bit b goes to slot 94 + b and foreground bit b to 102 + b; the single
// background outside request modes is capped at index 7, so it lands at slot 101 at most, just
// below the foreground's first slot.
constexpr int kBackgroundFirst = 94, kForegroundFirst = 102;
constexpr int kGUISlots = 39;
constexpr int kTouchSprite = CAIGame::kTouchSheet.first;
// A slot marked GUI_KEEP is neither released nor counted as missing, so LoadOrFreeSpritesGUI
// leaves it exactly as it is, loaded or empty.
enum : uint8_t { GUI_RELEASE = 1, GUI_NEEDED = 2, GUI_KEEP = 3 };

bool ValidSlot(int slot) { return slot >= 0 && slot < kSlots; }
// In these three modes backgrounds follow the s_backgroundDataRequests bit mask; in every other
// mode one background per location is used.
bool RequestModes()
{
    return CAIGame::_game_mode == GAME_MODE_BOSS_RUSH || CAIGame::_game_mode == GAME_MODE_STORY ||
           CAIGame::_game_mode == GAME_MODE_INSTANT_PLAY;
}

// GUI slots that their own screens load.
bool LoadedByItsScreen(int j)
{
    // These slots are skipped by both LoadOrFreeSpritesGUI and DecodeGUISpritesAhead, but are
    // still released when their flag says GUI_RELEASE.
    switch (j) {
    case 0:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
    case 18:
    case 20:
    case 22:
    case 23:
    case 27:
    case 28: return true;
    default: return false;
    }
}

void ReleaseGUI(int j)
{
    CDataArray<CAISprite*>& gui = CAIGame::m_spritesGUI;
    // An out-of-range index or an empty slot does nothing, so callers may pass any index; nulling
    // after drop lets LoadGUISprite load the slot afresh later.
    if (j < 0 || j >= gui.length || !gui.data[j])
        return;
    gui.data[j]->drop();
    gui.data[j] = nullptr;
}

// Each GUI slot's fate from the loaded layers and layer 37's rows: needed, kept or released
// (the in-level rule for slot 26 comes on top).
void GUIFlags(uint8_t* flag, bool inLevel)
{
    // The rule row for GUI slot j in layer 37 is base + j, so in a level slot 5 reads row 64 and
    // elsewhere row 100.
    const int base = inLevel ? 59 : 95;
    for (int j = 0; j < kGUISlots; ++j)
        flag[j] = GUI_RELEASE;
    for (int layer = 0; layer < CAIGame::m_gameData.length; ++layer) {
        for (int e = 0; e < CAIGame::GetGameLayerElementCount(layer); ++e) {
            const int slot = CAIGame::GetParamValue(layer, e, 5);
            // A slot becomes needed when any element of any loaded layer has parameter 0 equal to
            // 1 and names the slot in parameter 5.
            if (CAIGame::GetParamValue(layer, e, 0) == 1 && slot >= 0 && slot < kGUISlots)  // others are ignored
                flag[slot] = GUI_NEEDED;
        }
    }
    for (int j = 0; j < kGUISlots; ++j) {
        if (flag[j] != GUI_NEEDED)
            continue;
        // A referenced slot is still released unless its row's parameter 6 is 1; parameter 7 equal
        // to 2 turns it into a kept slot.
        if (CAIGame::GetParamValue(37, base + j, 6) != 1)
            flag[j] = GUI_RELEASE;
        else if (CAIGame::GetParamValue(37, base + j, 7) == 2)
            flag[j] = GUI_KEEP;
    }
}

}  // namespace

// ---- Slots

void CAIGame::LoadSprite(int slot, int id, const char* pack)
{
    // An occupied slot is never replaced here; ReloadSprite unloads first when the sheet must
    // change.
    if (ValidSlot(slot) && !_sprites[slot])
        _sprites[slot] = new CAISprite(id, pack);
}

// The int and bool arguments are unused; the sprite comes from whichever pack is currently open,
// so the caller must have opened it.
void CAIGame::LoadSprite(int slot, int id, int, bool) { LoadSprite(slot, id, ViDuz::m_szCurrentOpenPackName); }

// The new sprite is stored in no slot; LoadGUISprite and the touch sprite keep it themselves and
// drop it later.
CAISprite* CAIGame::LoadSprite(int id, int, bool) { return new CAISprite(id, ViDuz::m_szCurrentOpenPackName); }

CAISprite* CAIGame::GetSprite(int slot, int id, const char* pack)
{
    LoadSprite(slot, id, pack);
    // Loads on demand, so the result is the slot's sprite after loading, or null for an invalid
    // slot.
    return ValidSlot(slot) ? _sprites[slot] : nullptr;
}

void CAIGame::UnloadSprite(int slot)
{
    if (!ValidSlot(slot) || !_sprites[slot])
        return;
    _sprites[slot]->drop();
    _sprites[slot] = nullptr;
}

void CAIGame::ReloadSprite(int slot, int id)
{
    UnloadSprite(slot);
    LoadSprite(slot, id, ViDuz::m_szCurrentOpenPackName);
}

// ---- Background and foreground objects of a level

void CAIGame::Background_LoadSprites(bool openPack)
{
    if (openPack)
        ViDuz::Pack_Open("11");
    if (RequestModes()) {
        // Each set bit loads the sheet of that number, e.g. mask 0b101 loads sheets 0 and 2 into
        // slots 94 and 96.
        for (int b = 0; b < 32; ++b)
            if (s_backgroundDataRequests & (1u << b))
                LoadSprite(kBackgroundFirst + b, b, 0, false);
    } else {
        // Location stat 0 is capped at 7 and 3 shares background 0, so stat 9 gives index 7 and
        // slot 101; the index is kept so release unloads the same slot.
        int index = CurrentLocationStat(0);
        if (index > 7)
            index = 7;
        if (index == 3)
            index = 0;
        g_nCurrentBackGroundIndex = index;
        LoadSprite(kBackgroundFirst + index, index, 0, false);
    }
    if (openPack)
        ViDuz::Pack_Close();
}

void CAIGame::Background_ReleaseSprites()
{
    // Release must run under the same game mode as the load; the mask is cleared afterwards so the
    // next level's requests start empty.
    if (RequestModes()) {
        for (int b = 0; b < 32; ++b)
            if (s_backgroundDataRequests & (1u << b))
                UnloadSprite(kBackgroundFirst + b);
        s_backgroundDataRequests = 0;
    } else {
        UnloadSprite(kBackgroundFirst + g_nCurrentBackGroundIndex);
    }
}

void CAIGame::Foreground_LoadSprites(bool openPack)
{
    if (openPack)
        ViDuz::Pack_Open("12");  // left open
    for (int b = 0; b < 32; ++b)
        if (s_foregroundDataRequests & (1u << b))
            LoadSprite(kForegroundFirst + b, b, 0, false);
}

void CAIGame::Foreground_ReleaseSprites()
{
    for (int b = 0; b < 32; ++b)
        if (s_foregroundDataRequests & (1u << b))
            UnloadSprite(kForegroundFirst + b);
    s_foregroundDataRequests = 0;
}

// ---- Sets

// The level's own sprites: its background and foreground sets and its enemies'.
void CAIGame::ClearLevelSpecificSprites()
{
    Background_ReleaseSprites();
    Foreground_ReleaseSprites();
    CAIEnemy::ReleaseEnemySprites();
}

void CAIGame::LoadLevelObjectSprites()
{
    // Each of the three opens its own pack before loading.
    CAIEnemy::LoadEnemySprites(true);
    Background_LoadSprites(true);
    Foreground_LoadSprites(true);
}

void CAIGame::LoadLocationSpecificSprites()
{
    CAISprite::g_pImage = nullptr;
    // LoadSprite keeps an occupied slot, so without this unload a new location's sheets 10 and 11
    // would not replace the previous location's.
    UnloadSprite(27);
    UnloadSprite(28);
    ViDuz::Pack_Open("9");
    LoadSprite(27, 10, 0, false);
    LoadSprite(28, 11, 0, false);
    LoadDeadAreasSprite();
    CAIObject::LoadTurboAreasSprite();
    ViDuz::Pack_Close();
}

void CAIGame::ClearLocationSpecificSprites()
{
    UnloadSprite(27);
    UnloadSprite(28);
    ReleaseDeadAreasSprite();
    CAIObject::ReleaseTurboAreasSprite();
}

void CAIGame::LoadDeadAreasSprite()
{
    // No pack is opened here: these sheets come from the pack the caller has open, pack "9" in
    // LoadLocationSpecificSprites.
    LoadSprite(63, 46, 0, false);
    LoadSprite(64, 47, 0, false);
    LoadSprite(26, 8, 0, false);
}

void CAIGame::ReleaseDeadAreasSprite()
{
    for (int slot : {63, 64, 26})
        UnloadSprite(slot);
}

void CAIGame::Background_ReleaseTileset() { UnloadSprite(93); }
void CAIGame::ClearMenuSprites() { UnloadSprite(14); }

void CAIGame::LoadGallerySprites()
{
    ViDuz::Pack_Open(kGallerySheet.pack);
    LoadSprite(14, kGallerySheet.first, 0, false);
}

void CAIGame::ReleaseWinLevelAnimsSprites()
{
    UnloadSprite(74);
    delete s_goalStarAnim;
    s_goalStarAnim = nullptr;
    m_bHadReleaseInLoading[0] = 1;
}

// Steps 45 to 50 of the in-level loadings, over pack "9": step 46 also sets up the win-level
// animations and the combo system, step 49 takes the racket's sprites.
void CAIGame::LoadIngameSpriteGroup(int step)
{
    struct Load {
        int slot, id;
    };
    // Slot and sheet pairs for each step; a step's table is loaded in the order listed.
    static const Load k45[] = {{11, 57}, {24, 9}, {33, 16}, {41, 26}, {48, 29}, {43, 27}};
    static const Load k46[] = {{18, 0}, {115, 82}, {29, 12}, {30, 13}, {31, 14}};
    static const Load k47[] = {{58, 41}, {62, 45}, {65, 48}, {66, 49}, {68, 51}, {69, 55}};
    static const Load k48[] = {{38, 24}, {36, 19}};
    static const Load k49[] = {{39, 25}, {47, 28}};
    static const Load k50[] = {{55, 38}, {59, 42}, {56, 39}};
    auto load = [](const auto& loads) {
        for (const Load& l : loads)
            LoadSprite(l.slot, l.id, 0, false);
    };
    // Pack "9" is opened only at step 45 and closed only at step 50, so the steps must run 45 to
    // 50 in order; any other step number does nothing.
    switch (step) {
    case 45:
        ViDuz::Pack_Open("9");
        load(k45);
        break;
    case 46:
        load(k46);
        LoadWinLevelAnimsData();
        InitForCombSystem();
        break;
    case 47: load(k47); break;
    case 48: load(k48); break;
    case 49:
        load(k49);
        CAIRacket::LoadRacketSprites();
        break;
    case 50:
        load(k50);
        ViDuz::Pack_Close();
        break;
    default: break;
    }
}

// Level play's sprites go, with the racket's, the combo system and the ball border effects; the
// win-level animations stay while the level-complete screen shows over the loading.
void CAIGame::ClearIngameSprites()
{
    _bricksPaint = nullptr;
    // Some of these slots are never filled by LoadIngameSpriteGroup; unloading an empty slot is a
    // no-op, so listing them is harmless.
    for (int slot : {18, 38, 56, 11, 24, 29, 30, 31, 33, 43, 48, 47, 41, 19, 20, 21, 22, 23, 25, 36, 57})
        UnloadSprite(slot);
    for (int slot : {58, 55, 59, 62, 65, 66, 68, 69})
        UnloadSprite(slot);
    DestroyForCombSystem();
    UnloadSprite(115);
    CAIRacket::ReleaseRacketSprites();
    // While the level-complete screen shows over the loading, both the win-level sprites and their
    // arrays survive this clear.
    if (!m_bShowLevelCompleteWhenLoading)
        ReleaseWinLevelAnimsSprites();
    BallBorderFX_Release();
    if (!m_bShowLevelCompleteWhenLoading)
        ReleaseWinLevelAnimsArrays();
    CAISprite::g_pImage = nullptr;
}

// ---- GUI sprites follow the loaded layout layers

CAISprite* CAIGame::GetGUISprite(int slot)
{
    return slot >= 0 && slot < m_spritesGUI.length ? m_spritesGUI.data[slot] : nullptr;
}

CAISprite* CAIGame::LoadGUISprite(int slot, bool openPack)
{
    if (slot < 0 || slot >= m_spritesGUI.length)
        return nullptr;
    // The sheet number equals the slot number in pack "15"; a filled slot is returned without
    // reloading.
    if (!m_spritesGUI.data[slot]) {
        if (openPack)
            ViDuz::Pack_Open("15");
        m_spritesGUI.data[slot] = LoadSprite(slot, 0, false);
        if (openPack)
            ViDuz::Pack_Close();
    }
    return m_spritesGUI.data[slot];
}


void CAIGame::LoadOrFreeSpritesGUI()
{
    // If either array is shorter than the 39 GUI slots, nothing is loaded or released.
    if (m_spritesGUI.length < kGUISlots || m_spritesGUILoadState.length < kGUISlots)
        return;
    const bool inLevel = PicksLevelGUISprites(s_loadingType);
    const int base = inLevel ? 59 : 95;
    uint8_t* flag = m_spritesGUILoadState.data;
    GUIFlags(flag, inLevel);
    // In a level slot 26 is always dropped and reloaded, and its row's parameter 8 becomes a
    // one-bit mask of location stat 4, e.g. stat 3 gives 8.
    if (inLevel) {
        ReleaseGUI(26);
        flag[26] = GUI_NEEDED;
        SetParamValue(37, base + 26, 8, 1 << (CurrentLocationStat(4) & 0xFF));
    }
    // Releases happen before any loading, and pack "15" is opened only when some needed slot is
    // still empty.
    bool missing = false;
    for (int j = 0; j < kGUISlots; ++j) {
        if (flag[j] == GUI_RELEASE)
            ReleaseGUI(j);
        else if (flag[j] == GUI_NEEDED && !m_spritesGUI.data[j])
            missing = true;
    }
    if (!missing)
        return;
    ViDuz::Pack_Open("15");
    for (int j = 0; j < kGUISlots - 1; ++j) {
        if (flag[j] == GUI_NEEDED && !LoadedByItsScreen(j))
            LoadGUISprite(j, false);
    }
    // The touch sheet fills its GUI slot and also gets a second sprite for the touch player; the
    // previous sprite is dropped and the player rebuilt on the new one.
    LoadGUISprite(kTouchSprite, false);
    if (s_touchSpr)
        s_touchSpr->drop();
    s_touchSpr = LoadSprite(kTouchSprite, 0, false);
    delete s_touchAni;
    s_touchAni = new ViDuzPlayer;
    s_touchAni->SetSprite(s_touchSpr);
    ViDuz::Pack_Close();
}

void CAIGame::DecodeGUISpritesAhead()
{
    if (m_spritesGUI.length < kGUISlots)
        return;
    // A local flag array is used, so the stored load state is untouched; unlike
    // LoadOrFreeSpritesGUI, this neither applies the slot-26 rule nor releases anything.
    uint8_t flag[kGUISlots];
    GUIFlags(flag, PicksLevelGUISprites(s_loadingType));
    for (int j = 0; j < kGUISlots - 1; ++j) {
        if (flag[j] == GUI_NEEDED && !m_spritesGUI.data[j] && !LoadedByItsScreen(j))
            DecodeSpritePicturesAhead("15", j);
    }
    if (!m_spritesGUI.data[kTouchSprite])
        DecodeSpritePicturesAhead("15", kTouchSprite);
}

// ---- Other resources of a level

void CAIGame::InitMovableStructuresData(int n)
{
    // Every instance and the array are freed; n of zero or less leaves an empty array, while the
    // count and maximum are reset either way.
    for (int i = 0; i < _movables_instance.length; ++i)
        delete _movables_instance.data[i];
    delete[] _movables_instance.data;
    _movables_instance.data = nullptr;
    _movables_instance.length = 0;
    if (n > 0)
        _movables_instance.NewArray(n);
    _num_movables = 0;
    s_maxMovableStructures = n;
}

void CAIGame::InitializeSuperBomb()
{
    for (auto& rect : s_SuperBombRect)
        std::fill(std::begin(rect), std::end(rect), uint8_t(0));
    // All rectangles are zeroed and the count and enable flag are cleared together, so no earlier
    // super bomb state carries over.
    s_nSuperBombRectCount = 0;
    s_bSuperBombEnable = 0;
}
