#pragma once
// The command line: --help, --version, --data DIR, --fullscreen, --windowed, --verbose, --play FILE,
// --levels DIR.

#include <string>

struct Options {
    std::string data;      // --data DIR, or empty
    std::string play;      // --play FILE: straight into that level file, the program ends after it
    std::string levels;    // --levels DIR: players' level sets read from there too
    int fullscreen = -1;   // 1 --fullscreen, 0 --windowed, -1 neither (as remembered)
    bool verbose = false;  // --verbose: the debug lines on
    std::string message;   // help, version or an error; printed, then the program ends
    int status = 0;        // the program's status when message is set
};

Options parseOptions(int argc, const char* const* argv);
