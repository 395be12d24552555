// Test lines of an input script ("FRAME test WORDS"): a scripted run steps into a situation
// without playing its way there, or hands the finger to the scripted player. Obeyed only while an input script plays; each line is echoed
// as the trace line "test WORDS" before it acts, and acts through the game's own paths (the
// cheat switches, the racket's finger, the items' catch, the level selection's start, a ball
// thrown at an enemy or a structure's brick through the collision pass).
// Unknown or malformed lines are echoed and logged, nothing more.
#include "framework/AppPlaybook.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "game/autoplayer/Autoplay.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/screens/LevelEditor.h"
#include "platform/Notices.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Follow { Off, Ball, Boss, Enemy };
Follow s_follow = Follow::Off;
int s_followEnemy = 0;      // the enemy slot followed
bool s_followDown = false;  // the seam's finger is on the racket

using Words = std::vector<std::string_view>;

Words split(std::string_view text)
{
    Words words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t space = text.find(' ', at);
        const size_t end = space == std::string_view::npos ? text.size() : space;
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

bool number(std::string_view word, int64_t& out)
{
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// The answers to test lines stay English, as the scripts that send them are.

// A screen already on its way out (a menu closing, a loading under way): a line that opens another
// one then would be overtaken by it, leaving a state with nothing on the screen. "start" may
// replace a loading, which it starts anew.
bool refusedWhileLeaving(const char* word, bool loadingToo = true)
{
    if (CAIGame::s_menuTransition == 0 && (!loadingToo || CAIGame::s_stateCurrent != STATE_LOADING))
        return false;
    std::fprintf(stderr, "quendrax: test line \"%s\": refused while the screen changes (state %d)\n", word,
                 CAIGame::s_stateCurrent);
    return true;
}

bool god(const Words& w)
{
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off"))
        return false;
    // As the cheat menu leaves them: god mode needs the master switch.
    CAIGame::s_cheatsActive[1] = w[1] == "on";
    if (w[1] == "on")
        CAIGame::s_cheatsActive[0] = 1;
    return true;
}

// The build switch that hides the equipment screen, the bomb button and the slot machine.
bool shop(const Words& w)
{
    if (w.size() != 2 || w[1] != "on")
        return false;
    DisableShopForNOOK = false;
    return true;
}

// "slot win": the slot machine's next stops win, whatever their draw says.
bool s_slotWins = false;

bool slot(const Words& w)
{
    if (w.size() != 2 || w[1] != "win")
        return false;
    s_slotWins = true;
    return true;
}

void releaseFinger()
{
    if (s_followDown)
        CAIRacket::OnClick(0, 0, false);
    s_followDown = false;
}

bool follow(const Words& w)
{
    int64_t slot = 0;
    if (w.size() == 3 && w[1] == "enemy" && number(w[2], slot) && slot >= 0 && slot < 20) {
        s_follow = Follow::Enemy;
        s_followEnemy = int(slot);
        return true;
    }
    if (w.size() != 2)
        return false;
    if (w[1] == "ball")
        s_follow = Follow::Ball;
    else if (w[1] == "boss")
        s_follow = Follow::Boss;
    else if (w[1] == "off")
        s_follow = Follow::Off;
    else
        return false;
    if (s_follow == Follow::Off)
        releaseFinger();
    return true;
}

bool item(const Words& w)
{
    int64_t id = 0;
    if (w.size() != 2 || !number(w[1], id) || id < 0 || id > 255)
        return false;
    CAIRacket* racket = CAIRacket::GetProtagonist();
    if (!racket || !racket->IsEnabled())
        return true;  // nobody to catch it: the line is good, nothing happens
    int slot = -1;
    for (int i = 0; i < 120 && slot < 0; ++i)
        if (CAIObject* o = CAIGame::GetItem(i); o && o->m_kind == CAIObject::KIND_FREE)
            slot = i;
    if (slot < 0 || CAIGame::AddItem(int(id), racket->GetRacketCenterX(), racket->GetRacketCenterY(), 1) < 0)
        return true;
    CAIGame::ItemsCollideRacket(slot, racket);
    return true;
}

bool start(const Words& w)
{
    int64_t mode = 0, location = 0, level = 0;
    if (w.size() != 4 || !number(w[1], mode) || !number(w[2], location) || !number(w[3], level) || mode < 0 ||
        mode > 10 || location < 0 || location > 6 || level < 0 || level > 104)
        return false;
    // Before the main menu the boot's loadings still run and the splash's exit resets the loading
    // asked for, so the level would load empty: the line is refused.
    const int state = CAIGame::s_stateCurrent;
    if (state == STATE_INIT || state == STATE_QRN_LOGO || state == STATE_SOUND_QUESTION || state == STATE_SPLASH ||
        state < 0 || (state == STATE_LOADING && CAIGame::s_loadingType == LOADING_TYPE_NONE)) {
        std::fprintf(stderr, "quendrax: test line \"start\": refused before the main menu (state %d)\n", state);
        return true;
    }
    if (refusedWhileLeaving("start", false))
        return true;
    // As the level selection's choice: the level, its mode and location, then the loading.
    CAIGame::StartLevel(int(mode), int(location), int(level));
    return true;
}

bool time(const Words& w)
{
    int64_t ms = 0;
    if (w.size() != 2 || !number(w[1], ms) || ms < 0)
        return false;
    CAIGame::s_gameTimeLeft = ms;
    return true;
}

CAIEnemy* firstBoss()
{
    for (int i = 0; i < CAIGame::s_enemyCount && i < 20; ++i)
        if (CAIEnemy* e = CAIGame::s_enemyInstance[i]; e && e->IsBoss())
            return e;
    return nullptr;
}

// A free ball 40 px (or `distance`) from the target on the side named, heading at it at its own
// speed; the hit then runs through the collision pass like any other.
bool aimAt(int tx, int ty, std::string_view side, int distance = 40 * 256, const CAIEnemy* e = nullptr)
{
    int ux = 0, uy = 0;  // from the target to the ball, 256 = 1
    if (side == "below")
        uy = 256;
    else if (side == "above")
        uy = -256;
    else if (side == "left")
        ux = -256;
    else if (side == "right")
        ux = 256;
    else if (side == "front" && e)  // ahead of the head, flying against its way (into a mouth)
        ux = e->GetDirectionX(), uy = e->GetDirectionY();
    else
        return false;
    CAIBall* ball = CAIGame::s_protagonistBall;
    if (ball && ball->GetBallState() == CAIBall::STATE_LOCKED)
        ball = nullptr;  // held in a key hole: another one is thrown
    for (int i = 0; !ball && i < 32; ++i)
        if (CAIBall* b = CAIGame::_ball[i]; b && (b->IsBallActive() || b->IsRacketBall()))
            ball = b;
    if (!ball)
        return true;  // nothing to throw: the line is good, nothing happens
    if (ball->IsRacketBall())
        ball->releaseBall();
    CAIGame::SetBallLaunched(true);
    CAIGame::_drawPress5 = false;
    int speed = ball->GetSpeed();
    if (speed <= 0)
        speed = CAIBall::kMinSpeed;
    ball->SetBallState(CAIBall::STATE_FREE);
    ball->SetBallPosition(tx + ux * (distance / 256), ty + uy * (distance / 256));
    ball->SetVelocity(-ux * speed / 256, -uy * speed / 256);
    return true;
}

bool aim(const Words& w)
{
    if (w.size() >= 2 && w[1] == "star" && w.size() == 2) {
        const CAIEnemy* boss = firstBoss();
        const CAIObject* star = boss ? boss->GetFinalStar() : nullptr;
        if (!star || !star->IsTriggerEnabled())
            return true;
        return aimAt(star->GetTriggerPositionX() + star->GetTriggerWidth() / 2,
                     star->GetTriggerPositionY() + star->GetTriggerHeight() / 2, "below");
    }
    if (w.size() >= 3 && w.size() <= 4 && w[1] == "keyhole") {
        // The Lockon's key hole N, from outside the boss: the side the key hole stands on.
        int64_t n = 0;
        if (!number(w[2], n) || n < 0 || n > 4)
            return false;
        CAIEnemy* boss = firstBoss();
        const CAIObject* hole =
            boss && boss->GetKind() == CAIEnemy::KIND_LOCKON ? boss->KeyHole_Lockon(int(n)) : nullptr;
        if (!hole)
            return true;
        const int x = hole->GetTriggerPositionX(), y = hole->GetTriggerPositionY();
        const int dx = x - boss->GetPositionX(), dy = y - boss->GetPositionY();
        // Away from the boss when the ball can start there clear of the level's sides, else across.
        const bool wide = std::abs(dx) > std::abs(dy);
        const std::string_view sides[4] = {wide ? (dx > 0 ? "right" : "left") : (dy > 0 ? "below" : "above"),
                                           wide ? "above" : "left", wide ? "below" : "right",
                                           wide ? (dx > 0 ? "left" : "right") : (dy > 0 ? "above" : "below")};
        std::string_view side = sides[0];
        for (std::string_view candidate : sides) {
            const int sx = x + (candidate == "right" ? 40 : candidate == "left" ? -40 : 0) * 256;
            const int sy = y + (candidate == "below" ? 40 : candidate == "above" ? -40 : 0) * 256;
            constexpr int kClear = 24 * 256;
            if (sx >= kClear && sy >= kClear && sx < CAIGame::LevelWidthUnits() - kClear &&
                sy < CAIGame::LevelHeightUnits() - kClear) {
                side = candidate;
                break;
            }
        }
        if (w.size() == 4)
            side = w[3];
        return aimAt(x, y, side);
    }
    if (w.size() >= 3 && w.size() <= 4 && w[1] == "zone") {
        // The Escaping's starlight trail zone N (0-3), from the side named (below by default);
        // the zones stand where they were last placed outside its starlight phase.
        int64_t n = 0;
        if (!number(w[2], n) || n < 0 || n > 3)
            return false;
        const CAIEnemy* boss = firstBoss();
        const size_t slot = size_t(2 + n);  // the zones follow the two eyes among its objects
        const CAIObject* zone = boss && boss->GetKind() == CAIEnemy::KIND_ESCAPING && slot < boss->m_extraObjects.size()
                                    ? boss->m_extraObjects[slot]
                                    : nullptr;
        if (!zone)
            return true;
        return aimAt(zone->m_x, zone->m_y, w.size() == 4 ? w[3] : "below");
    }
    if (w.size() >= 2 && w.size() <= 3 && w[1] == "load") {
        // The first heavy load on its way down, from below unless a side is named; none falling,
        // nothing happens.
        for (int i = 0; i < 200; ++i)
            if (const CAIObject* o = CAIGame::GetPhisical(i);
                o && o->IsPhisicalCollidable() && !o->IsCollected() && o->IsFalling())
                return aimAt(o->GetParameter(0) + o->GetParameter(2) / 2, o->GetParameter(1) + o->GetParameter(3) / 2,
                             w.size() == 3 ? w[2] : "below");
        return true;
    }
    if (w.size() >= 4 && w.size() <= 5 && w[1] == "structure") {
        // Brick ENTRY of movable structure SLOT where it stands now, from below unless a side is named.
        int64_t slot = 0, entry = 0;
        if (!number(w[2], slot) || !number(w[3], entry) || slot < 0 || slot > 1000 || entry < 0 || entry > 1000)
            return false;
        const CAIBrick* brick = CAIGame::GetMovableStructure(int(slot))
                                    ? CAIGame::GroupAt(CAIGame::GetMovableStructureBrick(int(slot), int(entry)))
                                    : nullptr;
        if (!brick)
            return true;
        return aimAt(brick->GetBrickCenterX(), brick->GetBrickCenterY(), w.size() == 5 ? w[4] : "below");
    }
    if (w.size() < 3 || w.size() > 6 || w[1] != "enemy")
        return false;
    CAIEnemy* e = nullptr;
    int64_t slot = 0;
    if (w[2] == "boss")
        e = firstBoss();
    else if (number(w[2], slot) && slot >= 0 && slot < 20)
        e = CAIGame::GetEnemy(int(slot));
    else
        return false;
    int64_t node = -1;
    std::string_view side = "below";
    bool far = false;    // "far": 40 px beyond the edge of the enemy's box on that side
    bool clear = false;  // "clear": 20 px outside the box's widest reach, whatever the side
    for (size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "clear") {
            clear = true;
        } else if (number(w[i], node)) {
            if (node < -1 || node > 1000)
                return false;
        } else if (w[i] == "far") {
            far = true;
        } else {
            side = w[i];
        }
    }
    if (!e)
        return true;
    int distance = 40 * 256;
    if (far)
        distance += std::max(0, side == "below"   ? e->m_boxY + e->m_boxH
                                : side == "above" ? -e->m_boxY
                                : side == "left"  ? -e->m_boxX
                                                  : e->m_boxX + e->m_boxW);
    if (clear)
        distance = std::max({distance, std::abs(e->m_boxX), std::abs(e->m_boxY), e->m_boxX + e->m_boxW,
                             e->m_boxY + e->m_boxH}) +
                   20 * 256;
    return aimAt(e->GetNodePositionX(int(node)), e->GetNodePositionY(int(node)), side, distance, e);
}

// "unlock all": what toggling the cheat menu's "Unlock All" does.
bool unlock(const Words& w)
{
    if (w.size() != 2 || w[1] != "all")
        return false;
    CAIGame::UpdateSelectionPress(2);
    return true;
}

// "cheats": the cheat menu opened as the access check's last match opens it, over this screen.
bool cheats(const Words& w)
{
    if (w.size() != 1)
        return false;
    if (refusedWhileLeaving("cheats"))
        return true;
    CAIGame::s_cheatUnlockCount = 0;
    CAIGame::SwitchState(STATE_CHEATS);
    return true;
}

// "editor [FILE]": the level editor opened as the Custom levels page opens it, on FILE of the
// player's own set, or on a new level. "editor wait": the editor's playtest awaited here, so a
// script sees its verdict at a frame of its own (the playtest's games run on the wall clock).
// "editor outside [removed|folder]": the open level's file given a comment line, as another
// program would change it, or removed, or replaced by a folder.
bool editorWord(const Words& w)
{
    if (w.size() == 2 && w[1] == "wait") {
        level_editor::AwaitPlaytest();
        return true;
    }
    if (w.size() >= 2 && w[1] == "outside" &&
        (w.size() == 2 || (w.size() == 3 && (w[2] == "removed" || w[2] == "folder")))) {
        level_editor::ChangeOutside(w.size() == 3 ? std::string(w[2]) : "changed");
        return true;
    }
    if (w.size() > 2 || (w.size() == 2 && (w[1].find('/') != std::string_view::npos || w[1].size() > 200)))
        return false;
    const int state = CAIGame::s_stateCurrent;
    if (state == STATE_INIT || state == STATE_QRN_LOGO || state == STATE_SOUND_QUESTION || state == STATE_SPLASH ||
        state == STATE_LOADING || state < 0) {
        std::fprintf(stderr, "quendrax: test line \"editor\": refused before the main menu (state %d)\n", state);
        return true;
    }
    if (refusedWhileLeaving("editor"))
        return true;
    CAIGame::OpenLevelEditor("", w.size() == 2 ? std::string(w[1]) : std::string());
    return true;
}

// "autoplay on|off": the scripted player takes the finger, or gives it back.
bool autoplayWord(const Words& w) { return autoplay::Command(Words(w.begin() + 1, w.end())); }

// "settings": every setting a player's menus change, traced as one line ("settings ..."), so a
// script can tell that a press changed none.
bool settings(const Words& w)
{
    if (w.size() != 1)
        return false;
    using G = CAIGame;
    std::string keys;
    for (int a = 0; a < 5; ++a)
        for (int c = 0; c < 3; ++c)
            keys += BindingName(a, c) + ",";
    Trace("settings language %d story %d tilt %d mode %d effects %d music %d popups %d keys %s", G::s_gameLanguage,
          G::_story ? 1 : 0, G::m_isGyroscope ? 1 : 0, G::m_nGyroscopeMode, G::s_nVolumeSFX, G::s_nVolumeMusic,
          G::m_isDeactivatedPopUp ? 1 : 0, keys.c_str());
    return true;
}

struct Word {
    const char* name;
    bool (*run)(const Words&);  // false: the line is malformed
};

const Word kWords[] = {
    {"god", god},           {"follow", follow},     {"item", item},     {"start", start}, {"time", time},
    {"aim", aim},           {"unlock", unlock},     {"cheats", cheats}, {"shop", shop},   {"autoplay", autoplayWord},
    {"editor", editorWord}, {"settings", settings}, {"slot", slot},
};

// The x the followed thing stands at, in 1/256 px of the level; false when there is none.
bool followTargetX(int& x)
{
    if (s_follow == Follow::Ball) {
        const CAIBall* best = CAIGame::s_protagonistBall && CAIGame::s_protagonistBall->IsBallActive()
                                  ? CAIGame::s_protagonistBall
                                  : nullptr;
        for (const CAIBall* b : CAIGame::_ball)
            if (!best && b && b->IsBallActive())
                best = b;
        if (best)
            x = best->GetBallPosX();
        return best != nullptr;
    }
    if (s_follow == Follow::Enemy) {
        const CAIEnemy* e = CAIGame::GetEnemy(s_followEnemy);
        const bool there = e && e->IsEnabled();
        if (there)
            x = e->GetPositionX();
        return there;
    }
    if (s_follow == Follow::Boss) {
        const CAIEnemy* boss = firstBoss();
        if (boss && !boss->IsDisabled())
            x = boss->GetPositionX();
        return boss && !boss->IsDisabled();
    }
    return false;
}

}  // namespace

void CAIGame::TestLine(const char* text)
{
    constexpr size_t kEchoedChars = 60;
    if (!text || !IsScriptedRun())
        return;
    Trace("test %s", text);
    const Words w = split(text);
    for (const Word& word : kWords)
        if (!w.empty() && w[0] == word.name) {
            if (!word.run(w))
                std::fprintf(stderr, "quendrax: test line \"%s\": malformed, ignored\n",
                             platform::printablePath(text, kEchoedChars).c_str());
            return;
        }
    // A script's line is any bytes: shown printable and cut to a terminal line.
    std::fprintf(stderr, "quendrax: test line \"%s\": unknown, ignored\n",
                 platform::printablePath(text, kEchoedChars).c_str());
}

void CAIGame::TestSeamFrame()
{
    if (s_follow == Follow::Off)
        return;
    CAIRacket* racket = CAIRacket::GetProtagonist();
    int x = 0;
    if (!racket || !racket->IsEnabled() || !followTargetX(x)) {
        releaseFinger();
        return;
    }
    const int sx = (x - s_cameraX) / 256 + Display_Border_Left();
    const int sy = (racket->GetRacketCenterY() - s_cameraY) / 256 + Display_Border_Top();
    // A level start forgets the finger: put it down again whenever it is up.
    if (!CAIRacket::IsRacketTouchDown()) {
        CAIRacket::OnClick(sx, sy, true);
        s_followDown = CAIRacket::IsRacketTouchDown();
    } else {
        CAIRacket::OnMove(sx, sy);
    }
}

bool CAIGame::TestSeamSlotDraw(bool drawn) { return drawn || s_slotWins; }

void CAIGame::TestSeamReset()
{
    s_follow = Follow::Off;
    s_slotWins = false;
    s_followDown = false;
    DisableShopForNOOK = true;
    autoplay::Reset();
}
