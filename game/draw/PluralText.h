// A count's text in the form its language gives that count: the string table holds each plural
// text's forms and, at the rule id, the Plural-Forms rule of the language's PO file.
#pragma once

#include "framework/CStringManager.h"
#include "framework/GlyphTables.h"
#include "framework/PluralForms.h"
#include "game/controller/CAIGame.h"

#include <algorithm>
#include <string>

namespace game_text {

// The form of plural text `id` for n (empty while no table is loaded); any other id is looked
// up as it is. The rule is read back
// to characters (the glyph fonts' tables hold glyph indices); a table without a rule the game can
// follow takes English's choice.
inline wchar_t* Plural(int id, unsigned long long n)
{
    static wchar_t empty[1] = {0};
    CStringManager* m = CAIGame::GetStringManager();
    if (!m)
        return empty;
    const plural_forms::SText* t = plural_forms::TextOf(id);
    if (!t)
        return m->GetString(id);
    const SGlyphTable glyphs = m->IsWCharLanguage() ? SmallGlyphTable(m->GetLanguage()) : SGlyphTable{nullptr, 0};
    const wchar_t* r = m->GetString(plural_forms::kRuleId);
    std::string rule;
    for (size_t i = 0; r && r[i] && rule.size() < 256; ++i) {
        int c = int(r[i]);
        if (glyphs.codePoints)
            c = c >= 1 && c <= glyphs.count ? glyphs.codePoints[c - 1] : 0;
        rule.push_back(c > 0 && c < 128 ? char(c) : '?');
    }
    int form = plural_forms::Form(rule, n);
    if (form < 0)
        form = n == 1 ? 0 : 1;
    return m->GetString(t->forms[std::min(form, 1)]);
}

}  // namespace game_text
