/*
 * Plays one level file headless with the casual autoplayer on several seeds at once and turns what
 * each game reports into a verdict. Play settles the game's path and data folder in a fixed order:
 * the options first, then the values given to SetDefaults, then the game beside this executable
 * and the current folder. It then hands seeds 1..N to a few worker threads. Each worker runs
 * playOne, which starts a child game in a temporary folder of its own and feeds each trace line to
 * a Reader until the level ends or is cut. Summarize sums the runs and orders them by seed.
 */
#include "game/autoplayer/Playtest.h"

#include "base/ChildProcess.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace playtest {

namespace fs = std::filesystem;

namespace {

// Minutes per frame, with a frame taken as 16 ms: the default 45000-frame limit gives 45000 ×
// 0.016 s = 720 s, which is 12 minutes.
constexpr double kFrameMinutes = 0.016 / 60;
// The frames before a level's play can begin under --play: the boot's loadings, the title, the
// level's own loading and its start panel.
constexpr int kLeadInFrames = 1500;

// The fallback game path and data folder. SetDefaults writes them and Play reads them, possibly
// from different threads, so each access holds the lock.
struct Defaults {
    std::mutex lock;
    std::string program, data;
};

// A function-local static, so it is built on first use whichever thread calls first.
Defaults& defaults()
{
    static Defaults d;
    return d;
}

// readlink does not add a terminator, so the returned length builds the string, and one byte of
// the buffer is left spare. On failure this returns an empty string.
std::string ownFolder()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "";
    return fs::path(std::string(buffer, size_t(n))).parent_path().string();
}

// What the trace tells of a level's play.
struct Reader {
    // Where the play results go. playOne owns this Run and returns it once the child is done.
    Run& run;
    // The frame at which play began; it stays at -1 until then. While it is -1, lines other than
    // the level and time lines are ignored.
    int playFrame = -1;
    int64_t timeGiven = -1, timeLeft = -1;
    bool started = false, ended = false;
    // The frames of play allowed after playFrame before the run is cut.
    int limit;

    // Each line is "FRAME text". atoi takes the frame number from the front of the line, and lines
    // with no space are skipped.
    void feed(const std::string& line)
    {
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            return;
        const int frame = std::atoi(line.c_str());
        const std::string what = line.substr(space + 1);
        // Nothing counts until a "level " line has been seen. That line is also how playOne tells
        // a game that started from one that refused the file.
        if (what.rfind("level ", 0) == 0) {
            started = true;
            return;
        }
        if (!started)
            return;
        // Negative values are clamped to 0. The first time line before play becomes timeGiven, and
        // every later one overwrites timeLeft, so the last one seen before the end is kept.
        if (what.rfind("time ", 0) == 0) {
            const int64_t ms = std::max<int64_t>(0, std::atoll(what.c_str() + 5));
            (playFrame < 0 && timeGiven < 0 ? timeGiven : timeLeft) = ms;
            return;
        }
        // The first state line that ends in " 12" marks the frame where play begins.
        if (playFrame < 0 && what.rfind("state ", 0) == 0 && what.size() > 3 &&
            what.compare(what.size() - 3, 3, " 12") == 0)
            playFrame = frame;
        if (playFrame < 0)
            return;
        if (what.rfind("ball lost", 0) == 0)
            ++run.ballsLost;
        // Only "end won" counts as a win; any other end line counts as lost. The score starts
        // right after "end won " (8 characters) or "end lost " (9). Example: timeLeft 30000 with
        // timeGiven 120000 gives 25 % time left.
        if (what.rfind("end ", 0) == 0) {
            const bool won = what.rfind("end won", 0) == 0;
            run.outcome = won ? "won" : "lost";
            run.score = std::atoi(what.c_str() + (won ? 8 : 9));
            run.minutes = (frame - playFrame) * kFrameMinutes;
            if (won && timeGiven > 0 && timeLeft >= 0)
                run.timeLeftPercent = int(timeLeft * 100 / timeGiven);
            ended = true;
        } else if (frame - playFrame > limit) {
            run.minutes = (frame - playFrame) * kFrameMinutes;
            ended = true;
        }
    }
};

// Returns a Run in every case. When the game fails to start, never reaches the level or stops
// answering, only error is set and the outcome stays "unfinished".
Run playOne(const std::string& level, const std::string& program, const std::string& data, int seed, int limit,
            const std::atomic<bool>* cancel, bool drawn)
{
    Run run;
    run.seed = seed;
    std::string pattern = base::temporaryFolder() + "/quendrax-playtest-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        run.error = "no folder for the game";
        return run;
    }
    const fs::path dir = pattern;
    // The script exits the game 600 frames after the reader's limit, so the game ends itself even
    // if the trace never reports an end. With the default limit, 1500 + 45000 + 600 = 47100
    // frames.
    const int frames = kLeadInFrames + limit + 600;
    // The script starts the casual player with this seed on frame 1 and exits on the last frame.
    std::ofstream(dir / "script.txt") << "1 test autoplay casual " << seed << "\n" << frames << " exit\n";
    base::ChildSpec spec;
    spec.program = program;
    spec.args = {"--data", data, "--play", level};
    spec.env = {"QUENDRAX_VIDEO=headless", "QUENDRAX_AUDIO=null",
                std::string("QUENDRAX_DRAW=") + (drawn ? "on" : "off"),
                "QUENDRAX_SCRIPT=" + (dir / "script.txt").string(), "QUENDRAX_TRACE=/dev/fd/3", "LP_NUM_THREADS=1",
                // The game's save, and the player's own sets and scores, stay untouched.
                "XDG_DATA_HOME=" + dir.string()};
    spec.folder = dir.string();
    spec.errFile = (dir / "err.txt").string();
    spec.lines = true;
    // A hung game is cut at a pace no loaded machine comes near (a frame takes a few ms).
    spec.wallSeconds = 120 + frames * 0.05;
    // The fields are filled in declaration order: run, playFrame, timeGiven, timeLeft, started,
    // ended, limit.
    Reader reader{run, -1, -1, -1, false, false, limit};
    const base::ChildResult child = base::runChild(
        spec,
        [&](const std::string& line) {
            reader.feed(line);
            // The callback answers whether more lines are wanted, and it answers no once the
            // reader has seen an end or a cut.
            return !reader.ended;
        },
        cancel);
    if (!child.started)
        run.error = "cannot start the game: " + child.error;
    else if (!reader.started) {
        std::ifstream in(spec.errFile);
        std::string first;
        std::getline(in, first);
        run.error = first.empty() ? "the game ended before the level started" : first;
    } else if (child.timedOut)
        run.error = "the game stopped answering";
    std::error_code ec;
    // The folder is removed whatever happened. Failures are caught in ec and ignored.
    fs::remove_all(dir, ec);
    return run;
}

template <class T>
T medianOf(std::vector<T> v)
{
    // An empty list gives zero. For an even count the upper middle value is taken: {1,2,3,4} gives
    // 3.
    if (v.empty())
        return T{};
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string minutes(double m)
{
    char s[32];
    std::snprintf(s, sizeof s, "%.1f min", m);
    return s;
}

}  // namespace

void SetDefaults(const std::string& program, const std::string& data)
{
    std::lock_guard<std::mutex> hold(defaults().lock);
    defaults().program = program;
    defaults().data = data;
}

// Medians come only from won runs. ballsLost and worstMinutes are summed over every run, and
// errored runs add their zero minutes.
Verdict Summarize(std::vector<Run> runs)
{
    Verdict v;
    std::vector<double> won;
    std::vector<int> left;
    for (const Run& r : runs) {
        v.ballsLost += r.ballsLost;
        v.worstMinutes = std::max(v.worstMinutes, r.minutes);
        if (r.outcome == "won") {
            ++v.won;
            won.push_back(r.minutes);
            if (r.timeLeftPercent >= 0)
                left.push_back(r.timeLeftPercent);
        }
    }
    v.medianMinutes = medianOf(won);
    v.timeLeftPercent = left.empty() ? -1 : medianOf(left);
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seed < b.seed; });
    // An error is set only when every run failed, and it is the error of the lowest seed. An empty
    // list leaves no error.
    if (!runs.empty() && std::all_of(runs.begin(), runs.end(), [](const Run& r) { return !r.error.empty(); }))
        v.error = runs.front().error;
    v.runs = std::move(runs);
    return v;
}

// Errored runs are skipped. The answer is true only when at least one run played and every played
// run was cut.
bool Verdict::NeverEnds() const
{
    bool played = false;
    for (const Run& r : runs) {
        if (!r.error.empty())
            continue;
        if (r.outcome != "unfinished")
            return false;
        played = true;
    }
    return played;
}

std::string Verdict::Line() const
{
    if (!error.empty())
        return "not played: " + error;
    std::ostringstream o;
    if (NeverEnds())
        o << "never ends: ";
    o << "won " << won << " of " << runs.size();
    if (won > 0)
        o << ", median " << minutes(medianMinutes);
    o << ", worst " << minutes(worstMinutes) << ", " << ballsLost << (ballsLost == 1 ? " ball" : " balls") << " lost";
    if (timeLeftPercent >= 0)
        o << ", " << timeLeftPercent << " % time left";
    return o.str();
}

std::string RunLine(const Run& r)
{
    std::ostringstream o;
    o << "seed " << r.seed << ": ";
    if (!r.error.empty())
        return o.str() + "not played: " + r.error;
    o << (r.outcome == "won"    ? "won in "
          : r.outcome == "lost" ? "lost after "
                                : "unfinished after ")
      << minutes(r.minutes) << ", " << r.ballsLost << (r.ballsLost == 1 ? " ball" : " balls") << " lost";
    if (r.outcome == "won")
        o << ", score " << r.score;
    if (r.timeLeftPercent >= 0)
        o << ", " << r.timeLeftPercent << " % time left";
    return o.str();
}

// Blocks until every worker has joined. options.onRun is called from the workers, and several
// calls can overlap when jobs is above 1.
Verdict Play(const std::string& levelFile, const Options& options)
{
    std::string program = options.program, data = options.data;
    {
        std::lock_guard<std::mutex> hold(defaults().lock);
        if (program.empty())
            program = defaults().program;
        if (data.empty())
            data = defaults().data;
    }
    if (program.empty())
        program = ownFolder() + "/quendrax";
    if (data.empty())
        data = fs::current_path().string();
    // Each game runs in a folder of its own: paths given from where the caller stands are made whole.
    std::error_code ec;
    // Each game runs from its own temporary folder, so relative paths would point elsewhere there.
    program = fs::absolute(program, ec).string();
    data = fs::absolute(data, ec).string();
    if (!fs::exists(program, ec))
        return Summarize({Run{0, "unfinished", 0, 0, -1, 0, "no game at " + program}});
    const std::string level = fs::absolute(levelFile, ec).string();
    // Seeds are held to 1..99 and jobs to 1..16. There are never more threads than seeds.
    const int seeds = std::clamp(options.seeds, 1, 99), jobs = std::clamp(options.jobs, 1, 16);
    std::vector<Run> runs(static_cast<size_t>(seeds));
    std::mutex lock;
    int next = 0;
    auto worker = [&] {
        for (;;) {
            int seed = 0;
            {
                std::lock_guard<std::mutex> hold(lock);
                // Once cancel is set, no new seed is taken. Runs already going are cut through the
                // same flag.
                if (next >= seeds || (options.cancel && options.cancel->load()))
                    return;
                // Seeds are handed out in rising order under the lock, so each seed is played
                // once.
                seed = ++next;
            }
            Run r =
                playOne(level, program, data, seed, std::max(600, options.frameLimit), options.cancel, options.drawn);
            // Called outside the lock, so a slow callback does not hold up the other workers.
            if (options.onRun)
                options.onRun(r);
            std::lock_guard<std::mutex> hold(lock);
            // The slot is seed − 1, so runs stay in seed order whatever order they finish in.
            runs[size_t(seed - 1)] = std::move(r);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::min(jobs, seeds); ++j)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();
    // Slots never filled still hold the default seed 0; these are the seeds skipped after a
    // cancel.
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const Run& r) { return r.seed == 0; }), runs.end());
    return Summarize(std::move(runs));
}

}  // namespace playtest
