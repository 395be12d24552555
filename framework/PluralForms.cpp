/*
 * Evaluates gettext-style plural rules such as "nplurals=2; plural=n != 1;" for a count n. Count
 * and Form both copy the rule without spaces, tabs and newlines into SPlain and read nplurals,
 * which must be one digit from 1 to 6. Form then takes the text after "plural=" up to the next ';'
 * and runs SParser, which parses and evaluates in one pass with C precedence over unsigned 64-bit
 * values. Every failure comes back as -1 rather than as a form index.
 */
#include "framework/PluralForms.h"

#include <cstddef>

namespace plural_forms {

namespace {

constexpr size_t kLongestRule = 256;
constexpr int kDeepest = 24;
constexpr int kMostForms = 6;

// The rule without blanks and break marks.
struct SPlain {
    char text[kLongestRule + 1] = {};
    size_t size = 0;
    bool ok = true;
    explicit SPlain(std::string_view rule)
    {
        for (char c : rule) {
            if (c == ' ' || c == '\t' || c == '\n')
                continue;
            // A rule with more than 256 non-blank characters sets ok to false instead of being cut
            // short, so both entry points return -1.
            if (size == kLongestRule) {
                ok = false;
                return;
            }
            text[size++] = c;
        }
    }
    std::string_view view() const { return {text, size}; }
};

// Recursive descent over C's precedence; any fault sets `bad` and the value is then ignored.
struct SParser {
    std::string_view s;
    size_t at = 0;
    unsigned long long n = 0;
    int depth = 0;
    bool bad = false;

    bool eat(std::string_view token)
    {
        if (s.substr(at, token.size()) != token)
            return false;
        at += token.size();
        return true;
    }
    unsigned long long ternary()
    {
        // Parentheses re-enter ternary, so each level of "((n))" costs one depth, and nesting past
        // 24 fails instead of growing the stack.
        if (++depth > kDeepest) {
            bad = true;
            return 0;
        }
        const unsigned long long c = orExpr();
        unsigned long long v = c;
        if (eat("?")) {
            const unsigned long long a = ternary();
            if (!eat(":"))
                bad = true;
            // Both branches are always parsed, so the cursor moves past them and a fault in either
            // one marks the rule bad; because the else branch recurses, a ? b : c ? d : e groups
            // to the right.
            const unsigned long long b = ternary();
            v = c ? a : b;
        }
        --depth;
        return v;
    }
    unsigned long long orExpr()
    {
        unsigned long long v = andExpr();
        // There is no short-circuit: the right side is parsed even when v already decides the
        // result.
        while (!bad && eat("||")) {
            const unsigned long long r = andExpr();
            v = v || r;
        }
        return v;
    }
    unsigned long long andExpr()
    {
        unsigned long long v = equality();
        while (!bad && eat("&&")) {
            const unsigned long long r = equality();
            v = v && r;
        }
        return v;
    }
    unsigned long long equality()
    {
        unsigned long long v = relation();
        for (;;) {
            if (eat("=="))
                v = v == relation();
            else if (eat("!="))
                v = v != relation();
            else
                return v;
        }
    }
    unsigned long long relation()
    {
        unsigned long long v = sum();
        for (;;) {
            if (eat("<="))
                v = v <= sum();
            else if (eat(">="))
                v = v >= sum();
            else if (eat("<"))
                v = v < sum();
            else if (eat(">"))
                v = v > sum();
            else
                return v;
        }
    }
    // Arithmetic is unsigned, so n - 2 with n = 1 wraps to a huge value, which the final check
    // against nplurals rejects unless a comparison turns it into 0 or 1 first.
    unsigned long long sum()
    {
        unsigned long long v = product();
        for (;;) {
            if (eat("+"))
                v += product();
            else if (eat("-"))
                v -= product();
            else
                return v;
        }
    }
    unsigned long long product()
    {
        unsigned long long v = unary();
        for (;;) {
            // Exactly one of '/', '%' or '*' is consumed, and div and mod record which one it was
            // for the combining step.
            const bool div = eat("/"), mod = !div && eat("%");
            if (!div && !mod && !eat("*"))
                return v;
            const unsigned long long r = unary();
            if ((div || mod) && r == 0) {
                bad = true;
                return 0;
            }
            v = div ? v / r : mod ? v % r : v * r;
        }
    }
    unsigned long long unary()
    {
        if (eat("!")) {
            if (++depth > kDeepest) {
                bad = true;
                return 0;
            }
            const unsigned long long v = !unary();
            --depth;
            return v;
        }
        if (eat("n"))
            return n;
        if (eat("(")) {
            const unsigned long long v = ternary();
            if (!eat(")"))
                bad = true;
            return v;
        }
        if (at < s.size() && s[at] >= '0' && s[at] <= '9') {
            unsigned long long v = 0;
            // Digits past the eighteenth are consumed but dropped, which keeps v below 10^18 so it
            // cannot overflow.
            for (int digits = 0; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at)
                if (++digits <= 18)
                    v = v * 10 + unsigned(s[at] - '0');
            return v;
        }
        bad = true;
        return 0;
    }
};

// The text after "key=" up to its ';' (or the end).
bool field(std::string_view rule, std::string_view key, std::string_view& out)
{
    const size_t k = rule.find(key);
    // Only the first occurrence of key is examined, and it must open the rule or follow a ';', so
    // "xnplurals=2" is not taken.
    if (k == std::string_view::npos || (k > 0 && rule[k - 1] != ';'))
        return false;
    const size_t from = k + key.size(), to = rule.find(';', from);
    out = rule.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
    return true;
}

int count(std::string_view plain)
{
    std::string_view v;
    // "nplurals=3" gives 3, while "nplurals=0", "nplurals=7" or "nplurals=10" give -1.
    if (!field(plain, "nplurals=", v) || v.size() != 1 || v[0] < '1' || v[0] > '0' + kMostForms)
        return -1;
    return v[0] - '0';
}

}  // namespace

int Count(std::string_view rule)
{
    const SPlain plain(rule);
    return plain.ok ? count(plain.view()) : -1;
}

int Form(std::string_view rule, unsigned long long n)
{
    const SPlain plain(rule);
    const int forms = plain.ok ? count(plain.view()) : -1;
    std::string_view expression;
    if (forms < 1 || !field(plain.view(), "plural=", expression) || expression.empty())
        return -1;
    SParser p{expression};
    p.n = n;
    const unsigned long long v = p.ternary();
    // The whole expression must be consumed and its value must name a form. With
    // "nplurals=2;plural=n!=1;", n = 1 gives 0, n = 5 gives 1, and any value of 2 or more returns
    // -1.
    if (p.bad || p.at != expression.size() || v >= unsigned(forms))
        return -1;
    return int(v);
}

}  // namespace plural_forms
