#pragma once
// Gettext catalogues of the string tables: the template written from the English table (msgctxt =
// the text id), and a forgiving reader of the translators' PO files.

#include <string>
#include <vector>

namespace qdata {

struct PoEntry {
    std::string context, english, translation;
    std::string englishPlural;       // msgid_plural, empty for a text without plural forms
    std::vector<std::string> forms;  // msgstr[0], msgstr[1] ... (translation is the first)
    bool fuzzy = false;
    bool obsolete = false;
    int line = 0;                       // where the entry starts, for messages
    std::vector<std::string> comments;  // its comment lines but the flags', as written
    std::vector<std::string> flags;     // its flags but fuzzy ("c-format")
    std::string raw;                    // its lines as they stand, comments first
};

struct PoCatalogue {
    std::string header;                 // the msgstr of the empty msgid
    std::string headerRaw;              // the header entry with its comments, as it stands
    std::vector<PoEntry> entries;       // the header entry left out
    std::vector<std::string> problems;  // "name:line: what", one a fault
};

// Reads a PO file's bytes. Never throws: a malformed entry is skipped with a problem line; work and
// memory follow the size of `bytes`.
PoCatalogue parsePo(const std::string& bytes, const std::string& name);

// The context of the program's own terminal lines: they are gettext's, never the string tables'.
inline constexpr const char* kTerminalContext = "terminal";

// The template: one entry an id whose English text is not empty, msgctxt the id; a plural text
// one entry with msgid_plural; then the terminal lines, msgctxt "terminal".
std::string writePot(const std::vector<std::string>& english, const std::vector<std::string>& terminal = {});

// The terminal lines a catalogue holds, in its order.
std::vector<std::string> terminalTexts(const PoCatalogue& po);

// A language's PO file brought up to date with `english`: kept translations, a changed English text
// marked fuzzy, new ids empty, ids no longer shown dropped; `terminal`'s lines likewise, their
// translations kept. The entries stay in the order the file has them, each new one after the one
// it follows in the template, and an entry nothing changed in keeps its very lines, so that a
// translator's file differs only where the English did. `header` is the language's header msgstr,
// written only when `old` has none (its own is kept whole, comments and all).
std::string mergePo(const std::vector<std::string>& english, const PoCatalogue& old, const std::string& header,
                    const std::vector<std::string>& terminal = {});

// "fr.po" ... "pt_BR.po" for string-table languages 1-8 (fr de it sp cn jp ko br); "" otherwise.
std::string poFileName(int language);
// The header msgstr of a new PO file of `language`.
std::string poHeader(int language);

// The forms a header's Plural-Forms declares, -1 without a well-formed one.
int pluralCount(const std::string& header);

// The PO quoting of one text, as one "..." line (line breaks written \n).
std::string poQuote(const std::string& text);

}  // namespace qdata
