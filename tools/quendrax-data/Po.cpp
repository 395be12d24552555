/*
 * Reads translators' PO files into PoCatalogue entries, writes the gettext template from the
 * English string table, and merges an old PO file with a new English table. parsePo is a
 * line-by-line state machine that tracks the keyword seen last; its finish step closes an entry
 * and records the entry's exact byte range as raw. writePot and mergePo both format entries
 * through field, entryText and pluralEntryText, and both use pluralAt to decide where a plural
 * text's single entry goes. mergePo keys old entries by msgctxt, or by "terminal" plus the English
 * for terminal lines, reprints unchanged entries from their raw bytes, keeps the file's order and
 * slots new entries in after their template predecessor.
 */
#include "Po.h"

#include "framework/PluralForms.h"

#include <cstdio>
#include <algorithm>
#include <map>
#include <set>

namespace qdata {

namespace {

// The header msgstr's lines after the first, written after a quote writePot has already opened:
// each piece closes its quoted line with \n" and opens the next, and writePot closes the last one.
// It has no Plural-Forms line.
const char* const kPotHeader =
    "Project-Id-Version: quendrax\\n\"\n"
    "\"Report-Msgid-Bugs-To: \\n\"\n"
    "\"Language-Team: \\n\"\n"
    "\"Language: \\n\"\n"
    "\"MIME-Version: 1.0\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n";

// One quoted string starting at `at` (on the opening quote); false if it is not closed on its line.
bool unquote(const std::string& line, size_t at, std::string& out)
{
    if (at >= line.size() || line[at] != '"')
        return false;
    // Unescaped characters are appended to `out` without clearing it, so callers pass an empty
    // string; for example `"a\"b"  ` yields a"b and true.
    for (size_t i = at + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // Only blanks may follow the closing quote.
            return line.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash ending the line leaves the string unclosed.
        if (++i >= line.size())
            return false;
        switch (line[i]) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        // Any other escape (octal, \x, \a ...) fails the whole string; `out` may already hold the
        // part before it.
        default: return false;
        }
    }
    return false;
}

std::string field(const std::string& keyword, const std::string& text)
{
    // A text with line breaks is written one line a piece after an empty first line, as msgmerge does.
    if (text.find('\n') == std::string::npos || text.find('\n') == text.size() - 1)
        return keyword + " " + poQuote(text) + "\n";
    // Worked case: "a\nb" gives msgid "" then "a\n" and "b" on lines of their own, while "Done\n"
    // stays on a single line because its only break is the last character.
    std::string out = keyword + " \"\"\n";
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        out += poQuote(text.substr(from, end - from)) + "\n";
        from = end;
    }
    return out;
}

// msgctxt is always written, even when the context is empty; callers pass fuzzy as false and let
// commentsText place the mark among the flags.
std::string entryText(const std::string& context, const std::string& english, const std::string& translation,
                      bool fuzzy)
{
    std::string out;
    if (fuzzy)
        out += "#, fuzzy\n";
    out += field("msgctxt", context);
    out += field("msgid", english);
    out += field("msgstr", translation);
    return out;
}

// A plural text's entry: its forms' English texts, `count` msgstr[k] of `forms` (empty ones
// where it has fewer).
std::string pluralEntryText(const plural_forms::SText& t, const std::vector<std::string>& english,
                            const std::vector<std::string>& forms, int count, bool fuzzy)
{
    std::string out;
    if (fuzzy)
        out += "#, fuzzy\n";
    // The context is the plural text's own id, not the id that was asked for, and both English
    // lookups rely on pluralAt having checked the indices.
    out += field("msgctxt", std::to_string(t.id));
    out += field("msgid", english[size_t(t.forms[0])]);
    out += field("msgid_plural", english[size_t(t.forms[1])]);
    for (int k = 0; k < count; ++k)
        out += field("msgstr[" + std::to_string(k) + "]", size_t(k) < forms.size() ? forms[size_t(k)] : "");
    return out;
}

// Where a plural text's entry goes: at its asked id; its other form ids have none.
const plural_forms::SText* pluralAt(size_t id, const std::vector<std::string>& english, bool& skip)
{
    // When either form's English is missing the result is null but `skip` keeps its value, so a
    // non-lead id is still left out and the lead id falls back to a plain entry.
    const plural_forms::SText* t = plural_forms::TextOf(int(id));
    skip = t && int(id) != t->id;
    if (t && (size_t(std::max(t->forms[0], t->forms[1])) >= english.size() || english[size_t(t->forms[0])].empty() ||
              english[size_t(t->forms[1])].empty()))
        return nullptr;
    return t;
}

}  // namespace

int pluralCount(const std::string& header)
{
    // Returns -1 only when the key is absent; otherwise it returns what plural_forms::Count makes
    // of the rest of that line after the 13-character key.
    const size_t at = header.find("Plural-Forms:");
    if (at == std::string::npos)
        return -1;
    const size_t end = header.find('\n', at);
    return plural_forms::Count(header.substr(at + 13, end == std::string::npos ? std::string::npos : end - at - 13));
}

namespace {
// Indexed by string-table language number; 0 is English.
const char* const kPoLanguages[9] = {"en", "fr", "de", "it", "es", "zh_CN", "ja", "ko", "pt_BR"};
}

std::string poFileName(int language)
{
    // English (0) has no PO file of its own, so only 1 to 8 give a name.
    return language >= 1 && language < 9 ? std::string(kPoLanguages[language]) + ".po" : std::string();
}

std::string poHeader(int language)
{
    // Unlike poFileName this accepts 0; an out-of-range language gets an empty Language value. The
    // header always declares one plural form, so mergePo writes a single msgstr[0] for such a
    // file.
    const std::string code = language >= 0 && language < 9 ? kPoLanguages[language] : "";
    return "Project-Id-Version: quendrax\n"
           "PO-Revision-Date: \n"
           "Last-Translator: \n"
           "Language-Team: \n"
           "Language: " +
           code +
           "\n"
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n"
           "Plural-Forms: nplurals=1; plural=0;\n";
}

// Escapes exactly the five characters unquote accepts and passes every other byte, UTF-8 included,
// through unchanged, so unquote gets back the same text.
std::string poQuote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default: out.push_back(c);
        }
    }
    return out + "\"";
}

PoCatalogue parsePo(const std::string& bytes, const std::string& name)
{
    PoCatalogue cat;
    enum class Part { None, Context, Id, Plural, Str };
    PoEntry entry, pending;  // pending: the comments read for the next entry
    // Which string the continuation lines starting with a quote are appended to.
    Part part = Part::None;
    // broken makes finish discard the entry; nextFuzzy carries a "#, fuzzy" line over to the entry
    // that starts next.
    bool haveId = false, haveStr = false, broken = false, nextFuzzy = false;
    int lineNo = 0;
    // entryFrom and entryEnd bound the current entry's bytes for raw; pendingFrom is where the
    // comments gathered for the next entry begin, npos when there are none.
    size_t entryFrom = 0, entryEnd = 0, pendingFrom = std::string::npos;
    // Messages past the hundredth are dropped so the list stays bounded on a badly broken file.
    auto problem = [&](int line, const std::string& what) {
        if (cat.problems.size() < 100)
            cat.problems.push_back(name + ":" + std::to_string(line) + ": " + what);
    };
    // An empty msgid with an empty context is the header; a later header replaces an earlier one.
    // pending is not reset because it belongs to the entry that follows.
    auto finish = [&]() {
        if (!entry.forms.empty())
            entry.translation = entry.forms.front();
        if (haveId && !broken) {
            entry.raw = bytes.substr(entryFrom, entryEnd - entryFrom);
            if (!haveStr)
                problem(entry.line, "msgid without msgstr");
            else if (entry.english.empty() && entry.context.empty())
                cat.header = entry.translation, cat.headerRaw = entry.raw;
            else
                cat.entries.push_back(entry);
        }
        entry = PoEntry();
        part = Part::None;
        haveId = haveStr = broken = false;
    };
    size_t from = 0;
    while (from < bytes.size()) {
        size_t end = bytes.find('\n', from);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(from, end - from);
        const size_t lineFrom = from;
        // On a last line without a newline, from ends up one past the end, which both ends the
        // loop and is why entryEnd is clamped.
        from = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        bool obsolete = false;
        // Obsolete "#~" lines are parsed like live ones once the marker is removed; the flag is
        // only recorded on the line that starts an entry, and mergePo ignores such entries.
        if (line.rfind("#~", 0) == 0) {
            obsolete = true;
            line = line.substr(line.size() > 2 && line[2] == ' ' ? 3 : 2);
        }
        const size_t first = line.find_first_not_of(" \t");
        // A blank line does not end an entry; an entry ends at the next msgctxt or msgid, or at a
        // comment after its msgstr.
        if (first == std::string::npos) {
            continue;
        }
        line = line.substr(first);
        if (line[0] == '#') {
            // A comment after a whole entry starts the next one.
            if (haveStr)
                finish();
            // A comment inside an entry that has no msgstr yet is dropped rather than kept.
            if (part != Part::None)
                continue;
            if (pendingFrom == std::string::npos)
                pendingFrom = lineFrom;
            if (line.rfind("#,", 0) != 0) {
                if (pending.comments.size() < 1000)
                    pending.comments.push_back(line);
                continue;
            }
            // Splits on commas and trims blanks: "#, fuzzy, c-format" sets nextFuzzy and stores
            // c-format; empty pieces such as ",," are skipped.
            for (size_t at = 2; at < line.size();) {
                size_t comma = line.find(',', at);
                comma = comma == std::string::npos ? line.size() : comma;
                const size_t a = line.find_first_not_of(" \t", at), b = line.find_last_not_of(" \t\r", comma - 1);
                const std::string flag = a < comma && b != std::string::npos && b >= a ? line.substr(a, b - a + 1) : "";
                if (flag == "fuzzy")
                    nextFuzzy = true;
                else if (!flag.empty() && pending.flags.size() < 100)
                    pending.flags.push_back(flag);
                at = comma + 1;
            }
            continue;
        }
        if (line[0] == '"') {
            std::string piece;
            if (part == Part::None || !unquote(line, 0, piece)) {
                problem(lineNo, part == Part::None ? "a string outside an entry" : "a badly quoted string");
                // A string outside any entry is only reported; a badly quoted one inside an entry
                // discards that entry.
                broken = part != Part::None;
                continue;
            }
            entryEnd = from > bytes.size() ? bytes.size() : from;
            std::string* target = part == Part::Context  ? &entry.context
                                  : part == Part::Id     ? &entry.english
                                  : part == Part::Plural ? &entry.englishPlural
                                  : part == Part::Str    ? &entry.forms.back()
                                                         : nullptr;
            if (target)
                *target += piece;
            continue;
        }
        const size_t space = line.find_first_of(" \t");
        const std::string keyword = line.substr(0, space);
        const size_t quote = space == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", space);
        std::string value;
        // quoted is false when the keyword has no string after it or the string fails to unquote.
        const bool quoted = quote != std::string::npos && unquote(line, quote, value);
        Part next = Part::None;
        if (keyword == "msgctxt")
            next = Part::Context;
        else if (keyword == "msgid")
            next = Part::Id;
        else if (keyword == "msgid_plural")
            next = Part::Plural;
        else if (keyword == "msgstr" || keyword.rfind("msgstr[", 0) == 0)
            next = Part::Str;
        else {
            problem(lineNo, "unknown keyword " + keyword.substr(0, 20));
            // As with strings, an unknown keyword only discards an entry that is open.
            broken = part != Part::None;
            continue;
        }
        // msgid right after msgctxt joins that entry. Any other msgctxt or msgid closes the open
        // entry; a second msgid therefore reports "msgid without msgstr". The new entry takes the
        // pending comments, flags and fuzzy mark, and its raw bytes start at those comments.
        if (next == Part::Context || (next == Part::Id && part != Part::Context)) {
            if (part != Part::None)
                finish();
            entry.line = lineNo;
            entry.fuzzy = nextFuzzy;
            entry.obsolete = obsolete;
            entry.comments = std::move(pending.comments);
            entry.flags = std::move(pending.flags);
            entryFrom = pendingFrom == std::string::npos ? lineFrom : pendingFrom;
            pending = PoEntry();
            pendingFrom = std::string::npos;
            nextFuzzy = false;
        }
        entryEnd = from > bytes.size() ? bytes.size() : from;
        if (next == Part::Id)
            haveId = true;
        if (next == Part::Str) {
            if (!haveId) {
                problem(lineNo, "msgstr without msgid");
                continue;
            }
            // msgstr[k] of a plural entry, in order; a form past the sixth is no language's.
            const bool indexed = keyword.size() == 9 && keyword[8] == ']' && keyword[7] >= '0' && keyword[7] <= '5';
            // For example msgstr[0] followed by msgstr[2] fails because 2 is not the one form
            // already held; so does a second plain msgstr, or msgstr[0] after a plain one.
            if ((haveStr && !indexed) || (indexed && size_t(keyword[7] - '0') != entry.forms.size())) {
                problem(lineNo, "msgstr " + keyword.substr(0, 12) + " out of order");
                broken = true;
                continue;
            }
            haveStr = true;
            entry.forms.emplace_back();
        }
        // The entry is discarded, but part is still set so that its continuation lines are
        // consumed and not reported as strings outside an entry.
        if (!quoted) {
            problem(lineNo, "a badly quoted string");
            broken = true;
        }
        part = next;
        if (next == Part::Context)
            entry.context = value;
        else if (next == Part::Id)
            entry.english = value;
        else if (next == Part::Plural)
            entry.englishPlural = value;
        else if (next == Part::Str)
            entry.forms.back() = value;
    }
    // Closes the entry still open at the end of the input.
    finish();
    return cat;
}

std::string writePot(const std::vector<std::string>& english, const std::vector<std::string>& terminal)
{
    std::string out =
        "# The texts of Quendrax, from the English string table.\n"
        "# Regenerate with: make po-update (quendrax-data --update-po po).\n"
        "#\n"
        "# msgctxt is the text's id in the string table. Keep line breaks (\\n) where the\n"
        "# English has them; a text's length should stay near the English one's (the\n"
        "# screens wrap long texts, but captions and buttons have one line). French,\n"
        "# German, Italian, Spanish and Portuguese may use Latin-1 characters only (no oe\n"
        "# ligature, no euro sign, no curly quotes); Chinese, Japanese and Korean any\n"
        "# character of the language. Ids 46-53 are drawn into pictures, ids 311-317 too.\n"
        "#\n"
        "#, fuzzy\n"
        "msgid \"\"\n"
        "msgstr \"\"\n\"";
    out += kPotHeader;
    out += "\"\n";
    // Ids are written in ascending order; an id with empty English gets no entry.
    for (size_t id = 0; id < english.size(); ++id) {
        if (english[id].empty())
            continue;
        bool skip = false;
        if (const plural_forms::SText* t = pluralAt(id, english, skip))
            out += skip ? "" : "\n" + pluralEntryText(*t, english, {}, 2, false);
        else if (!skip)
            out += "\n" + entryText(std::to_string(id), english[id], "", false);
    }
    // Terminal lines follow the table's texts in the order given.
    for (const std::string& text : terminal)
        out += "\n" + entryText(kTerminalContext, text, "", false);
    return out;
}

namespace {

// A kept entry's comments and flags, with the fuzzy mark the merge gives it, as gettext orders them:
// the comments, the flags, then the previous English (#|).
std::string commentsText(const PoEntry* kept, bool fuzzy)
{
    // Comments starting "#|" are moved after the flags, and fuzzy always comes first among them:
    // kept flags {c-format} with fuzzy give "#, fuzzy, c-format".
    std::string out, previous, flags = fuzzy ? "fuzzy" : "";
    if (kept) {
        for (const std::string& c : kept->comments)
            (c.rfind("#|", 0) == 0 ? previous : out) += c + "\n";
        for (const std::string& f : kept->flags)
            flags += (flags.empty() ? "" : ", ") + f;
    }
    return out + (flags.empty() ? "" : "#, " + flags + "\n") + previous;
}

// raw lacks its final newline when the file's last line had none; adding one keeps the blank line
// between entries.
std::string withNewline(const std::string& text) { return text.empty() || text.back() == '\n' ? text : text + "\n"; }

// The newline keeps these keys apart from the numeric id contexts.
std::string terminalKey(const std::string& english) { return std::string(kTerminalContext) + "\n" + english; }

}  // namespace

std::string mergePo(const std::vector<std::string>& english, const PoCatalogue& old, const std::string& header,
                    const std::vector<std::string>& terminal)
{
    // The first of an id's entries counts, as msgfmt would refuse the file anyway.
    std::map<std::string, const PoEntry*> byKey;
    // Obsolete entries are never matched, so their translations are not reused.
    for (const PoEntry& e : old.entries)
        if (!e.obsolete)
            byKey.emplace(e.context == kTerminalContext ? terminalKey(e.english) : e.context, &e);
    auto keptOf = [&](const std::string& key) -> const PoEntry* {
        const auto found = byKey.find(key);
        return found == byKey.end() ? nullptr : found->second;
    };
    // The template's entries in its order, each written from what the file holds of it: its own
    // lines when nothing in it changes.
    std::vector<std::pair<std::string, std::string>> items;
    for (size_t id = 0; id < english.size(); ++id) {
        if (english[id].empty())
            continue;
        const std::string context = std::to_string(id);
        const PoEntry* kept = keptOf(context);
        bool skip = false;
        if (const plural_forms::SText* t = pluralAt(id, english, skip)) {
            if (skip)
                continue;
            // The count comes from the `header` argument, not from the old file's header, and is
            // at least 1.
            const int count = std::max(1, pluralCount(header));
            std::vector<std::string> forms;
            bool fuzzy = false;
            if (kept && !kept->translation.empty()) {
                forms = kept->forms.empty() ? std::vector<std::string>{kept->translation} : kept->forms;
                // The entry turns fuzzy if either form's English changed. An untranslated entry is
                // never fuzzy, so it loses a fuzzy mark it had.
                fuzzy = kept->fuzzy || kept->english != english[size_t(t->forms[0])] ||
                        kept->englishPlural != english[size_t(t->forms[1])];
            }
            // raw is reused only when the form count already matches; otherwise extra forms are
            // dropped and missing ones written empty.
            const bool same =
                kept && !kept->raw.empty() && kept->fuzzy == fuzzy && kept->english == english[size_t(t->forms[0])] &&
                kept->englishPlural == english[size_t(t->forms[1])] && kept->forms.size() == size_t(count);
            items.emplace_back(context,
                               same ? withNewline(kept->raw)
                                    : commentsText(kept, fuzzy) + pluralEntryText(*t, english, forms, count, false));
            continue;
        }
        if (skip)
            continue;
        std::string translation;
        bool fuzzy = false;
        if (kept && !kept->translation.empty()) {
            translation = kept->translation;
            fuzzy = kept->fuzzy || kept->english != english[id];
        }
        // A kept plural entry for an id that is now singular fails this test and is rewritten from
        // its first form.
        const bool same = kept && !kept->raw.empty() && kept->fuzzy == fuzzy && kept->english == english[id] &&
                          kept->englishPlural.empty() && kept->forms.size() <= 1;
        items.emplace_back(context,
                           same ? withNewline(kept->raw)
                                : commentsText(kept, fuzzy) + entryText(context, english[id], translation, false));
    }
    for (const std::string& text : terminal) {
        const PoEntry* kept = keptOf(terminalKey(text));
        // The English is part of the key, so a match always has the same text; the fuzzy mark is
        // kept as it was.
        const bool same = kept && !kept->raw.empty() && kept->englishPlural.empty() && kept->forms.size() <= 1;
        items.emplace_back(terminalKey(text),
                           same ? withNewline(kept->raw)
                                : commentsText(kept, kept && kept->fuzzy) +
                                      entryText(kTerminalContext, text, kept ? kept->translation : "", false));
    }

    // The file's entries stay where they stand; a new one follows the last entry before it in the
    // template that the file has (the first ones lead).
    std::map<std::string, const std::string*> textOf;
    // emplace keeps the first item of a key; the check at 470 then keeps a repeated terminal line
    // from being written twice.
    for (const auto& [key, text] : items)
        textOf.emplace(key, &text);
    std::vector<std::string> order;
    std::set<std::string> inFile;
    for (const PoEntry& e : old.entries) {
        const std::string key = e.context == kTerminalContext ? terminalKey(e.english) : e.context;
        // The old file's order, counting only the entry byKey chose for each key, only if the
        // template still has it, and only once.
        if (!e.obsolete && keptOf(key) == &e && textOf.count(key) && inFile.insert(key).second)
            order.push_back(key);
    }
    std::map<std::string, std::vector<const std::string*>> after;  // "" for the head
    std::string anchor;
    // Worked case: template 1, 2, 3 and a file holding 3 then 1 give order 3, 1; item 2's anchor
    // is 1, so the output is 3, 1, 2.
    for (const auto& [key, text] : items) {
        if (inFile.count(key))
            anchor = key;
        else if (textOf[key] == &text)
            after[anchor].push_back(&text);
    }

    std::string out;
    // The old header is reprinted whole; `header` is used only when the file had none, and an
    // empty one gives a bare header entry.
    if (!old.headerRaw.empty())
        out = withNewline(old.headerRaw);
    else if (header.empty())
        out = "msgid \"\"\nmsgstr \"\"\n";
    else
        out = "msgid \"\"\n" + field("msgstr", header);
    // Each entry is preceded by a blank line; entries that come before every entry the file had go
    // first.
    for (const std::string* text : after[""])
        out += "\n" + *text;
    for (const std::string& key : order) {
        out += "\n" + *textOf[key];
        for (const std::string* text : after[key])
            out += "\n" + *text;
    }
    return out;
}

std::vector<std::string> terminalTexts(const PoCatalogue& po)
{
    std::vector<std::string> out;
    // Obsolete terminal entries are left out.
    for (const PoEntry& e : po.entries)
        if (!e.obsolete && e.context == kTerminalContext)
            out.push_back(e.english);
    return out;
}

}  // namespace qdata
