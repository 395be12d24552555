// The level editor in the player's language, on the shipped string tables: the compiler's faults
// said through the table with their line, column and the file's words filled in, every character
// one the language's font has; a new level's title in the language where its file can hold it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/CStringManager.h"
#include "framework/GlyphTables.h"
#include "game/controller/CAIGame.h"
#include "game/level/LevelSets.h"
#include "game/level/LevelText.h"
#include "game/screens/CustomLevels.h"
#include "game/screens/LevelEditorState.h"
#include "tests/framework/DataDir.h"
#include "tests/game/GameTestSupport.h"
#include "tests/tools/quendrax-data/SampleData.h"

namespace editor_text {

constexpr int EN = 0, FR = 1, DE = 2, JP = 6, KO = 7;

std::vector<uint8_t> shipped(const std::string& name)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    std::ifstream in(root + "/app/native/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EditorText : public testing::Test {
protected:
    void language(int l)
    {
        for (const char* name : {SMALL_FONT_STRING_FILES[l], BIG_FONT_STRING_FILES[l]})
            if (const std::vector<uint8_t> bytes = shipped(name); !bytes.empty())
                data.put(name, bytes);
        CStringManager* m = CAIGame::GetStringManager();
        ASSERT_TRUE(m);
        m->LoadString(l);
        m->SetLanguage(l);
        CAIGame::s_gameLanguage = l;
        ASSERT_TRUE(*m->GetString(1364)) << "no table for language " << l << " in the sample data";
    }
    void TearDown() override
    {
        CAIGame::GetStringManager()->SetLanguage(EN);
        CAIGame::s_gameLanguage = EN;
        level_editor::Reset();
    }

    test::GameFixture f;
    test::DataDir data;
};

leveltext::Error fault(const std::string& text)
{
    leveltext::Error e;
    EXPECT_TRUE(leveltext::Compile(text, "p.level", &e, true).empty()) << text;
    return e;
}

// A glyph language's units for `text`: each character's glyph, 0 where the table lacks it.
std::wstring glyphs(int language, const std::wstring& text)
{
    const SGlyphTable t = SmallGlyphTable(language);
    std::wstring out;
    for (wchar_t c : text) {
        const int g = BinarySearch(t.codePoints, t.count, int(c));
        out.push_back(wchar_t(g > 0 ? g : 0));
    }
    return out;
}

// The units a glyph font draws: the table's break points ('|', after each character where a
// line may break) are markup.
std::wstring drawn(std::wstring units)
{
    const wchar_t pipe = wchar_t(BinarySearch(SmallGlyphTable(JP).codePoints, SmallGlyphTable(JP).count, '|'));
    std::erase(units, pipe);
    return units;
}

const std::string kNumberFault = "size 1 1\nmap\n.\nwin-zone width=-1x\n";
const std::string kRowFault = "size 3 1\nmap\n..\n";
const std::string kNoRacket = "size 2 1\nlegend A plain-red\nmap\nA.\nwin-zone enabled=1\n";
const std::string kTooLarge = std::string(leveltext::kMaxTextBytes + 1, '#');

TEST_F(EditorText, FaultsAreSaidInGermanWithTheirPlaceAndTheFilesWords)
{
    language(DE);
    const struct {
        leveltext::Error error;
        std::wstring shown;
    } cases[] = {
        {fault(kNumberFault), L"Zeile 4, Spalte 16: width braucht eine Zahl, nicht '-1x'"},
        {fault(kRowFault), L"Zeile 3, Spalte 3: eine Kartenreihe hat 3 Felder (3 Zeichen), diese hier 2"},
        {fault(kNoRacket),
         L"Zeile 5, Spalte 1: das Level hat keinen Schl\u00e4ger: F\u00fcge unter der Karte einen "
         L"hinzu, etwa single-racket id=1 x=300 y=768 range=510 start=1 size=1 protagonist=1 "
         L"enabled=1"},
        {fault(kTooLarge), L"p.level: ist gr\u00f6\u00dfer als 256 KB"},
        // A line of the system's, and a file the editor could not open.
        {{"", 0, 0, "No space left on device", 0, {}}, L"No space left on device"},
        {{"/x/p.level", 0, 0, "is missing", 1367, {}}, L"/x/p.level: fehlt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.Text());
        EXPECT_EQ(level_editor::FaultText(c.error), c.shown);
    }
}

TEST_F(EditorText, FaultsAreSaidInJapaneseInGlyphsTheSheetHas)
{
    language(JP);
    const struct {
        leveltext::Error error;
        std::wstring shown;
    } cases[] = {
        {fault(kNumberFault), L"4 行目 16 文字目：width は数値で書きます（'-1x' は使えません）"},
        {fault(kRowFault), L"3 行目 3 文字目：マップの1段は 3 マス（3 文字）ですが、この段は 2 文字です"},
        {fault(kNoRacket),
         L"5 行目 1 文字目：ステージにラケットがありません。マップの下に追加してください。例: "
         L"single-racket id=1 x=300 y=768 range=510 start=1 size=1 protagonist=1 enabled=1"},
        {fault(kTooLarge), L"p.level: 256 KB を超えています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.Text());
        const std::wstring want = glyphs(JP, c.shown);
        EXPECT_EQ(want.find(wchar_t(0)), std::wstring::npos) << "a character without a glyph";
        EXPECT_EQ(drawn(level_editor::FaultText(c.error)), want);
    }
    // Bytes of the player's file that are no UTF-8 show as the Custom levels page shows them: the
    // replacement mark, one a broken sequence.
    leveltext::Error e = fault(kNumberFault);
    e.args[1] = "\xe9t\xe9";
    EXPECT_EQ(drawn(level_editor::FaultText(e)),
              glyphs(JP, L"4 行目 16 文字目：width は数値で書きます（'\uFFFDt\uFFFD' は使えません）"));
}

// The Custom levels page says a refused level's fault as the editor does, naming the file as it
// stands in its set's folder; what the file holds that the fonts cannot show becomes the
// replacement mark.
TEST_F(EditorText, TheCustomLevelsPageSaysALevelsFaultInThePlayersLanguage)
{
    language(DE);
    levelsets::Set set;
    set.path = "/sets/mine/";
    levelsets::Level level;
    level.file = "p.level";
    level.path = set.path + level.file;
    const struct {
        std::string text;
        std::wstring shown;
    } cases[] = {
        {kRowFault, L"Zeile 3, Spalte 3: eine Kartenreihe hat 3 Felder (3 Zeichen), diese hier 2"},
        {kTooLarge, L"p.level: ist gr\u00f6\u00dfer als 256 KB"},
        {"size 1 1\nmap\n.\nwin-zone width=\x1b[2J\n", L"Zeile 4, Spalte 16: width braucht eine Zahl, nicht '?[2J'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        leveltext::Compile(c.text, level.path, &level.fault, true);
        EXPECT_EQ(customlevels::FaultShown(set, level.fault), c.shown);
    }
    // The set's own file, and a level that is no file.
    const struct {
        std::string text;
        std::wstring shown;
    } setCases[] = {
        {"title\n", L"Zeile 1, Spalte 6: nach title fehlt ein Text"},
        {"order a.level ../b.level\n",
         L"Zeile 1, Spalte 15: order nennt Dateien aus dem Ordner der Sammlung, nicht '../b.level'"},
        {"order a.level a.level\n", L"Zeile 1, Spalte 15: a.level steht zweimal in order"},
        {"colour red\n", L"Zeile 1, Spalte 1: unbekannte Zeile 'colour': erwartet title, author oder order"},
    };
    for (const auto& c : setCases) {
        SCOPED_TRACE(c.text);
        levelsets::SetInfo info;
        leveltext::Error e;
        ASSERT_FALSE(levelsets::ParseSetFile(c.text, set.path + "set.txt", info, e));
        EXPECT_EQ(customlevels::FaultShown(set, e), c.shown);
    }
    const std::filesystem::path folder = testing::TempDir() + "editor-text-set/";
    std::filesystem::create_directories(folder / "p.level");
    level.path = (folder / "p.level").string();
    levelsets::Compile(level);
    set.path = folder.string();
    EXPECT_EQ(customlevels::FaultShown(set, level.fault), L"p.level: ist keine Datei");
    std::filesystem::remove_all(folder);
}

// The title a new level starts with is the language's where every language's fonts draw it; in
// Korean the level goes by its file's name, as any level without a title does.
TEST_F(EditorText, ANewLevelsTitleIsInThePlayersLanguage)
{
    test::TempDir dir;
    const struct {
        int language;
        std::string purpose, title;
    } cases[] = {
        {FR,
         "Un niveau cr\xc3\xa9\xc3\xa9 dans l'\xc3\xa9"
         "diteur.",
         "Un niveau cr\xc3\xa9\xc3\xa9 dans l'\xc3\xa9"
         "diteur"},
        {KO, "", "my-wall"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        language(c.language);
        level_editor::Reset();
        const editor::CLevelDoc& doc = level_editor::Editor().doc;
        EXPECT_EQ(doc.Settings().purpose, c.purpose);
        EXPECT_FALSE(doc.CanUndo());
        const std::filesystem::path file = dir.path() / "my-wall.level";
        std::ofstream(file) << doc.Write();
        EXPECT_EQ(levelsets::Title(file.string()), c.title);
    }
}

}  // namespace editor_text
