// UI layout layers: a pristine copy as loaded and a live copy the screens change and restore.
#include "game/controller/CAIGame.h"
#include "game/controller/CAITouchObj.h"
#include "framework/DataFileReport.h"
#include "framework/PackTables.h"
#include "framework/ViDuz.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Layers are numbered 0 to 37; every accessor below checks a layer against this as well as against
// the arrays' own lengths.
constexpr int kLayerCount = 38;
constexpr int kGUISlots = 39;

using Layer = CDataArray<CDataArray<int16_t>>;

// Nulling data and length after the delete makes IsGameLayerLoaded read the layer as unloaded, and
// makes a second free of it delete only null.
void freeLayer(Layer& layer)
{
    delete[] layer.data;
    layer.data = nullptr;
    layer.length = 0;
}

// The layer's file as the data folder names it ("14/GUIlevel38.layers").
std::string layerFile(int layer)
{
    // With no pack table, or a layer past its count, the number stands in for the name, as in
    // "14/5".
    const SPackTable* t = FindPackTable("14");
    const char* name = t && layer < t->count ? t->names[layer] : nullptr;
    return std::string("14/") + (name ? name : std::to_string(layer));
}

// The live element, or null for numbers outside the loaded layers. A loaded layer without the
// element the game asks for was cut short (at an element's end, where nothing else shows it).
CDataArray<int16_t>* liveElement(int layer, int element)
{
    if (layer < 0 || layer >= kLayerCount || layer >= CAIGame::m_gameData.length)
        return nullptr;
    Layer& l = CAIGame::m_gameData.data[layer];
    // A negative element, or any element of a layer with no data, returns null without a report;
    // only an element past the end of a layer that has data is reported.
    if (element < 0 || element >= l.length) {
        if (l.data && element >= l.length)
            ReportDataFile(layerFile(layer), "has " + std::to_string(l.length) +
                                                 " elements; the game asks for element " + std::to_string(element));
        return nullptr;
    }
    return &l.data[element];
}

}  // namespace

void CAIGame::InitGameLayers()
{
    m_gameData.NewArray(kLayerCount);
    m_gameDataClean.NewArray(kLayerCount);
    m_gameUpdateAnimsLastFrame.NewArray(kLayerCount);
    for (int i = 0; i < kLayerCount; ++i)
        m_gameUpdateAnimsLastFrame.data[i] = s_game_currentFrameNB - 1;
    // Sprites held from an earlier init are dropped before the slot array is made again.
    for (int i = 0; i < m_spritesGUI.length; ++i)
        if (m_spritesGUI.data[i])
            m_spritesGUI.data[i]->drop();
    m_spritesGUI.NewArray(kGUISlots);
    m_spritesGUILoadState.NewArray(kGUISlots);
    // 500 is the full reveal time, the value ResetMenuTransitionTime(100) also gives.
    s_menu_box_reveal_time = 500;
}

bool CAIGame::IsGameLayerLoaded(int layer)
{
    // Only the clean copy decides whether a layer is loaded; a live copy kept by FreeGameLayer
    // does not count.
    return layer >= 0 && layer < kLayerCount && layer < m_gameDataClean.length &&
           m_gameDataClean.data[layer].data != nullptr;
}

void CAIGame::LoadGameLayerData(int layer)
{
    if (layer < 0 || layer >= kLayerCount || layer >= m_gameDataClean.length || layer >= m_gameData.length)
        return;
    CDataArray<unsigned char> item;
    // A missing or empty item leaves the layer unloaded, and nothing is reported.
    if (!ViDuz::Pack_ReadData(layer, item) || item.length <= 0)
        return;
    const unsigned char* bytes = item.data;
    const int size = item.length;

    // An element with a negative count or running past the item's end closes the layer there.
    int count = 0, end = 0;
    // Each element is a 10-byte head of five shorts, the fifth (byte 8) counting the shorts after
    // it. An element with 3 extra shorts takes 10 + 6 = 16 bytes, so the next one starts at byte
    // 16.
    for (; end + 10 <= size; ++count) {
        const int n = ViDuz::Mem_GetShort(bytes, end + 8);
        if (n < 0 || end + 10 + 2 * n > size)
            break;
        end += 10 + 2 * n;
    }
    // Fewer than 10 leftover bytes also leave end below size, so they are reported too.
    if (end < size)
        ReportDataFile(layerFile(layer), "element " + std::to_string(count) + " at byte " + std::to_string(end) +
                                             " runs past the end; the layer ends before it");

    Layer& clean = m_gameDataClean.data[layer];
    Layer& live = m_gameData.data[layer];
    clean.NewArray(count);
    live.NewArray(count);
    int pos = 0;
    for (int e = 0; e < count; ++e) {
        const int values = 5 + ViDuz::Mem_GetShort(bytes, pos + 8);
        CDataArray<int16_t>& element = clean.data[e];
        element.NewArray(values);
        for (int i = 0; i < values; ++i)
            element.data[i] = ViDuz::Mem_GetShort(bytes, pos + 2 * i);
        pos += 2 * values;
        // In a graphic element (type 1) with an animation at index 7, a frame of -3 or -2 at index
        // 6 becomes flag 0x400 or 0x200 on the animation, and the frame becomes 0. For example,
        // frame -3 with animation 4 gives animation 0x404 and frame 0. UpdateGameLayerAnims reads
        // either flag as play once.
        if (element.data[0] == 1 && values > 7 && element.data[7] >= 0) {
            if (element.data[6] == -3)
                element.data[7] = int16_t(element.data[7] | 0x400);
            else if (element.data[6] == -2)
                element.data[7] = int16_t(element.data[7] | 0x200);
            element.data[6] = 0;
        }
        // Live rows only get their size here; ResetLayerData fills them from the clean copy.
        live.data[e].NewArray(values);
    }
    ResetLayerData(layer);
}

void CAIGame::LoadGameLayer(int layer, int open)
{
    if (layer < 0 || layer >= kLayerCount)
        return;
    // A layer already loaded is not read again; its live copy is restored from the clean one.
    if (IsGameLayerLoaded(layer)) {
        ResetLayerData(layer);
        return;
    }
    // With open 0 the caller must already have pack "14" open, as LoadAllMMGameLayers_New does to
    // share one open and close over many layers.
    if (open)
        ViDuz::Pack_Open("14");
    LoadGameLayerData(layer);
    if (open)
        ViDuz::Pack_Close();
}

void CAIGame::LoadAllMMGameLayers_New()
{
    ViDuz::Pack_Open("14");
    for (int layer : kMainMenuLayers)
        LoadGameLayer(layer, 0);
    ViDuz::Pack_Close();
}

void CAIGame::FreeGameLayer(int layer, int keepLive)
{
    if (layer < 0 || layer >= kLayerCount)
        return;
    // keepLive keeps the live copy, but the clean copy is freed, so the next LoadGameLayer reads
    // the layer again and overwrites the live one.
    if (!keepLive && layer < m_gameData.length)
        freeLayer(m_gameData.data[layer]);
    if (layer < m_gameDataClean.length)
        freeLayer(m_gameDataClean.data[layer]);
}

void CAIGame::ResetLayerData(int layer)
{
    if (!IsGameLayerLoaded(layer) || layer >= m_gameData.length)
        return;
    Layer& clean = m_gameDataClean.data[layer];
    Layer& live = m_gameData.data[layer];
    if (live.length != clean.length) {
        live.NewArray(clean.length);
    }
    for (int e = clean.length - 1; e >= 0; --e) {
        CDataArray<int16_t>& from = clean.data[e];
        CDataArray<int16_t>& to = live.data[e];
        if (to.length != from.length)
            to.NewArray(from.length);
        if (from.length > 0)
            std::memcpy(to.data, from.data, sizeof(int16_t) * size_t(from.length));
    }
}

int CAIGame::GetGameLayerElementCount(int layer)
{
    if (layer < 0 || layer >= kLayerCount || layer >= m_gameData.length)
        return 0;
    return m_gameData.data[layer].length;
}

int CAIGame::GetParamValue(int layer, int element, int index)
{
    CDataArray<int16_t>* e = liveElement(layer, element);
    // Anything out of range reads as 0, so GetParamBooleanValue returns false for it.
    if (!e || index < 0 || index >= e->length)
        return 0;
    return e->data[index];
}

bool CAIGame::GetParamBooleanValue(int layer, int element, int index)
{
    return GetParamValue(layer, element, index) == 1;
}

void CAIGame::SetParamValue(int layer, int element, int index, int value)
{
    CDataArray<int16_t>* e = liveElement(layer, element);
    if (!e || index < 0 || index >= e->length)
        return;
    // When s_first_intoConfirm is set, the highlight id becomes 23 and the value is stored
    // unchanged.
    if (s_first_intoConfirm) {
        s_frame_HL_id = 23;
    } else if (e->data[0] == 2 && index == 8 && value == 4) {
        // The highlight style belongs to the entry under the touch cursor only.
        if (!(s_curObj && CAITouchObj::_list_cursor_id == s_menuSelection))
            value = 10;
    }
    e->data[index] = int16_t(value);
}

void CAIGame::SetGraphItemVisibility(int layer, int element, int visible)
{
    CDataArray<int16_t>* e = liveElement(layer, element);
    // Index 10 holds the visibility; elements with 10 or fewer values are left as they are.
    if (e && e->length > 10)
        e->data[10] = int16_t(visible);
}

void CAIGame::ResetMenuTransitionTime(int percent)
{
    // The time is a percentage of 500: 50 gives 250. A timer that is running is restarted at the
    // new length.
    s_menu_box_reveal_time = percent * 500 / 100;
    if (s_genericTimer > 0)
        s_genericTimer = s_menu_box_reveal_time;
}

// Advances the animations of a layer's graphic elements by the frame's time, once a frame.
void CAIGame::UpdateGameLayerAnims(int layer)
{
    if (layer < 0 || layer >= kLayerCount || layer >= m_gameData.length || layer >= m_gameUpdateAnimsLastFrame.length)
        return;
    // The frame stamp lets each layer advance only once per frame, however many callers ask.
    if (m_gameUpdateAnimsLastFrame.data[layer] == s_game_currentFrameNB)
        return;
    m_gameUpdateAnimsLastFrame.data[layer] = s_game_currentFrameNB;
    Layer& l = m_gameData.data[layer];
    for (int e = 0; e < l.length; ++e) {
        CDataArray<int16_t>& v = l.data[e];
        // Only type 1 elements with at least 14 values and an animation of 0 or more are stepped.
        if (v.length <= 13 || v.data[0] != 1 || v.data[7] < 0)
            continue;
        const int slot = v.data[5];
        CAISprite* sprite = GetGUISprite(slot);
        if (!sprite)
            continue;
        const bool once = (v.data[7] & 0x600) != 0;
        const int anim = once ? v.data[7] & ~0x600 : v.data[7];
        const int frame = v.data[6];
        // Index 13 adds up the time spent on the current frame. A frame lasts its sprite frame
        // time times 33.
        int t = v.data[13] + _timeElapsed;
        const int duration = sprite->GetAFrameTime(anim, frame) * 33;
        // For looping animations only the low byte of the frame count is used.
        const int count = once ? sprite->AnimAFrameCount(anim) : sprite->AnimAFrameCount(anim) & 0xFF;
        // An animation without frames stays where it is (no step modulo 0).
        if (once) {
            // A play-once animation stops on its last frame and sets index 12 to 1. With 4 frames,
            // frame 3 sets the flag and the frame does not change.
            if (frame >= count - 1)
                v.data[12] = 1;
            else if (t >= duration && count > 0)
                v.data[6] = int16_t((frame + 1) % count), t = 0;
        } else if (slot != 11 && t >= duration && count > 0) {
            v.data[6] = int16_t((frame + 1) % count), t = 0;
        }
        // The time goes back into index 13, or 0 once a step has been taken.
        v.data[13] = int16_t(t);
    }
}
