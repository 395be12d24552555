// The kinds' rows: what each dispatcher of CAIEnemy calls for a kind. An empty entry does
// nothing (the ball rebound then answers the default: every ball but a fire ball). Kinds
// without a row, and every number past the table, are inert.
#pragma once

#include "game/enemies/CAIEnemy.h"

struct SEnemyKind {
    void (CAIEnemy::*initSpecific)() = nullptr;
    void (CAIEnemy::*initCollision)() = nullptr;
    void (CAIEnemy::*initLevel)() = nullptr;
    void (CAIEnemy::*update)() = nullptr;
    void (CAIEnemy::*setDesiredAnimation)() = nullptr;
    void (CAIEnemy::*prePaint)() = nullptr;
    void (CAIEnemy::*paint)() = nullptr;
    void (CAIEnemy::*posPaint)() = nullptr;
    void (CAIEnemy::*hittedByBall)(CAIBall*, int) = nullptr;
    void (CAIEnemy::*hit)(int, int, int, int) = nullptr;
    bool (CAIEnemy::*isReboundingBall)(CAIBall*) = nullptr;
    void (CAIEnemy::*die)() = nullptr;
    void (CAIEnemy::*paintInterface)() = nullptr;
    void (CAIEnemy::*updateSoundTempo)() = nullptr;
    void (CAIEnemy::*updateInterfaceVariables)() = nullptr;
    void (CAIEnemy::*treatCameraLoop)() = nullptr;
    int spriteSlots[4] = {-1, -1, -1, -1};  // sprite slots the kind loads,
    int spriteItems[4] = {-1, -1, -1, -1};  // from these items of pack "9"
};

// The row of a kind; an inert row for numbers outside the table.
const SEnemyKind& EnemyKind(int kind);
