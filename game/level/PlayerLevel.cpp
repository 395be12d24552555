/*
 * Holds one player's level file at a time in a single function-local State that every function
 * here reads or writes. Open loads and compiles the file through levelsets, adds a background
 * record when the level has none, and fills the state. The accessors, Start, LeaveTo and RecordEnd
 * then work from that state until Close puts back a default State. Before any Open, or after
 * Close, the accessors return the defaults: inactive, empty path and title, location 0, clock and
 * music -1, return state STATE_MAIN.
 */
#include "game/level/PlayerLevel.h"

#include "framework/GameStates.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/level/LevelSets.h"
#include "game/level/Story.h"
#include "platform/EventHub.h"

#include <algorithm>

namespace playerlevel {

namespace {

struct State {
    bool active = false, exitAfter = false, pending = false, boss = false;
    std::string path, title;
    std::vector<uint8_t> bytes;
    int location = 0, clock = -1, music = -1;
    int returnState = STATE_MAIN;
};

State& state()
{
    static State s;
    return s;
}

// Parses the compiled bytes again and returns the first value of the first record with code 14
// (the code Open treats as the background) whose first value lies in 0 to 6. A read failure, or no
// such record, gives 0.
int locationOf(const std::vector<uint8_t>& bytes)
{
    leveltext::Document doc;
    if (!leveltext::Read(bytes.data(), bytes.size(), doc))
        return 0;
    for (const leveltext::Record& r : doc.records)
        if (r.code == 14 && !r.values.empty() && r.values[0] >= 0 && r.values[0] <= 6)
            return r.values[0];
    return 0;
}

// As the game reads an enemy record: its kind unsigned.
bool holdsBoss(const leveltext::Document& doc)
{
    // A record with code 48 needs at least two values. The second value is cut to 16 bits before
    // the kind check, so -1 is tested as 65535.
    for (const leveltext::Record& r : doc.records)
        if (r.code == 48 && r.values.size() > 1 && CAIEnemy::IsBossKind(uint16_t(r.values[1])))
            return true;
    return false;
}

}  // namespace

bool Open(const std::string& path, leveltext::Error& error, int returnState, bool exitAfter)
{
    std::vector<uint8_t> bytes;
    leveltext::Document doc;
    // On failure the state is left exactly as it was, so a level opened earlier stays active.
    if (!levelsets::LoadLevel(path, bytes, error, &doc))
        return false;
    State& s = state();
    s.active = true;
    s.exitAfter = exitAfter;
    s.path = path;
    s.title = levelsets::Title(path);
    s.location = doc.location >= 0 ? doc.location : locationOf(bytes);
    // A level that names no scene is played on its location's, as the editor shows it.
    constexpr int kBackgroundCode = 14;
    if (std::none_of(doc.records.begin(), doc.records.end(),
                     [](const leveltext::Record& r) { return r.code == kBackgroundCode; })) {
        leveltext::Record scene;
        scene.code = kBackgroundCode;
        scene.values = {story::SceneSet(s.location), 0};
        doc.records.push_back(scene);
        // Rebuilding keeps Bytes() in step with the added record. For location 3, SceneSet gives
        // set 0, so the added record is {0, 0}.
        bytes = leveltext::Build(doc);
    }
    s.bytes = std::move(bytes);
    s.clock = doc.clock;
    s.music = doc.music;
    s.boss = holdsBoss(doc);
    s.returnState = returnState;
    return true;
}

void Close() { state() = State{}; }

bool Active() { return state().active; }
const std::string& Path() { return state().path; }
const std::vector<uint8_t>& Bytes() { return state().bytes; }
int Location() { return state().location; }
int Clock() { return state().clock; }
int Music() { return state().music; }
int StandInLevel()
{
    const int location = state().location;
    // Example: location 2 gives level 27 without a boss, and level 38 (26 + 12) with one.
    return state().boss ? story::BossLevel(location) : story::FirstLevel(location) + 1;
}
int ReturnState() { return state().returnState; }
bool ExitAfter() { return state().exitAfter; }
const std::string& Title() { return state().title; }

int WayBackText()
{
    constexpr int kWorldMap = 227, kCustomLevels = 845, kLevelEditor = 438;
    // While no level is open, or with --play, the way back is always the world map.
    if (!Active() || ExitAfter())
        return kWorldMap;
    return ReturnState() == STATE_LEVEL_EDITOR    ? kLevelEditor
           : ReturnState() == STATE_CUSTOM_LEVELS ? kCustomLevels
                                                  : kWorldMap;
}
int WayBackQuestion()
{
    constexpr int kToWorldMap = 211, kToCustomLevels = 990, kToLevelEditor = 991;
    // This switches on WayBackText's returned values, so these literals must stay equal to its
    // constants.
    switch (WayBackText()) {
    case 845: return kToCustomLevels;
    case 438: return kToLevelEditor;
    default: return kToWorldMap;
    }
}

void SetPendingStart(bool pending) { state().pending = pending; }
bool PendingStart() { return state().pending && state().active; }

void Start()
{
    state().pending = false;
    CAIGame::StartLevel(GAME_MODE_STORY, Location(), StandInLevel());
}

int LeaveTo(int storyTarget)
{
    if (!Active())
        return storyTarget;
    if (ExitAfter())
        platform::EventHub::instance().pushExit();
    // The pause menu's "Main menu" said so and led back to the page or the editor.
    return storyTarget == STATE_MAIN && !ExitAfter() ? STATE_MAIN : ReturnState();
}

bool RecordEnd(int score) { return Active() && levelsets::RecordScore(Path(), score); }

}  // namespace playerlevel
