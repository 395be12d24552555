// The deforming scene files of the data folder: "Showcase/skinning.bdae" (an arm of four joints
// bending over a 2 s loop, a star morphing between a small and a large shape, a figure of a
// "Head" and a "Body" of two modules each) and "SFX/menu_ribbon.bdae" (the main menu's swaying
// ribbon and morphing flower, a scene entry of "SFX/mmenu_01.beff"), with their textures.
#pragma once

#include "DataFolder.h"
#include "Sprites.h"

#include <vector>

namespace qdata {

// Where the showcase puts things, for the tests that look at its pictures.
struct SkinningLayout {
    static constexpr float kArmRoot[3] = {-12.f, -8.f, 0.f};  // the shoulder; the arm runs +x
    static constexpr float kArmLength = 8.f;                  // four bones of 2
    static constexpr float kBendDegrees = 30.f;               // each of three joints at 1000 ms
    static constexpr float kStar[3] = {8.f, -8.f, 0.f};
    static constexpr float kFigure[3] = {0.f, 6.f, 0.f};
    static constexpr float kRibbonRoot[3] = {20.f, -8.f, 0.f};  // the menu ribbon's foot, from the effect's point
    static constexpr float kRibbonHeight = 8.f;                 // from its foot up
};

// The textures' colours (0xRRGGBB).
inline constexpr unsigned kSkinningArmColour = 0xF07820;
inline constexpr unsigned kSkinningStarColour = 0xF0DC28;
inline constexpr unsigned kSkinningHeadColour = 0xF078C8;
inline constexpr unsigned kSkinningBodyColour = 0x3C78F0;
inline constexpr unsigned kMenuRibbonColour = 0xE6325A;
inline constexpr unsigned kMenuFlowerColour = 0xF5963C;  // petals; the heart is yellow

// The scenes and their textures; the textures are returned as rows of the contact sheet.
std::vector<SpriteEntry> addSkinningShowcase(DataFolder& folder);

}  // namespace qdata
