// Balls in level play: the pool of 30 ball objects shared by balls and pucks, the packed lists
// of balls in play and of pucks, the protagonist ball, the per-frame passes, the speed ramp,
// multi-ball and the end-of-life test. A destroyed puck gives its pool slot back, so that pucks
// struck down one after another never spend the pool.
#include "framework/CPhoneDevice.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "game/controller/CAIGame.h"
#include "game/level/LevelRecords.h"
#include "game/play/CAIBrick.h"
#include "game/play/LevelEffects.h"
#include "game/play/MapCells.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Size of the ball pool, and also the cap on the packed list _ball.
constexpr int kPool = 30;
constexpr int kMaxPucks = 10;

// Removes entry i by moving the last entry into it, so list order is not kept. A loop that removes
// must examine index i again instead of stepping past it. It requires count > 0 and i < count.
void removePacked(CAIBall** list, int32_t& count, int i)
{
    list[i] = list[count - 1];
    list[--count] = nullptr;
}

// A null ball or a full list drops the ball silently; its pool slot stays taken.
void appendBall(CAIBall* ball)
{
    if (ball && CAIGame::_nb_ball < kPool)
        CAIGame::_ball[CAIGame::_nb_ball++] = ball;
}

// Zero counts as positive, so a ball with no speed on an axis still gives the racket's recoil a
// direction.
int signOrPlus(int v) { return v >= 0 ? 1 : -1; }

}  // namespace

// ---- Pool and lists

void CAIGame::CreateBalls()
{
    // Deletes any pool from an earlier call first, so calling this twice does not leave the old
    // balls behind.
    ClearBalls();
    for (int i = 0; i < kPool; ++i) {
        s_ballPool[i] = new CAIBall;
        s_ballState[i] = 0;
        // Each ball's own path (an arc brick rewrites it) takes its index before the level's paths,
        // which so begin at 30 as the bosses number them.
        s_ballPool[i]->m_ownPath = StartNewPath(-1, 0, 0);
        ClosePath(0, 0);
    }
}

// The lists point into the pool, so they, the protagonist and the follow flag are all emptied
// together with it.
void CAIGame::ClearBalls()
{
    for (int i = 0; i < kPool; ++i) {
        delete s_ballPool[i];
        s_ballPool[i] = nullptr;
        s_ballState[i] = 0;
    }
    std::fill(std::begin(_ball), std::end(_ball), nullptr);
    _nb_ball = 0;
    std::fill(std::begin(_puckBalls), std::end(_puckBalls), nullptr);
    _nbPuckBalls = 0;
    s_protagonistBall = nullptr;
    s_followProtagonist = false;
}

namespace {

// Marks the first created slot with state 0 as taken. It returns -1 when all 30 slots are in use
// or the pool has not been created.
int takeSlot()
{
    for (int i = 0; i < kPool; ++i)
        if (CAIGame::s_ballPool[i] && CAIGame::s_ballState[i] == 0) {
            CAIGame::s_ballState[i] = 1;
            return i;
        }
    return -1;
}

}  // namespace

// Both GetBall overloads return an initialised pool ball that is on no list; the caller must
// append it or free it. They return null when the pool is spent.
CAIBall* CAIGame::GetBall(int x, int y, int dx, int dy, unsigned char kind)
{
    const int i = takeSlot();
    if (i < 0)
        return nullptr;
    s_ballPool[i]->InitBall(x, y, dx, dy, kind);
    return s_ballPool[i];
}

CAIBall* CAIGame::GetBall(CAIBall* source)
{
    if (!source)
        return nullptr;
    const int i = takeSlot();
    if (i < 0)
        return nullptr;
    s_ballPool[i]->InitBall(source);
    return s_ballPool[i];
}

// The pool slot of `ball` made free; false when the ball is not one of the pool's.
static bool releasePoolSlot(CAIBall* ball)
{
    for (int i = 0; ball && i < kPool; ++i)
        if (CAIGame::s_ballPool[i] == ball) {
            // The trail is cleared here so the next user of this slot does not start with an old
            // trail.
            ball->ResetTrail();
            CAIGame::s_ballState[i] = 0;
            return true;
        }
    return false;
}

// The effect is played only for a ball that really belonged to the pool.
void CAIGame::FreeBall(CAIBall* ball)
{
    if (releasePoolSlot(ball))
        PlayLevelEffect(33, ball->GetBallPosX(), ball->GetBallPosY(), 3.0f);
}

// Gives -1 both for a ball outside the pool and for a pool ball whose slot is free.
int CAIGame::GetBallPoolSlot(const CAIBall* ball)
{
    for (int i = 0; ball && i < kPool; ++i)
        if (s_ballPool[i] == ball)
            return s_ballState[i] ? i : -1;
    return -1;
}

// The index is only valid until the next removePacked, which moves the last ball into a removed
// slot.
int CAIGame::GetBallIndex(CAIBall* ball)
{
    for (int i = 0; ball && i < _nb_ball; ++i)
        if (_ball[i] == ball)
            return i;
    return -1;
}

// Puts a new ball on the racket and makes it the protagonist. It returns the ball's list index, or
// -1 when there is no racket, the list is full or the pool is spent.
int CAIGame::CreateBall(CAIRacket* racket)
{
    if (!racket || _nb_ball >= kPool)
        return -1;
    CAIBall* ball = GetBall(racket->GetRacketCenterX(), racket->GetRacketCenterY(), 0, 0, 0);
    if (!ball)
        return -1;
    ball->InitRacketBall(racket);
    s_protagonistBall = ball;
    _ball[_nb_ball] = ball;
    return _nb_ball++;
}

// Level height in 1/256 px, never less than the display height. Example: 20 rows of 24 px give 480
// px; with a 400 px display the result is 480*256 = 122880.
int CAIGame::LevelHeightUnits() { return std::max(_nLevelHeight * 24, Level_Display_Height()) * 256; }

int CAIGame::LevelWidthUnits() { return std::max(_nLevelWidth * 24, Screen_Width() - 2 * Display_Border_Left()) * 256; }

void CAIGame::InitBalls()
{
    s_protagonistBall = nullptr;
    CAIRacket* racket = s_lastRacket;
    // A racket that already holds a ball gets no second one.
    if (!racket || racket->IsInactive() || racket->GetBallsInRacket() > 0 || _nb_ball >= kPool)
        return;
    s_lastReturnSpeed = 0;
    m_isAccelRecovered = false;
    const int y = (12 * (LevelHeightUnits() / 256) - 60) / 5 * 256 - 3072;
    CAIBall* ball = GetBall(racket->GetRacketCenterX(), y, 0, 0, 0);
    if (!ball)
        return;
    ball->InitRacketBall(racket);
    if (_game_mode != GAME_MODE_TWO_PLAYERS) {
        // Only types 1 to 3 grant a power-up, and two-player games never get one.
        switch (_ini_ball_type) {
        case 1: ball->SetPowerUp(128); break;
        case 2: ball->SetPowerUp(2); break;
        case 3: ball->SetPowerUp(1); break;
        default: break;
        }
    }
    s_protagonistBall = ball;
    s_followProtagonist = false;
    appendBall(ball);
}

// Pucks start with no speed and keep their brick group, which DestroyPuck deletes. They live in
// _puckBalls only and never in _ball.
void CAIGame::AddPuck(int x, int y, int brickIndex)
{
    if (_nbPuckBalls >= kMaxPucks)
        return;
    CAIBall* puck = GetBall(x, y, 0, 0, 1);
    if (!puck)
        return;
    puck->m_puckBrick = brickIndex;
    puck->SetSpeed(0);
    _puckBalls[_nbPuckBalls++] = puck;
}

// The order matters: following items explode and the slot is freed while the pointer is still at
// hand. Then the list is compacted, and CheckRemainingBalls may end the life on the shrunken list.
void CAIGame::DestroyBall(int index)
{
    if (index < 0 || index >= _nb_ball)
        return;
    ++_nLevelLostBalls;
    CAIBall* ball = _ball[index];
    if (ball == s_protagonistBall) {
        s_protagonistBall = nullptr;
        s_followProtagonist = false;
    }
    ExplodeFollowingItems(ball);
    FreeBall(ball);
    removePacked(_ball, _nb_ball, index);
    Trace("ball lost %d", _nb_ball);
    CheckRemainingBalls();
}

void CAIGame::DestroyOtherBalls(int index)
{
    // An out-of-range index keeps no ball. Entries that are not balls (IsBall false) are never
    // removed.
    CAIBall* keep = index >= 0 && index < _nb_ball ? _ball[index] : nullptr;
    for (int i = 0; i < _nb_ball;) {
        if (_ball[i] != keep && _ball[i]->IsBall()) {
            FreeBall(_ball[i]);
            removePacked(_ball, _nb_ball, i);
        } else {
            ++i;
        }
    }
    s_protagonistBall = keep;
    s_followProtagonist = false;
}

void CAIGame::DestroyAllBalls()
{
    // Locked balls and entries that are not balls survive, but the protagonist is cleared even
    // when some of them remain.
    for (int i = 0; i < _nb_ball;) {
        if (_ball[i]->IsBall() && !_ball[i]->IsLocked()) {
            FreeBall(_ball[i]);
            removePacked(_ball, _nb_ball, i);
        } else {
            ++i;
        }
    }
    s_protagonistBall = nullptr;
    s_followProtagonist = false;
}

void CAIGame::DestroyPuck(int index)
{
    if (index < 0 || index >= _nbPuckBalls)
        return;
    CAIBall* puck = _puckBalls[index];
    AddFX(CAIBall::kPuckSprite, 0, 0, puck->GetBallLeft(), puck->GetBallTop());
    // The puck's brick group goes with it.
    DeleteGroup(puck->m_puckBrick, 1);
    // Its own break, not a ball's: the slot goes back without the ball's effect.
    releasePoolSlot(puck);
    removePacked(_puckBalls, _nbPuckBalls, index);
}

void CAIGame::ReleaseAllBalls()
{
    for (int i = 0; i < _nb_ball; ++i)
        if (_ball[i]->IsRacketBall())
            _ball[i]->releaseBall();
}

void CAIGame::DisappearBalls()
{
    // Balls held on a racket are released first, so they disappear too.
    ReleaseAllBalls();
    for (int i = 0; i < _nb_ball; ++i)
        if (_ball[i]->IsBall())
            _ball[i]->SetDisappearing();
}

void CAIGame::CollectBall(CAIBall* ball)
{
    if (!ball)
        return;
    ball->SetCollected();
    ++s_ballsCollected;
    SND_PlaySFXSound(SND_BALL_HITS_STAR);
}

// Works only once: later calls do nothing until the follow flag is cleared again by DestroyBall,
// DestroyOtherBalls, DestroyAllBalls, ClearBalls or InitBalls.
void CAIGame::DoOthersBallsFollowBall(CAIBall* ball)
{
    if (s_followProtagonist || !ball)
        return;
    s_protagonistBall = ball;
    for (int i = 0; i < _nb_ball; ++i)
        if (_ball[i] != ball && _ball[i]->IsBallActive())
            _ball[i]->SetBallState(CAIBall::STATE_FOLLOW_PROTAGONIST);
    s_followProtagonist = true;
}

// The distance is measured in whole pixels after division by 256. On a tie the earlier ball wins.
// It returns null when no ball is active.
CAIBall* CAIGame::GetClosestBall(int x, int y)
{
    CAIBall* best = nullptr;
    int64_t bestSq = 0;
    for (int i = 0; i < _nb_ball; ++i) {
        CAIBall* b = _ball[i];
        if (!b->IsBall() || !b->IsBallActive())
            continue;
        const int64_t dx = b->GetBallPosX() / 256 - x / 256, dy = b->GetBallPosY() / 256 - y / 256;
        if (!best || dx * dx + dy * dy < bestSq) {
            best = b;
            bestSq = dx * dx + dy * dy;
        }
    }
    return best;
}

// Edges count as inside: a ball whose right edge equals x is reported.
bool CAIGame::AreBallsInRect(int x, int y, int w, int h)
{
    for (int i = 0; i < _nb_ball; ++i) {
        const CAIBall* b = _ball[i];
        if (b->IsBall() && b->IsBallActive() && b->GetBallRight() >= x && b->GetBallLeft() <= x + w &&
            b->GetBallBottom() >= y && b->GetBallTop() <= y + h)
            return true;
    }
    return false;
}

// ---- The end of a life

void CAIGame::CheckRemainingBalls()
{
    int alive = 0;
    for (int i = 0; i < _nb_ball; ++i) {
        const int state = _ball[i]->GetBallState();
        // A ball that is swallowed or held on a racket still counts as alive, so the life does not
        // end while one exists.
        if (_ball[i]->IsBall() &&
            (_ball[i]->IsBallActive() || state == CAIBall::STATE_SWALLOWED || state == CAIBall::STATE_RACKET))
            ++alive;
    }
    // Two-player and pong games never lose a life here.
    if (_game_mode == GAME_MODE_TWO_PLAYERS || _game_mode == GAME_MODE_PONG || alive > 0)
        return;
    // The counter is zeroed first, so the returnSpeed call below consumes nothing. Clearing
    // m_isAccelRecovered makes the next life climb again from the start speed.
    fastAndSlowBalls = 0;
    s_lastReturnSpeed = returnSpeed();
    m_isAccelRecovered = false;
    newReturnSpeed = 3584;
    lastTimeAccel = 0;
    KillRackets();
}

// ---- Per-frame passes

void CAIGame::UpdateProtagonistBall()
{
    // Uses the stored protagonist, else the last active ball, which is then stored. Failing both,
    // a ball held on a racket is used for this test only and is not stored.
    CAIBall* ball = s_protagonistBall;
    if (!ball) {
        for (int i = _nb_ball - 1; i >= 0 && !s_protagonistBall; --i)
            if (_ball[i]->IsBallActive())
                s_protagonistBall = _ball[i];
        ball = s_protagonistBall;
    }
    for (int i = _nb_ball - 1; i >= 0 && !ball; --i)
        if (_ball[i]->IsRacketBall())
            ball = _ball[i];
    if (!ball) {
        s_bBallCanLauched = false;
        return;
    }
    // The camera view in level units: the screen width minus both borders, times the level display
    // height.
    const int64_t left = s_cameraX, right = left + int64_t(Screen_Width() - 2 * Display_Border_Left()) * 256;
    const int64_t top = s_cameraY, bottom = top + int64_t(Level_Display_Height()) * 256;
    if (ball->GetBallRight() >= left && ball->GetBallLeft() <= right && ball->GetBallBottom() >= top &&
        ball->GetBallTop() <= bottom) {
        s_bBallCanLauched = true;
        // Runs only on the first launch that finds no control already chosen.
        if (s_isFirstLaunch && !s_HasTipCtlr) {
            s_isFirstLaunch = false;
            s_HasTipCtlr = true;
            // Without a tilt sensor there is nothing to ask: touch control stays.
            if (CPhoneDevice::HasTiltSensor()) {
                _isGamePaused = true;
                s_confirm = CONFIRM_TILT_CONTROL;
                SwitchState(STATE_CONFIRM);
            }
        }
    } else {
        s_bBallCanLauched = false;
    }
}

void CAIGame::PreUpdateBalls()
{
    // returnSpeed consumes the fast/slow counter and steps the ramp: once a frame, not once a ball.
    int speed = -1;
    for (int i = 0; i < _nb_ball; ++i) {
        _ball[i]->SetUpdated(false);
        // Balls held on a racket keep their own speed.
        if (_ball[i]->IsRacketBall())
            continue;
        if (speed < 0)
            speed = returnSpeed();
        _ball[i]->SetSpeed(speed);
    }
}

void CAIGame::CollideBallWithModifiers() { CollideBallsWithModifiers(); }

void CAIGame::UpdateRacketBalls()
{
    for (int i = 0; i < _nb_ball; ++i) {
        CAIBall* b = _ball[i];
        if (b->IsRacketBall() && !b->IsAlreadyUpdated()) {
            b->UpdateBallInRacket();
            b->UpdateBallAnim();
            b->SetUpdated(true);
        }
    }
}

// For every ball, each enabled racket among the 20 slots may roll it. Force-field data is reset
// only while no racket has a force field.
void CAIGame::UpdateBallAgainstRacketsMiscelaneous()
{
    for (int i = 0; i < _nb_ball; ++i) {
        CAIBall* b = _ball[i];
        if (CAIRacket::m_racketsWithForceField == 0)
            b->ResetForceFieldData();
        for (int r = 0; r < 20; ++r)
            if (CAIRacket* racket = _rackets[r]; racket && racket->IsEnabled()) {
                racket->CheckRacketRol(b);
                if (racket->m_forceFieldActive)
                    b->UpdateBallWhenForceFieldActive(r);
            }
    }
}

namespace {

// The racket contacts the collision pass flagged on a ball, in slot order.
void racketContacts(CAIBall* b)
{
    // Behind the racket, the side collision runs once and then the mask bit blocks it until the
    // ball stops touching. A magnet or s_needMagnet makes the racket hold the ball. Otherwise the
    // ball bounces and the racket recoils.
    for (int r = 0; r < CAIBall::kMaxRackets; ++r) {
        CAIRacket* racket = CAIGame::_rackets[r];
        if (!racket)
            continue;
        const int bit = 1 << r;
        if (!b->m_racketContact[r]) {
            if ((b->m_racketSideMask & bit) && !b->IsBallCollidingRacket(racket))
                b->m_racketSideMask &= ~bit;
            continue;
        }
        if (racket->isBallBehind(b)) {
            if (!(b->m_racketSideMask & bit)) {
                b->m_racketSideMask |= bit;
                b->collideRacketSide(racket);
            }
        } else if ((racket->HasMagnet() && racket->m_frozenTimer <= 0 && racket->CanHoldBall() &&
                    !CAIGame::IsKeyDown(33)) ||
                   CAIGame::s_needMagnet) {
            CAIGame::s_needMagnet = false;
            racket->Reculate();
            b->InitRacketBall(racket);
        } else {
            // The signs are read before collideRacket changes the velocity, so the recoil follows
            // the incoming direction.
            const int sx = signOrPlus(b->GetDx()), sy = signOrPlus(b->GetDy());
            if (b->collideRacket(racket))
                racket->Reculate(sx, sy);
        }
        if (racket->IsProtagonist())
            b->m_launched = 1;
    }
}

bool killedByTile(const CAIBall* b)
{
    // A position just left of or above the level would round into cell 0.
    if (b->GetBallPosX() < 0 || b->GetBallPosY() < 0)
        return false;
    // 6144 is one 24 px cell in 1/256 px.
    return MapCell(CAIGame::_map_tiles, b->GetBallPosX() / 6144, b->GetBallPosY() / 6144) > 0;
}

bool outOfLevel(const CAIBall* b)
{
    // A ball counts as out only once it lies wholly past an edge, its radius included.
    const int64_t r = b->m_radius, x = b->GetBallPosX(), y = b->GetBallPosY();
    return y - r > CAIGame::LevelHeightUnits() || y + r < 0 || x - r > CAIGame::LevelWidthUnits() || x + r < 0;
}

}  // namespace

void CAIGame::UpdateBalls()
{
    // Caps the shared frame time for everything that reads it later in this frame.
    _timeElapsed = std::min(_timeElapsed, 50);
    s_ballLineSize = 1;
    if (s_ballFollowingMaxSpeed < 12800)
        s_ballFollowingMaxSpeed = std::min(12800, s_ballFollowingMaxSpeed + _timeElapsed * 3072 / 1000);
    if (_nb_ball > 0) {
        if (m_ballDifferentThanNormalTimer > 0)
            m_ballDifferentThanNormalTimer -= _timeElapsed;
        // Once the timer has run out, timed size and power effects end, except in survival.
        if (m_ballDifferentThanNormalTimer <= 0 && _game_mode != GAME_MODE_SURVIVAL)
            for (int i = 0; i < _nb_ball; ++i)
                if (_ball[i]->GetBallSize() != CAIBall::kNormalSize ||
                    (_ball[i]->GetPowerUp() & CAIBall::POWER_TIMED_MASK))
                    _ball[i]->ResetBallToNormal();
    }
    for (int i = 0; i < _nb_ball; ++i) {
        CAIBall* b = _ball[i];
        // Contacts are cleared for every ball, skipped ones too, so racketContacts sees only this
        // frame's flags.
        std::fill(std::begin(b->m_racketContact), std::end(b->m_racketContact), 0);
        // Only free balls not yet updated move here; balls held on a racket were handled by
        // UpdateRacketBalls.
        if (b->GetBallState() != CAIBall::STATE_FREE || b->IsAlreadyUpdated())
            continue;
        b->UpdateBall();
        // The velocity before collisions is kept, for the collision and dead-lock code that
        // follows.
        b->m_startDx = b->GetDx();
        b->m_startDy = b->GetDy();
        b->m_lastCollision = computeCollisions(b, 1);
        b->CheckAxisAlignSpeedCollision();
        b->UpdateDeadLockDetection();
        b->m_prevX = b->GetBallPosX();
        b->m_prevY = b->GetBallPosY();
        b->UpdateBallAnim();
        racketContacts(b);
        b->SetUpdated(true);
        if (killedByTile(b) || outOfLevel(b)) {
            DestroyBall(i);
            --i;  // the ball moved into this slot is updated in the same pass
        }
    }
    UpdateAutomaticBalls();
    UpdateDisappearingBalls();
    UpdateTrailInfo();
    for (int i = 0; i < _nb_ball; ++i)
        _ball[i]->Update3D();
    if (m_SlowSpeedBallTimer > 0)
        m_SlowSpeedBallTimer = std::max<int64_t>(0, m_SlowSpeedBallTimer - _timeElapsed);
    else if (m_SlowSpeedBallTimer < 0)
        m_SlowSpeedBallTimer = std::min<int64_t>(0, m_SlowSpeedBallTimer + _timeElapsed);
}

void CAIGame::UpdateAutomaticBalls()
{
    // Balls in other states are skipped without being marked updated.
    for (int i = 0; i < _nb_ball; ++i) {
        CAIBall* b = _ball[i];
        if (!b->IsBall() || b->IsAlreadyUpdated())
            continue;
        switch (b->GetBallState()) {
        case CAIBall::STATE_FOLLOW_PROTAGONIST:
            b->UpdateFollowingProtagonist();
            if (!s_followProtagonist)
                b->TryToChangeToNormal();
            break;
        case CAIBall::STATE_PATH:
            // A ball that reaches the end of its path goes back to free flight.
            if (!b->UpdateFollowingPath())
                b->SetBallState(CAIBall::STATE_FREE);
            b->CheckAxisAlignSpeedCollision();
            break;
        case CAIBall::STATE_LOCKED: break;
        default: continue;
        }
        b->UpdateBallAnim();
        b->m_prevX = b->GetBallPosX();
        b->m_prevY = b->GetBallPosY();
        b->SetUpdated(true);
    }
}

void CAIGame::UpdateDisappearingBalls()
{
    for (int i = 0; i < _nb_ball; ++i) {
        CAIBall* b = _ball[i];
        if (b->IsBall() && b->GetBallState() == CAIBall::STATE_DISAPPEARING && !b->IsAlreadyUpdated()) {
            b->UpdateDisappearing();
            b->SetUpdated(true);
        }
    }
}

void CAIGame::UpdatePucks()
{
    // Every mark is cleared before any puck moves, so a mark set by an earlier puck's collisions
    // survives the rest of the pass.
    for (int j = 0; j < _nbPuckBalls; ++j)
        _puckBalls[j]->m_puckStruckBy = -1;
    for (int j = 0; j < _nbPuckBalls; ++j) {
        CAIBall* puck = _puckBalls[j];
        // A puck whose brick group has taken more than 6 hits breaks.
        if (const CAIBrick* brick = GroupAt(puck->m_puckBrick); brick && brick->m_hitCount > 6) {
            DestroyPuck(j);
            SND_StopAndPlaySFXSound(SND_BRICK_DESTROY);
            --j;  // the last puck moved into this slot
            continue;
        }
        const int x = puck->GetBallPosX(), y = puck->GetBallPosY();
        puck->updatePuck();
        puck->m_lastBrick = -1;
        puck->m_lastPuckBrick = -1;
        puck->m_puckIndex = j;
        // Collisions are computed only for a puck that moved.
        if (puck->GetBallPosX() != x || puck->GetBallPosY() != y)
            computeCollisions(puck, 1);
        puck->m_prevX = puck->GetBallPosX();
        puck->m_prevY = puck->GetBallPosY();
    }
}

// ---- Speed

int CAIGame::returnSpeed()
{
    const int init = m_levelInitBallSpeed, max = m_maximumBallSpeed;
    const int f = fastAndSlowBalls;
    // Each use steps the fast/slow counter one step toward zero.
    auto consume = [] { fastAndSlowBalls += fastAndSlowBalls > 0 ? -1 : 1; };
    if (_game_mode != GAME_MODE_BOSS_RUSH && _game_mode != GAME_MODE_STORY && _game_mode != GAME_MODE_INSTANT_PLAY) {
        if (f == 0)
            return init;
        consume();
        // Example: start 3584, counter 2, maximum 5120 give min(4608, 5120) = 4608, and the
        // counter becomes 1.
        return std::min(init + 512 * f, max);
    }
    if (s_isBossLevel) {
        // Boss speed is clamped between the start speed and the maximum.
        int v = 3584 + m_bossBallSpeedInc;
        if (f != 0) {
            v += 512 * f;
            consume();
        }
        return std::min(std::max(v, init), max);
    }
    if (notApplyBrickDependentSpeed()) {
        if (m_SlowSpeedBallTimer > 0)
            return 3584;
        // A positive slow timer fixes the speed at 3584; a negative one gives the start speed
        // minus 512.
        return m_SlowSpeedBallTimer < 0 ? init - 512 : init;
    }
    // Fewer bricks left means faster: start 3584, maximum 5120 and 50% left give a target of 4352.
    const int p = s_bricksLeftForSpeed * 100 / s_totalNumberOfBricksForSpeed;
    int target = std::min(max - p * (max - init) / 100, max);
    const int now = GetFrameTime();
    if (!m_isAccelRecovered) {
        // During the first 25 s the speed climbs linearly: with target 4352, 10 s give 3584 +
        // 10*30 = 3884. After that it changes to the stepped mode below.
        const int s = (now - lastTimeAccel) / 1000;
        if (s > 25) {
            m_isAccelRecovered = true;
            lastTimeAccel = now;
            return newReturnSpeed;
        }
        newReturnSpeed = s_lastReturnSpeed = init + s * ((target - init) / 25);
        return newReturnSpeed;
    }
    // Outside the first climb, the speed moves at most 64 per change.
    if (target > s_lastReturnSpeed + 64)
        target = s_lastReturnSpeed + 64;
    else if (target < s_lastReturnSpeed - 64)
        target = s_lastReturnSpeed - 64;
    // The speed changes at most once every 500 ms; in between the last speed is repeated, raised
    // to at least the start speed.
    if (now - lastTimeAccel <= 500) {
        s_lastReturnSpeed = std::max(s_lastReturnSpeed, init);
        return s_lastReturnSpeed;
    }
    lastTimeAccel = now;
    if (f != 0) {
        target = std::min(std::max(target + 512 * f, init), max);
        consume();
    }
    s_lastReturnSpeed = target;
    return target;
}

void CAIGame::SetMinimumAndMaximumSpeedOfTheBall()
{
    m_maximumBallSpeed = 5120;
    m_levelInitBallSpeed = 3584;
    if (_game_mode == GAME_MODE_PONG) {
        m_maximumBallSpeed = 5632;
        m_levelInitBallSpeed = 4096;
    }
    if ((_game_mode >= GAME_MODE_ARCADE && _game_mode <= GAME_MODE_SURVIVAL) || _game_mode == GAME_MODE_ADDON_MANIA) {
        // Example: level 10 adds 80 to both the start speed and the maximum.
        const int extra = 8 * (_last_random_level_played & 0xFFFFFF);
        m_maximumBallSpeed += extra;
        m_levelInitBallSpeed += extra;
    }
    // Only the start is capped: the maximum leaves room for the ramp and the modes.
    m_levelInitBallSpeed = std::min(m_levelInitBallSpeed, 3584);
}

// -1 restores the default; any other value is taken as pixels.
void CAIGame::SetMaximumBallSpeed(int pixels) { m_maximumBallSpeed = pixels == -1 ? 5120 : pixels * 256; }

bool CAIGame::notApplyBrickDependentSpeed()
{
    return s_totalNumberOfBricksForSpeed < 20 || s_currentCameraLimitId == -1;
}

// ---- Multi-ball

void CAIGame::MultiplyBall(CAIBall* ball, int count)
{
    // Copies are spread over sectors of width w, 56 apart. The sector holding the source's heading
    // is skipped.
    if (!ball || count <= 0)
        return;
    const int dx = ball->GetDx(), dy = ball->GetDy();
    const int a = dx == 0 ? (dy <= 0 ? 1024 : 3072) : (atan2(dx, -dy) & 4095);
    // Example with 2 copies: a heading at or below 2048 gives w = (2048-112)/3 = 645; a higher one
    // gives (2104-112)/2 = 996.
    const int w = a <= 2048 ? (2048 - 56 * count) / (count + 1) : (2104 - 56 * count) / count;
    if (w <= 0)
        return;
    int base = 0;
    // Stopping at 29 keeps the list below 30, so appendBall accepts the copy.
    for (int made = 0; made < count && _nb_ball <= 29; ++made) {
        CAIBall* copy = GetBall(ball);
        if (!copy)
            break;
        copy->SetBallState(CAIBall::STATE_FREE);
        if (base <= a && a < base + w + 56)
            base += w + 56;  // the source's own slot stays free
        int angle = base + Random(w);
        // Brings the angle into -2048..2048.
        while (angle > 2048)
            angle -= 4096;
        const int speed = copy->GetSpeed();
        copy->SetVelocity(int(int64_t(speed) * getCos(angle) / 4096),
                          -int(int64_t(speed) * getCos(angle - 1024) / 4096));
        copy->computeSpeed(0);
        appendBall(copy);
        base += w + 56;
    }
}

void CAIGame::MultiplyBall(int count, int balls)
{
    for (int i = 0; i < _nb_ball && balls > 0; ++i)
        if (_ball[i]->IsBall() && _ball[i]->IsBallActive()) {
            MultiplyBall(_ball[i], count);
            --balls;
        }
    for (int i = 0; i < _nb_ball && balls > 0; ++i)
        if (_ball[i]->IsBall() && (_ball[i]->IsLocked() || _ball[i]->IsSwallowed())) {
            MultiplyBall(_ball[i], count);
            --balls;
        }
}

void CAIGame::SplitBalls()
{
    // Only the balls present at the start are examined, so fresh copies are not split again in
    // this pass.
    const int present = _nb_ball;
    for (int i = 0; i < present; ++i) {
        CAIBall* b = _ball[i];
        if (b->IsBall() && b->IsBallActive() && b->GetBallSize() > CAIBall::kSmallSize) {
            b->SetPowerUp(64);
            MultiplyBall(b, 2);
        }
    }
}

// ---- Change-ball boxes

void CAIGame::ReadChangeBallBoxInformations(const uint8_t* b, int o)
{
    // Code, editor id, x, y, one byte, then width, height, power index, value, enabled flag.
    AddChangeBallBox(b[o + 1], LevelU16(b, o + 2), LevelU16(b, o + 4), LevelU16(b, o + 7), LevelU16(b, o + 9),
                     LevelU16(b, o + 11), LevelU16(b, o + 13), LevelU16(b, o + 15) == 1);
}

void CAIGame::AddChangeBallBox(int id, int x, int y, int w, int h, int powerIndex, int value, unsigned char flag)
{
    // Box coordinates are given in pixels and shifted into 1/256 px.
    AddSquaredBallModifier(id, 2, x << 8, y << 8, w << 8, h << 8, int(CAIBall::ChangeBoxPower(powerIndex)), value, flag,
                           -1, 0, -1);
}
