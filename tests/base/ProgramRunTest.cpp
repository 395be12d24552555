// The words the tests write for a program's arguments and environment reach it as the shell
// would have split them, and what only a shell could do fails the test that wrote it.

#include "tests/support/ProgramRun.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProgramRun, WordsSplitAsTheShellSplitsThem)
{
    const struct {
        const char* text;
        std::vector<std::string> words;
    } kCases[] = {
        {"", {}},
        {" \t\n", {}},
        {"--data  app/native/data\t--seeds 1", {"--data", "app/native/data", "--seeds", "1"}},
        {"--png '/tmp/a dir/shot.png'", {"--png", "/tmp/a dir/shot.png"}},
        {"'it'\\''s'", {"it's"}},  // a quote inside quotes, as test::quoted writes it
        {"A='' B", {"A=", "B"}},
        {"QUENDRAX_AUDIO='wav:/tmp/x.wav@32000'", {"QUENDRAX_AUDIO=wav:/tmp/x.wav@32000"}},
        {"\"say \\\"hi\\\" \\\\ it\"", {"say \"hi\" \\ it"}},
        {"a\\ b c#d x=~", {"a b", "c#d", "x=~"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(test::words(c.text), c.words);
    }
}

TEST(ProgramRun, WhatOnlyAShellCouldDoFailsTheTest)
{
    for (const char* text : {"out >x.txt", "a | b", "cd /tmp &&", "a;b", "$HOME/x", "\"$HOME\"", "`date`", "*.png",
                             "~/x", "# a comment", "'unclosed", "\"unclosed", "(a)", "x[1]"}) {
        SCOPED_TRACE(text);
        EXPECT_NONFATAL_FAILURE(test::words(text), "no shell runs the program");
    }
}

}  // namespace
