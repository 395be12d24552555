/*
 * Compiles each language's text table by starting from the English texts and laying over the PO
 * catalogue entries that pass every check. Rejected entries are recorded as problems, which are
 * warnings, or as faults, which the caller treats as errors. languageTexts picks the language's
 * built-in PO file, or else returns plain English with English's plural rule. The other functions
 * build on that table. summarizeTable counts translation coverage, and pictureText serves cached
 * texts without break marks. tableText turns UTF-8 into code points and, for the wide languages,
 * escapes newlines and inserts '|' line-break points. charactersOf collects every character a
 * language's texts use.
 */
#include "Translations.h"

#include "PoFiles.h"
#include "Texts.h"

#include "framework/LineBreak.h"
#include "framework/PluralForms.h"
#include "tools/formats/TextRaster.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace qdata {

namespace {

// Languages 5 to 7 are the wide-character ones; they line up with the cn, jp and ko codes below.
bool isWideLanguage(int language) { return language >= 5 && language <= 7; }

std::string hex(char32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

constexpr const char* kEnglishRule = "nplurals=2;plural=(n!=1);";

// The header's Plural-Forms rule; English's when it has none, or one the game cannot follow.
std::string pluralRule(const std::string& header, const std::string& name, std::vector<std::string>& problems)
{
    const size_t at = header.find("Plural-Forms:");
    // 13 is the length of "Plural-Forms:"; the rule runs to the end of that header line.
    std::string rule = at == std::string::npos ? std::string() : header.substr(at + 13);
    rule = rule.substr(0, rule.find('\n'));
    // Strips leading spaces. A rule of spaces only has no non-space character, so the min makes it
    // erase the whole string.
    rule.erase(0, std::min(rule.size(), rule.find_first_not_of(' ')));
    if (at == std::string::npos)
        return kEnglishRule;
    // The rule must give at least one form and valid forms for both 1 and 2, the counts the game's
    // plural texts are chosen by.
    if (plural_forms::Count(rule) < 1 || plural_forms::Form(rule, 1) < 0 || plural_forms::Form(rule, 2) < 0) {
        problems.push_back(name + ": its Plural-Forms rule cannot be followed; English's is used");
        return kEnglishRule;
    }
    // Spaces are dropped, so "nplurals=2; plural=(n != 1);" is stored as
    // "nplurals=2;plural=(n!=1);".
    std::erase(rule, ' ');
    return rule;
}

// The {1}..{9} a terminal line names, sorted: a translation moves them, never drops or adds one.
std::string placeholders(const std::string& text)
{
    std::string out;
    // The bound keeps text[i + 2] in range. "{2} of {1}" yields "12", so reordering the
    // placeholders still compares equal.
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}')
            out += text[i + 1];
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

LanguageTexts compileTexts(const std::vector<std::string>& english, const PoCatalogue& po, int language,
                           const std::string& name)
{
    LanguageTexts out;
    // Every id starts with its English text, which remains for anything not translated or
    // rejected.
    out.texts = english;
    out.problems = po.problems;
    std::set<int> seen;
    for (const PoEntry& e : po.entries) {
        if (e.obsolete)
            continue;
        const std::string where = name + ":" + std::to_string(e.line) + ": ";
        if (e.context == kTerminalContext) {
            // The program's own lines: gettext's catalogue has them, the tables and glyphs never.
            if (!e.translation.empty() && placeholders(e.translation) != placeholders(e.english))
                out.faults.push_back(where + "the terminal line \"" + e.english.substr(0, 40) +
                                     "\" has other placeholders in its translation");
            continue;
        }
        char* end = nullptr;
        // An empty context gives -1. Later, end is read only after id passes its range check, so
        // *end is never read for -1, and a context such as "12a" is rejected by *end != '\0'.
        long id = e.context.empty() ? -1 : std::strtol(e.context.c_str(), &end, 10);
        const plural_forms::SText* plural = id >= 0 ? plural_forms::TextOf(int(id)) : nullptr;
        // An id that is one of a plural text's forms, but not the text's own id, is rejected like
        // an unknown id.
        if (plural && plural->id != id)
            plural = nullptr, id = -1;  // a form's own id has no entry of its own
        if (id < 0 || id >= long(english.size()) || *end != '\0' || english[size_t(id)].empty()) {
            out.problems.push_back(where + "msgctxt \"" + e.context.substr(0, 20) + "\" is no text id the game shows");
            continue;
        }
        // Only the first entry for an id is used; later ones are reported.
        if (!seen.insert(int(id)).second) {
            out.problems.push_back(where + "id " + e.context + " is there twice");
            continue;
        }
        // A plural entry must match both English forms; a plain entry must match its English text
        // and carry no plural.
        const bool sameEnglish = plural ? e.english == english[size_t(plural->forms[0])] &&
                                              e.englishPlural == english[size_t(plural->forms[1])]
                                        : e.english == english[size_t(id)] && e.englishPlural.empty();
        if (!sameEnglish) {
            out.problems.push_back(where + "id " + e.context + " was written for another English text");
            continue;
        }
        if (plural) {
            // Both form ids count as covered, so neither is reported as lacking below.
            seen.insert(plural->forms[0]);
            seen.insert(plural->forms[1]);
        }
        // A plain entry has no forms list, so its single translation stands as the one form, and
        // forms is never empty.
        const std::vector<std::string> forms = e.forms.empty() ? std::vector<std::string>{e.translation} : e.forms;
        // Fuzzy entries and entries with any empty form keep the English text. They still count as
        // seen, so they are not reported as lacking.
        if (e.fuzzy || std::any_of(forms.begin(), forms.end(), [](const std::string& f) { return f.empty(); }))
            continue;
        // Latin languages draw character codes 32-255 of their bitmap fonts, nothing else.
        if (!isWideLanguage(language)) {
            bool drawable = true;
            const std::string all = [&] {
                std::string joined;
                for (const std::string& f : forms)
                    joined += f;
                return joined;
            }();
            for (size_t at = 0; drawable && at < all.size();) {
                const uint32_t c = formats::nextCodePoint(all, at);
                // Only newline and code points 32-255 pass. The first other character becomes a
                // fault, and the entry keeps its English.
                if (c != '\n' && (c < 32 || c > 255)) {
                    out.faults.push_back(where + "id " + e.context + ": " + hex(c) +
                                         " is not a Latin-1 character and cannot be drawn");
                    drawable = false;
                    break;
                }
            }
            if (!drawable)
                continue;
        }
        if (plural) {
            // A language with one form says it for every count.
            for (size_t k = 0; k < 2; ++k)
                out.texts[size_t(plural->forms[k])] = forms[std::min(k, forms.size() - 1)];
        } else {
            out.texts[size_t(id)] = e.translation;
        }
        ++out.translated;
    }
    // The plural rule is written last, over whatever text the rule id held.
    out.texts[plural_forms::kRuleId] = pluralRule(po.header, name, out.problems);
    // Every id the game shows that no accepted or rejected entry covered is reported once.
    for (size_t id = 0; id < english.size(); ++id)
        if (!english[id].empty() && !seen.count(int(id)))
            out.problems.push_back(name + ": lacks id " + std::to_string(id));
    return out;
}

LanguageTexts languageTexts(int language)
{
    const std::vector<std::string> english = englishTexts();
    const std::string file = poFileName(language);
    // A language with no PO file name skips the search and gets English.
    for (size_t i = 0; !file.empty() && i < kPoFileCount; ++i)
        if (file == kPoFiles[i].name) {
            const std::string path = std::string("po/") + kPoFiles[i].name;
            return compileTexts(english, parsePo(kPoFiles[i].text, path), language, path);
        }
    LanguageTexts out;
    out.texts = english;
    out.texts[plural_forms::kRuleId] = kEnglishRule;
    return out;
}

TableSummary summarizeTable(int language)
{
    static const char* const kCodes[9] = {"en", "fr", "de", "it", "sp", "cn", "jp", "ko", "br"};
    const std::vector<std::string> english = englishTexts();
    const LanguageTexts t = languageTexts(language);
    TableSummary out;
    for (size_t id = 0; id < english.size() && id < t.texts.size(); ++id) {
        if (english[id].empty())
            continue;
        const std::string& s = t.texts[id];
        ++out.texts;
        out.empty += s.empty();
        for (const char* code : kCodes)
            out.marked += s.starts_with(std::string(code) + " ");
        out.same += s == english[id];
    }
    return out;
}

std::string pictureText(int language, int id)
{
    // The table for each language is compiled on first use and kept. Out-of-range languages read
    // language 0.
    static std::vector<std::string> tables[9];
    if (language < 0 || language >= 9)
        language = 0;
    std::vector<std::string>& texts = tables[language];
    if (texts.empty())
        texts = languageTexts(language).texts;
    if (id < 0 || size_t(id) >= texts.size())
        return {};
    std::string out = texts[size_t(id)];
    // Break marks inserted for the wide languages are stripped, since pictures are drawn from the
    // plain text.
    std::erase(out, '|');
    return out;
}

std::u32string tableText(const std::string& utf8, int language)
{
    std::u32string plain;
    for (size_t at = 0; at < utf8.size();)
        plain.push_back(char32_t(formats::nextCodePoint(utf8, at)));
    if (!isWideLanguage(language))
        return plain;
    std::u32string out;
    for (size_t i = 0; i < plain.size(); ++i) {
        const char32_t c = plain[i];
        // A newline is stored as the two characters backslash and n, and no break point is placed
        // before it.
        if (c == U'\n') {
            out += U"\\n";
            continue;
        }
        // After a newline, out ends in 'n', which is why the check below looks at plain[i - 1] and
        // not at prev.
        const char32_t prev = out.empty() ? 0 : out.back();
        // A break point before this character when a line may end before it.
        if (i > 0 && c != U'|' && prev != U'|' && plain[i - 1] != U'\n') {
            const char32_t before = plain[i - 1];
            bool point = false;
            // For "a b", a break point goes before the b and none before the space.
            if (language == 7)
                point = before == U' ' && c != U' ';  // Korean breaks between words
            else
                point = (line_break::IsCjk(c) || line_break::IsCjk(before)) && c != U' ' && before != U' ' &&
                        !line_break::NoLineStart(c) && !line_break::NoLineEnd(before);
            if (point)
                out.push_back(U'|');
        }
        out.push_back(c);
    }
    return out;
}

std::string ownLanguageName(int language)
{
    static const char* const kNames[9] = {"English",  "Français", "Deutsch", "Italiano",           "Español",
                                          "简体中文", "日本語",   "한국어",  "Português\n(Brasil)"};
    return language >= 0 && language < 9 ? kNames[language] : "";
}

std::vector<char32_t> charactersOf(const std::vector<std::string>& texts, int language)
{
    // The space is always included. The set keeps the characters sorted and unique, so the
    // returned vector is in ascending order.
    std::set<char32_t> all = {U' '};
    for (const std::string& t : texts)
        for (char32_t c : tableText(t, language))
            all.insert(c);
    return {all.begin(), all.end()};
}

}  // namespace qdata
