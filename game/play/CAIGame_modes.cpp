// The mode rules the level frame runs itself: which levels are boss levels, the two pong modes
// (two players on one device in mode 0; the player against a racket the game drives in mode 5),
// the end of the endless block mode when a row reaches the rackets, and the add-ons mode 8
// hands out. A pong match runs in rallies: a side misses, both rackets die, a point is scored,
// and a new ball waits on racket 0.
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "game/controller/CAIGame.h"
#include "game/level/Story.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIRacket.h"

#include <algorithm>

const int32_t CAIGame::_pong_param_angle[5] = {512, 768, 1024, 1280, 1536};
// Per-arena step, doubled, that the driven racket moves on each steering call while the ball is
// outside the dead band: 1136 in arena 0, 1536 in arenas 1 to 3 and 2048 in arena 4, all in 1/256
// px.
const int32_t CAIGame::_pong_param_speed[5] = {568, 768, 768, 768, 1024};

namespace {

// Half-width, in 1/256 px (2 px), of the zone around the target in which the driven racket does
// not move.
constexpr int kDeadBand = 512;

bool anyBall() { return CAIGame::_nb_ball > 0; }

// Every ball whose bottom edge is above the top of `opponent` leaves play; true when none is left.
bool dropBallsPastOpponent(const CAIRacket& opponent, int sound)
{
    // The line a ball must pass to be out: the opponent's Y less its height.
    const int top = opponent.GetRacketPosY() - opponent.GetRacketHeightSHL();
    // i advances only when the ball at i is kept; after DestroyBall(i) the same index is read
    // again against the updated count.
    for (int i = 0; i < CAIGame::_nb_ball;) {
        const CAIBall* b = CAIGame::_ball[i];
        // A null entry counts as kept.
        if (b && b->m_y + b->m_radius < top) {
            // A negative sound id drops the balls silently; UpdateMultiplayer passes -1.
            if (sound >= 0)
                CAIGame::SND_PlaySFXSound(sound);
            CAIGame::DestroyBall(i);
        } else {
            ++i;
        }
    }
    return CAIGame::_nb_ball == 0;
}

void centre(CAIRacket* r)
{
    // Horizontal centre of the screen in 1/256 px; Y is kept.
    if (r)
        r->SetPosition(Screen_Width() * 256 / 2, r->GetRacketPosY());
}

// The player missed: its racket dies until the next rally and the other side scores.
void playerLosesPoint(CAIRacket& player)
{
    player.RacketResetValues();
    player.Kill();
    CAIGame::SetKillingRackets(true);
    // s_nBossScore counts the opponent's points.
    ++CAIGame::s_nBossScore;
}

// The opponent missed: both rackets stop, the opponent's dies, and the player scores.
void opponentLosesPoint(CAIRacket& opponent, CAIRacket* player)
{
    opponent.RacketResetValues();
    opponent.Kill();
    if (player)
        player->RacketResetValues();
    CAIGame::SetKillingRackets(true);
    // The next rally needs a new launch.
    CAIGame::SetBallLaunched(false);
    ++CAIGame::s_nPlayerScore;
    // The player becomes the last racket, which UpdateMultiplayer reads to set s_itemDirection.
    CAIGame::s_lastRacket = player;
}

}  // namespace

bool CAIGame::IsBossLevelIndex(int mode, int level)
{
    // A boss level is one whose next number is a multiple of kLevelsPerLocation: if that were 5,
    // levels 4, 9, 14 and so on would qualify. Other modes never have boss levels.
    return (mode == GAME_MODE_BOSS_RUSH || mode == GAME_MODE_STORY || mode == GAME_MODE_INSTANT_PLAY) && level >= 1 &&
           level <= story::kLevels && (level + 1) % story::kLevelsPerLocation == 0;
}

void CAIGame::InitLevelLoadingInfo(int level)
{
    s_nFlickerPassTime = 0;
    s_nCombCount = 0;
    s_nCombCountKeep = 0;
    s_isBossLevel = IsBossLevelIndex(_game_mode, level);
}

// For example, level 12 gives arena 2, level 30 gives 4 after clamping, and any negative level
// gives 0.
int CAIGame::PongArena(int lastRandomLevel) { return std::clamp(lastRandomLevel / 5, 0, 4); }

CAIRacket* CAIGame::PongOpponent() { return GetRacketById(s_pongRacketId); }

void CAIGame::InitMultiplayer()
{
    // The last non-protagonist racket found becomes the pong opponent. The help bonus is turned
    // off on every racket.
    for (CAIRacket* r : _rackets) {
        if (!r)
            continue;
        if (!r->IsProtagonist()) {
            s_pongRacketId = r->GetSlotId();
            r->RacketSetKeys(true, false);
        } else {
            r->RacketSetKeys(true, true);
        }
        r->m_helpBonusEnabled = 0;
    }
    _stateReturnFromRacketDead = -1;
}

void CAIGame::InitEndlessModePong()
{
    // Every non-protagonist racket is made a pong racket, but only the last one's slot id is kept
    // as the opponent.
    for (CAIRacket* r : _rackets)
        if (r && !r->IsProtagonist()) {
            r->SetPongRacket(true);
            s_pongRacketId = r->GetSlotId();
        }
    s_nPlayerScore = s_nBossScore = 0;
    _stateReturnFromRacketDead = -1;
    _pong_arena = PongArena(_last_random_level_played);
}

bool CAIGame::NewPongRally()
{
    CAIRacket* opponent = PongOpponent();
    CAIRacket* player = _rackets[0];
    // Only acts once the opponent is dead, so it is safe to call each frame; it returns true only
    // on the frame a rally starts.
    if (!opponent || !opponent->IsKilled() || !player)
        return false;
    for (CAIRacket* r : {player, opponent}) {
        r->RacketResetValues();
        centre(r);
    }
    // Arena height in px: the level rows at 24 px each, or the display height if that is larger.
    const int h = std::max(_nLevelHeight * 24, Level_Display_Height());
    // Integer division comes before scaling: with h = 480, (5760 - 60) / 5 = 1140, times 256 gives
    // 291840, less 3584 gives 288256.
    const int y = (12 * h - 60) / 5 * 256 - 3584;
    // With 30 balls already in play, no ball is made, but the rackets are still reset and killing
    // is cleared.
    if (CAIBall* ball = _nb_ball < 30 ? GetBall(Screen_Width() * 256 / 2, y, 0, 0, 0) : nullptr) {
        ball->InitRacketBall(player);
        _ball[_nb_ball++] = ball;
        s_protagonistBall = ball;
    }
    SetKillingRackets(false);
    return true;
}

void CAIGame::UpdateMultiplayer()
{
    NewPongRally();
    CAIRacket* player = _rackets[0];
    CAIRacket* opponent = PongOpponent();
    // With no ball left, the player missed. The IsKilled check scores this only once per rally.
    if (!anyBall()) {
        SetBallLaunched(false);
        if (player && !player->IsKilled()) {
            playerLosesPoint(*player);
            PlayerLosesOneLife();
            s_itemDirection = 0;
        }
        return;
    }
    if (!opponent)
        return;
    const bool none = dropBallsPastOpponent(*opponent, -1);
    // s_itemDirection follows the last racket to touch the ball: 0 for the opponent, 1 for the
    // player.
    if (s_lastRacket == opponent)
        s_itemDirection = 0;
    else if (s_lastRacket == player)
        s_itemDirection = 1;
    // A point is scored only when every ball has passed the opponent.
    if (!none)
        return;
    opponentLosesPoint(*opponent, player);
    PlayerLosesOneLife();
    s_itemDirection = 1;
}

void CAIGame::SteerPongOpponent(CAIRacket* opponent, int ballX)
{
    if (!opponent)
        return;
    const int arena = std::clamp(_pong_arena, 0, 4);
    int x = opponent->GetRacketPosX();
    // Example in arena 2: x = 40000 and ballX = 41000 give d = 40000 + 2048 - 41000 = 1048. That
    // is above 512, so x drops by 1536 to 38464.
    const int d = x + 2 * _pong_param_angle[arena] - ballX;
    if (d > kDeadBand)
        x -= 2 * _pong_param_speed[arena];
    else if (d < -kDeadBand)
        x += 2 * _pong_param_speed[arena];
    const int half = opponent->GetRacketWidth2SHL();
    const int playable = Screen_Width() - 2 * Display_Border_Left();
    // If the playable screen is narrower than the level (24 px per cell), the bound is the level
    // width in 1/256 px (6144 per cell); otherwise it is the playable width.
    const int limit = playable < _nLevelWidth * 24 ? _nLevelWidth * 6144 : playable * 256;
    // Keeps the racket's centre within [half, limit - half].
    if (x - half < 0)
        x = half;
    else if (x + half > limit)
        x = limit - half;
    opponent->SetPosition(x, opponent->GetRacketPosY());
}

void CAIGame::UpdateEndlessModePong()
{
    // The match is over once either side has three points; after that nothing more runs.
    if (s_nPlayerScore > 2 || s_nBossScore > 2)
        return;
    if (NewPongRally()) {
        centre(_rackets[0]);
        centre(PongOpponent());
    }
    CAIRacket* player = _rackets[0];
    CAIRacket* opponent = PongOpponent();
    // Steers toward ball 0 only while it is launched and the opponent is alive.
    if (IsBallLaunched() && anyBall() && opponent && !opponent->IsKilled() && _ball[0])
        SteerPongOpponent(opponent, _ball[0]->m_x);
    if (!anyBall()) {
        SetBallLaunched(false);
        // The opponent dead with no ball left means it just lost a point, so every enabled racket
        // goes back to its start. Otherwise the player missed.
        if (opponent && opponent->IsKilled()) {
            for (CAIRacket* r : _rackets)
                if (r && r->IsEnabled())
                    r->RestoreInitialPosition();
        } else if (player && !player->IsKilled()) {
            playerLosesPoint(*player);
            Trace("pong %d %d", s_nPlayerScore, s_nBossScore);
        }
        return;
    }
    // Each dropped ball plays sound 103.
    if (!opponent || !dropBallsPastOpponent(*opponent, 103))
        return;
    opponentLosesPoint(*opponent, player);
    Trace("pong %d %d", s_nPlayerScore, s_nBossScore);
}

void CAIGame::EndlessBlockMasterModeLost()
{
    // The guard keeps the rackets from being killed again while killing is already under way;
    // STATE_CONFIRM follows their death.
    if (IsKillingRackets())
        return;
    KillRackets();
    _stateReturnFromRacketDead = STATE_CONFIRM;
}

void CAIGame::GiveModeEightAddon()
{
    CAIRacket* r = _rackets[0];
    // An add-on is given only when the racket is enabled, can take one, has no racket bonus active
    // and holds no balls.
    if (!r || !r->IsEnabled() || !r->CanConsumeAddon() || r->IsAnyRacketBonusActive() || r->GetBallsInRacket() > 0)
        return;
    // Draws 0, 1 and 2 give an add-on or bonus; any other draw gives nothing.
    switch (Random(5)) {
    case 0: r->CollectAddonItem(CAIRacket::ADDON_MAGNET); break;
    case 1: r->CollectAddonItem(CAIRacket::ADDON_JETPACK); break;
    case 2: r->CollectBonusItem(9); break;
    default: break;
    }
}
