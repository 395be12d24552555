// Plural rules as the PO files declare them: the form each count takes per language, and rules
// from hostile data that must answer -1 without a crash or a long walk.
#include "framework/PluralForms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kEnglish = "nplurals=2; plural=(n != 1);";
constexpr const char* kFrench = "nplurals=2; plural=(n > 1);";
constexpr const char* kAsian = "nplurals=1; plural=0;";
constexpr const char* kPolish =
    "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

TEST(PluralForms, EachLanguagesCountsTakeTheirForm)
{
    const struct {
        const char* rule;
        unsigned long long n;
        int form;
    } kCases[] = {
        {kEnglish, 0, 1},
        {kEnglish, 1, 0},
        {kEnglish, 2, 1},
        {kEnglish, 1000001, 1},
        {kFrench, 0, 0},
        {kFrench, 1, 0},
        {kFrench, 2, 1},
        {kFrench, 10, 1},
        {kAsian, 0, 0},
        {kAsian, 1, 0},
        {kAsian, 7, 0},
        {kPolish, 1, 0},
        {kPolish, 3, 1},
        {kPolish, 5, 2},
        {kPolish, 22, 1},
        {kPolish, 12, 2},
        {"nplurals=2; plural=!(n==1);", 1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.rule) + " n=" + std::to_string(c.n));
        EXPECT_EQ(plural_forms::Form(c.rule, c.n), c.form);
    }
    EXPECT_EQ(plural_forms::Count(kEnglish), 2);
    EXPECT_EQ(plural_forms::Count(kAsian), 1);
    EXPECT_EQ(plural_forms::Count(kPolish), 3);
}

TEST(PluralForms, MalformedRulesAnswerMinusOne)
{
    const std::string deep = "nplurals=2; plural=" + std::string(100000, '(') + "n" + std::string(100000, ')') + ";";
    const std::string nots = "nplurals=2; plural=" + std::string(200, '!') + "n;";
    const char* const kRules[] = {
        "",
        "plural=(n != 1);",             // no count
        "nplurals=2;",                  // no expression
        "nplurals=0; plural=0;",        // no form at all
        "nplurals=9; plural=0;",        // more forms than any language has
        "nplurals=2; plural=(n != 1;",  // unclosed bracket
        "nplurals=2; plural=n ? 1;",    // a ? without its :
        "nplurals=2; plural=n % 0;",    // division by zero
        "nplurals=2; plural=n / (n - n);",
        "nplurals=2; plural=2;",          // a form the rule does not declare
        "nplurals=2; plural=n x 1;",      // a stray word
        "nplurals=2; plural=(n > 1) );",  // text after the expression
        "nplurals=x; plural=0;",
        "nplurals=2; |plural=n!=1;",  // a Korean break mark: the table keeps rules without blanks
    };
    for (const char* rule : kRules) {
        SCOPED_TRACE(rule);
        EXPECT_EQ(plural_forms::Form(rule, 5), -1);
    }
    EXPECT_EQ(plural_forms::Form(deep, 5), -1);
    EXPECT_EQ(plural_forms::Form(nots, 5), -1);
    EXPECT_EQ(plural_forms::Count(""), -1);
}

}  // namespace
