/*
 * Registers the tool's commands and runs the one named by the first argument. Each command file
 * defines a file-scope ToolCommand whose constructor pushes it onto a singly linked list headed by
 * g_commands, so the list is built before main runs. main prepares the terminal language, the heap
 * settings and the game, then matches argv[1] against the list and hands the remaining arguments
 * to that command.
 */
#include "Tool.h"

#include "engine/memory/HeapSettings.h"
#include "game/controller/CGameLink.h"
#include "game/level/LevelSets.h"
#include "base/TerminalText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace tool {
namespace {
// A pointer initialized to nullptr is constant-initialized, so it is already null when the first
// command registers during dynamic initialization.
ToolCommand* g_commands = nullptr;
}

ToolCommand::ToolCommand(const char* name_, const char* usage_, CommandFn run_)
    : name(name_), usage(usage_), run(run_), next(g_commands)
{
    // Prepending makes the list run from the last registered command back to the first.
    g_commands = this;
}

int fail(std::string_view command, std::string_view reason)
{
    // %.*s with the view's size prints a string_view that need not end in a null character;
    // returning 1 lets a command write return fail(...).
    std::fprintf(stderr, "%.*s: %.*s\n", int(command.size()), command.data(), int(reason.size()), reason.data());
    return 1;
}

std::string ownPath()
{
    char buffer[4096];
    // readlink writes no terminating null, so only the n bytes it reports are used; a failure (-1)
    // gives an empty string.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

std::string faultLine(const leveltext::Error& fault) { return levelsets::TerminalLine(fault); }

// Reads at most `most` bytes, each read asking only for what remains: with most=100000 it reads
// 65536, then 34464. Reaching end of file early still returns true; only a failed open or a bad
// stream returns false.
bool readFile(const std::string& path, std::string& out, size_t most)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.clear();
    char buffer[65536];
    while (out.size() < most &&
           in.read(buffer, std::streamsize(std::min(sizeof buffer, most - out.size()))).gcount() > 0)
        out.append(buffer, size_t(in.gcount()));
    return !in.bad();
}

bool splitArchiveMember(const std::string& target, std::string& archive, std::string& member)
{
    archive.clear(), member.clear();
    const size_t colon = target.rfind(':');
    std::error_code ec;
    // Splits at the last colon: data.pak:music/a.kzn gives archive data.pak and member
    // music/a.kzn, but only if data.pak is a file and the whole string is not.
    if (colon == std::string::npos || std::filesystem::is_regular_file(target, ec) ||
        !std::filesystem::is_regular_file(target.substr(0, colon), ec))
        return false;
    archive = target.substr(0, colon);
    member = target.substr(colon + 1);
    return true;
}

}  // namespace tool

namespace {

int usage(FILE* out)
{
    std::map<std::string, const tool::ToolCommand*> sorted;
    for (auto* c = tool::g_commands; c; c = c->next)
        sorted[c->name] = c;
    std::fprintf(out, "%s\n", base::tr("usage: quendrax-tool COMMAND [ARGS]").c_str());
    for (const auto& [name, c] : sorted)
        std::fprintf(out, "  %s %s\n", name.c_str(), c->usage);
    // Exit status 0 when help was asked for on stdout, 2 when usage is shown on stderr for a
    // missing command.
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    base::startTerminalLanguage(tool::ownPath());
    pravik::memory::applyProcessHeapSettings();  // as the game has it
    InstallGame();                               // the level commands run the game's own readers
    if (argc < 2)
        return usage(stderr);
    if (!std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help"))
        return usage(stdout);
    // The first match in the list wins; the command receives only the arguments after its name.
    for (auto* c = tool::g_commands; c; c = c->next)
        if (!std::strcmp(argv[1], c->name))
            return c->run(std::span<char* const>(argv + 2, size_t(argc - 2)));
    std::fprintf(stderr, "quendrax-tool: %s\n",
                 base::tr("unknown command '{1}' (see quendrax-tool help)", {argv[1]}).c_str());
    return 2;
}
