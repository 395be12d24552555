/*
 * Wraps base::runChild for the tests. runBare builds a ChildSpec that inherits nothing, whose
 * environment is bareEnvironment's sanitizer settings, a fixed PATH and the caller's entries; it
 * sends output to two files and caps the wall time with runGuardSeconds. words turns a shell-style
 * argument string into the list runBare takes, failing the test on anything a shell would expand,
 * and howItEnded words a ChildResult for a failure message.
 */
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace test {

double runGuardSeconds()
{
    const char* scale = std::getenv("QUENDRAX_TIMEOUT_SCALE");
    // A value that is not a number reads as 0 and is clamped to 1: "3" gives 2700 seconds, "50" is
    // held to 20 and gives 18000.
    const long factor = scale ? std::strtol(scale, nullptr, 10) : 1;
    return 900.0 * double(std::clamp(factor, 1L, 20L));
}

std::vector<std::string> bareEnvironment()
{
    std::vector<std::string> kept;
    // LD_PRELOAD is kept along with the sanitizers' options, so a preloaded runtime is preloaded
    // in the child too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "LD_PRELOAD"})
        if (const char* value = std::getenv(name))
            kept.push_back(std::string(name) + "=" + value);
    return kept;
}

base::ChildResult runBare(const std::filesystem::path& folder, const std::vector<std::string>& env,
                          const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& logs)
{
    const std::filesystem::path outputs = logs.empty() ? folder : logs;
    base::ChildSpec spec;
    spec.program = program;
    spec.args = args;
    spec.inherit = false;
    spec.env = bareEnvironment();
    spec.env.push_back("PATH=/usr/bin:/bin");
    // The caller's entries come last, after the sanitizer settings and PATH.
    spec.env.insert(spec.env.end(), env.begin(), env.end());
    spec.folder = folder.string();
    spec.outFile = (outputs / "out.txt").string();
    spec.errFile = (outputs / "err.txt").string();
    spec.wallSeconds = runGuardSeconds();
    return base::runChild(spec);
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    bool open = false;  // a word has begun, perhaps an empty one ('')
    // Records a non-fatal failure and answers the words split so far.
    const auto refuse = [&](const std::string& why) {
        ADD_FAILURE() << why << " in the words \"" << text << "\": no shell runs the program, write plain words";
        return out;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A blank ends a word only once one has begun, so "a  b" gives two words while '' on its
        // own gives one empty word.
        if (c == ' ' || c == '\t' || c == '\n') {
            if (open)
                out.push_back(word);
            word.clear();
            open = false;
        } else if (c == '\'') {
            // Inside single quotes everything up to the next quote is literal, backslashes
            // included.
            const size_t end = text.find('\'', i + 1);
            if (end == std::string::npos)
                return refuse("an unclosed quote");
            word += text.substr(i + 1, end - i - 1);
            i = end;
            open = true;
        } else if (c == '"') {
            // Inside double quotes '$' and '`' are refused, and a backslash escapes only '"', '\',
            // '$' and '`': before any other character it is kept, so "a\n" keeps both the
            // backslash and the n.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '$' || text[i] == '`')
                    return refuse(std::string("'") + text[i] + "'");
                if (text[i] == '\\' && i + 1 < text.size() && std::strchr("\"\\$`", text[i + 1]))
                    ++i;
                word += text[i];
            }
            // The loop reached the text's end without finding a closing quote.
            if (i >= text.size())
                return refuse("an unclosed quote");
            open = true;
        } else if (c == '\\') {
            // A backslash at the very end adds nothing but still begins a word.
            if (i + 1 < text.size())
                word += text[++i];
            open = true;
        } else if (std::strchr("|&;<>()$`*?[", c) || (!open && (c == '#' || c == '~'))) {
            return refuse(std::string("'") + c + "'");
        } else {
            word += c;
            open = true;
        }
    }
    if (open)
        out.push_back(word);
    return out;
}

std::string howItEnded(const base::ChildResult& run)
{
    // The checks run in this order, so a run that timed out is never reported by its signal or
    // status.
    if (!run.started)
        return "it could not start: " + run.error;
    if (run.timedOut)
        return "it stopped answering";
    if (run.signalled)
        return "it died of signal " + std::to_string(run.signal);
    return "it exited with status " + std::to_string(run.status);
}

}  // namespace test
