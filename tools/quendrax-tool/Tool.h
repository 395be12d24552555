#pragma once
// Subcommands of quendrax-tool. Each command file registers its commands with a static
// ToolCommand; main dispatches on the first argument. A command prints plain text, one record
// a line, and returns the exit status; on failure it prints one line to stderr and returns 1.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/level/LevelText.h"

namespace tool {

using CommandFn = int (*)(std::span<char* const> args);  // args after the command's name

struct ToolCommand {
    ToolCommand(const char* name, const char* usage, CommandFn run);

    const char* name;
    const char* usage;  // arguments, shown by `quendrax-tool help`
    CommandFn run;
    ToolCommand* next;
};

int fail(std::string_view command, std::string_view reason);  // prints "command: reason", returns 1

// A level compiler's fault as the terminal says it: where, as the compiler gives it, and what, in
// the player's language (the game's own translation of that fault).
std::string faultLine(const leveltext::Error& fault);

std::string ownPath();  // this program's path, "" when it cannot be read

// A file's bytes, no more than `most` of them; false when it cannot be opened or read.
bool readFile(const std::string& path, std::string& out, size_t most = SIZE_MAX);
// "archive:member" where the part before the last ':' is a file and the whole is not; false,
// leaving both empty, for any other name.
bool splitArchiveMember(const std::string& target, std::string& archive, std::string& member);

}  // namespace tool
