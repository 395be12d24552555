// The table of kinds. Bosses not built yet name only what the frame shares (their bars and
// music tempo); their own functions join the rows as they are built.
#include "game/enemies/EnemyKinds.h"

#include <iterator>

namespace {

SEnemyKind anger()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Anger;
    k.initCollision = &CAIEnemy::InitCollision_Anger;
    k.update = &CAIEnemy::Update_Anger;
    k.setDesiredAnimation = &CAIEnemy::SetDesiredAnimation_Anger;
    k.hittedByBall = &CAIEnemy::HittedByBall_Anger;
    k.hit = &CAIEnemy::Hit_Anger;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Anger;
    k.die = &CAIEnemy::Die_Anger;
    k.spriteSlots[0] = 77, k.spriteItems[0] = 60;
    return k;
}

SEnemyKind eater()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Eater;
    k.initCollision = &CAIEnemy::InitCollision_Eater;
    k.update = &CAIEnemy::Update_Eater;
    k.setDesiredAnimation = &CAIEnemy::SetDesiredAnimation_Eater;
    k.paint = &CAIEnemy::PaintSpecific_Eater;
    k.hittedByBall = &CAIEnemy::HittedByBall_Eater;
    k.hit = &CAIEnemy::Hit_Eater;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Eater;
    k.die = &CAIEnemy::Die_Eater;
    k.spriteSlots[0] = 78, k.spriteItems[0] = 61;
    return k;
}

SEnemyKind kamikaze()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Kamikaze;
    k.initCollision = &CAIEnemy::InitCollision_Kamikaze;
    k.update = &CAIEnemy::Update_Kamikaze;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Kamikaze;
    return k;
}

SEnemyKind snake()
{
    SEnemyKind k;
    k.paintInterface = &CAIEnemy::PaintInterface_Standard;
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_Snake;
    k.spriteSlots[0] = 80, k.spriteItems[0] = 67;
    k.spriteSlots[1] = 84, k.spriteItems[1] = 71;
    k.spriteSlots[2] = 82, k.spriteItems[2] = 69;
    return k;
}

SEnemyKind thrower()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Thrower;
    k.initCollision = &CAIEnemy::InitCollision_Thrower;
    k.initLevel = &CAIEnemy::InitLevel_Thrower;
    k.update = &CAIEnemy::Update_Thrower;
    k.setDesiredAnimation = &CAIEnemy::SetDesiredAnimation_Thrower;
    k.paint = &CAIEnemy::Paint_Thrower;
    k.hittedByBall = &CAIEnemy::HittedByBall_Thrower;
    k.hit = &CAIEnemy::Hit_Thrower;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Thrower;
    k.paintInterface = &CAIEnemy::PaintInterface_Standard;
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_Thrower;
    k.spriteSlots[0] = 87, k.spriteItems[0] = 64;
    k.spriteSlots[1] = 88, k.spriteItems[1] = 65;
    return k;
}

SEnemyKind vampire()
{
    SEnemyKind k;
    k.paintInterface = &CAIEnemy::PaintInterface_Standard;
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_Vampire;
    k.spriteSlots[0] = 90, k.spriteItems[0] = 73;
    k.spriteSlots[1] = 91, k.spriteItems[1] = 74;
    return k;
}

SEnemyKind gel()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Gel;
    k.initCollision = &CAIEnemy::InitCollision_Gel;
    k.update = &CAIEnemy::Update_Gel;
    k.hittedByBall = &CAIEnemy::HittedByBall_Gel;
    k.hit = &CAIEnemy::Hit_Gel;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Gel;
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_Gel;
    k.spriteSlots[0] = 79, k.spriteItems[0] = 62;
    k.spriteSlots[1] = 77, k.spriteItems[1] = 60;
    return k;
}

SEnemyKind gelBrotherJoined()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_GelBrotherJoined;
    k.initCollision = &CAIEnemy::InitCollision_GelBrotherJoined;
    k.initLevel = &CAIEnemy::InitLevel_GelBrotherJoined;
    k.update = &CAIEnemy::Update_GelBrotherJoined;
    k.setDesiredAnimation = &CAIEnemy::SetDesiredAnimation_GelBrotherJoined;
    k.prePaint = &CAIEnemy::PrePaint_GelBrotherJoined;
    k.paint = &CAIEnemy::Paint_GelBrotherJoined;
    k.hittedByBall = &CAIEnemy::HittedByBall_GelBrotherJoined;
    k.hit = &CAIEnemy::Hit_GelBrotherJoined;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_GelBrotherJoined;
    k.die = &CAIEnemy::Die_GelBrotherJoined;
    k.paintInterface = &CAIEnemy::PaintInterface_GelBrotherJoined;
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_GelBrothers;
    k.spriteSlots[0] = 83, k.spriteItems[0] = 70;
    k.spriteSlots[1] = 77, k.spriteItems[1] = 60;
    return k;
}

SEnemyKind gelBrother()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_GelBrother;
    k.initCollision = &CAIEnemy::InitCollision_GelBrother;
    k.update = &CAIEnemy::Update_GelBrother;
    k.setDesiredAnimation = &CAIEnemy::SetDesiredAnimation_GelBrother;
    k.prePaint = &CAIEnemy::PrePaint_GelBrother;
    k.paint = &CAIEnemy::Paint_GelBrother;
    k.hittedByBall = &CAIEnemy::HittedByBall_GelBrother;
    k.hit = &CAIEnemy::Hit_GelBrother;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_GelBrother;
    return k;
}

SEnemyKind lockon()
{
    SEnemyKind k;
    k.spriteSlots[0] = 89, k.spriteItems[0] = 66;
    return k;
}

// Rows by kind number: 3 and 10 are inert; the gel family, the Escaping and the Lockon come
// with their bosses.
const SEnemyKind kKinds[CAIEnemy::KIND_COUNT] = {
    anger(), snake(), eater(), SEnemyKind{}, gel(), SEnemyKind{}, gelBrotherJoined(),
    gelBrother(), gelBrother(), lockon(), SEnemyKind{}, thrower(), kamikaze(), vampire(),
};

const SEnemyKind kInert{};

}  // namespace

const SEnemyKind& EnemyKind(int kind)
{
    return kind >= 0 && kind < int(std::size(kKinds)) ? kKinds[kind] : kInert;
}
