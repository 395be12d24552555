// "Showcase/nodes.xml": a scene of the engine's own node kinds and animators for
// `quendrax-tool render` and `scene` — a terrain under a sky box, moving, flipping, pulsing and
// falling nodes, a label on the summit, a billboard text and an orbit camera — with its pictures.
#pragma once

#include "DataFolder.h"
#include "Sprites.h"

#include <vector>

namespace qdata {

// Where the scene puts things, for the tests that look at its pictures.
struct ShowcaseLayout {
    static constexpr int kHeightMapSize = 129;
    static constexpr float kTerrainScale[3] = {4.f, 0.4f, 4.f};
    static constexpr float kSummit[3] = {200.f, 102.f, 256.f};  // the hill top, grey 255 x 0.4
    static constexpr float kLabelLift = 12.f;                   // the label above the summit
    static constexpr float kOrbitTarget[3] = {300.f, 130.f, 256.f};
    static constexpr float kCircleCentre[3] = {330.f, 140.f, 256.f};
    static constexpr float kCircleRadius = 20.f;
    static constexpr float kFlipBookCube[3] = {320.f, 160.f, 226.f};
    static constexpr float kBallStart[3] = {420.f, 60.f, 420.f};
    static constexpr float kBallRadius = 5.f;
    static constexpr float kSign[3] = {300.f, 118.f, 256.f};  // the billboard text, below the orbit target
    static constexpr float kSignSize[2] = {24.f, 6.f};
};

// The tiles' colours (0xRRGGBB), tile k shown from k x 250 ms, and the label's.
inline constexpr unsigned kShowcaseTileColours[4] = {0xE04030, 0x30B040, 0x3050E0, 0xE0C020};
inline constexpr unsigned kShowcaseLabelColour = 0xFF00FF;
inline constexpr unsigned kShowcaseSignColour = 0x00FFFF;

// The scene and its pictures; the pictures are returned as rows of the contact sheet.
std::vector<SpriteEntry> addShowcase(DataFolder& folder);

}  // namespace qdata
