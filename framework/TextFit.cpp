#include "framework/TextFit.h"

#include "framework/GameInterface.h"
#include "framework/GlyphTables.h"
#include "framework/Trace.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace text_fit {

bool On()
{
    static const bool on = std::getenv("QUENDRAX_TEXTFIT") != nullptr;
    return on && TraceEnabled();
}

namespace {
int g_glyphLanguage = 0;
}

void SetGlyphLanguage(int language) { g_glyphLanguage = language; }

void Report(const char* kind, int left, int right, int limit, const wchar_t* text, int from, int to, bool wide)
{
    if (!On() || !text)
        return;
    const SGlyphTable glyphs = wide ? SmallGlyphTable(g_glyphLanguage) : SGlyphTable{nullptr, 0};
    std::string utf8;
    int n = 0;
    for (int i = from; text[i] != 0 && (to < 0 || i < to) && n < 40; ++i, ++n) {
        uint32_t c = uint32_t(text[i]);
        if (glyphs.codePoints)
            c = c >= 1 && int(c) <= glyphs.count ? uint32_t(glyphs.codePoints[c - 1]) : uint32_t('?');
        if (c == '\n')
            c = ' ';
        if (c < 0x80) {
            utf8.push_back(char(c));
        } else if (c < 0x800) {
            utf8.push_back(char(0xC0 | (c >> 6)));
            utf8.push_back(char(0x80 | (c & 0x3F)));
        } else {
            utf8.push_back(char(0xE0 | ((c >> 12) & 0x0F)));
            utf8.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    const int state = GameInterface().StateCurrent();
    const std::string key = std::string(kind) + " " + std::to_string(state) + " " + utf8;
    // A text sliding in or out passes the screen's sides on its way: only one drawn twice at the
    // same place is at rest there.
    if (std::string(kind) == "off") {
        // Wholly past a side, a text is not seen at all (a panel waiting to slide in): only one
        // the screen cuts is a fault.
        if (right <= 0 || left >= limit)
            return;
        static std::map<std::string, std::pair<int, int>> last;
        auto [at, added] = last.emplace(key, std::make_pair(left, right));
        const bool resting = !added && at->second == std::make_pair(left, right);
        at->second = {left, right};
        if (!resting || last.size() > 4000)
            return;
    }
    // Once a screen: a text redrawn every frame is one fault.
    static std::set<std::string> seen;
    if (seen.size() > 4000 || !seen.insert(key).second)
        return;
    Trace("textfit %s %d %d %d %d %s", kind, state, left, right, limit, utf8.c_str());
}

}  // namespace text_fit
