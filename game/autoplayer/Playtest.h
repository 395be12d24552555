// The playtest verdict for anyone: a level file played by the casual player ("test autoplay
// casual SEED") on a few seeds, each a whole game of its own (`quendrax --play FILE`, headless,
// undrawn, in a folder of its own), read back through its trace. The game's state is one per
// process, so a playtest never touches the running game: call Play from a background thread and
// the game goes on drawing.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace playtest {

// One seed's game.
struct Run {
    int seed = 0;
    std::string outcome = "unfinished";  // won, lost, unfinished
    double minutes = 0;                  // from the level's play to its end (or to the cut)
    int ballsLost = 0;
    int timeLeftPercent = -1;  // of the level's clock when won; -1 without a clock
    int score = 0;
    std::string error;  // the game could not be run, or refused the file (its error line)
};

struct Verdict {
    std::vector<Run> runs;
    int won = 0;
    double medianMinutes = 0, worstMinutes = 0;  // median of the won runs; worst of every run
    int ballsLost = 0;                           // over every run
    int timeLeftPercent = -1;                    // median of the won runs
    std::string error;                           // set when no run could be played
    std::string Line() const;                    // "won 2 of 3, median 2.1 min, worst 3.0 min, ..."
    // Runs were played and not one of them came to an end, won or lost, before it was cut.
    bool NeverEnds() const;
};

struct Options {
    int seeds = 3;                              // seeds 1..seeds
    int jobs = 1;                               // games side by side
    std::string program;                        // the game; empty: the quendrax beside the running program
    std::string data;                           // the data (as --data takes it); empty: the running game's
    int frameLimit = 45000;                     // frames of play (16 ms) before a run is cut: 12 minutes
    const std::atomic<bool>* cancel = nullptr;  // set to stop early: runs not ended are cut
    std::function<void(const Run&)> onRun;      // as each run ends (from a worker thread)
    bool drawn = false;                         // the games drawn as a player sees them (benchmarks compare)
};

// The level file's verdict. Blocks until every run has ended.
Verdict Play(const std::string& levelFile, const Options& options);

// One seed's line: "seed 1: won in 2.3 min, 1 ball lost, 35 % time left".
std::string RunLine(const Run& run);

// The verdict of runs already played (the shared summing of `make playtest` and the tool).
Verdict Summarize(std::vector<Run> runs);

// Where the running program's data folder and the game beside it are: set by the game at its
// start and by the tool, read by Play when its options leave them empty.
void SetDefaults(const std::string& program, const std::string& data);

}  // namespace playtest
