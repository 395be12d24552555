/*
 * Reads the command line into an Options in one pass over argv. An unknown option or a value
 * option left empty returns at once with a message and status 2. --help, -h and --version only
 * record the first answer. After the loop, that answer replaces everything else with a fresh
 * Options that carries just the message and status 0.
 */
#include "program/Options.h"

#include "base/TerminalText.h"

#include <string_view>

#ifndef QUENDRAX_VERSION
// When the build defines no version, --version prints "quendrax 0".
#define QUENDRAX_VERSION "0"
#endif

namespace {

constexpr const char* kUsage = base::trLater(
    "Usage: quendrax [OPTION]...\n"
    "A brick-breaking arcade game: racket, balls, bricks, items, enemies and bosses.\n"
    "\n"
    "  --data DIR     read the game's data from DIR (a folder holding app/native/data/, or that folder)\n"
    "  --fullscreen   start in fullscreen (kept for the next start)\n"
    "  --windowed     start in a window (kept for the next start)\n"
    "  --play FILE    play the level file FILE at once (no rebuild), and end after its tally\n"
    "  --levels DIR   read players' level sets from DIR too (each a folder of .level files)\n"
    "  --verbose      print the engines' and the game's debug lines (as QUENDRAX_DEBUG_LOG=1 does)\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n"
    "\n"
    "Keys (in a level; in the menus):\n"
    "  arrow keys, A, D   move the racket; move between buttons (Up and Down too)\n"
    "  Space, Enter       serve and fire; press the focused button\n"
    "  Escape             pause; go back\n"
    "  P                  pause; as Enter (on the pause menu, resume)\n"
    "  F11, Alt+Enter     fullscreen on and off\n"
    "A gamepad's stick or d-pad, A, B and Start do as the arrow keys, Enter, Escape and P.\n"
    "The save lives in $XDG_DATA_HOME/quendrax (~/.local/share/quendrax), with players' level\n"
    "sets in its levels/ folder; the window settings and key bindings in $XDG_CONFIG_HOME/quendrax\n"
    "(~/.config/quendrax); the sound cache in $XDG_CACHE_HOME/quendrax (~/.cache/quendrax).\n"
    "Run from a folder holding app/native/data/, the game keeps all of them in its data/ folder.\n");

// The message is two lines: the reason, then a pointer to --help.
Options fail(const std::string& why)
{
    Options o;
    o.message = "quendrax: " + why + "\n" + base::tr("Try 'quendrax --help'.") + "\n";
    o.status = 2;
    return o;
}

// Where an option that takes a value keeps it, or null for any other argument.
std::string* valueOf(Options& o, std::string_view arg)
{
    // Only the text before '=' is compared. "--data=/x" matches "--data", while "--database"
    // matches nothing and is refused as unknown.
    const std::string_view name = arg.substr(0, arg.find('='));
    if (name == "--data")
        return &o.data;
    if (name == "--play")
        return &o.play;
    if (name == "--levels")
        return &o.levels;
    return nullptr;
}

}  // namespace

Options parseOptions(int argc, const char* const* argv)
{
    Options o;
    // --help and --version end the program, and the first of them speaks; what follows is still
    // read, so that a word too many is refused as a wrong option is.
    std::string answer;
    for (int i = 1; i < argc; ++i) {
        // A null argv entry reads as an empty word and is refused as unknown.
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            if (answer.empty())
                answer = arg == "--version" ? std::string("quendrax ") + QUENDRAX_VERSION + "\n" : base::tr(kUsage);
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--fullscreen" || arg == "--windowed") {
            // The last of the two wins: "--fullscreen --windowed" gives 0.
            o.fullscreen = arg == "--fullscreen" ? 1 : 0;
        } else if (std::string* value = valueOf(o, arg)) {
            // "--data DIR" and "--data=DIR" alike, as getopt_long takes them.
            const std::string_view name = arg.substr(0, arg.find('='));
            // The next word is taken whatever it is, so "--data --verbose" names a folder
            // "--verbose". "--data=", or a value option as the last word with nothing set before,
            // leaves the value empty and fails.
            if (name.size() < arg.size())
                *value = std::string(arg.substr(name.size() + 1));
            else if (i + 1 < argc && argv[i + 1])
                *value = argv[++i];
            if (value->empty())
                return fail(name == "--play" ? base::tr("{1} needs a level file", {name})
                                             : base::tr("{1} needs a folder", {name}));
        } else {
            // A plain word is refused too, and parsing stops at the first such word.
            return fail(base::tr("unknown option '{1}'", {arg}));
        }
    }
    if (!answer.empty()) {
        // Resetting drops every other option, leaving status 0 and fullscreen at -1.
        o = Options{};
        o.message = answer;
    }
    return o;
}
