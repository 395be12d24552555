// Level positions (1/256 px) to screen pixels: the camera's whole pixels taken off, the display
// border put on. Whole pixels by arithmetic shift, so a position left of or above the camera
// moves smoothly past 0.
#pragma once

#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"

inline int LevelToScreenX(int x) { return (x >> 8) - (CAIGame::s_cameraX >> 8) + Display_Border_Left(); }
inline int LevelToScreenY(int y) { return (y >> 8) - (CAIGame::s_cameraY >> 8) + Display_Border_Top(); }
