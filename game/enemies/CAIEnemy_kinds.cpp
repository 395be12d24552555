// The table of kinds: each row names the functions of one kind that the enemy frame calls.
#include "game/enemies/EnemyKinds.h"

#include <iterator>

namespace {

// Builds the table of enemy kinds: each builder fills an SEnemyKind with the member-function hooks
// one kind implements and its sprite slot and item pairs, and leaves every other hook at the
// SEnemyKind default. The builders run once while kKinds is initialized, which puts the rows in
// kind-number order with default-built, hookless rows at 3 and 10. EnemyKind is the only way in: a
// kind number inside the table gets its row, and any other number gets one shared default record,
// so a caller never indexes outside the array. The frame then calls whichever hooks a row has set.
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

// Like anger it sets die and one sprite pair, and adds a paint hook that anger does not have.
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

// Only four hooks and no sprite pairs are set: there is no paint, animation, hit or die hook, so
// the frame does only the update, the collision setup and the ball-rebound test for this kind.
SEnemyKind kamikaze()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Kamikaze;
    k.initCollision = &CAIEnemy::InitCollision_Kamikaze;
    k.update = &CAIEnemy::Update_Kamikaze;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Kamikaze;
    return k;
}

// The only builder here besides gel with an updateInterfaceVariables hook, and the only one with
// three sprite pairs.
SEnemyKind snake()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Snake;
    k.initCollision = &CAIEnemy::InitCollision_Snake;
    // initLevel is set only by snake, thrower, vampire, gel, escaping, gelBrotherJoined and
    // lockon; the other rows leave it at the default.
    k.initLevel = &CAIEnemy::InitLevel_Snake;
    k.update = &CAIEnemy::Update_Snake;
    k.setDesiredAnimation = &CAIEnemy::SetDesiredAnimation_Snake;
    k.paint = &CAIEnemy::Paint_Snake;
    k.hittedByBall = &CAIEnemy::HittedByBall_Snake;
    k.hit = &CAIEnemy::Hit_Snake;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Snake;
    k.paintInterface = &CAIEnemy::PaintInterface_Snake;
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_Snake;
    k.updateInterfaceVariables = &CAIEnemy::UpdateInterfaceVariables_Snake;
    k.spriteSlots[0] = 80, k.spriteItems[0] = 67;
    k.spriteSlots[1] = 84, k.spriteItems[1] = 71;
    k.spriteSlots[2] = 82, k.spriteItems[2] = 69;
    return k;
}

// Uses the shared standard interface painter, as vampire, escaping and lockon do, and has two
// sprite pairs.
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

// Besides paint it sets posPaint, a hook that only vampire and gel set.
SEnemyKind vampire()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Vampire;
    k.initCollision = &CAIEnemy::InitCollision_Vampire;
    k.initLevel = &CAIEnemy::InitLevel_Vampire;
    k.update = &CAIEnemy::Update_Vampire;
    k.setDesiredAnimation = &CAIEnemy::SetDesiredAnimation_Vampire;
    k.paint = &CAIEnemy::Paint_Vampire;
    k.posPaint = &CAIEnemy::PosPaint_Vampire;
    k.hittedByBall = &CAIEnemy::HittedByBall_Vampire;
    k.hit = &CAIEnemy::Hit_Vampire;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Vampire;
    k.paintInterface = &CAIEnemy::PaintInterface_Standard;
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_Vampire;
    k.spriteSlots[0] = 90, k.spriteItems[0] = 73;
    k.spriteSlots[1] = 91, k.spriteItems[1] = 74;
    return k;
}

// The only kind with all three paint hooks (prePaint, paint, posPaint). Its animation hook is
// SetAnim_Gel and its interface-variable hook is UpdateSpecificInterfaceVariables_Gel, unlike the
// other kinds' names.
SEnemyKind gel()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Gel;
    k.initCollision = &CAIEnemy::InitCollision_Gel;
    k.initLevel = &CAIEnemy::InitLevel_Gel;
    k.update = &CAIEnemy::Update_Gel;
    k.setDesiredAnimation = &CAIEnemy::SetAnim_Gel;
    k.prePaint = &CAIEnemy::PrePaint_Gel;
    k.paint = &CAIEnemy::Paint_Gel;
    k.posPaint = &CAIEnemy::PosPaint_Gel;
    k.hittedByBall = &CAIEnemy::HittedByBall_Gel;
    k.hit = &CAIEnemy::Hit_Gel;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Gel;
    k.paintInterface = &CAIEnemy::PaintInterface_Gel;
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_Gel;
    k.updateInterfaceVariables = &CAIEnemy::UpdateSpecificInterfaceVariables_Gel;
    k.spriteSlots[0] = 79, k.spriteItems[0] = 62;
    // The second pair is the same slot and item as anger's first pair; gelBrotherJoined uses that
    // pair too.
    k.spriteSlots[1] = 77, k.spriteItems[1] = 60;
    return k;
}

// The only builder that sets treatCameraLoop.
SEnemyKind escaping()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Escaping;
    k.initCollision = &CAIEnemy::InitCollision_Escaping;
    k.initLevel = &CAIEnemy::InitLevel_Escaping;
    k.update = &CAIEnemy::Update_Escaping;
    k.setDesiredAnimation = &CAIEnemy::SetDesiredAnimation_Escaping;
    k.prePaint = &CAIEnemy::PrePaint_Escaping;
    k.paint = &CAIEnemy::Paint_Escaping;
    k.hittedByBall = &CAIEnemy::HittedByBall_Escaping;
    k.hit = &CAIEnemy::Hit_Escaping;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Escaping;
    k.die = &CAIEnemy::Die_Escaping;
    k.paintInterface = &CAIEnemy::PaintInterface_Standard;
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_Escaping;
    k.treatCameraLoop = &CAIEnemy::TreatCameraLoop_Escaping;
    k.spriteSlots[0] = 86, k.spriteItems[0] = 63;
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
    // The sound hook is the shared UpdateSoundTempo_GelBrothers rather than one named for the
    // joined form.
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_GelBrothers;
    k.spriteSlots[0] = 83, k.spriteItems[0] = 70;
    k.spriteSlots[1] = 77, k.spriteItems[1] = 60;
    return k;
}

// This one builder fills two table rows, 7 and 8, so both kinds behave identically. It has no
// initLevel, die, interface or sound hook and no sprite pairs.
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

// Sets a die hook and a single sprite pair for slot 89, the sprite number the Lockon's own body
// objects are built with.
SEnemyKind lockon()
{
    SEnemyKind k;
    k.initSpecific = &CAIEnemy::Init_Lockon;
    k.initCollision = &CAIEnemy::InitCollision_Lockon;
    k.initLevel = &CAIEnemy::InitLevel_Lockon;
    k.update = &CAIEnemy::Update_Lockon;
    k.setDesiredAnimation = &CAIEnemy::SetDesiredAnimation_Lockon;
    k.prePaint = &CAIEnemy::PrePaint_Lockon;
    k.paint = &CAIEnemy::Paint_Lockon;
    k.hittedByBall = &CAIEnemy::HittedByBall_Lockon;
    k.hit = &CAIEnemy::Hit_Lockon;
    k.isReboundingBall = &CAIEnemy::IsReboundingBall_Lockon;
    k.die = &CAIEnemy::Die_Lockon;
    k.paintInterface = &CAIEnemy::PaintInterface_Standard;
    k.updateSoundTempo = &CAIEnemy::UpdateSoundTempo_Lockon;
    k.spriteSlots[0] = 89, k.spriteItems[0] = 66;
    return k;
}

// Rows by kind number: 3 and 10 are inert.
const SEnemyKind kKinds[CAIEnemy::KIND_COUNT] = {
    anger(),      snake(),      eater(),  SEnemyKind{}, gel(),     escaping(), gelBrotherJoined(),
    gelBrother(), gelBrother(), lockon(), SEnemyKind{}, thrower(), kamikaze(), vampire(),
};

// The fallback returned for out-of-range kind numbers; it has the same default hooks as the inert
// rows 3 and 10.
const SEnemyKind kInert{};

}  // namespace

// A negative number, or one at or past the table size, gives kInert, so every number has a row.
const SEnemyKind& EnemyKind(int kind) { return kind >= 0 && kind < int(std::size(kKinds)) ? kKinds[kind] : kInert; }
