#include "program/Options.h"

#include <string_view>

#ifndef QUENDRAX_VERSION
#define QUENDRAX_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: quendrax [OPTION]...\n"
    "A brick-breaking arcade game: racket, balls, bricks, items, enemies and bosses.\n"
    "\n"
    "  --data DIR     read the game's data from DIR (a folder holding app/native/data/, or that folder)\n"
    "  --fullscreen   start in fullscreen (kept for the next start)\n"
    "  --windowed     start in a window (kept for the next start)\n"
    "  --play FILE    play the level file FILE at once (no rebuild), and end after its tally\n"
    "  --levels DIR   read players' level sets from DIR too (each a folder of .level files)\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n"
    "\n"
    "Keys: arrows or A/D move the racket, Space or Enter serves and fires, Escape or P pauses and\n"
    "goes back, F11 or Alt+Enter toggles fullscreen. In the menus the arrows move between buttons\n"
    "and Enter presses one. A gamepad's stick or pad, A, B and Start do the same.\n"
    "The save and settings live in $XDG_DATA_HOME/quendrax (~/.local/share/quendrax), players'\n"
    "level sets in its levels/ folder.\n";

Options fail(const std::string& why)
{
    Options o;
    o.message = "quendrax: " + why + "\nTry 'quendrax --help'.\n";
    o.status = 2;
    return o;
}

}  // namespace

Options parseOptions(int argc, const char* const* argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h") {
            o.message = kUsage;
            return o;
        }
        if (arg == "--version") {
            o.message = std::string("quendrax ") + QUENDRAX_VERSION + "\n";
            return o;
        }
        if (arg == "--fullscreen" || arg == "--windowed") {
            o.fullscreen = arg == "--fullscreen" ? 1 : 0;
        } else if (arg == "--data" || arg.rfind("--data=", 0) == 0) {
            if (arg == "--data") {
                if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1])
                    return fail("--data needs a folder");
                o.data = argv[++i];
            } else {
                o.data = std::string(arg.substr(7));
                if (o.data.empty())
                    return fail("--data needs a folder");
            }
        } else if (arg == "--play" || arg == "--levels") {
            if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1])
                return fail(std::string(arg) + (arg == "--play" ? " needs a level file" : " needs a folder"));
            (arg == "--play" ? o.play : o.levels) = argv[++i];
        } else {
            return fail("unknown option '" + std::string(arg) + "'");
        }
    }
    return o;
}
