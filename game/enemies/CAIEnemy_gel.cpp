// The Gel (kind 4, a boss): a jelly behind a three-part mask. Hits crack the part on the side
// struck; a side part is hit only while it stands, the centre only once both sides are down. With
// the centre broken the mask is gone and the tentacles are pulled off by the aspirator.
// It never calls Die: the level ends when the player takes its star.
#include "game/enemies/CAIEnemy.h"

#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIRacket.h"

#include <algorithm>

namespace {

enum { STATE_INTRO = 21, STATE_DROP = 27, STATE_MASK_GONE = 30, STATE_TENTACLES = 31,
       STATE_TORN = 35, STATE_MASK_STRUCK = 37 };
enum { LEFT_LIFE = 0, CENTRE_LIFE = 1, RIGHT_LIFE = 2, BROKEN_PART = 3, CHOSEN_PART = 4, DAMAGE = 5,
       INITIAL_MASK = 7, CORES = 18, TORN = 19, EXTRA_SPEED = 21, FIRST_TENTACLE = 34,
       TORN_OBJECT = 39, PULL_ARMED = 40, FRONT = 41, ENTRIES = 42 };
enum { HIT_LEFT = 1, HIT_RIGHT = 2 };
constexpr int kPartLife = 40;
constexpr int kStretchRate = 448, kRelaxRate = 4480;   // per second, of 256

bool struckState(int s) { return s == CAIEnemy::STATE_ACTIVE || s == STATE_DROP; }

}  // namespace

void CAIEnemy::Init_Gel()
{
    m_specific.assign(ENTRIES, 0);
    m_specific[LEFT_LIFE] = m_specific[CENTRE_LIFE] = m_specific[RIGHT_LIFE] = kPartLife;
    m_specific[INITIAL_MASK] = 3 * kPartLife;
    m_specific[17] = 1000;
    m_specific[CORES] = 7;
    m_specific[22] = 128;
    m_specific[PULL_ARMED] = 1;
    m_life = m_initialLife = 10;
    m_dropTimer = 5000 + CAIGame::Random(2000);
    m_speed = 512;
    m_turnRate = 130;
    Enable();
}

void CAIEnemy::InitCollision_Gel()
{
    m_collideMode = COLLIDE_AREA | COLLIDE_BALLS;
    setFrameFromBody(209);
}

int CAIEnemy::GetMaskState_Gel(int part) const
{
    const int life = GetSpecificData(part);
    return life >= 11 ? 0 : life >= 1 ? 1 : 2;
}

int CAIEnemy::GetMaskLife_Gel() const
{
    return GetSpecificData(LEFT_LIFE) + GetSpecificData(CENTRE_LIFE) + GetSpecificData(RIGHT_LIFE);
}

int CAIEnemy::GetEnemyProgression_Gel() const
{
    // Each gel core still to beat weighs 40, as does each point of mask.
    const int total = GetSpecificData(INITIAL_MASK) + 280;
    return (total - 40 * GetSpecificData(CORES) - GetMaskLife_Gel()) * 100 / total;
}

void CAIEnemy::UpdateSoundTempo_Gel()
{
    const int tempo = GetMaskState_Gel(CENTRE_LIFE) == 2 ? 100
                      : GetMaskState_Gel(LEFT_LIFE) == 2 || GetMaskState_Gel(RIGHT_LIFE) == 2 ? 50 : 0;
    CAIGame::SND_SetSoundTempo(CAIGame::m_ingameBgMusic, tempo);
}

void CAIEnemy::HittedByBall_Gel(CAIBall* ball, int sensorBits)
{
    // Two bottom sensors: a ball landing on top of the Gel, not a blow.
    if (!ball || sensorBits == 3 || !struckState(m_state))
        return;
    m_hitInfo = ball->GetBallPosX() < m_x ? HIT_LEFT : HIT_RIGHT;
    const bool strong = (ball->GetPowerUp() & (CAIBall::POWER_FIRE | CAIBall::POWER_SUPER_JUMP)) != 0;
    m_specific[DAMAGE] = strong ? 20 : 10;
}

void CAIEnemy::Hit_Gel(int x, int, int, int hitKind)
{
    if (!struckState(m_state))
        return;
    m_hitInfo = x < m_x ? HIT_LEFT : HIT_RIGHT;
    if (hitKind == HIT_EXPLOSION)
        m_specific[DAMAGE] = 20;
    else if (hitKind == HIT_BULLET)
        m_specific[DAMAGE] = 10;
}

bool CAIEnemy::IsReboundingBall_Gel(CAIBall*) { return true; }

void CAIEnemy::CauseMaskDamage_Gel()
{
    const int left = m_specific[LEFT_LIFE], right = m_specific[RIGHT_LIFE];
    int part;
    if (m_hitInfo & HIT_LEFT)
        part = left > 0 ? 1 : right < 1 ? 2 : 3;
    else
        part = right > 0 ? 3 : left < 1 ? 2 : 1;
    m_specific[CHOSEN_PART] = part;
}

void CAIEnemy::UpdateMaskLife_Gel()
{
    m_specific[BROKEN_PART] = 0;
    m_specific[EXTRA_SPEED] = 7000;
    const int part = m_specific[CHOSEN_PART];
    if (part < 1 || part > 3)
        return;
    int before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = GetMaskState_Gel(i);
    int& life = m_specific[size_t(part - 1)];
    life = std::max(0, life - m_specific[DAMAGE]);
    // Left, right, centre: the order a simultaneous break is reported in.
    const int order[3][2] = {{LEFT_LIFE, 1}, {RIGHT_LIFE, 3}, {CENTRE_LIFE, 2}};
    for (const auto& o : order)
        if (before[o[0]] != 2 && GetMaskState_Gel(o[0]) == 2) {
            m_specific[BROKEN_PART] = o[1];
            CAIGame::SND_PlaySFXSound(102);
            break;
        }
}

int CAIEnemy::GetStrenchedTentacle_Gel() const
{
    const CAIRacket* r = CAIGame::_rackets[0];
    // A body narrower than 5 px has no tentacle in front rather than a division by zero.
    if (!r || m_boxW < 5 * 256)
        return 0;
    return (r->GetRacketCenterX() - (m_x + m_boxX)) / (m_boxW / 5) + FIRST_TENTACLE;
}

void CAIEnemy::UpdateTentacle_Gel(int i)
{
    int& s = m_specific[size_t(i)];
    if (s > 0)
        s = std::max(0, s - kRelaxRate * CAIGame::_timeElapsed / 1000);
}

void CAIEnemy::StrechTentacles_Gel(int front)
{
    const int dt = CAIGame::_timeElapsed;
    for (int d = -2; d <= 2; ++d) {
        const int i = front + d;
        if (i < FIRST_TENTACLE || i >= FIRST_TENTACLE + 5 || m_specific[size_t(i)] < 0)
            continue;
        const int div = d == 0 ? 1000 : (d == 1 || d == -1) ? 2000 : 4000;
        m_specific[size_t(i)] += kStretchRate * dt / div;
    }
    for (int i = FIRST_TENTACLE; i < FIRST_TENTACLE + 5; ++i) {
        int& s = m_specific[size_t(i)];
        if (s > 255) {
            s = 256;
            if (m_specific[PULL_ARMED] == 1)
                RemoveTentacle_Gel(i);
        } else if (i < front - 2 || i > front + 2) {
            UpdateTentacle_Gel(i);
        }
    }
}

void CAIEnemy::RemoveTentacle_Gel(int i)
{
    m_specific[size_t(i)] = -1;
    m_specific[TORN_OBJECT] = 46 - i;
    m_specific[PULL_ARMED] = 0;
    ++m_specific[TORN];
    m_specific[EXTRA_SPEED] = 7000;
    CAIGame::SND_PlaySFXSound(80);
    SetEnemyState(STATE_TORN);
}

void CAIEnemy::Update_Gel()
{
    if (m_specific.size() < ENTRIES)
        return;
    m_specific[EXTRA_SPEED] = std::max(0, m_specific[EXTRA_SPEED] - CAIGame::_timeElapsed);
    m_pushOnHit = 0;
    switch (m_state) {
    case STATE_ACTIVE:
    case STATE_DROP:
        if (m_hitInfo) {
            CAIGame::SND_PlaySFXSound(82);
            CauseMaskDamage_Gel();
            m_hitInfo = 0;
            SetEnemyState(STATE_MASK_STRUCK);
        }
        break;
    case STATE_MASK_STRUCK:
        if (m_stateTime > 1000) {
            UpdateMaskLife_Gel();
            SetEnemyState(STATE_HURT);
        }
        break;
    case STATE_HURT:
        if (m_stateTime > 1000)
            SetEnemyState(GetMaskState_Gel(CENTRE_LIFE) == 2 ? STATE_MASK_GONE : STATE_ACTIVE);
        break;
    case STATE_MASK_GONE:
        if (m_stateTime > 4000) {
            UnsetCollideMode(COLLIDE_BALLS);
            SetEnemyState(STATE_TENTACLES);
        }
        break;
    default:
        break;
    }
}
