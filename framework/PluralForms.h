// Gettext's plural rules, as a PO file's Plural-Forms header gives them: "nplurals=N;
// plural=EXPR;", EXPR a C expression over n (?: || && == != < > <= >= + - * / % ! and brackets).
// The rule comes from the data, so it is read as hostile: a malformed one answers -1, never more
// than a bounded amount of work.
#pragma once

#include <string_view>

namespace plural_forms {

// A text told in plural forms: the id the game asks for and the string-table ids holding its
// forms, the singular first. A language needing more forms than these takes its last.
struct SText {
    int id;
    int forms[2];
};
inline constexpr SText kTexts[] = {
    {702, {10, 702}},      // "You need %d more stars."
    {793, {11, 793}},      // "levels!" after "You cleared" and the count
    {830, {830, 831}},     // the goal's "balls"
    {1070, {1101, 1070}},  // the achievements' "points"
    {1006, {1102, 1006}},  // the combo's "hits"
};
// The id holding each language's rule, its Plural-Forms header without blanks (so that no
// break mark of the Korean table comes into it).
inline constexpr int kRuleId = 5;

// The plural text `id` is one of the forms of, or null.
inline const SText* TextOf(int id)
{
    for (const SText& t : kTexts)
        if (id == t.id || id == t.forms[0] || id == t.forms[1])
            return &t;
    return nullptr;
}

// The forms a rule declares (1-6), or -1 when it is malformed.
int Count(std::string_view rule);

// The form n takes under the rule: 0 .. Count - 1, or -1 when the rule is malformed or chooses a
// form it does not declare. Blanks are ignored.
int Form(std::string_view rule, unsigned long long n);

}  // namespace plural_forms
