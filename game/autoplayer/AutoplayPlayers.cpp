#include "game/autoplayer/AutoplayPlayers.h"

#include "framework/ScreenGeometry.h"
#include "game/autoplayer/AutoplayFinger.h"
#include "game/autoplayer/AutoplayGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace autoplay {

namespace {

constexpr int kServeAfter = 12;  // frames a held ball waits before its serve
constexpr int kFireEvery = 45;   // frames between two presses that fire an add-on
// A vortex cannon holds a ball while the finger is down: it is let go once charged (700 ms) and
// heading up, so that its fire goes to the bricks and its speed has the way back to the racket to
// be caught (let go heading down, it outran the racket), and the finger stays up until the ball
// has flown clear of the cannon's reach. While a freeze brick stands, the ball is let go instead
// when its way meets one first. A ball that finds neither is let go after a while.
constexpr int kVortexCharge = 48, kVortexHoldMax = 240, kVortexClear = 24;
constexpr int kServeClearance = 120;  // px between a serve's tap and a racket's line
// The casual player: serves 0.8 to 1.3 s after the ball is held, takes in a change of the ball's
// course 220 to 290 ms late, moves the finger 1,500 px a second and goes for items within 200 px.
// The novice follows the ball without aiming: 1.2 to 2 s to serve, 350 to 450 ms to take in a
// change, 1,000 px a second, items within 120 px, and the racket's middle wanted under the ball
// give or take half its half width.
struct Profile {
    int serveMin, serveMax;        // frames
    int reactionMin, reactionMax;  // frames
    int handPixels;                // a frame
    int itemNear;                  // px
    bool aims;                     // towards a brick, or only under the ball
    int errorPart;                 // the aim's error: the racket's half width over this
};
constexpr Profile kCasual{50, 80, 14, 18, 24, 200, true, 3};
constexpr Profile kNovice{75, 125, 22, 28, 16, 120, false, 2};
const Profile* profile = &kCasual;

struct State {
    int heldFrames = 0;
    int fireTimer = 0;
    int vortexFrames = 0;  // frames a ball has circled in a vortex cannon
    int vortexClear = 0;   // frames the finger stays up after letting one go
    int hits = 0;          // racket hits seen, for varying the aim
    int lastPadHits = -1;
    int standing = -1;  // aimable bricks at the last racket hit
    int fruitless = 0;  // racket hits since an aimable brick last went
    // The pong aim, kept for one way down of the ball (its speed across and down unchanged, a
    // side wall only turning it): chosen anew each frame, the racket would chase every change.
    int pongDx = 0, pongDy = 0;
    int64_t pongOffset = 0;
    int itemY[CAIGame::kItemSlots] = {};  // each item slot's y a frame ago, for its fall
    // Each brick's gap above the protagonist racket's face a frame ago (level units), to tell a
    // brick coming down on it from one at rest; valid where gapKnown.
    int brickGap[kMaxGroups] = {};
    bool gapKnown[kMaxGroups] = {};
    int eta[kMaxGroups] = {};      // frames until a closing brick meets the face (kWarnFrames when standing)
    int frame = 0, gapFrame = -2;  // frames played, and the one the gaps were taken at
    // The casual player.
    bool casual = false;
    unsigned seed = 0;
    uint32_t rng = 0;
    int serveAfter = 0;       // frames this hold waits before its serve
    int64_t seenCourse = -1;  // the ball's course the plan was made for
    int64_t newCourse = -1;   // a changed course not yet taken in
    int newCourseFrames = 0;  // frames since it changed
    int reaction = 0;         // frames this change takes to be taken in
    bool planned = false;     // a landing point was foreseen (else the ball is followed)
    int64_t planAlong = 0;    // where the racket's middle is wanted, along its axis
    const CAIRacket* planRacket = nullptr;
};
State s;

// The casual player's own dice, apart from the game's: uniform on [lo, hi].
int roll(int lo, int hi)
{
    s.rng = s.rng * 1664525u + 1013904223u;
    return lo + int((s.rng >> 8) % uint32_t(std::max(1, hi - lo + 1)));
}

bool steerable(const CAIRacket* r)
{
    return r && r->IsEnabled() && !r->IsPongRacket() && r->GetRacketState() != CAIRacket::STATE_LEAVING &&
           !r->IsAutomaticMoving();
}


// A brick worth aiming at here: on a boss level the slots of the boss's broken bricks count too,
// as they still tell where it stands.
bool aimable(const CAIBrick* b)
{
    return CAIGame::s_isBossLevel ? b && !b->IsIronBrick() && b->IsInScreen() : Aimable(b);
}

// The brick worth aiming at that comes `pick`-th in the group order, or null.
const CAIBrick* nthAimable(int pick)
{
    for (int i = 0; i < kMaxGroups; ++i)
        if (const CAIBrick* b = CAIGame::GroupAt(i); aimable(b) && pick-- == 0)
            return b;
    return nullptr;
}

int aimableCount()
{
    int count = 0;
    for (int i = 0; i < kMaxGroups; ++i)
        count += aimable(CAIGame::GroupAt(i));
    return count;
}

// An enabled vortex cannon in the view, which charges a ball into the fire ball that a freeze
// brick needs; null without one.
const CAIObject* vortexCannon()
{
    const int n = std::clamp<int>(CAIGame::s_ballModifierCount, 0, CAIGame::kMaxBallModifiers);
    const int64_t left = CAIGame::s_cameraX, top = CAIGame::s_cameraY;
    for (int i = 0; i < n; ++i) {
        const CAIObject* m = CAIGame::s_ballModifierInstance[i];
        if (m && m->GetBallModifierType() == CAIObject::MT_VORTEX && m->IsBallModifierEnabled() && m->m_x > left &&
            m->m_x < left + CAIGame::ViewWidthUnits() && m->m_y > top && m->m_y < top + CAIGame::ViewHeightUnits())
            return m;
    }
    return nullptr;
}

// A freeze brick the win still needs.
bool freezeStanding()
{
    for (int i = 0; i < kMaxGroups; ++i)
        if (const CAIBrick* b = CAIGame::GroupAt(i); Aimable(b) && b->IsFreezeBrick())
            return true;
    return false;
}

// How far a fire ball from the cannon is followed: less than its two seconds of fire.
constexpr int64_t kFireWay = 1200 * 256;

// Whether the charged ball circling in the cannon, let go now, meets a freeze brick before any
// other brick. A freeze brick among metal ones is open to a few ways only, and a ball let go at
// the first heading up mostly struck the metal. Let go over the cannon, the ball is turned at the
// first brick its aim finds near its heading; else it keeps its heading.
bool fireMeetsFreeze(const CAIBall& b)
{
    int64_t dx = b.GetDx(), dy = b.GetDy();
    const CAIObject* cannon = CAIGame::s_pCurVortexCannon;
    if (cannon && cannon->BallIsNearBallModifier(&b))
        if (const CAIBrick* aimed = CAIGame::GetBrickInRange(
                b.GetBallPosX(), b.GetBallPosY(), CAIGame::atan2(b.GetDx(), b.GetDy()), CAIObject::kVortexAimCone))
            dx = aimed->GetBrickCenterX() - b.GetBallPosX(), dy = aimed->GetBrickCenterY() - b.GetBallPosY();
    const int64_t radius = b.m_radius;
    const int64_t top = CAIGame::BallCeiling();
    const CAIBrick* met = FirstBrickOnWay(b.GetBallPosX(), b.GetBallPosY(), dx, dy, b.m_radius, radius,
                                          LevelRight() - radius, top + radius, kFireWay);
    return met && met->IsFreezeBrick() && Aimable(met);
}

// Racket hits without a brick going before the aim tries other ways to a brick than the straight one.
constexpr int kFruitlessHits = 6;

// The offset from the racket's middle (within `reach`) that sends a ball meeting the racket's line
// at `landing` towards (tx, ty): the racket sends the ball off at about 2.5 x offset / width of its
// speed along the face.
int offsetToward(const CAIRacket& r, int64_t landing, int64_t tx, int64_t ty, int reach)
{
    const bool alongX = r.IsHorizontal();
    const int64_t across =
        alongX ? std::llabs(int64_t(r.GetRacketCenterY()) - ty) : std::llabs(int64_t(r.GetRacketCenterX()) - tx);
    const double slope = double((alongX ? tx : ty) - landing) / double(std::max<int64_t>(across, 256));
    return std::clamp(int(slope * r.GetRacketWidthSHL() * 0.28), -reach, reach);
}

// Where on the racket the ball should meet it, from its middle: towards a brick on screen, a
// different one after each return, so that a ball does not keep one path. A freeze brick is
// aimed at through the vortex cannon, which gives a plain ball the fire it needs. After a while
// without a brick gone (a brick may stand behind one that a ball does not break), the ball is
// sent to it off the top or a side wall, round after round.
int aimOffset(const CAIRacket& r, int64_t landing, const CAIBall& ball)
{
    const int half = r.GetRacketWidth2SHL();
    const int reach = half * 5 / 8;
    const int count = aimableCount();
    const int swing[4] = {-reach / 3, reach / 2, reach / 3, -reach / 2};
    if (count == 0)
        return swing[s.hits & 3];
    // A stride through the bricks that still reaches every one of them (on a boss level, whose
    // broken slots count, the aim keeps its old ways, which win every boss).
    const bool boss = CAIGame::s_isBossLevel;
    const unsigned stride = count % 7 || boss ? 7u : 1u;
    const CAIBrick* target = nthAimable(int((unsigned(s.hits) * stride) % unsigned(count)));
    if (!target)
        return 0;
    int64_t tx = target->GetBrickCenterX(), ty = target->GetBrickCenterY();
    const CAIObject* cannon = target->IsFreezeBrick() && !ball.IsFireball() ? vortexCannon() : nullptr;
    if (cannon)
        tx = cannon->m_x, ty = cannon->m_y;
    const bool alongX = r.IsHorizontal();
    const int round = s.fruitless < kFruitlessHits ? 0 : 1 + (s.fruitless - kFruitlessHits) / count;
    if (!cannon && alongX && !boss) {
        const int64_t radius = ball.m_radius;
        const int64_t ceiling = CAIGame::BallCeiling() + radius;
        switch (round % 4) {
        case 1:
            if (r.GetRacketOrientation() == CAIRacket::ORIENTATION_BOTTOM)
                ty = 2 * ceiling - ty;
            break;
        case 2: tx = 2 * radius - tx; break;
        case 3: tx = 2 * (LevelRight() - radius) - tx; break;
        default: break;
        }
    }
    return offsetToward(r, landing, tx, ty, reach);
}

// Ball steps are of a 33 ms frame at 80 %: some 2.6 of them make one of ours.
constexpr double kFramesAStep = 2.6;

// Against the pong opponent, which follows the ball at its own pace some way to its left: the
// offset on the racket (within `reach`, the racket kept inside the field) that sends the ball
// where the opponent is furthest from it when it arrives; false when there is no opponent to beat.
bool pongOffset(const CAIBall& b, const CAIRacket& r, const Landing& in, int reach, int64_t& best)
{
    const CAIRacket* opponent = CAIGame::PongOpponent();
    if (CAIGame::_game_mode != GAME_MODE_PONG || !opponent || !opponent->IsEnabled() || opponent->IsKilled() ||
        r.GetRacketOrientation() != CAIRacket::ORIENTATION_BOTTOM || reach <= 0 || b.GetDy() <= 0)
        return false;
    const int arena = std::clamp(int(CAIGame::_pong_arena), 0, 4);
    const int64_t lead = 2 * int64_t(CAIGame::_pong_param_angle[arena]);
    const int64_t pace = 2 * int64_t(CAIGame::_pong_param_speed[arena]);
    const int64_t right = LevelRight(), half = opponent->GetRacketWidth2SHL(), radius = b.m_radius;
    auto follow = [&](int64_t x, int64_t ballX) {
        const int64_t d = x + lead - ballX;
        x += d > 512 ? -pace : d < -512 ? pace : 0;
        return std::clamp(x, half, std::max(half, right - half));
    };
    // The opponent while the ball comes down to us.
    int64_t x = opponent->GetRacketCenterX();
    const int in_ = int(in.steps * kFramesAStep);
    for (int t = 1; t <= in_ && t < 2000; ++t)
        x = follow(x, Fold(b.GetBallPosX() + int64_t(double(b.GetDx()) * t / kFramesAStep), radius, right - radius));
    const double speed = std::hypot(double(b.GetDx()), double(b.GetDy()));
    const double down = std::max(1.0, std::fabs(double(b.GetDy())));
    const double distance = double(r.GetRacketTop() - radius) - double(opponent->GetRacketBottom() + radius);
    const int64_t racketHalf = r.GetRacketWidth2SHL();
    bool found = false;
    int64_t bestMargin = 0;
    for (int i = -8; i <= 8; ++i) {
        const int64_t offset = int64_t(reach) * i / 8;
        const int64_t centre = in.along - offset;
        if (centre < racketHalf || centre > right - racketHalf)
            continue;
        const double across = double(offset) * b.GetSpeed() * 2.5 / std::max(1, r.GetRacketWidthSHL());
        const double norm = std::hypot(across, down);
        const double vx = across / norm * speed / kFramesAStep, vy = down / norm * speed / kFramesAStep;
        const int frames = int(std::min(2000.0, distance / std::max(1.0, vy)));
        int64_t o = x;
        for (int t = 1; t <= frames; ++t)
            o = follow(o, Fold(in.along + int64_t(vx * t), radius, right - radius));
        const int64_t margin =
            std::llabs(Fold(in.along + int64_t(vx * frames), radius, right - radius) - o) - half - radius;
        if (!found || margin > bestMargin || (margin == bestMargin && std::llabs(offset) < std::llabs(best)))
            found = true, bestMargin = margin, best = offset;
    }
    return found;
}

// A falling item worth catching that reaches the racket's line before the ball needs the racket
// there (`ballFrames` away): where it lands, or false. Maluses are left to fall.
// A casual player only goes for an item within `near` of the racket (0: anywhere) and moves
// `reach` a frame.
bool itemToCatch(const CAIRacket& r, double ballFrames, int64_t ballAlong, int64_t& along, double reach = 0,
                 int64_t near = 0)
{
    if (!r.IsHorizontal())
        return false;
    bool found = false;
    double soonest = 0;
    const int line = r.GetRacketOrientation() == CAIRacket::ORIENTATION_BOTTOM ? r.GetRacketTop() : r.GetRacketBottom();
    if (reach <= 0)
        reach = std::max(1, CAIRacket::s_Racket_speed_max) * 0.4;  // racket travel a frame, roughly
    for (int i = 0; i < CAIGame::kItemSlots; ++i) {
        const CAIObject* o = CAIGame::GetItem(i);
        const int last = s.itemY[i];
        s.itemY[i] = o && o->m_kind == CAIObject::KIND_ITEM ? o->m_y : 0;
        if (!o || o->m_kind != CAIObject::KIND_ITEM || !o->IsItemDropped() || last == 0)
            continue;
        const int fall = r.GetRacketOrientation() == CAIRacket::ORIENTATION_BOTTOM ? o->m_y - last : last - o->m_y;
        const int64_t left =
            r.GetRacketOrientation() == CAIRacket::ORIENTATION_BOTTOM ? int64_t(line) - o->m_y : int64_t(o->m_y) - line;
        if (fall <= 0 || left < 0 || CAIGame::GetItemType(o->GetItemId()) == CAIGame::kItemMalus ||
            (near > 0 && std::llabs(int64_t(o->m_x) - r.GetRacketCenterX()) > near))
            continue;
        const double frames = double(left) / fall;
        // There and back to the ball's landing before the ball arrives.
        const double back = double(std::llabs(int64_t(o->m_x) - ballAlong)) / reach;
        if (frames + back + 10 > ballFrames || (found && frames >= soonest))
            continue;
        found = true, soonest = frames, along = o->m_x;
    }
    return found;
}


// A height for the serve's tap away from every flat racket: a tap on a racket's own touch area
// is the racket's, and serves nothing (a racket can stand in the middle of the screen).
int clearOfRackets(int y, CAIRacket* const* rackets, int n)
{
    const int H = Screen_Height();
    for (int candidate : {y, H * 3 / 8, H * 5 / 8, H / 4, H * 3 / 4}) {
        bool clear = true;
        for (int k = 0; k < n && clear; ++k)
            clear = !rackets[k]->IsHorizontal() ||
                    std::abs(ScreenY(rackets[k]->GetRacketCenterY()) - candidate) > kServeClearance;
        if (clear)
            return candidate;
    }
    return y;
}

// The finger to (x, y): at once, or for the casual player no faster than a hand moves, put down
// where the racket already is when it was up.
void putFinger(int x, int y, bool hand)
{
    const int W = Screen_Width(), H = Screen_Height();
    const Finger& finger = FingerNow();
    x = std::clamp(x, 1, W - 2);
    y = std::clamp(y, H / 4, H * 3 / 4);
    // An add-on that fires on a press: the finger is lifted and put down again now and then.
    const CAIRacket* hero = CAIGame::s_protagonistRacket;
    if (hero && hero->IsEnabled() && hero->canFire() && CAIGame::IsBallLaunched() && finger.down &&
        ++s.fireTimer >= kFireEvery) {
        s.fireTimer = 0;
        LiftFinger();
        return;
    }
    if (!finger.down) {
        if (hand && hero && hero->IsEnabled() && hero->IsHorizontal())
            x = std::clamp(ScreenX(hero->GetRacketCenterX()), 1, W - 2);
        else if (hand && hero && hero->IsEnabled())
            y = std::clamp(ScreenY(hero->GetRacketCenterY()), H / 4, H * 3 / 4);
        Press(x, y);
    } else if (hand) {
        MoveFinger(HandStep(finger.x, x, profile->handPixels), HandStep(finger.y, y, profile->handPixels));
    } else {
        MoveFinger(x, y);
    }
}

// Against a boss that its level's turbos help (they light up once a fire ball is what hurts it),
// a person who has read the level's opening words sends a plain ball to the turbo nearest the
// middle of a wall, whose push sets it on fire, and a burning ball at the boss. False elsewhere.
bool fireTarget(const CAIBall& ball, int64_t& tx, int64_t& ty)
{
    if (!CAIGame::s_isBossLevel)
        return false;
    const CAIEnemy* boss = nullptr;
    for (int i = 0; i < CAIGame::s_enemyCount && i < CAIGame::kEnemySlots && !boss; ++i)
        if (const CAIEnemy* e = CAIGame::s_enemyInstance[i]; e && e->IsBoss() && e->IsEnabled())
            boss = e;
    const int n = std::clamp<int>(CAIGame::s_ballModifierCount, 0, CAIGame::kMaxBallModifiers);
    const CAIObject* best = nullptr;
    const int64_t middle = CAIGame::s_cameraY + CAIGame::ViewHeightUnits() / 2;
    for (int i = 0; i < n; ++i) {
        const CAIObject* m = CAIGame::s_ballModifierInstance[i];
        if (!m || m->GetBallModifierType() != CAIObject::MT_TURBO || !m->IsBallModifierEnabled() ||
            (m->m_x > 48 * 256 && m->m_x < LevelRight() - 48 * 256))
            continue;
        if (!best || std::llabs(m->m_y - middle) < std::llabs(best->m_y - middle))
            best = m;
    }
    if (!best || !boss)
        return false;
    if (ball.IsFireball())
        tx = boss->GetPositionX(), ty = boss->GetPositionY();
    else
        tx = best->m_x, ty = best->m_y;
    return true;
}

// The racket offset a person wants: in pong off the racket's edge away from the opponent, else
// towards a brick it picks, on the straight way only; no bank shots.
int wantedOffset(const CAIRacket& r, int64_t landing, const CAIBall* ball = nullptr)
{
    const int half = r.GetRacketWidth2SHL();
    const int reach = half * 5 / 8;
    const CAIRacket* opponent = CAIGame::PongOpponent();
    if (CAIGame::_game_mode == GAME_MODE_PONG && opponent && opponent->IsEnabled() && r.IsHorizontal()) {
        const bool opponentLeft = opponent->GetRacketCenterX() < LevelRight() / 2;
        return opponentLeft ? reach : -reach;
    }
    if (int64_t tx = 0, ty = 0; ball && fireTarget(*ball, tx, ty))
        return offsetToward(r, landing, tx, ty, reach);
    const int count = aimableCount();
    if (count == 0)
        return 0;
    const CAIBrick* target = nthAimable(roll(0, count - 1));
    if (!target)
        return 0;
    return offsetToward(r, landing, target->GetBrickCenterX(), target->GetBrickCenterY(), reach);
}

// The ball that reaches one of our rackets' lines first, that racket and where.
struct Arrival {
    const CAIRacket* racket = nullptr;
    const CAIBall* ball = nullptr;
    int index = -1;  // the ball's slot
    Landing landing;
};

Arrival firstToArrive(CAIRacket* const* steer, int n)
{
    Arrival a;
    for (int i = 0; i < CAIGame::_nb_ball && i < CAIGame::kBallSlots; ++i) {
        const CAIBall* b = CAIGame::_ball[i];
        if (!b || !b->IsBallActive())
            continue;
        for (int k = 0; k < n; ++k) {
            const Landing l = Predict(WayTo(*b, *steer[k]));
            if (l.reaches && (!a.racket || l.steps < a.landing.steps))
                a.racket = steer[k], a.landing = l, a.ball = b, a.index = i;
        }
    }
    return a;
}

// On a boss level a person steps aside from what is about to meet the racket: a stone falling on
// it, a ledge the climb brings down onto its line. A standing brick counts from the racket's face
// to kAheadStanding px above it; a moving one further (it comes faster), but only while it closes
// on the face: a brick at rest above the racket (a Kamikaze's load on its pile) is no threat, and
// stepping aside from those lost the ball in every fight against the Thrower.
constexpr int kAheadStanding = 72, kAheadMoving = 240;
// A moving brick is a threat when it would reach the face within this many frames at its pace.
constexpr int kWarnFrames = 45;

// The gap of group i's brick above the racket's face now, and whether it is closing in time.
bool closing(int i, const CAIBrick& b, const CAIRacket& r)
{
    const int gap = r.GetRacketTop() - b.GetBrickBottom();
    const bool known = s.gapKnown[i];
    const int approach = known ? s.brickGap[i] - gap : 0;
    s.brickGap[i] = gap, s.gapKnown[i] = true;
    s.eta[i] = approach > 0 ? int(std::min<int64_t>(kWarnFrames, std::max(0, gap) / approach)) : kWarnFrames;
    return approach > 0 && int64_t(gap) <= int64_t(approach) * kWarnFrames;
}

// Which bricks threaten the racket this frame (once a frame: the gaps are the last frame's).
bool threatens[kMaxGroups];

void noteThreats(const CAIRacket& r)
{
    if (s.gapFrame != s.frame - 1)  // gaps taken longer ago tell no pace
        std::fill(std::begin(s.gapKnown), std::end(s.gapKnown), false);
    s.gapFrame = s.frame;
    for (int i = 0; i < kMaxGroups; ++i) {
        threatens[i] = false;
        s.eta[i] = kWarnFrames;
        // A brick a boss has thrown (no ball meets it) counts whatever its own state says.
        const CAIBrick* b = CAIGame::GroupAt(i);
        const bool thrown = b && b->IsMovableBrick() && !b->IsBallCollisionEnabled();
        if (!thrown &&
            (!Standing(b) || b->IsBrickDestroyed() || (b->IsMovableBrick() && !b->IsMovableStructureActive()))) {
            s.gapKnown[i] = false;
            continue;
        }
        const bool moves = b->IsMovableBrick();
        const bool comes = closing(i, *b, r);
        // A brick already lying across the racket's line (a ledge the climb stopped on, touching
        // counts as the racket's own test counts it) is a wall a person steers round, at rest or not.
        const bool across = b->GetBrickBottom() >= r.GetRacketTop() && b->GetBrickTop() <= r.GetRacketBottom();
        if ((!moves && !comes) || across)
            s.eta[i] = 0;  // a ledge at rest beside the racket is there for good
        const int64_t ahead = int64_t(moves ? kAheadMoving : kAheadStanding) * 256;
        threatens[i] = across || ((!moves || comes) && b->GetBrickBottom() > r.GetRacketTop() - ahead &&
                                  b->GetBrickTop() < r.GetRacketBottom());
    }
}

// Whether a threat overlaps the racket's span anywhere on its sweep from centre `from` to `to`;
// one still high enough for the racket to pass under it first (with room to spare) does not
// block the way, only the place the racket stops at.
bool threatened(const CAIRacket& r, int64_t from, int64_t to)
{
    constexpr int kMargin = 8, kSpareFrames = 12;
    const int64_t half = r.GetRacketWidthSHL() / 2 + kMargin * 256;
    const int64_t left = std::min(from, to) - half, right = std::max(from, to) + half;
    const int crossing = int(std::llabs(to - from) / (int64_t(profile->handPixels) * 256)) + kSpareFrames;
    for (int i = 0; i < kMaxGroups; ++i) {
        const CAIBrick* b = threatens[i] ? CAIGame::GroupAt(i) : nullptr;
        if (!b || b->GetBrickRight() <= left || b->GetBrickLeft() >= right)
            continue;
        const bool atStop = b->GetBrickRight() > to - half && b->GetBrickLeft() < to + half;
        if (atStop || s.eta[i] <= crossing)
            return true;
    }
    return false;
}

// The bosses whose bricks meet the racket: the Thrower's stones, the Escaping's ledges, the
// Lockon's thrown wheel. (Against the others stepping aside only cost balls: the Vampire's fight
// was lost in most runs.)
bool bricksMeetTheRacket()
{
    for (int i = 0; i < CAIGame::s_enemyCount && i < CAIGame::kEnemySlots; ++i)
        if (const CAIEnemy* e = CAIGame::s_enemyInstance[i]; e && e->IsBoss())
            return e->GetKind() == CAIEnemy::KIND_THROWER || e->GetKind() == CAIEnemy::KIND_ESCAPING ||
                   e->GetKind() == CAIEnemy::KIND_LOCKON;
    return false;
}

// The screen x the finger wants, moved to the nearest place where nothing is about to meet the
// protagonist racket (a bottom one, against such a boss); unchanged elsewhere or with no such place.
int clearOfThreats(int x)
{
    const CAIRacket* hero = CAIGame::s_protagonistRacket;
    if (!CAIGame::s_isBossLevel || !hero || !hero->IsEnabled() ||
        hero->GetRacketOrientation() != CAIRacket::ORIENTATION_BOTTOM || !bricksMeetTheRacket())
        return x;
    noteThreats(*hero);
    const int64_t centre = hero->GetRacketCenterX() + int64_t(x - ScreenX(hero->GetRacketCenterX())) * 256;
    const int half = hero->GetRacketWidthSHL() / 2;
    // A person does not cross what is falling to reach the ball: the racket's way there must be
    // clear too, unless it already stands under a threat and has to leave by the nearest side.
    const int64_t now = hero->GetRacketCenterX();
    const bool under = threatened(*hero, now, now);
    for (int step = 0; step <= 600; step += 12)
        for (const int side : {-1, 1}) {
            const int64_t c = centre + int64_t(side) * step * 256;
            if (c >= half && c <= LevelRight() - half && !threatened(*hero, under ? c : now, c))
                return x + side * step;
        }
    return x;
}

// The casual player in play, no ball held: it watches the ball that comes to a racket first, takes
// in a change of its course a reaction time late, then foresees where it lands when no more than
// one bounce comes before (else keeps the racket under it) and moves the finger there at a hand's
// speed, aiming with an error. Good items falling near the racket are caught when there is time.
void casual(CAIRacket* const* steer, int n, int restX, int restY)
{
    const Arrival a = firstToArrive(steer, n);
    const CAIRacket* target = a.racket;
    const CAIBall* ball = a.ball;
    const int ballIndex = a.index;
    const Landing first = a.landing;
    const int64_t course =
        ball ? (int64_t(ballIndex) << 40) ^ (int64_t(ball->GetDx() & 0xfffff) << 20) ^ int64_t(ball->GetDy() & 0xfffff)
             : -2;
    if (course != s.seenCourse) {
        if (s.newCourse == -1) {
            s.newCourse = course, s.newCourseFrames = 0;
            s.reaction = roll(profile->reactionMin, profile->reactionMax);
        }
        if (++s.newCourseFrames >= s.reaction) {
            s.seenCourse = course, s.newCourse = -1;
            s.planned = false, s.planRacket = target;
            if (ball && target) {
                const Landing l = PredictFirstBounce(WayTo(*ball, *target));
                if (l.reaches) {
                    const int half = target->GetRacketWidth2SHL();
                    const int error = half / profile->errorPart;
                    const int aim = profile->aims ? wantedOffset(*target, l.along, ball) : 0;
                    const int offset = aim + roll(-error, error);
                    int64_t centre = l.along - offset;
                    if (target->IsHorizontal() && (centre < half || centre > LevelRight() - half))
                        centre = l.along + offset;
                    s.planned = true, s.planAlong = centre;
                }
            }
        }
    } else {
        s.newCourse = -1;
    }
    int x = restX, y = restY;
    const CAIRacket* hero = CAIGame::s_protagonistRacket;
    int64_t item = 0;
    const int64_t heroAlong = hero ? hero->GetRacketCenterX() : 0;
    const bool catching =
        hero && itemToCatch(*hero, target ? first.steps * kFramesAStep : 1e9, s.planned ? s.planAlong : heroAlong, item,
                            profile->handPixels * 256.0, int64_t(profile->itemNear) * 256);
    // The racket the plan was made for may be gone since.
    bool known = false;
    for (int k = 0; k < n; ++k)
        known |= steer[k] == s.planRacket;
    if (catching) {
        x = ScreenX(int(item));
    } else if (s.planned && known && s.planRacket->IsHorizontal()) {
        x = ScreenX(int(s.planAlong));
    } else if (s.planned && known) {
        y = ScreenY(int(s.planAlong));
    } else if (ball && target && target->IsHorizontal()) {
        x = ScreenX(ball->GetBallPosX());
    } else if (ball && target) {
        y = ScreenY(ball->GetBallPosY());
    } else if (const CAIBall* b = CAIGame::s_protagonistBall; b && b->IsBallActive()) {
        x = ScreenX(b->GetBallPosX());
    }
    putFinger(clearOfThreats(x), y, true);
}

void play()
{
    ++s.frame;
    const int W = Screen_Width(), H = Screen_Height();
    if (CAIGame::_nLevelPadHits != s.lastPadHits) {
        if (s.lastPadHits >= 0)
            s.hits += CAIGame::_nLevelPadHits - s.lastPadHits;
        s.lastPadHits = CAIGame::_nLevelPadHits;
        const int standing = aimableCount();
        s.fruitless = standing < s.standing ? 0 : s.fruitless + 1;
        s.standing = standing;
    }
    CAIRacket* steer[CAIRacket::kMaxRackets] = {};
    int n = 0;
    for (CAIRacket* r : CAIGame::_rackets)
        if (steerable(r))
            steer[n++] = r;
    if (n == 0 || CAIGame::IsKillingRackets()) {
        LiftFinger();
        s.heldFrames = 0;
        return;
    }
    // A ball held on a racket of ours is served with a tap where the finger already points the racket.
    const CAIRacket* holder = nullptr;
    for (int i = 0; i < CAIGame::_nb_ball && i < CAIGame::kBallSlots && !holder; ++i)
        if (const CAIBall* b = CAIGame::_ball[i]; b && b->IsRacketBall())
            for (int k = 0; k < n; ++k)
                if (b->GetRacket() == steer[k])
                    holder = steer[k];
    const Finger& finger = FingerNow();
    const int restX = finger.down ? finger.x : W / 2, restY = finger.down ? finger.y : H / 2;
    if (holder) {
        const bool launchable = CAIGame::IsBallLaunched() || CAIGame::s_bBallCanLauched;
        if (s.casual && s.heldFrames == 0)
            s.serveAfter = roll(profile->serveMin, profile->serveMax);
        if (++s.heldFrames >= (s.casual ? s.serveAfter : kServeAfter) && launchable) {
            const int x = holder->IsHorizontal() ? ScreenX(holder->GetRacketCenterX()) : restX;
            const int y =
                holder->IsHorizontal() ? clearOfRackets(restY, steer, n) : ScreenY(holder->GetRacketCenterY());
            if (Tap(std::clamp(x, 1, W - 2), std::clamp(y, H / 4, H * 3 / 4)))
                s.heldFrames = 0;
        }
        return;
    }
    s.heldFrames = 0;
    if (s.vortexClear > 0) {
        --s.vortexClear;
        LiftFinger();
        return;
    }
    s.vortexFrames = CAIGame::s_isAnyBallInVortexCannon ? s.vortexFrames + 1 : 0;
    const CAIBall* circling = nullptr;
    for (int i = 0; i < CAIGame::_nb_ball && i < CAIGame::kBallSlots; ++i)
        if (const CAIBall* b = CAIGame::_ball[i]; b && b->IsInVortexCanon())
            circling = b;
    bool letGo = s.vortexFrames >= kVortexHoldMax;
    if (!letGo && circling && s.vortexFrames >= kVortexCharge)
        letGo = freezeStanding() && !s.casual
                    ? fireMeetsFreeze(*circling)
                    : circling->GetDy() < 0 && 2 * std::abs(circling->GetDx()) < -circling->GetDy();
    if (letGo) {
        s.vortexFrames = 0;
        s.vortexClear = kVortexClear;
        LiftFinger();
        return;
    }
    if (s.casual) {
        casual(steer, n, restX, restY);
        return;
    }
    // The ball that reaches a racket's line first, and where.
    const Arrival a = firstToArrive(steer, n);
    const CAIRacket* target = a.racket;
    const CAIBall* ball = a.ball;
    const Landing best = a.landing;
    int x = restX, y = restY;
    int64_t item = 0;
    const bool catching = CAIGame::s_protagonistRacket &&
                          itemToCatch(*CAIGame::s_protagonistRacket, target ? best.steps * kFramesAStep : 1e9,
                                      target ? best.along : CAIGame::s_protagonistRacket->GetRacketCenterX(), item);
    if (catching) {
        x = ScreenX(int(item));
    } else if (target) {
        const int half = target->GetRacketWidth2SHL();
        int64_t offset = 0, centre = 0;
        const bool kept = ball && s.pongDy > 0 && ball->GetDy() == s.pongDy && std::abs(ball->GetDx()) == s.pongDx;
        if (kept || (ball && pongOffset(*ball, *target, best, half * 7 / 8, offset))) {
            if (kept)
                offset = s.pongOffset;
            else
                s.pongDx = std::abs(ball->GetDx()), s.pongDy = ball->GetDy(), s.pongOffset = offset;
            centre = std::clamp<int64_t>(best.along - offset, half, LevelRight() - half);
        } else {
            offset = aimOffset(*target, best.along, *ball);
            centre = best.along - offset;
            // Against a wall the racket cannot stand where the aim wants it, and a ball that keeps
            // meeting its middle there climbs the wall for ever: it is sent off the wall instead.
            if (target->IsHorizontal() && (centre < half || centre > LevelRight() - half))
                centre = best.along + offset;
        }
        if (target->IsHorizontal())
            x = ScreenX(int(centre));
        else
            y = ScreenY(int(centre));
    } else if (const CAIBall* b = CAIGame::s_protagonistBall; b && b->IsBallActive()) {
        x = ScreenX(b->GetBallPosX());
    }
    putFinger(x, y, false);
}

}  // namespace

void ChoosePlayer(bool casual, bool novice, unsigned seed)
{
    s = State{};
    s.casual = casual;
    profile = novice ? &kNovice : &kCasual;
    s.seed = casual ? seed : 0;
}

void ForgetPlayer() { s = State{}; }

unsigned PlayerSeed() { return s.seed; }

void PlayerStartsLevel()
{
    const bool casual = s.casual;
    const unsigned seed = s.seed;
    s = State{};
    s.casual = casual, s.seed = seed;
    // The casual player's dice start from its seed and the level, so that a level plays the same
    // whatever came before it.
    s.rng = seed * 2654435761u ^ uint32_t(CAIGame::_current_level) * 40503u ^ 0x9E3779B9u;
}

void PlayFrame() { play(); }

}  // namespace autoplay
