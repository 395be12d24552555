// What the player is told the keys do, wherever they read it (--help in every language, the
// manual page and its translations, the README's table of keys), held to the key bindings the
// program acts on; and the README's line that plays a level file, run as it is written.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TextLines.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include "platform/KeyBindings.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>


#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Action;

// One line of a table of keys: the keys it names, what they do in a level and in the menus.
struct KeyRow {
    std::vector<std::string> keys;
    std::string level, menu;
};

std::string trimmed(std::string s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "Left / Right, A / D" and "矢印キー、A、D": the names between the separators.
std::vector<std::string> keyNames(const std::string& column)
{
    std::string s = column;
    for (const std::string sep : {"、", "/"})
        for (size_t at; (at = s.find(sep)) != std::string::npos;)
            s.replace(at, sep.size(), ",");
    std::vector<std::string> names;
    std::istringstream in(s);
    for (std::string name; std::getline(in, name, ',');)
        if (!trimmed(name).empty())
            names.push_back(trimmed(name));
    return names;
}

// "in a level; in the menus": one text for both when it has no ';'.
KeyRow row(const std::string& keys, const std::string& text)
{
    const size_t semicolon = text.find(';');
    const std::string level = text.substr(0, semicolon);
    return {keyNames(keys), level, semicolon == std::string::npos ? level : text.substr(semicolon + 1)};
}

// --help's table: the indented lines that are not options, "  KEYS   IN A LEVEL; IN THE MENUS".
std::vector<KeyRow> helpRows(const std::string& help)
{
    std::vector<KeyRow> rows;
    for (const std::string& line : test::lines(help)) {
        if (line.rfind("  ", 0) != 0 || line.rfind("  --", 0) == 0)
            continue;
        const size_t gap = line.find("  ", 2);
        if (gap == std::string::npos)
            continue;
        rows.push_back(row(line.substr(2, gap - 2), trimmed(line.substr(gap))));
    }
    return rows;
}

// A man page's line with its font macros and quotes taken out.
std::string plainTroff(std::string line)
{
    for (const char* macro : {".BR ", ".B "})
        if (line.rfind(macro, 0) == 0)
            line.erase(0, std::string(macro).size());
    line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
    return line;
}

// The KEYS section: each .TP's key line and the text under it.
std::vector<KeyRow> manRows(const std::string& page)
{
    std::vector<KeyRow> rows;
    bool inKeys = false;
    const std::vector<std::string> lines = test::lines(page);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH", 0) == 0)
            inKeys = lines[i] == ".SH KEYS";
        if (!inKeys || lines[i] != ".TP" || i + 1 >= lines.size())
            continue;
        const std::string keys = plainTroff(lines[++i]);
        std::string text;
        while (i + 1 < lines.size() && lines[i + 1].rfind(".TP", 0) != 0 && lines[i + 1].rfind(".PP", 0) != 0 &&
               lines[i + 1].rfind(".SH", 0) != 0)
            text += (text.empty() ? "" : " ") + plainTroff(lines[++i]);
        rows.push_back(row(keys, text));
    }
    return rows;
}

// The README's table under "Playing on the desktop": | input | in a level | in the menus |.
std::vector<KeyRow> readmeRows(const std::string& readme)
{
    std::vector<KeyRow> rows;
    bool inTable = false;
    for (const std::string& line : test::lines(readme)) {
        if (line == "| input | in a level | in the menus |") {
            inTable = true;
            continue;
        }
        if (!inTable)
            continue;
        if (line.rfind("|", 0) != 0)
            break;
        if (line.rfind("| ---", 0) == 0)
            continue;
        std::vector<std::string> cells;
        std::string rest = line.substr(1);
        for (size_t bar; (bar = rest.find(" |")) != std::string::npos; rest.erase(0, bar + 2))
            cells.push_back(trimmed(rest.substr(0, bar)));
        if (cells.size() == 3)
            rows.push_back({keyNames(cells[0]), cells[1], cells[2] == "the same" ? cells[1] : cells[2]});
    }
    return rows;
}

// The keys a name stands for: SDL's, "Enter" for Return and "arrows" for both; none for a pad's,
// a mouse's or a touch screen's names.
std::vector<SDL_Keycode> keysNamed(const std::string& name)
{
    if (name == "arrows")
        return {SDLK_LEFT, SDLK_RIGHT};
    if (name == "Alt+Enter")
        return {SDLK_UNKNOWN};  // no binding: the window's own
    const SDL_Keycode k = SDL_GetKeyFromName(name == "Enter" ? "Return" : name.c_str());
    return k == SDLK_UNKNOWN ? std::vector<SDL_Keycode>{} : std::vector<SDL_Keycode>{k};
}

// What an action is said to do: words one of which the text must hold, words it must not.
struct Meaning {
    std::vector<std::string> says, never;
};

Meaning inALevel(Action a)
{
    switch (a) {
    case Action::Left:
    case Action::Right: return {{"move the racket"}, {}};
    case Action::Serve: return {{"serve"}, {"pause"}};
    case Action::Pause:
    case Action::Back: return {{"pause"}, {"serve"}};  // the back key pauses a level
    default: return {{"fullscreen"}, {}};
    }
}

Meaning inTheMenus(Action a)
{
    switch (a) {
    case Action::Left:
    case Action::Right: return {{"move"}, {}};
    case Action::Serve: return {{"press"}, {"back"}};
    case Action::Pause: return {{"as enter"}, {"back"}};
    case Action::Back: return {{"back"}, {"as enter"}};
    default: return {{"fullscreen"}, {}};
    }
}

// The actions the program gives a key in a level and in the menus (Escape is always back).
std::pair<Action, Action> actionsOf(SDL_Keycode k)
{
    const platform::KeyBindings b = platform::KeyBindings::defaults();
    Action level = b.forKey(k);
    if (level == Action::Count && k == SDLK_ESCAPE)
        level = Action::Back;
    return {level, b.forMenuKey(k)};
}

void expectMeaning(const std::string& text, const Meaning& m, const std::string& what)
{
    const std::string t = lower(text);
    bool said = false;
    for (const std::string& word : m.says)
        said = said || t.find(word) != std::string::npos;
    EXPECT_TRUE(said) << what << ": \"" << text << "\" says none of " << m.says.front();
    for (const std::string& word : m.never)
        EXPECT_EQ(t.find(word), std::string::npos) << what << ": \"" << text << "\" says " << word;
}

// Every key of every row said to do what the bindings make it do, and every bound key said.
void expectTableTrue(const std::vector<KeyRow>& rows, const std::string& source)
{
    SCOPED_TRACE(source);
    ASSERT_GE(rows.size(), 4u);
    std::vector<SDL_Keycode> said;
    for (const KeyRow& r : rows)
        for (const std::string& name : r.keys)
            for (const SDL_Keycode k : keysNamed(name)) {
                said.push_back(k);
                const auto [level, menu] = actionsOf(k);
                expectMeaning(r.level, inALevel(level), name + " in a level");
                expectMeaning(r.menu, inTheMenus(menu), name + " in the menus");
            }
    const platform::KeyBindings b = platform::KeyBindings::defaults();
    for (int a = 0; a < platform::kActionCount; ++a)
        for (const SDL_Keycode k : b.keys[a])
            if (k != SDLK_UNKNOWN && k != SDLK_AC_BACK) {
                EXPECT_NE(std::find(said.begin(), said.end(), k), said.end()) << SDL_GetKeyName(k) << " is not said";
            }
}

std::string sourceFile(const std::string& path) { return test::readFile(test::sourceDir() + "/" + path); }

// A translation of one single-line msgid of a PO file, or "".
std::string poString(const std::string& po, const std::string& msgid, const std::string& context = "")
{
    const std::string head = (context.empty() ? "" : "msgctxt \"" + context + "\"\n") + "msgid \"" + msgid + "\"\n";
    const size_t at = po.find(head);
    if (at == std::string::npos)
        return "";
    const size_t from = at + head.size() + std::string("msgstr \"").size();
    const size_t end = po.find("\"\n", from);
    return end == std::string::npos ? "" : po.substr(from, end - from);
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++n;
    return n;
}

bool endedWell(const base::ChildResult& run)
{
    return run.started && !run.signalled && !run.timedOut && run.status == 0;
}

std::string helpIn(const std::string& env)
{
    test::TempDir dir;
    const base::ChildResult run = test::runBare(dir.path(), test::words(env), QUENDRAX_GAME, {"--help"});
    return endedWell(run) ? test::readFile(dir.file("out.txt")) : std::string();
}

constexpr const char* kLanguages[] = {"fr", "de", "es", "it", "pt_BR", "ja", "ko", "zh_CN"};

}  // namespace

// --help, the manual page and the README's table each say of every key what the program does with
// it: Escape pauses and goes back, P pauses and in the menus is Enter.
TEST(KeyWords, HelpManAndReadmeSayWhatTheBindingsDo)
{
    const std::string help = helpIn("");
    ASSERT_NE(help.find("Usage: quendrax"), std::string::npos) << help;
    expectTableTrue(helpRows(help), "--help");
    expectTableTrue(manRows(sourceFile("program/package/quendrax.6")), "quendrax.6");
    expectTableTrue(readmeRows(sourceFile("README.md")), "README.md");
}

// Each translation keeps the English table's keys row for row (P on a row of its own), and where
// P is Enter in the menus it names Enter by the word of that language's Controls table.
TEST(KeyWords, EveryTranslationKeepsTheKeysRowsAndNamesEnterInItsLanguage)
{
    const std::vector<KeyRow> helpEnglish = helpRows(helpIn(""));
    const std::string page = sourceFile("program/package/quendrax.6");
    const std::vector<KeyRow> manEnglish = manRows(page);
    ASSERT_FALSE(helpEnglish.empty());
    ASSERT_FALSE(manEnglish.empty());
    auto isEnter = [](const KeyRow& r) {
        for (const std::string& name : r.keys)
            for (const SDL_Keycode k : keysNamed(name))
                if (actionsOf(k).second == Action::Pause)
                    return true;
        return false;
    };
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const std::string enter = poString(sourceFile(std::string("po/") + language + ".po"), "Enter", "1145");
        ASSERT_FALSE(enter.empty());
        // --help, as the program says it in that language.
        const std::vector<KeyRow> help = helpRows(helpIn(std::string("LC_ALL=C.UTF-8 LANGUAGE=") + language));
        ASSERT_EQ(help.size(), helpEnglish.size());
        for (size_t i = 0; i < help.size(); ++i) {
            EXPECT_EQ(help[i].keys.size(), helpEnglish[i].keys.size()) << "--help row " << i;
            if (isEnter(helpEnglish[i])) {
                EXPECT_NE((help[i].level + help[i].menu).find(enter), std::string::npos) << "--help row " << i;
            }
        }
        // The manual page's translation, as po4a lays it over the page.
        const std::string po = sourceFile(std::string("po/man/") + language + ".po");
        for (const KeyRow& r : manEnglish) {
            std::string msgid;
            for (const std::string& name : r.keys)
                msgid += (msgid.empty() ? "" : ", ") + ("B<" + name + ">");
            const std::string keys = poString(po, msgid);
            EXPECT_EQ(countOf(keys, "B<"), int(r.keys.size())) << msgid << " as " << keys;
            if (isEnter(r)) {
                const std::string text = poString(po, r.level + ";" + r.menu);
                EXPECT_NE(text.find(enter), std::string::npos) << text;
            }
        }
    }
}

// The README's line that plays a level file, taken from the README and run as it is written from
// a checkout after `make run`: the build's program, the examples and the data `make run` writes in
// run/app/native/data/. It opens the game into the kite's level.
TEST(KeyWords, TheReadmesPlayLineRunsAsWritten)
{
    std::smatch m;
    const std::string readme = sourceFile("README.md");
    ASSERT_TRUE(std::regex_search(readme, m, std::regex("\\n    ([^\\n]*--play [^\\n]*\\.level)\\n"))) << "no line";
    const std::string line = m[1].str();
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir checkout;
    const fs::path top = checkout.path();
    fs::create_directory_symlink(QUENDRAX_BUILD_DIR, top / "build");
    fs::create_directory_symlink(test::sourceDir() + "/examples", top / "examples");
    fs::create_directories(top / "run");
    fs::create_directory_symlink(fs::path(root) / "app", top / "run/app");
    fs::create_directories(top / "home");
    std::ofstream(top / "script.txt") << "600 exit\n";
    const base::ChildResult run = test::runBare(
        top,
        {"HOME=" + (top / "home").string(), "QUENDRAX_VIDEO=headless", "QUENDRAX_AUDIO=null", "QUENDRAX_DRAW=off",
         "QUENDRAX_SCRIPT=" + (top / "script.txt").string(), "QUENDRAX_TRACE=" + (top / "trace.txt").string()},
        "/bin/sh", {"-c", line});
    const std::string err = test::readFile((top / "err.txt").string());
    EXPECT_TRUE(endedWell(run)) << line << "\n" << test::howItEnded(run) << "\n" << err;
    EXPECT_EQ(err.find("no game data"), std::string::npos) << err;
    const std::vector<test::Event> events = test::events(test::readFile((top / "trace.txt").string()));
    EXPECT_GE(test::countPrefix(events, "level "), 1) << line;
}
