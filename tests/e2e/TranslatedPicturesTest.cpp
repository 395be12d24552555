// Words on a translated screen are the language's own where a picture stands under them: the
// level selection's location card and the information hub's share button, played on the shipped
// data from the main menu in every language and compared with the English run where their words
// stand. A picture that carried the English word showed the same pixels in every language.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>

namespace translated_pictures_e2e {

namespace fs = std::filesystem;

using test::kBoot;

struct Words {
    const char* what;
    const char* shot;
    test::Region where;
};

// The card's name under its picture; the share button's word right of its pictogram.
const Words kWords[] = {
    {"location card", "levels.png", {205, 322, 150, 28}},
    {"share button", "information.png", {100, 930, 190, 70}},
};

// The world map, location 0's level selection (shot), back twice to the main menu, the
// information hub (shot).
std::string script(const fs::path& dir)
{
    return std::string(kBoot) + test::tap(420, {144, 666}) + test::tap(520, {300, 371}) + "700 shot " +
           (dir / "levels.png").string() + "\n" + test::tap(720, {540, 960}) + test::tap(860, {540, 960}) +
           test::tap(1000, {56, 968}) + "1200 shot " + (dir / "information.png").string() + "\n1201 exit\n";
}

struct Outcome {
    std::string error;
    std::map<std::string, std::string> shots;
};

Outcome play(const fs::path& dir)
{
    Outcome r;
    const test::GameRun g = test::play(dir, script(dir));
    if (g.signalled || g.status != 0)
        r.error = "the run failed: " + g.err.substr(0, 400);
    for (const Words& w : kWords)
        r.shots[w.shot] = test::readFile((dir / w.shot).string());
    return r;
}

// Pixels of the region that differ clearly between two shots.
int differing(const test::Shot& a, const test::Shot& b, test::Region r)
{
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const test::Rgb p = a.at(x, y), q = b.at(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 90;
        }
    return n;
}

TEST(TranslatedPictures, CardAndShareCarryEachLanguagesWords)
{
    test::TempDir tmp;
    std::map<int, std::future<Outcome>> runs;
    for (int language = 0; language < 9; ++language) {
        const fs::path dir = tmp.path() / std::to_string(language);
        fs::create_directories(dir);
        test::prepareSampleRun(dir, kBoot);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        test::setSaveLanguage(dir, language);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        runs[language] = std::async(std::launch::async, play, dir);
    }
    std::map<int, Outcome> done;
    for (auto& [language, run] : runs)
        done[language] = run.get();
    for (auto& [language, run] : done)
        ASSERT_TRUE(run.error.empty()) << language << ": " << run.error;
    for (const Words& w : kWords) {
        SCOPED_TRACE(w.what);
        const test::Shot english(done[0].shots[w.shot]);
        ASSERT_TRUE(english.valid());
        // The English word is there to tell apart.
        EXPECT_GT(english.light(w.where), 40);
        for (int language = 1; language < 9; ++language) {
            SCOPED_TRACE(language);
            const test::Shot shot(done[language].shots[w.shot]);
            ASSERT_TRUE(shot.valid());
            EXPECT_GT(shot.light(w.where), 40) << "no word";
            EXPECT_GT(differing(english, shot, w.where), 40) << "the English word";
        }
    }
}

}  // namespace translated_pictures_e2e
