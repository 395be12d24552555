// The words a player reads for one thing are the same wherever they read them: the README names
// the main menu's buttons as the screen draws them, and a prompt names a key as the Controls table
// of its language does.

#include "Texts.h"
#include "Translations.h"

#include "base/KeyWords.h"
#include "base/Utf8.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The main menu's signboard (Play, Extras, Shop), its corners (Online, Shop) and Custom levels.
constexpr int kMainMenuTexts[] = {952, 953, 319, 53, 845};

// The README's text with its line breaks as spaces, so a phrase split over two lines is found.
std::string readmeText()
{
    std::string text = test::readFile(test::sourceDir() + "/README.md");
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

}  // namespace

TEST(ScreenWords, TheReadmeNamesTheMainMenusButtonsAsTheScreenDrawsThem)
{
    const std::vector<std::string> english = qdata::languageTexts(0).texts;
    std::set<std::string> onScreen;
    for (const int id : kMainMenuTexts)
        onScreen.insert(english[size_t(id)]);
    const std::string readme = readmeText();
    // The ways the README names a button of the main menu.
    const std::regex ways[] = {
        std::regex(R"re("([^"]+)" and "([^"]+)" of the main menu)re"),
        std::regex(R"re(main menu's ([A-Z][a-z]+) and ([A-Z][a-z]+))re"),
        std::regex(R"re(\*\*([^*]+)\*\* button [^.]* of the main menu)re"),
        std::regex(R"re(\(([A-Z][a-z]+) on the main menu)re"),
    };
    std::set<std::string> named;
    for (const std::regex& way : ways)
        for (auto it = std::sregex_iterator(readme.begin(), readme.end(), way); it != std::sregex_iterator(); ++it)
            for (size_t group = 1; group < it->size(); ++group) {
                const std::string name = (*it)[group].str();
                named.insert(name);
                EXPECT_TRUE(onScreen.count(name))
                    << "the README's \"" << name << "\" is on no button of the main menu: \"" << it->str() << "\"";
            }
    // The README names these; a rewording that no way above reads any more would pass unseen.
    for (const char* name : {"Play", "Online", "Shop", "Custom levels"})
        EXPECT_TRUE(named.count(name)) << name << " no longer found in the README";
}

namespace {

// A text as the screen shows it to a new player: the keys' and the pad's wordings of the prompts
// and tips filled with the default bindings in the language's words (base/KeyWords.h).
std::string shownText(const std::vector<std::string>& texts, int id)
{
    constexpr int kPadWordings[] = {654, 657, 660, 663, 666, 669, 672, 675, 678};
    auto wide = [](const std::string& utf8) {
        std::wstring out;
        for (std::string_view rest = utf8; !rest.empty();) {
            const base::utf8::Char c = base::utf8::Next(rest);
            out.push_back(wchar_t(c.length ? c.code : U'?'));
            rest.remove_prefix(c.length ? c.length : 1);
        }
        return out;
    };
    const std::string& text = texts[size_t(id)];
    if (!base::key_words::HasPlace(wide(text)))
        return text;
    const base::key_words::Units units{[&](int other) { return wide(texts[size_t(other)]); },
                                       [&](std::string_view ascii) { return wide(std::string(ascii)); }};
    const bool pad = std::find(std::begin(kPadWordings), std::end(kPadWordings), id) != std::end(kPadWordings);
    std::string out;
    for (const wchar_t c : base::key_words::Fill(wide(text), pad, base::key_words::DefaultBound(), units))
        base::utf8::Append(out, char32_t(c));
    return out;
}

}  // namespace

// Every language's prompts and tips, as a new player sees them, name Enter, Space and Escape by
// the words of that language's Controls table ("Entrée", "エンター"), never by the English key caps.
TEST(ScreenWords, PromptsNameKeysAsTheLanguagesControlsTableDoes)
{
    const struct {
        const char* english;
        int id;  // the Controls table's name of the key
    } keys[] = {{"Enter", 1145}, {"Space", 1146}, {"Escape", 1147}};
    const std::vector<std::string> englishTexts = qdata::languageTexts(0).texts;
    auto names = [](const std::string& text, const std::string& word) {
        return std::regex_search(text, std::regex("\\b" + word + "\\b"));
    };
    std::vector<int> prompts;
    std::vector<std::string> english(englishTexts.size());
    for (int id = 0; id < int(englishTexts.size()); ++id) {
        english[size_t(id)] = shownText(englishTexts, id);
        bool key = false;
        for (const auto& k : keys)
            key = key || (id != k.id && names(english[size_t(id)], k.english));
        if (key)
            prompts.push_back(id);
    }
    ASSERT_GE(prompts.size(), 9u) << "the prompts that name a key are found";
    for (int language = 0; language <= 8; ++language) {
        const std::vector<std::string> texts = qdata::languageTexts(language).texts;
        for (const int id : prompts) {
            std::string rest = shownText(texts, id);
            SCOPED_TRACE("language " + std::to_string(language) + ", text " + std::to_string(id) + ": " + rest);
            for (const auto& k : keys) {
                const std::string& own = texts[size_t(k.id)];
                ASSERT_FALSE(own.empty());
                if (names(english[size_t(id)], k.english)) {
                    EXPECT_NE(rest.find(own), std::string::npos) << "names " << k.english << " as \"" << own << "\"";
                }
                for (size_t at; (at = rest.find(own)) != std::string::npos;)
                    rest.erase(at, own.size());
            }
            for (const auto& k : keys)
                EXPECT_FALSE(names(rest, k.english)) << "the English " << k.english << " left in";
        }
    }
}
