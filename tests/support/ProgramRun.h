#pragma once
// What the tests put around the program's own child runner (base/ChildProcess.h), through which
// every test starts the game and the tools: one cap on a run, an environment as bare as `env -i`
// that keeps a sanitizer build's settings, and arguments written as the shell writes them.

#include "base/ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

namespace test {

// The cap on one run of the game or a tool. It only ends a hung run: a loaded machine may take
// minutes over a long script, and a sanitizer build several times that, so its make target
// multiplies it by QUENDRAX_TIMEOUT_SCALE (1 to 20).
double runGuardSeconds();

// The start of an environment of the child's own (ChildSpec::inherit false): the sanitizers'
// settings this test was given, so that a sanitizer build's program keeps its suppressions and
// its preloaded driver; empty in other builds.
std::vector<std::string> bareEnvironment();

// The words of `text` as the shell splits them: blanks part them, '...' and "..." quote, a
// backslash escapes (test::quoted writes them so). No shell runs the program, so an operator, a
// variable or a pattern fails the test that wrote it.
std::vector<std::string> words(const std::string& text);

// `program args` run in `folder` with nothing of this environment but PATH and `env` (as under
// `env -i`); its outputs in `logs`/out.txt and err.txt (`folder`'s when no `logs` is given).
base::ChildResult runBare(const std::filesystem::path& folder, const std::vector<std::string>& env,
                          const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& logs = {});

// How a run that should have ended by itself ended, for a failure's message.
std::string howItEnded(const base::ChildResult& run);

}  // namespace test
