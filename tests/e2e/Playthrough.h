#pragma once
// Levels of the sample data played by the scripted player ("test autoplay on") over a save with
// every location and every game mode open and god mode on. The game's trace comes back through
// a pipe as it is written, so a run is stopped as soon as the levels asked for have ended,
// instead of playing its script to its last frame; its process group is ended then.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tools/formats/SaveFileWriter.h"
#include "base/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test {

// What one level came to.
struct LevelPlay {
    int mode = -1, location = -1, level = -1;
    std::string outcome = "unfinished";  // won, lost or unfinished
    int frames = 0;                      // from its play's first frame to its end
    int bricks = 0, ballsLost = 0, items = 0;
    int rows = 0;               // endless block rows cleared ("rows N")
    int64_t timeGiven = -1;     // ms on the level's clock at its start ("time N" after "level")
    int64_t timeLeft = -1;      // ms left on it when it was won ("time N" before "end won")
    int64_t money = 0;          // money earned, the tally's included ("money N")
    int playFrame = -1;         // the frame its play began, -1 before
    std::vector<Event> events;  // its play's events, frames counted from its play's start
};

struct Playthrough {
    std::vector<LevelPlay> levels;
    std::string err;    // the game's error output, for a failure's message
    std::string trace;  // every line the game traced
};

// Every location open, every game mode open (every gift and gold star), the pop-ups off and the
// racket steered by touch.
inline void writePlaythroughSave(const std::filesystem::path& dir)
{
    formats::save::Fields f;
    for (int l = 0; l < 7; ++l)
        f.locations[l] = 1;
    f.popupsOff = 1;
    for (int g = 0; g < 28; ++g)
        f.gifts[g] = 1;
    for (int l = 0; l < 105; ++l)
        f.goldStars[l] = 1;
    f.allStars = 1;
    std::filesystem::create_directories(dir / "data");
    ASSERT_TRUE(formats::save::WriteFile((dir / "data/wzt5.sav").string(), formats::save::Record(f)));
}

// The frame the scripted player is handed the game on the main menu (two taps pass the title
// screens), its level chosen as the level selection does.
constexpr int kPlaythroughStart = 420;
constexpr int kPlaythroughFrameLimit = 60000;
// The endless block mode has no winning end: its run goes on until a row reaches the rackets. A
// run counts as won once it has cleared as many rows as the mode's level starts with (six in the
// sample data) with none of them reaching the rackets.
constexpr int kEndlessRowsGoal = 6;

// `player`: the words after "test autoplay"; the perfect player ("on") plays under god mode, the
// casual one ("casual SEED") on its lives.
inline std::string playthroughScript(int mode, int location, int level, int levels, const std::string& player = "on")
{
    std::ostringstream s;
    s << tap(205, {300, 512}) << tap(260, {300, 512});
    s << kPlaythroughStart << " test god " << (player == "on" ? "on" : "off") << "\n"
      << kPlaythroughStart << " test autoplay " << player << "\n"
      << kPlaythroughStart << " test start " << mode << " " << location << " " << level << "\n"
      << kPlaythroughStart + levels * (kPlaythroughFrameLimit + 3000) << " exit\n";
    return s.str();
}

namespace detail {

inline void addEvent(LevelPlay& l, const Event& e)
{
    if (l.playFrame < 0 || l.outcome != "unfinished")
        return;
    l.events.push_back({e.frame - l.playFrame, e.what});
    if (e.what.rfind("brick ", 0) == 0)
        ++l.bricks;
    else if (e.what.rfind("ball lost", 0) == 0)
        ++l.ballsLost;
    else if (e.what.rfind("item ", 0) == 0)
        ++l.items;
    else if (e.what.rfind("rows ", 0) == 0)
        l.rows = std::atoi(e.what.c_str() + 5);
}

}  // namespace detail

// Reads a game's trace a line at a time into the levels it played, and says when the run can be
// stopped: `levels` levels have ended (and the save that follows the last end is written), a
// level has been lost or a level's play has run kPlaythroughFrameLimit frames.
class TraceReader {
public:
    TraceReader(Playthrough& out, int levels) : out_(out), levels_(levels) {}

    void feed(const std::string& text)
    {
        out_.trace += text + "\n";
        const size_t space = text.find(' ');
        if (stop_ || space == std::string::npos)
            return;
        const Event e{std::atoi(text.c_str()), text.substr(space + 1)};
        // The tally's money is added as the level's end is taken in, after its "end won": it
        // belongs to the level that has just ended.
        if (current_ && e.what.rfind("money ", 0) == 0) {
            current_->money += std::atoll(e.what.c_str() + 6);
            return;
        }
        if (ending_) {
            // The level's statistics are saved a few frames after its end: the save is written
            // once a later frame has begun.
            if (e.what == "save" && savedAt_ < 0)
                savedAt_ = e.frame;
            stop_ = (savedAt_ >= 0 && e.frame > savedAt_) || e.frame - current_->playFrame - current_->frames > 600;
            return;
        }
        if (current_ && e.what.rfind("time ", 0) == 0 && current_->outcome == "unfinished") {
            // A clock run out reads a frame's time below 0 at the win: nothing was left.
            (current_->playFrame < 0 && current_->timeGiven < 0 ? current_->timeGiven : current_->timeLeft) =
                std::max<int64_t>(0, std::atoll(e.what.c_str() + 5));
            return;
        }
        if (e.what.rfind("level ", 0) == 0) {
            LevelPlay l;
            std::sscanf(e.what.c_str(), "level %d %d %d", &l.mode, &l.location, &l.level);
            out_.levels.push_back(l);
            current_ = &out_.levels.back();
            return;
        }
        if (!current_)
            return;
        LevelPlay& c = *current_;
        if (c.playFrame < 0 && e.what.rfind("state ", 0) == 0 && e.what.size() > 3 &&
            e.what.compare(e.what.size() - 3, 3, " 12") == 0)
            c.playFrame = e.frame;
        detail::addEvent(c, e);
        if (c.mode == 2 && c.outcome == "unfinished" && c.rows >= kEndlessRowsGoal) {
            c.outcome = "won";
            c.frames = e.frame - c.playFrame;
            stop_ = ++ended_ >= levels_;  // no end of its own, so no save to wait for
        } else if (c.playFrame >= 0 && e.what.rfind("end ", 0) == 0 && c.outcome == "unfinished") {
            c.outcome = e.what.rfind("end won", 0) == 0 ? "won" : "lost";
            c.frames = e.frame - c.playFrame;
            // A lost level ends the run: no tally and no save follow the game over.
            stop_ = c.outcome == "lost";
            ending_ = !stop_ && ++ended_ >= levels_;
        } else if (c.playFrame >= 0 && c.outcome == "unfinished" && e.frame - c.playFrame > kPlaythroughFrameLimit) {
            c.frames = e.frame - c.playFrame;
            stop_ = true;
        }
    }

    bool stopped() const { return stop_; }

    // The trace is over: a level cut short is given the frames it played.
    void finish()
    {
        LevelPlay* c = current_;
        if (c && c->outcome == "unfinished" && c->playFrame >= 0 && c->frames == 0 && !c->events.empty())
            c->frames = c->events.back().frame;
    }

private:
    Playthrough& out_;
    int levels_;
    LevelPlay* current_ = nullptr;
    int ended_ = 0;
    bool stop_ = false, ending_ = false;  // ending: the last end seen, its save awaited
    int savedAt_ = -1;
};

// Plays `script` in `dir` (which holds app/ and data/) until the trace reader stops it or the game
// has exited.
inline Playthrough playLevels(const std::filesystem::path& dir, const std::string& script, int levels)
{
    Playthrough out;
    std::ofstream(dir / "script.txt") << script;
    const std::string err = (dir / "err.txt").string();
    base::ChildSpec spec;
    spec.program = QUENDRAX_GAME;
    spec.env = {"QUENDRAX_VIDEO=headless", "QUENDRAX_AUDIO=null", "QUENDRAX_SCRIPT=" + (dir / "script.txt").string(),
                "QUENDRAX_TRACE=/dev/fd/3", "LP_NUM_THREADS=1"};  // runs go side by side, one a core
    spec.folder = dir.string();
    spec.outFile = (dir / "out.txt").string();
    spec.errFile = err;
    spec.lines = true;
    spec.wallSeconds = runGuardSeconds() * 10;  // a level may play its 60,000 frames
    TraceReader reader(out, levels);
    const base::ChildResult child = base::runChild(spec, [&](const std::string& line) {
        reader.feed(line);
        return !reader.stopped();
    });
    if (!child.started)
        out.err = "the game could not start: " + child.error + "\n";
    else if (!reader.stopped())  // the trace ended by itself: say how the game did, or a cut run reads as a slow one
        out.err = child.timedOut    ? "the game stopped answering\n"
                  : child.signalled ? "the game died of signal " + std::to_string(child.signal) + "\n"
                                    : "the game exited with status " + std::to_string(child.status) + "\n";
    reader.finish();
    out.err += readFile(err);
    return out;
}

// One run of the shipped game: a level and the levels that follow it in one game.
struct PlayRun {
    int mode, location, level;
    int levels;  // the levels it plays one after the other
};

// Every story level of the seven locations, the secret levels, then the first level of each game
// mode 1-8 (the boss rush through its seven bosses). Pong is played from `pongFrom` on: once from
// that location, or (`pongEveryLocation`) from it and each location after.
inline std::vector<PlayRun> shippedRuns(int pongFrom, bool pongEveryLocation)
{
    std::vector<PlayRun> runs;
    for (int location = 0; location < 7; ++location)
        for (int n = 0; n < 13; ++n)
            runs.push_back({9, location, location * 13 + n, 1});
    for (int level = 91; level <= 104; ++level)
        runs.push_back({9, (level - 91) / 2, level, 1});
    for (int mode = 1; mode <= 8; ++mode) {
        if (mode == 5)
            for (int location = pongFrom; location < (pongEveryLocation ? 7 : pongFrom + 1); ++location)
                runs.push_back({5, location, location * 13, 1});
        else
            runs.push_back(mode == 7 ? PlayRun{7, 0, 12, 7} : PlayRun{mode, 0, 0, 1});
    }
    return runs;
}

// `env`=A-B keeps runs A to B of `runs` (0-based, inclusive; "A" alone keeps one), to play again
// the ones a run left unfinished or a designer is working on.
inline std::vector<PlayRun> chosenRuns(std::vector<PlayRun> runs, const char* env, int* first = nullptr)
{
    const char* asked = std::getenv(env);
    int from = 0, to = int(runs.size()) - 1;
    const int read = asked ? std::sscanf(asked, "%d-%d", &from, &to) : 0;
    if (read == 1)
        to = from;
    if (read >= 1 && from >= 0 && from <= to && to < int(runs.size()))
        runs = std::vector<PlayRun>(runs.begin() + from, runs.begin() + to + 1);
    else
        from = 0;
    if (first)
        *first = from;
    return runs;
}

// A fresh folder for one run: the sample data linked in, the playthrough's save written.
inline void preparePlaythrough(const std::filesystem::path& dir, const std::string& sampleRoot)
{
    std::filesystem::create_directory_symlink(std::filesystem::path(sampleRoot) / "app", dir / "app");
    writePlaythroughSave(dir);
}

}  // namespace test
