// The absorber's pull on a ball it holds: the ball turns towards the racket in proportion to its
// distance along the racket's facing axis, and once it faces the racket the super shot is aimed.
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIRacket.h"

#include <algorithm>

int CAIGame::GetBallDist(const CAIBall* ball, const CAIRacket* racket)
{
    if (!ball || !racket)
        return 0;
    switch (racket->GetRacketOrientation()) {
    case CAIRacket::ORIENTATION_BOTTOM: return racket->GetRacketPosY() - ball->m_y;
    case CAIRacket::ORIENTATION_TOP: return ball->m_y - racket->GetRacketPosY();
    case CAIRacket::ORIENTATION_RIGHT: return racket->GetRacketPosX() - ball->m_x;
    case CAIRacket::ORIENTATION_LEFT: return ball->m_x - racket->GetRacketPosX();
    default: return 0;
    }
}

// A ball on the playfield side of the racket: ahead of its face along the facing axis.
bool CAIGame::CanStartBoost(const CAIBall* ball, const CAIRacket* racket) { return GetBallDist(ball, racket) > 0; }

void CAIGame::ApplyBoost(CAIBall* ball, CAIRacket* racket)
{
    if (!ball || !racket)
        return;
    if (!ball->m_absorberAimed) {
        const int turn = std::clamp(GetBallDist(ball, racket), 0, 20480) / 80;
        if (turn > 0)
            ball->ApplyAbsorberTransformation(racket, turn);
    }
    if (!IsSuperShotTargetAvailable() || ball != s_protagonistBall || !ball->m_absorberAimed)
        return;
    // The release (the fire key let go) stops the aimed movement and clears the flag.
    if (!m_superShotCalculated) {
        racket->CalculateSuperShot(ball);
        m_superShotCalculated = true;
    }
}
