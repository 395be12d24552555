// An enemy of the level. Only its life in the controller's tables and the pause of its effects.
#pragma once

#include "game/play/CAIObject.h"

class CAIBrick;

class CAIEnemy : public CAIObject {
public:
    void OnWheelBrickHit_Lockon(CAIBrick*) {}   // the lockon boss's wheel (empty until built)
};
