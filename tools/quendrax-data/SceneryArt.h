#pragma once
// The place behind a location's bricks: a picture of the location with depth (sky, far and near
// layers, light), a band below it that repeats for as long as the tallest level runs, and layers
// that drift over it (clouds, snow, sparkles) as the time left runs down. Kept dark where the
// bricks stand so that every brick, the ball and the racket read against it.

#include "DataFolder.h"
#include "SpriteMaker.h"

namespace qdata {

// The scenes a background set can show: the seven locations, then the beach of the spare set.
constexpr int kScenes = 8;
constexpr int kSceneWidth = 600, kSceneTop = 1024, kSceneBand = 512;
// How far down the picture runs (px from its top): past the tallest level the builder writes.
constexpr int kSceneHeight = 8192;

// Frost Peaks is given the first location's background set (set 3 is none): the game opens this
// texture in place of the set's own there.
constexpr int kFrostPeaks = 3;
inline constexpr const char* kFrostBackground = "bg_objects_act4";

// The side walls beside the level, one tile of the brick sheet each: the fill outside the level
// and the edge tiles next to it, whose rim faces the field.
constexpr int kWallTile = 24;
enum class WallPart { Fill, RightOfField, LeftOfField };
Canvas sceneWallTile(int scene, WallPart part);

// The scene of background set `set` (pack "11" row): location rows 0-6, 7 the beach.
int sceneOfSet(int set);
// A scene's picture and its repeating band, opaque.
Canvas sceneTop(int scene);
Canvas sceneBand(int scene);
// Pack "11" row `set`: 27 animations, the still picture as 0, 9 and 18, the drifting layers as
// the rest. `scene` picks the pictures (a location sharing the set draws its own).
void makeScenerySet(SpriteMaker& m, int scene);
// The pieces of a scene in the order makeScenerySet adds them to its atlas, so that another
// scene's pieces placed the same way give a texture of the same layout.
std::vector<Canvas> sceneryPieces(int scene);

}  // namespace qdata
