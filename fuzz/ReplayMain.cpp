// Replays a fuzz target without a fuzzing engine: `replay NAME PATH...` runs target NAME's seeds,
// then every file named on the command line or found below a directory named there.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ReplayTargets.h"
#include "game/controller/CGameLink.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

void run(const fuzz::ReplayTarget& target, const std::string& input) {
    // A copy of exactly the input's size, so reading past it is seen by the sanitizers.
    std::vector<uint8_t> bytes(input.begin(), input.end());
    target.input(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

const fuzz::ReplayTarget* find(std::string_view name) {
    for (size_t i = 0; i < fuzz::kReplayTargetCount; ++i)
        if (name == fuzz::kReplayTargets[i].name) return &fuzz::kReplayTargets[i];
    return nullptr;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const fuzz::ReplayTarget* target = argc > 1 ? find(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: replay TARGET [FILE or DIRECTORY]...; the targets:");
        for (size_t i = 0; i < fuzz::kReplayTargetCount; ++i) std::fprintf(stderr, " %s", fuzz::kReplayTargets[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    fuzz::quiet();
    InstallGame();  // the game's readers run as in the game
    const std::vector<std::string> seeds = target->seeds();
    size_t files = 0;
    for (const std::string& seed : seeds) run(*target, seed);
    for (int i = 2; i < argc; ++i) {
        std::vector<fs::path> paths;
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file()) paths.push_back(entry.path());
        } else {
            paths.push_back(argv[i]);
        }
        for (const fs::path& path : paths) {
            if (!fs::exists(path)) {
                std::fprintf(stderr, "replay: no file %s\n", path.c_str());
                return 1;
            }
            run(*target, slurp(path));
            ++files;
        }
    }
    std::printf("%s: replayed %zu seeds and %zu files\n", target->name, seeds.size(), files);
    return 0;
}
