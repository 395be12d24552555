// The camera questions the items, bullets and physical objects ask, answered from the camera's
// statics: the visible rectangle kept by the clipping pass (s_clipX .. s_clipH) and the camera
// limits {left, right, top, bottom}. Rectangles are x, y, w, h in 1/256 px; touching counts.
#pragma once

#include "game/controller/CAIGame.h"

namespace itemview {

inline bool overlaps(int ax, int ay, int aw, int ah, int bl, int bt, int br, int bb)
{
    return int64_t(ax) <= br && int64_t(ax) + aw >= bl && int64_t(ay) <= bb && int64_t(ay) + ah >= bt;
}

inline bool inCamera(int x, int y, int w, int h)
{
    return overlaps(x, y, w, h, CAIGame::s_clipX, CAIGame::s_clipY, CAIGame::s_clipX + CAIGame::s_clipW,
                    CAIGame::s_clipY + CAIGame::s_clipH);
}

// A limit id outside the table is the whole level.
inline bool rectInCameraLimit(int id, int x, int y, int w, int h)
{
    if (id < 0 || id >= CAIGame::s_cameraLimitCount || id >= 10)
        return true;
    const int32_t* l = CAIGame::s_cameraLimits[id];
    return overlaps(x, y, w, h, l[0], l[2], l[1], l[3]);
}

inline bool rectInCurrentCameraLimit(int x, int y, int w, int h)
{
    return rectInCameraLimit(CAIGame::s_currentCameraLimitId, x, y, w, h);
}

inline bool anyCameraLimitActive() { return CAIGame::s_currentCameraLimitId != -1; }

inline bool cameraChangedCameraLimit() { return CAIGame::s_currentCameraLimitId != CAIGame::s_lastCameraLimitId; }

}  // namespace itemview
