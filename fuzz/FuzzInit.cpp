// libFuzzer's start-up hook: silence the logs, put the game behind the framework's interface,
// ask for the target's longest input, and with QUENDRAX_FUZZ_SEEDS=DIR write the target's seeds
// into DIR and stop, so `make fuzz` can start each run from them.

#include "fuzz/FuzzTarget.h"
#include "game/controller/CGameLink.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::quiet();
    InstallGame();  // the game's readers run as in the game
    if (const size_t longest = fuzz::longestInput()) {
        // From the start, not grown a little at a time from the seeds' lengths; put first, so
        // the command line's own flags still have the last word.
        static std::string flags[] = {"-max_len=" + std::to_string(longest), "-len_control=0"};
        static std::vector<char*> args;
        args.assign(*argv, *argv + *argc);
        args.insert(args.begin() + 1, {flags[0].data(), flags[1].data()});
        *argc = int(args.size());
        args.push_back(nullptr);
        *argv = args.data();
    }
    if (const char* dir = std::getenv("QUENDRAX_FUZZ_SEEDS")) {
        std::filesystem::create_directories(dir);
        const auto seeds = fuzz::seeds();
        for (size_t i = 0; i < seeds.size(); ++i) {
            std::ofstream out(std::filesystem::path(dir) / ("seed-" + std::to_string(i)), std::ios::binary);
            out.write(seeds[i].data(), std::streamsize(seeds[i].size()));
        }
        std::exit(0);
    }
    return 0;
}
