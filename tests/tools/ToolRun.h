#pragma once
// Runs build/bin/quendrax-tool as a process and captures what it prints.

#include <string>

namespace test {

struct ToolResult {
    int status = -1;  // the exit status, or -1 when the program could not be run or did not end by itself
    std::string out;  // standard output
    std::string err;  // standard error
};

// args are words as the shell writes them (test::words); env ("NAME=value ...") is set for this
// run only; folder is where it runs ("" for here). Started through the child runner, capped by
// runGuardSeconds.
ToolResult runTool(const std::string& args, const std::string& env = "", const std::string& folder = "");
// A path quoted for the shell, and so for test::words.
std::string quoted(const std::string& path);

}  // namespace test
