// The program's terminal lines through gettext: the shipped French and Korean catalogues compiled as
// the build compiles them, placeholders moved where the translation puts them, English where no catalogue or
// entry answers, and game texts looked up by their id.

#include "base/TerminalText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <libintl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// gettext set to LANGUAGE `language` over the catalogues in `folder`, as the program sets it;
// the C locale (English) again at the end.
class CatalogueLanguage {
public:
    CatalogueLanguage(const std::string& folder, const char* language)
    {
        setenv("LANGUAGE", language, 1);
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        bindtextdomain("quendrax", folder.c_str());
        bind_textdomain_codeset("quendrax", "UTF-8");
    }
    ~CatalogueLanguage()
    {
        std::setlocale(LC_MESSAGES, "C");
        unsetenv("LANGUAGE");
    }
};

bool compileCatalogue(const test::TempDir& dir, const char* language)
{
    const std::filesystem::path folder = dir.path() / "locale" / language / "LC_MESSAGES";
    std::filesystem::create_directories(folder);
    const std::string command =
        "msgfmt -o '" + (folder / "quendrax.mo").string() + "' '" + test::sourceDir() + "/po/" + language + ".po'";
    return std::system(command.c_str()) == 0;
}

}  // namespace

TEST(TerminalLanguage, PlaceholdersAreFilledWhereverTheTextPutsThem)
{
    // No catalogue is bound in this process: each line is its English, filled in.
    const struct {
        const char* text;
        std::initializer_list<std::string_view> args;
        const char* want;
    } cases[] = {
        {"{1} cannot be moved to {2}", {"a", "b"}, "a cannot be moved to b"},
        {"{2} before {1}, {2} again", {"one", "two"}, "two before one, two again"},
        {"{3} has no value", {"x"}, "{3} has no value"},  // a missing argument stays visible
        {"{0} and {a} are no placeholders {1", {"x"}, "{0} and {a} are no placeholders {1"},
        {"a value {1}", {"{2}"}, "a value {2}"},  // an argument is never read again
        {"{1}", {""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::tr(c.text, c.args), c.want) << c.text;
    EXPECT_EQ(base::gameText(6, "Yes"), "Yes");
}

TEST(TerminalLanguage, TheShippedCatalogueTranslatesTerminalLinesAndGameTexts)
{
    test::TempDir dir;
    ASSERT_TRUE(compileCatalogue(dir, "fr"));
    {
        CatalogueLanguage french((dir.path() / "locale").string(), "fr");
        EXPECT_EQ(base::tr("unknown option '{1}'", {"--fast"}), "option inconnue '--fast'");
        EXPECT_EQ(base::tr("a save in {1} and one in {2}: the one with more progress is kept as {3}, the other as {4}",
                           {"A", "B", "C", "D"}),
                  "une sauvegarde dans A et une dans B\u00a0: celle qui a le plus de progression est gardée comme C, "
                  "l'autre comme D");
        // A game text by its id, the catalogue's context; the same English under another id is not it.
        EXPECT_EQ(base::gameText(6, "Yes"), "Oui");
        EXPECT_EQ(base::gameText(7, "No"), "Non");
        EXPECT_EQ(base::gameText(7, "Yes"), "Yes");
        // A game text is no terminal line, nor the other way round.
        EXPECT_EQ(base::tr("Yes"), "Yes");
        EXPECT_EQ(base::gameText(0, "unknown option '{1}'"), "unknown option '{1}'");
        EXPECT_EQ(base::tr("a line no catalogue has {1}", {"x"}), "a line no catalogue has x");
    }
    // Korean takes the particle each word filled in ends for, and keeps the pair after a path.
    ASSERT_TRUE(compileCatalogue(dir, "ko"));
    {
        CatalogueLanguage korean((dir.path() / "locale").string(), "ko");
        EXPECT_EQ(base::tr("{1} cannot be moved to {2} ({3}); it stays where it is", {"세이브", "백업 폴더", "x"}),
                  "세이브를 백업 폴더로 옮길 수 없어요 (x). 원래 자리에 그대로 둬요");
        EXPECT_EQ(base::tr("{1} cannot be moved to {2} ({3}); it stays where it is", {"기록", "/tmp/a.sav", "x"}),
                  "기록을 /tmp/a.sav(으)로 옮길 수 없어요 (x). 원래 자리에 그대로 둬요");
    }
    {
        CatalogueLanguage missing((dir.path() / "locale").string(), "de");  // no German catalogue there
        EXPECT_EQ(base::tr("unknown option '{1}'", {"--fast"}), "unknown option '--fast'");
        EXPECT_EQ(base::gameText(6, "Yes"), "Yes");
    }
}

TEST(TerminalLanguage, TheBuildTreesCatalogueFolderComesBeforeTheInstalledOne)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "build/bin");
    std::filesystem::create_directories(dir.path() / "build/locale");
    std::filesystem::create_directories(dir.path() / "usr/games");
    EXPECT_EQ(base::terminalLocaleFolder((dir.path() / "build/bin/quendrax").string()),
              (dir.path() / "build/locale").string());
    EXPECT_EQ(base::terminalLocaleFolder((dir.path() / "usr/games/quendrax").string()),
              (dir.path() / "usr/share/locale").string());
}

// The system's own reasons come in the player's language and script (Japanese and Korean, whose
// locales this machine may lack, through C.UTF-8), while numbers keep C's form: each case runs in
// a child, as the locale is the whole process's.
TEST(TerminalLanguage, TheSystemsReasonsComeInThePlayersScriptAndNumbersStayC)
{
    const struct {
        const char* lang;
        const char* reason;  // strerror(ENOTDIR) as the system's catalogue says it, or "" for English
    } cases[] = {
        {"ja_JP.UTF-8", "ディレクトリではありません"},
        {"ko_KR.UTF-8", "디렉터리가 아닙니다"},
        {"C.UTF-8", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LC_NUMERIC", "LANGUAGE"})
                unsetenv(name);
            setenv("LANG", c.lang, 1);
            base::startTerminalLanguage("/nowhere/bin/quendrax");
            char number[32];
            std::snprintf(number, sizeof number, "%.1f", 2.5);
            const std::string said = base::systemReason(ENOTDIR) + "|" + number + "|" +
                                     std::setlocale(LC_NUMERIC, nullptr) + "|" + std::setlocale(LC_CTYPE, nullptr) +
                                     "|" + std::to_string(std::atof("0.5") == 0.5);
            const ssize_t wrote = write(pipeFds[1], said.data(), said.size());
            _exit(wrote == ssize_t(said.size()) ? 0 : 1);
        }
        close(pipeFds[1]);
        std::string said;
        char buffer[256];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, size_t(n));
        close(pipeFds[0]);
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(said, std::string(c.reason) + "|2.5|C|C|1") << "numbers and the character type stay C";
    }
}
