// The translators' catalogues: the PO reader against hand-made and broken files, the laying of a
// catalogue over the English table, the merge that keeps translators' work, and the shipped files
// (po/) against the English table, the template and the glyph tables they are made into.

#include "GlyphTableSource.h"
#include "Po.h"
#include "PoFiles.h"
#include "Texts.h"
#include "Translations.h"

#include "base/Particles.h"
#include "base/Utf8.h"
#include "framework/GlyphTables.h"
#include "framework/PluralForms.h"
#include "tests/support/TempDir.h"
#include "tools/formats/TextRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using qdata::PoCatalogue;
using qdata::PoEntry;

TEST(PoReader, ReadsEntriesTheWayGettextWritesThem)
{
    const std::string po =
        "# a comment\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Language: fr\\n\"\n"
        "\n"
        "#. drawn on a button\n"
        "msgctxt \"228\"\n"
        "msgid \"Play\"\n"
        "msgstr \"Jouer\"\n"
        "\r\n"
        "#, fuzzy, c-format\n"
        "msgctxt \"840\"\n"
        "msgid \"\"\n"
        "\"Quendrax\\n\"\n"
        "\"Version \"\n"
        "msgstr \"\"\n"
        "\"Quendrax\\n\"\r\n"
        "\"Version \\\"1\\\" \\\\ \\t\"\n"
        "\n"
        "msgid \"point\"\n"
        "msgid_plural \"points\"\n"
        "msgstr[0] \"point\"\n"
        "msgstr[1] \"points\"\n"
        "\n"
        "#~ msgctxt \"7\"\n"
        "#~ msgid \"No\"\n"
        "#~ msgstr \"Non\"\n";
    const PoCatalogue cat = qdata::parsePo(po, "fr.po");
    EXPECT_TRUE(cat.problems.empty()) << cat.problems.front();
    EXPECT_EQ(cat.header, "Language: fr\n");
    ASSERT_EQ(cat.entries.size(), 4u);
    EXPECT_EQ(cat.entries[0].context, "228");
    EXPECT_EQ(cat.entries[0].translation, "Jouer");
    EXPECT_FALSE(cat.entries[0].fuzzy);
    EXPECT_EQ(cat.entries[0].line, 7);
    EXPECT_EQ(cat.entries[0].comments, std::vector<std::string>{"#. drawn on a button"});
    EXPECT_EQ(cat.entries[0].raw, "#. drawn on a button\nmsgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\n");
    EXPECT_EQ(cat.headerRaw, "# a comment\nmsgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\n");
    EXPECT_TRUE(cat.entries[1].fuzzy);
    EXPECT_EQ(cat.entries[1].flags, std::vector<std::string>{"c-format"});
    EXPECT_EQ(cat.entries[1].english, "Quendrax\nVersion ");
    EXPECT_EQ(cat.entries[1].translation, "Quendrax\nVersion \"1\" \\ \t");
    EXPECT_EQ(cat.entries[2].translation, "point");  // the first plural form
    EXPECT_FALSE(cat.entries[2].fuzzy);
    EXPECT_TRUE(cat.entries[3].obsolete);
}

// Broken files give problems and the entries that are whole, never a crash or a hang.
TEST(PoReader, BrokenFilesKeepTheirWholeEntriesAndNameTheRest)
{
    static const char kWithNul[] = "msgctxt \"6\"\nmsgid \"Y\0s\"\nmsgstr \"Oui\"\n";
    const struct {
        const char* what;
        std::string po;
        size_t entries;
    } cases[] = {
        {"unclosed quote",
         "msgctxt \"1\"\nmsgid \"OK\nmsgstr \"D'accord\"\n\nmsgctxt \"6\"\nmsgid \"Yes\"\nmsgstr \"Oui\"\n", 1},
        {"unknown escape", "msgctxt \"1\"\nmsgid \"OK\"\nmsgstr \"a\\qb\"\n", 0},
        {"unknown keyword", "msgctxt \"1\"\nmsgid \"OK\"\nmsgtxt \"x\"\nmsgstr \"Ok\"\n", 0},
        {"msgstr alone", "msgstr \"Oui\"\n", 0},
        {"msgid without msgstr", "msgctxt \"6\"\nmsgid \"Yes\"\n", 0},
        {"stray string", "\"floating\"\nmsgctxt \"6\"\nmsgid \"Yes\"\nmsgstr \"Oui\"\n", 1},
        {"cut in the middle", "msgctxt \"6\"\nmsgid \"Yes\"\nmsgstr \"Ou", 0},
        {"text after the quote", "msgctxt \"6\"\nmsgid \"Yes\" x\nmsgstr \"Oui\"\n", 0},
        {"NUL bytes", std::string(kWithNul, sizeof kWithNul - 1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PoCatalogue cat = qdata::parsePo(c.po, "bad.po");
        EXPECT_EQ(cat.entries.size(), c.entries);
        if (c.entries == 0 || std::string(c.what) != "NUL bytes") {
            ASSERT_FALSE(cat.problems.empty());
            EXPECT_EQ(cat.problems.front().rfind("bad.po:", 0), 0u) << cat.problems.front();
        }
    }
    // A file of many broken lines reports a bounded number of them.
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "\"x\"\n";
    EXPECT_LE(qdata::parsePo(many, "many.po").problems.size(), 100u);
}

std::vector<std::string> smallEnglish()
{
    std::vector<std::string> english(qdata::kTextCount);
    english[1] = "OK";
    english[228] = "Play";
    english[253] = "Back";
    english[311] = "Green Hills";
    return english;
}

std::string po(const std::string& body) { return "msgid \"\"\nmsgstr \"Language: xx\\n\"\n\n" + body; }

// A catalogue laid over the English table: what reaches the table and what is reported.
TEST(CompileTexts, LacksAddsFuzzyStaleAndUndrawableEntries)
{
    const std::vector<std::string> english = smallEnglish();
    const struct {
        const char* what;
        int language;
        std::string body;
        int id;
        std::string expected;
        const char* problem;  // a fragment of the first problem, or "" for none
        bool fault;
    } cases[] = {
        {"translated", 1,
         "msgctxt \"1\"\nmsgid \"OK\"\nmsgstr \"D'accord\"\nmsgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\n"
         "msgctxt \"253\"\nmsgid \"Back\"\nmsgstr \"Retour\"\nmsgctxt \"311\"\nmsgid \"Green Hills\"\n"
         "msgstr \"Collines vertes\"\n",
         228, "Jouer", "", false},
        {"lacking", 1, "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\n", 253, "Back", "lacks id 1", false},
        {"added", 1, "msgctxt \"229\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\n", 228, "Play", "229", false},
        {"not a number", 1, "msgctxt \"menu\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\n", 228, "Play", "menu", false},
        {"twice", 1,
         "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\nmsgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"Joue\"\n", 228,
         "Jouer", "twice", false},
        {"fuzzy", 1, "#, fuzzy\nmsgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\n", 228, "Play", "lacks id 1", false},
        {"empty", 1, "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"\"\n", 228, "Play", "lacks id 1", false},
        {"stale", 1, "msgctxt \"228\"\nmsgid \"Start\"\nmsgstr \"Jouer\"\n", 228, "Play", "another English", false},
        {"euro sign", 1, "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"5 \xE2\x82\xAC\"\n", 228, "Play", "lacks id 1",
         true},
        {"oe ligature", 1, "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"\xC5\x93uvre\"\n", 228, "Play", "lacks id 1",
         true},
        {"accents", 2, "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"Spielen \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\"\n", 228,
         "Spielen \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "lacks id 1", false},
        {"Chinese", 5, "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"\xE5\xBC\x80\xE5\xA7\x8B\"\n", 228,
         "\xE5\xBC\x80\xE5\xA7\x8B", "lacks id 1", false},
        // The program's terminal lines are gettext's: never in the table, whatever they hold, and
        // only a translation that loses or adds a placeholder stops the build.
        {"terminal line", 1,
         "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\nmsgctxt \"terminal\"\nmsgid \"Play\"\n"
         "msgstr \"Joue \xE2\x82\xAC\"\nmsgctxt \"terminal\"\nmsgid \"no folder {1}\"\nmsgstr \"{1} absent\"\n",
         228, "Jouer", "lacks id 1", false},
        {"terminal line untranslated", 1,
         "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\nmsgctxt \"terminal\"\nmsgid \"{1} or {2}\"\nmsgstr \"\"\n",
         228, "Jouer", "lacks id 1", false},
        {"terminal placeholder lost", 1,
         "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\nmsgctxt \"terminal\"\nmsgid \"{1} or {2}\"\n"
         "msgstr \"{1} ou {1}\"\n",
         228, "Jouer", "lacks id 1", true},
        {"terminal placeholder added", 6,
         "msgctxt \"terminal\"\nmsgid \"no folder\"\nmsgstr \"{1} \xE3\x81\x8C\xE3\x81\x82\xE3\x82\x8A\"\n", 228,
         "Play", "lacks id 1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qdata::LanguageTexts t =
            qdata::compileTexts(english, qdata::parsePo(po(c.body), "xx.po"), c.language, "xx.po");
        ASSERT_EQ(t.texts.size(), english.size());
        EXPECT_EQ(t.texts[size_t(c.id)], c.expected);
        EXPECT_EQ(t.texts[0], "");
        if (*c.problem) {
            ASSERT_FALSE(t.problems.empty());
            EXPECT_NE(t.problems.front().find(c.problem), std::string::npos) << t.problems.front();
        } else {
            EXPECT_TRUE(t.problems.empty()) << t.problems.front();
        }
        EXPECT_EQ(!t.faults.empty(), c.fault);
    }
}

// The merge keeps translators' work: kept where the English stayed, fuzzy where it changed, new
// ids empty, ids the game no longer shows gone; and its output reads back as it was meant.
TEST(MergePo, KeepsMarksAddsAndDrops)
{
    std::vector<std::string> english = smallEnglish();
    const PoCatalogue old = qdata::parsePo(po("msgctxt \"1\"\nmsgid \"OK\"\nmsgstr \"D'accord\"\n"
                                              "msgctxt \"228\"\nmsgid \"Start\"\nmsgstr \"Commencer\"\n"
                                              "msgctxt \"7\"\nmsgid \"No\"\nmsgstr \"Non\"\n"),
                                           "old.po");
    const std::string merged = qdata::mergePo(english, old, old.header);
    const PoCatalogue now = qdata::parsePo(merged, "new.po");
    EXPECT_TRUE(now.problems.empty());
    EXPECT_EQ(now.header, "Language: xx\n");
    ASSERT_EQ(now.entries.size(), 4u);
    const qdata::LanguageTexts t = qdata::compileTexts(english, now, 1, "new.po");
    EXPECT_TRUE(t.problems.empty()) << t.problems.front();
    EXPECT_EQ(t.texts[1], "D'accord");
    EXPECT_EQ(t.texts[228], "Play");  // fuzzy: English until a translator looks again
    EXPECT_TRUE(now.entries[1].fuzzy);
    EXPECT_EQ(now.entries[1].translation, "Commencer");
    EXPECT_EQ(now.entries[2].translation, "");
    EXPECT_EQ(merged.find("\"Non\""), std::string::npos);
    // Merging again changes nothing.
    EXPECT_EQ(qdata::mergePo(english, now, now.header), merged);
}

// The terminal lines follow the game's texts in the template, in the order given; a merged catalogue
// keeps them where it has them: their translations kept, a line no longer given gone, a new one
// empty after the line before it; and the tables made from the catalogue are those made without them.
TEST(MergePo, KeepsTheTerminalLinesAfterTheGameTexts)
{
    const std::vector<std::string> english = smallEnglish();
    const std::vector<std::string> terminal = {"no folder {1}", "Try it.", "new line"};
    const std::string pot = qdata::writePot(english, terminal);
    EXPECT_EQ(qdata::terminalTexts(qdata::parsePo(pot, "t.pot")), terminal);
    EXPECT_EQ(pot.find("msgctxt \"terminal\""), pot.find("\nmsgctxt \"terminal\"\nmsgid \"no folder {1}\"") + 1);
    EXPECT_GT(pot.find("msgctxt \"terminal\""), pot.find("msgctxt \"311\""));
    const PoCatalogue old = qdata::parsePo(po("msgctxt \"terminal\"\nmsgid \"Try it.\"\nmsgstr \"Essaie.\"\n"
                                              "msgctxt \"terminal\"\nmsgid \"gone\"\nmsgstr \"parti\"\n"
                                              "msgctxt \"1\"\nmsgid \"OK\"\nmsgstr \"D'accord\"\n"
                                              "msgctxt \"terminal\"\nmsgid \"no folder {1}\"\nmsgstr \"{1} absent\"\n"),
                                           "old.po");
    const std::string merged = qdata::mergePo(english, old, old.header, terminal);
    const PoCatalogue now = qdata::parsePo(merged, "new.po");
    EXPECT_TRUE(now.problems.empty());
    std::vector<std::string> translations;
    for (const PoEntry& e : now.entries)
        if (e.context == "terminal")
            translations.push_back(e.translation);
    EXPECT_EQ(translations, (std::vector<std::string>{"Essaie.", "", "{1} absent"}));
    EXPECT_EQ(qdata::terminalTexts(now), (std::vector<std::string>{"Try it.", "new line", "no folder {1}"}));
    EXPECT_EQ(merged.find("parti"), std::string::npos);
    EXPECT_EQ(qdata::mergePo(english, now, now.header, terminal), merged);
    // Without the terminal lines the same catalogue makes the same table.
    const qdata::LanguageTexts with = qdata::compileTexts(english, now, 1, "new.po");
    const qdata::LanguageTexts without =
        qdata::compileTexts(english, qdata::parsePo(qdata::mergePo(english, old, old.header), "bare.po"), 1, "bare.po");
    EXPECT_EQ(with.texts, without.texts);
    EXPECT_EQ(with.problems, without.problems);
    EXPECT_TRUE(with.faults.empty());
}

// A translator's file comes back as it was but where the English changed: its header whole, its
// entries in its own order with their comments and line wrapping, a new text after the one it
// follows in the template, a changed one marked fuzzy in place, a removed one gone.
TEST(MergePo, ChangesATranslatorsFileOnlyWhereTheEnglishChanged)
{
    const std::string header =
        "# Quendrax texts in Xx.\n"
        "# Translators: Ana, Bo.\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Project-Id-Version: quendrax\\n\"\n"
        "\"Report-Msgid-Bugs-To: \\n\"\n"
        "\"PO-Revision-Date: 2026-12-14 06:00+0000\\n\"\n"
        "\"Last-Translator: Ana <ana@example.org>\\n\"\n"
        "\"Language-Team: Xx\\n\"\n"
        "\"Language: xx\\n\"\n"
        "\"MIME-Version: 1.0\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Content-Transfer-Encoding: 8bit\\n\"\n"
        "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n"
        "\"X-Generator: Poedit 3.4\\n\"\n";
    const std::string hills =
        "# The first world.\n"
        "msgctxt \"311\"\n"
        "msgid \"Green Hills\"\n"
        "msgstr \"\"\n"
        "\"Collines \"\n"
        "\"vertes\"\n";
    const std::string tryIt = "msgctxt \"terminal\"\nmsgid \"Try it.\"\nmsgstr \"Essaie.\"\n";
    const std::string ok = "msgctxt \"1\"\r\nmsgid \"OK\"\r\nmsgstr \"D'accord\"\r\n";
    const std::string file =
        header + "\n" + hills + "\n" + tryIt + "\n" +
        "# Short: a button.\n#, c-format\nmsgctxt \"253\"\nmsgid \"Go back\"\nmsgstr \"Retour\"\n\n" + ok + "\n" +
        "msgctxt \"7\"\nmsgid \"No\"\nmsgstr \"Non\"\n";
    const std::vector<std::string> terminal = {"no folder {1}", "Try it."};
    const PoCatalogue old = qdata::parsePo(file, "xx.po");
    ASSERT_TRUE(old.problems.empty()) << old.problems.front();
    const std::string merged = qdata::mergePo(smallEnglish(), old, old.header, terminal);
    EXPECT_EQ(merged,
              header + "\n" + hills + "\n" + "msgctxt \"terminal\"\nmsgid \"no folder {1}\"\nmsgstr \"\"\n\n" + tryIt +
                  "\n" +
                  "# Short: a button.\n#, fuzzy, c-format\nmsgctxt \"253\"\nmsgid \"Back\"\nmsgstr \"Retour\"\n\n" +
                  ok + "\n" + "msgctxt \"228\"\nmsgid \"Play\"\nmsgstr \"\"\n");
    // A file without a header gets the one given; merging again changes nothing.
    const PoCatalogue again = qdata::parsePo(merged, "xx.po");
    EXPECT_EQ(qdata::mergePo(smallEnglish(), again, again.header, terminal), merged);
    const std::string bare = qdata::mergePo(smallEnglish(), qdata::parsePo(ok, "bare.po"), "Language: xx\n");
    EXPECT_EQ(bare.rfind("msgid \"\"\nmsgstr \"Language: xx\\n\"\n\n" + ok + "\n", 0), 0u) << bare;
}

std::u32string u32(const char* utf8) { return qdata::tableText(utf8, 0); }

// Line breaks become the two characters the glyph fonts break at, and '|' marks where a line
// may end: between Korean words, between Chinese and Japanese characters but never before
// closing punctuation or small kana, nor after an opening bracket.
TEST(TableText, BreakPointsFollowEachScript)
{
    const struct {
        int language;
        const char* text;
        const char* expected;
    } cases[] = {
        {1, "Bonjour\ntoi", "Bonjour\ntoi"},
        {5, "你好！\n再见", "你|好！\\n再|见"},
        {5, "关卡 3", "关|卡 3"},
        {6, "ちょっと。「はい」", "ちょっ|と。|「は|い」"},
        {6, "ST 3", "ST 3"},
        {7, "공을 놓치지 마세요!", "공을 |놓치지 |마세요!"},
        {7, "확인", "확인"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qdata::tableText(c.text, c.language), u32(c.expected));
    }
}

std::string sourceFile(const std::string& path) { return test::readFile(test::sourceDir() + "/" + path); }

// The shipped catalogues: each has every id the game shows and nothing else, no fuzzy or stale
// entry, no character its language cannot draw; the template and the glyph tables are current.
TEST(ShippedTranslations, CoverEveryIdAndMatchTheTemplateAndTheGlyphTables)
{
    const std::vector<std::string> english = qdata::englishTexts();
    const std::string pot = sourceFile("po/quendrax.pot");
    EXPECT_EQ(pot, qdata::writePot(english, qdata::terminalTexts(qdata::parsePo(pot, "quendrax.pot"))))
        << "make po-update rewrites po/quendrax.pot";
    const qdata::GlyphTableSource tables = qdata::glyphTableSource();
    EXPECT_TRUE(tables.faults.empty()) << tables.faults.front();
    EXPECT_EQ(sourceFile("framework/GlyphTables.cpp"), tables.source)
        << "make po-update rewrites framework/GlyphTables.cpp";
    for (int language = 1; language < 9; ++language) {
        const std::string name = "po/" + qdata::poFileName(language);
        if (!std::filesystem::exists(test::sourceDir() + "/" + name))
            continue;  // a language not translated yet stays English
        SCOPED_TRACE(name);
        const qdata::LanguageTexts t =
            qdata::compileTexts(english, qdata::parsePo(sourceFile(name), name), language, name);
        EXPECT_TRUE(t.problems.empty()) << t.problems.size() << " problems, the first: " << t.problems.front();
        EXPECT_TRUE(t.faults.empty()) << t.faults.front();
        // The builder's copy is this file.
        EXPECT_EQ(qdata::languageTexts(language).texts, t.texts);
        // gettext's own checks, where gettext is installed.
        if (std::system("command -v msgfmt >/dev/null 2>&1") == 0) {
            const std::string command = "msgfmt --check -o /dev/null '" + test::sourceDir() + "/" + name + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    }
    // The builder holds the game's catalogues only, not the manual page's in po/man/.
    for (size_t i = 0; i < qdata::kPoFileCount; ++i)
        EXPECT_EQ(std::string(qdata::kPoFiles[i].name).find('/'), std::string::npos) << qdata::kPoFiles[i].name;
}

// The English of every tr("...") and trLater("...") of the program's and the tool's sources
// (adjacent literals joined, escapes read), in the order met.
std::vector<std::string> terminalLinesInSources()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const char* folder : {"program", "platform", "game", "framework", "tools/quendrax-tool"})
        for (const auto& entry : fs::recursive_directory_iterator(test::sourceDir() + "/" + folder))
            if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> lines;
    for (const fs::path& file : files) {
        const std::string text = test::readFile(file.string());
        for (const std::string call : {"tr(", "trLater("}) {
            for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                if (at > 0 && (std::isalnum((unsigned char)text[at - 1]) || text[at - 1] == '_'))
                    continue;
                std::string english;
                bool literal = false;
                size_t i = at + call.size();
                for (;;) {
                    while (i < text.size() && std::isspace((unsigned char)text[i]))
                        ++i;
                    if (i >= text.size() || text[i] != '"')
                        break;
                    literal = true;
                    for (++i; i < text.size() && text[i] != '"'; ++i) {
                        if (text[i] != '\\' || i + 1 >= text.size()) {
                            english += text[i];
                            continue;
                        }
                        const char e = text[++i];
                        english += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    }
                    ++i;
                }
                if (literal && std::find(lines.begin(), lines.end(), english) == lines.end())
                    lines.push_back(english);
            }
        }
    }
    return lines;
}

// The program's terminal lines: the template has exactly those its sources print, and every
// catalogue translates each of them, keeping its placeholders.
TEST(ShippedTranslations, TranslateEveryTerminalLineOfTheSources)
{
    std::vector<std::string> inSources = terminalLinesInSources();
    ASSERT_GT(inSources.size(), 10u);
    std::vector<std::string> inTemplate = qdata::terminalTexts(qdata::parsePo(sourceFile("po/quendrax.pot"), "pot"));
    std::sort(inSources.begin(), inSources.end());
    std::sort(inTemplate.begin(), inTemplate.end());
    std::vector<std::string> unlisted, unused;
    std::set_difference(inSources.begin(), inSources.end(), inTemplate.begin(), inTemplate.end(),
                        std::back_inserter(unlisted));
    std::set_difference(inTemplate.begin(), inTemplate.end(), inSources.begin(), inSources.end(),
                        std::back_inserter(unused));
    EXPECT_TRUE(unlisted.empty()) << "not in po/quendrax.pot: " << unlisted.front();
    EXPECT_TRUE(unused.empty()) << "printed nowhere: " << unused.front();
    const auto placeholders = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i + 2 < text.size(); ++i)
            if (text[i] == '{' && std::isdigit((unsigned char)text[i + 1]) && text[i + 2] == '}')
                out += text[i + 1];
        std::sort(out.begin(), out.end());
        return out;
    };
    for (int language = 1; language < 9; ++language) {
        const std::string name = "po/" + qdata::poFileName(language);
        SCOPED_TRACE(name);
        std::vector<std::string> translated;
        for (const PoEntry& e : qdata::parsePo(sourceFile(name), name).entries) {
            if (e.context != "terminal" || e.fuzzy || e.translation.empty() || e.obsolete)
                continue;
            EXPECT_EQ(placeholders(e.translation), placeholders(e.english)) << e.english;
            EXPECT_NE(e.translation, e.english);
            translated.push_back(e.english);
        }
        std::sort(translated.begin(), translated.end());
        EXPECT_EQ(translated, inTemplate);
    }
}

// The Korean particles of `text` that do not fit the word before them: after a fixed word, one its
// last sound does not take ("버튼로"); after a place the code fills in ({move}, %s), any but a pair
// written for the code to choose from ("을(를)"), since the word is not known.
std::vector<std::string> misfitParticles(const std::string& text)
{
    using base::particles::Ending;
    const struct {
        std::string_view particle;
        bool afterConsonant;
    } kParticles[] = {{"으로", true}, {"이에요", true}, {"예요", false}, {"로", false}, {"과", true}, {"와", false},
                      {"을", true},   {"를", false},    {"은", true},    {"는", false}, {"이", true}, {"가", false}};
    // Words that end as a particle does without one.
    static const std::string_view kWords[] = {"수집가", "저축가", "플레이", "경로", "사이",
                                              "있는",   "없는",   "넘는",   "모은"};
    std::vector<std::string> misfits;
    for (size_t i = 0; i < text.size();) {
        bool pair = false;
        for (size_t k = 0; k < base::particles::kPairCount && !pair; ++k)
            if (const std::string_view written = base::particles::kPairs[k].written;
                text.compare(i, written.size(), written) == 0)
                i += written.size(), pair = true;
        if (pair)
            continue;
        for (const auto& p : kParticles) {
            const size_t end = i + p.particle.size();
            if (i == 0 || text.compare(i, p.particle.size(), p.particle) != 0 ||
                (end < text.size() && std::string_view(" .,!?:;)]'\"~/\n").find(text[end]) == std::string_view::npos &&
                 text.compare(end, 3, "…") != 0))
                continue;
            std::string before = text.substr(0, i);
            while (!before.empty() && (before.back() == '\'' || before.back() == '"'))
                before.pop_back();
            const bool place =
                !before.empty() && (before.back() == '}' || (before.size() >= 2 && before[before.size() - 2] == '%'));
            const Ending ending = base::particles::EndingOf(before);
            bool known = false;
            for (std::string_view w : kWords)
                known = known || std::string_view(text).substr(0, end).ends_with(w);
            const bool consonant =
                ending == Ending::Consonant || (ending == Ending::Rieul && p.particle != "로" && p.particle != "으로");
            size_t from = i >= 12 ? i - 12 : 0;
            while (from > 0 && (text[from] & 0xC0) == 0x80)
                --from;
            if (place || (ending != Ending::Unknown && !known && consonant != p.afterConsonant))
                misfits.push_back(text.substr(from, end - from));
            break;
        }
        i += std::max<size_t>(1, base::utf8::Next(std::string_view(text).substr(i)).length);
    }
    return misfits;
}

// Every Korean particle fits the word before it, and none follows a word filled in at run time
// but as a pair the code chooses from.
TEST(ShippedTranslations, KoreanParticlesFitTheWordsBeforeThem)
{
    const struct {
        const char* text;
        size_t misfits;
    } kCases[] = {
        {"{1}와 {2}", 1},          {"{move}로 라켓을 움직여요.", 1}, {"'%s'는 안 돼요", 1},
        {"버튼로 눌러요", 1},      {"화살표으로, 돌로", 1},          {"경로 3예요", 1},
        {"파일로 저장해요", 0},    {"%s을(를) 말한 건가요?", 0},     {"{move} 키로 라켓을", 0},
        {"'%s'은(는) 안 돼요", 0}, {"Esc 키를 눌러요", 0},           {"이 단계가 없는 플레이", 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(misfitParticles(c.text).size(), c.misfits) << c.text;
    const PoCatalogue ko = qdata::parsePo(sourceFile("po/ko.po"), "ko.po");
    for (const PoEntry& e : ko.entries)
        for (const std::string& form : e.forms)
            for (const std::string& misfit : misfitParticles(form))
                ADD_FAILURE() << "msgctxt " << e.context << ": ..." << misfit << " in " << form;
}

// Every text the game shows, in every language: none empty where English has one, none starting
// with a language code, and the share still identical to English small (names and numbers).
TEST(ShippedTranslations, TablesHoldRealTextsInEveryLanguage)
{
    static const char* const kCodes[9] = {"en", "fr", "de", "it", "sp", "cn", "jp", "ko", "br"};
    const std::vector<std::string> english = qdata::englishTexts();
    std::printf("language  texts  empty  marked  same-as-English\n");
    for (int language = 0; language < 9; ++language) {
        SCOPED_TRACE(kCodes[language]);
        const qdata::LanguageTexts t = qdata::languageTexts(language);
        int texts = 0, empty = 0, marked = 0, same = 0;
        for (size_t id = 0; id < english.size(); ++id) {
            if (english[id].empty())
                continue;
            ++texts;
            const std::string& s = t.texts[id];
            empty += s.empty();
            for (const char* code : kCodes)
                marked += s.rfind(std::string(code) + " ", 0) == 0;
            same += s == english[id];
        }
        std::printf("%-8s  %5d  %5d  %6d  %5d (%d%%)\n", kCodes[language], texts, empty, marked, same,
                    texts ? same * 100 / texts : 0);
        // The builder's own table (quendrax-data --language-table) counts the same.
        const qdata::TableSummary builder = qdata::summarizeTable(language);
        EXPECT_EQ(std::vector<int>({builder.texts, builder.empty, builder.marked, builder.same}),
                  std::vector<int>({texts, empty, marked, same}));
        EXPECT_EQ(empty, 0);
        EXPECT_EQ(marked, 0);
        const bool translated = std::filesystem::exists(test::sourceDir() + "/po/" + qdata::poFileName(language));
        if (language > 0 && translated) {
            EXPECT_LT(same * 100, texts * 5);  // proper names and numbers only
        }
    }
}

// Chinese, Japanese and Korean texts are drawn from glyph tables that hold each of their
// characters, and the texts drawn in the large fonts each character of the large sheets.
TEST(ShippedTranslations, GlyphTablesHoldEveryCharacterOfTheirLanguage)
{
    for (int language = 5; language <= 7; ++language) {
        SCOPED_TRACE(language);
        const qdata::LanguageTexts t = qdata::languageTexts(language);
        const SGlyphTable small = SmallGlyphTable(language), big = BigGlyphTable(language);
        for (char32_t c : qdata::charactersOf(t.texts, language))
            EXPECT_GT(BinarySearch(small.codePoints, small.count, int(c)), 0) << std::hex << unsigned(c);
        std::vector<std::string> titles;
        for (int id : qdata::largeFontIds())
            titles.push_back(t.texts[size_t(id)]);
        for (char32_t c : qdata::charactersOf(titles, language))
            EXPECT_GT(BinarySearch(big.codePoints, big.count, int(c)), 0) << std::hex << unsigned(c);
    }
}

}  // namespace

namespace {

// Each flag of the language grid names its language in that language's own script, every
// character drawn by the face the grid uses and every line in the flag's room at full size.
TEST(LanguageGrid, NamesInTheirOwnScriptFitTheirFlags)
{
    const formats::Typeface latin(formats::dejaVuSans(true)), cjk(formats::cjkFont());
    const char* const kExpected[9] = {"English",  "Français", "Deutsch", "Italiano",           "Español",
                                      "简体中文", "日本語",   "한국어",  "Português\n(Brasil)"};
    for (int language = 0; language < 9; ++language) {
        SCOPED_TRACE(language);
        const std::string name = qdata::ownLanguageName(language);
        EXPECT_EQ(name, kExpected[language]);
        const formats::Typeface& face = language >= 5 && language <= 7 ? cjk : latin;
        const size_t cut = name.find('\n');
        const int size = cut == std::string::npos ? qdata::kFlagNameSize : qdata::kFlagNameSize - 4;
        for (const std::string& line : {name.substr(0, cut), cut == std::string::npos ? "" : name.substr(cut + 1)}) {
            for (size_t at = 0; at < line.size();)
                EXPECT_TRUE(face.hasGlyph(formats::nextCodePoint(line, at))) << line;
            EXPECT_LE(face.measure(line, size).width, qdata::kFlagNameWidth) << line;
        }
    }
    EXPECT_EQ(qdata::ownLanguageName(9), "");
    EXPECT_EQ(qdata::ownLanguageName(-1), "");
}

}  // namespace

namespace {

// Counts through the shipped tables: each language's rule, from its PO file's header, picks the
// form ("0 point" is French, "0 points" English and German; Chinese, Japanese and Korean have one).
TEST(PluralTexts, EachLanguagePicksTheFormItsRuleGivesACount)
{
    const struct {
        int language;
        unsigned long long n;
        int id;
        const char* text;
    } kCases[] = {
        {0, 0, 1070, "points"},
        {0, 1, 1070, "point"},
        {0, 2, 830, "balls"},
        {0, 1, 830, "ball"},
        {1, 0, 1070, "point"},
        {1, 1, 1070, "point"},
        {1, 2, 1070, "points"},
        {1, 1, 793, "niveau !"},
        {2, 0, 1070, "Punkte"},
        {2, 1, 1070, "Punkt"},
        {2, 3, 830, "Bälle"},
        {3, 1, 1006, "colpo"},
        {4, 5, 1006, "golpes"},
        {8, 0, 1070, "ponto"},
        {8, 2, 1070, "pontos"},
        {5, 1, 830, "个球"},
        {6, 9, 830, "ボール"},
        {7, 2, 1070, "점"},
        {0, 1, 702, "You need %d more star."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.language) + " n=" + std::to_string(c.n) + " id " + std::to_string(c.id));
        const std::vector<std::string> texts = qdata::languageTexts(c.language).texts;
        const plural_forms::SText* t = plural_forms::TextOf(c.id);
        ASSERT_NE(t, nullptr);
        const int form = plural_forms::Form(texts[plural_forms::kRuleId], c.n);
        ASSERT_GE(form, 0) << texts[plural_forms::kRuleId];
        std::string text = texts[size_t(t->forms[std::min(form, 1)])];
        for (std::string::size_type at; (at = text.find("\xC2\xA0")) != std::string::npos;)
            text.replace(at, 2, " ");
        EXPECT_EQ(text, c.text);
    }
}

// A plural entry's forms reach their ids; a language with one form says it for both, and the
// header's rule is kept (English's when it has none the game can follow).
TEST(PluralTexts, EntriesFillTheirFormIdsAndTheRule)
{
    std::vector<std::string> english(qdata::kTextCount);
    english[830] = "ball";
    english[831] = "balls";
    const auto compile = [&](const std::string& header, const std::string& body) {
        return qdata::compileTexts(english, qdata::parsePo("msgid \"\"\nmsgstr \"" + header + "\"\n\n" + body, "xx.po"),
                                   1, "xx.po");
    };
    const std::string two =
        "msgctxt \"830\"\nmsgid \"ball\"\nmsgid_plural \"balls\"\nmsgstr[0] \"balle\"\n"
        "msgstr[1] \"balles\"\n";
    qdata::LanguageTexts t = compile("Plural-Forms: nplurals=2; plural=(n > 1);\\n", two);
    EXPECT_EQ(t.texts[830], "balle");
    EXPECT_EQ(t.texts[831], "balles");
    EXPECT_EQ(t.texts[plural_forms::kRuleId], "nplurals=2;plural=(n>1);");
    EXPECT_TRUE(t.problems.empty()) << t.problems.front();
    t = compile("Plural-Forms: nplurals=1; plural=0;\\n",
                "msgctxt \"830\"\nmsgid \"ball\"\nmsgid_plural \"balls\"\nmsgstr[0] \"ballo\"\n");
    EXPECT_EQ(t.texts[830], "ballo");
    EXPECT_EQ(t.texts[831], "ballo");
    const struct {
        const char* what;
        std::string header, body;
    } kBroken[] = {
        {"a rule that cannot be followed", "Plural-Forms: nplurals=2; plural=(n > ;\\n", two},
        {"an entry for a form's own id", "Plural-Forms: nplurals=2; plural=(n > 1);\\n",
         two + "\nmsgctxt \"831\"\nmsgid \"balls\"\nmsgstr \"balles\"\n"},
        {"a plain entry for a plural text", "Plural-Forms: nplurals=2; plural=(n > 1);\\n",
         "msgctxt \"830\"\nmsgid \"ball\"\nmsgstr \"balle\"\n"},
        {"forms out of order", "Plural-Forms: nplurals=2; plural=(n > 1);\\n",
         "msgctxt \"830\"\nmsgid \"ball\"\nmsgid_plural \"balls\"\nmsgstr[1] \"balles\"\n"},
    };
    t = compile("Language: xx\\n", two);  // no rule: English's
    EXPECT_EQ(t.texts[plural_forms::kRuleId], "nplurals=2;plural=(n!=1);");
    for (const auto& c : kBroken) {
        SCOPED_TRACE(c.what);
        t = compile(c.header, c.body);
        EXPECT_FALSE(t.problems.empty());
        EXPECT_GE(plural_forms::Form(t.texts[plural_forms::kRuleId], 1), 0);
        EXPECT_FALSE(t.texts[830].empty());
    }
}

}  // namespace
