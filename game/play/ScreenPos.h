// Level positions (1/256 px) to screen pixels: the camera's whole pixels taken off, the display
// border put on. Whole pixels by arithmetic shift, so a position left of or above the camera
// moves smoothly past 0.
#pragma once

#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"

inline int LevelToScreenX(int x) { return (x >> 8) - (CAIGame::s_cameraX >> 8) + Display_Border_Left(); }
inline int LevelToScreenY(int y) { return (y >> 8) - (CAIGame::s_cameraY >> 8) + Display_Border_Top(); }

// The finger's point in the level: its logical screen point past the display borders, moved by
// the camera; `mirrored` first mirrors it on the screen, as inverted controls do. The racket pass
// and the racket's own step both read the finger through these.
inline int FingerLevelX(bool mirrored = false)
{
    const int x = mirrored ? Screen_Width() - CAIGame::s_racket_target_x : CAIGame::s_racket_target_x;
    return CAIGame::s_cameraX + (x - Display_Border_Left()) * 256;
}
inline int FingerLevelY(bool mirrored = false)
{
    const int y = mirrored ? Screen_Height() - CAIGame::s_racket_target_y : CAIGame::s_racket_target_y;
    return CAIGame::s_cameraY + (y - Display_Border_Top()) * 256;
}
