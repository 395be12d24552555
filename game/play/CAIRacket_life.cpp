// A racket's death and what it shows: its explosion, the first ball's tutorial box around it,
// and whether it stands in the camera limit the camera keeps to.
#include "game/play/CAIRacket.h"

#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIGame_items_view.h"
#include "game/play/LevelEffects.h"

#include <algorithm>

namespace {

constexpr int kExplosionEffect = 29;  // the racket's blast
constexpr float kExplosionScale = 4.0f;
constexpr int kFirstBallBox = 1;

}  // namespace

bool CAIRacket::IsInCurrentCameraLimit() const
{
    return itemview::rectInCurrentCameraLimit(GetRacketLeft(), GetRacketTop(), GetRacketRight() - GetRacketLeft(),
                                              GetRacketBottom() - GetRacketTop());
}

void CAIRacket::AddExplodeFX()
{
    PlayLevelEffect(kExplosionEffect, GetRacketCenterX(), GetRacketCenterY(), kExplosionScale);
}

// Step 1 is the first ball: the box frames the ball held and the racket together.
void CAIRacket::AddTutorial(int step)
{
    const CAIBall* ball = CAIGame::_nb_ball > 0 ? CAIGame::_ball[0] : nullptr;
    if (step != 1 || !ball)
        return;
    const int left = std::min(ball->GetBallLeft(), GetRacketLeft()) >> 8;
    const int top = std::min(ball->GetBallTop(), GetRacketTop()) >> 8;
    const int right = std::max(ball->GetBallRight(), GetRacketRight()) >> 8;
    const int bottom = std::max(ball->GetBallBottom(), GetRacketBottom()) >> 8;
    CAIGame::addPopupBoxData(left, top, right - left, bottom - top, kFirstBallBox, nullptr);
}
