#include "Layers.h"

#include "Art.h"
#include "FrontEndLayers.h"
#include "EndLevelLayers.h"
#include "HudArt.h"
#include "ShopArt.h"
#include "InLevelLayers.h"
#include "LayoutElements.h"

#include "tools/formats/LayoutLayerWriter.h"
#include "tools/formats/PackFolderWriter.h"

namespace qdata {

namespace {

using formats::layers::Element;
using formats::layers::SetValue;

constexpr int kLayers = 38;

// Every element carries values up to 17 so the slide-in and animation values are always there.
constexpr layout::Builder kScreenLayout{13};

Element graphic(int16_t id, int16_t x, int16_t y, int16_t slot, int16_t frame)
{
    return kScreenLayout.graphic(id, x, y, slot, frame, true);
}

// A text area of width w and height h in palette `style`.
Element text(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, int16_t style)
{
    return kScreenLayout.text(id, x, y, w, h, {.font = 0, .palette = style});
}

int elementCount(int layer)
{
    switch (layer) {
    case 8: return 6;
    case 24: return 35;
    case 26: return 5;
    case 27: return 7;
    case 29:
    case 30: return 28;
    case 31: return 4;
    case 32: return 16;
    case 37: return 134;
    default: return 12;
    }
}

// Layer 37 configures the GUI sprites: element 59 + j for the level loadings, 95 + j for the
// others. Kind 4 so the load-time animation rewrite leaves values 6 and 7 alone.
std::vector<Element> guiConfig()
{
    std::vector<Element> out;
    for (int e = 0; e < elementCount(37); ++e) {
        out.push_back(kScreenLayout.blank(4, int16_t(e), 0, 0));
    }
    for (int base : {59, 95})
        for (int j : {2, 11, 17, 26, 29, 32}) {
            SetValue(out[size_t(base + j)], 6, 1);
            SetValue(out[size_t(base + j)], 7, 0);
        }
    return out;
}

// A screen: the menu frame behind, a title, then a column of entries sliding in from the left.
std::vector<Element> screen(int layer)
{
    std::vector<Element> out;
    const int count = elementCount(layer);
    out.push_back(graphic(0, 384, 512, 17, 3));
    out.push_back(text(1, 84, 120, 600, 80, 7));
    for (int e = 2; e < count; ++e) {
        Element t = text(int16_t(e), 134, int16_t(230 + (e - 2) * 64 % 700), 500, 56, 4);
        SetValue(t, 14, int16_t((e - 2) * 5 % 50));
        SetValue(t, 15, -400);
        SetValue(t, 17, 50);
        out.push_back(t);
    }
    if (layer == 8) {
        // The loading tip's text area: the bottom panel stands at its y, and its lines are centred
        // on the tip's cream label, wrapped inside it with a margin from its sides.
        out[5] = text(5, 44 + kTipMargin, 860, 552 - 2 * kTipMargin, 2 * kTipLabelTop + kTipLabelHeight, 7);
        SetValue(out[5], 9, 1);
        SetValue(out[5], 12, 2);
    }
    return out;
}

// A graphic that only its screen paints (hidden from the painter of visible elements).
Element hiddenGraphic(int16_t id, int16_t x, int16_t y, int16_t slot, int16_t frame)
{
    return kScreenLayout.graphic(id, x, y, slot, frame, false);
}

// The world map: only the description's text area is read; the panel below the carousel
// stands at its y.
std::vector<Element> worldMap()
{
    std::vector<Element> out;
    for (int e = 0; e < 86; ++e)
        out.push_back(hiddenGraphic(int16_t(e), 0, 0, 32, 0));
    // The panel's top; its line stands on the panel's cream label, clear above the best score
    // (written white at 608, below the panel).
    Element description = text(86, 40, 470, 560, kBottomLabelArea, 0);
    SetValue(description, 9, 1);
    SetValue(description, 12, 2);
    out.push_back(description);
    return out;
}

// The level selection: thirteen buttons of GUI 32 along a path around the location's picture,
// the secret buttons at two places on either side of it with their notices above them, label
// boxes over the buttons, star places under them and the texts around. The screen sets the
// buttons' animations.
std::vector<Element> levelSelection()
{
    constexpr int16_t kPath[13][2] = {{50, 720},  {170, 660}, {290, 720}, {410, 660}, {500, 570},
                                      {380, 530}, {260, 580}, {140, 530}, {40, 440},  {150, 360},
                                      {270, 400}, {390, 340}, {500, 250}};
    constexpr int16_t kLeftPlace[2] = {40, 200}, kRightPlace[2] = {396, 200};
    std::vector<Element> out;
    for (int e = 0; e < 122; ++e)
        out.push_back(hiddenGraphic(int16_t(e), 0, 0, 32, 0));
    out[2] = graphic(2, 20, -32, 32, 32);
    auto button = [](int16_t id, int16_t x, int16_t y, int16_t anim) {
        Element b = graphic(id, x, y, 32, 0);
        SetValue(b, 7, anim);
        return b;
    };
    for (int i = 0; i < 13; ++i)
        out[size_t(4 + i)] = button(int16_t(4 + i), kPath[i][0], kPath[i][1], i == 12 ? 11 : 8);
    // Secret buttons of the levels that have them (1-6) and the reference element 17: the left
    // place for levels 1-3, the right one for the others.
    for (int e = 17; e <= 34; ++e) {
        const int level = (e - 17) / 2;
        const bool left = e == 17 || (level >= 1 && level <= 3);
        Element b =
            button(int16_t(e), left ? kLeftPlace[0] : kRightPlace[0], left ? kLeftPlace[1] : kRightPlace[1], 16);
        SetValue(b, 10, 0);
        out[size_t(e)] = b;
    }
    out[35] = hiddenGraphic(35, kPath[0][0], kPath[0][1], 32, 69);
    out[36] = graphic(36, kPath[0][0], kPath[0][1], 32, 80);
    SetValue(out[36], 10, 0);
    for (int i = 0; i < 13; ++i)
        out[size_t(37 + i)] = text(int16_t(37 + i), kPath[i][0], kPath[i][1], 96, 96, 0);
    // The secret levels' notices, in the band between the best score and the secret buttons: at
    // the foot they ran over the first levels' buttons and stars.
    out[49] = text(49, 20, 138, 296, 60, 0);
    out[50] = text(50, 324, 138, 296, 60, 0);
    out[51] = text(51, 20, 840, 600, 40, 0);
    out[52] = text(52, 20, 40, 600, 60, 0);
    out[53] = text(53, 20, 880, 600, 40, 0);
    // A cream label under "Choose a level" (written sea blue), both painted 32 lower.
    out[3] = layout::Builder(18).rect(3, 200, 880, 240, 40, 255, palette::kCream, true);
    out[69] = text(69, 20, 96, 600, 40, 0);
    for (int t : {49, 50, 51, 52, 53, 69})
        SetValue(out[size_t(t)], 9, 1);
    // Star places k: three marks under level k's button, or under the secret places for 13, 14.
    for (int k = 0; k < 15; ++k) {
        const int16_t* at = k < 13 ? kPath[k] : k == 13 ? kLeftPlace : kRightPlace;
        const int16_t y = int16_t(at[1] + 96);
        out[size_t(100 + k)] = hiddenGraphic(int16_t(100 + k), int16_t(at[0] - 2), y, 32, 33);
        out[size_t(70 + k)] = hiddenGraphic(int16_t(70 + k), int16_t(at[0] + 32), y, 32, 40);
        out[size_t(85 + k)] = hiddenGraphic(int16_t(85 + k), int16_t(at[0] + 66), y, 32, 81);
    }
    for (int l = 0; l < 7; ++l)
        out[size_t(115 + l)] = hiddenGraphic(int16_t(115 + l), 300, 264, 14, int16_t(l));
    return out;
}

std::vector<Element> layerElements(int layer)
{
    if (isFrontEndLayer(layer))
        return frontEndLayer(layer);
    if (isShopLayer(layer))
        return shopLayer(layer);
    switch (layer) {
    case 7: {
        // The soft keys' bar: a thin edge over the keys at the bottom, above the pages' bottom
        // panel (from 916) and their pager, which it would strike through lower down.
        std::vector<Element> keys = screen(7);
        keys[0] = graphic(0, 0, 910, 17, 0);  // the edge spans the 640 logic width
        placePauseButton(keys);
        return keys;
    }
    case 11: return worldMap();
    case 23: return hudLayer();
    case 24: return pauseMenuLayer();
    case 29: return levelCompleteLayer(false);
    case 30: return levelCompleteLayer(true);
    case 31: return locationCompleteLayer();
    case 32: return confirmLayer();
    case 26: return winAnimationLayer();
    case 27: return hostDialogLayer();
    case 28: return levelSelection();
    case 37: return guiConfig();
    default: return screen(layer);
    }
}

}  // namespace

std::vector<Element> layoutLayer(int layer) { return layerElements(layer); }

void addLayers(DataFolder& folder)
{
    for (int layer = 0; layer < kLayers; ++layer) {
        const std::vector<uint8_t> bytes = formats::layers::Write(layerElements(layer));
        folder.put(formats::packs::ItemPath("14", layer), std::string(bytes.begin(), bytes.end()));
    }
}

}  // namespace qdata
