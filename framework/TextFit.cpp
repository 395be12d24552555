#include "framework/TextFit.h"

#include "framework/GameInterface.h"
#include "framework/GlyphTables.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "platform/Clock.h"
#include "base/Utf8.h"

#include <cstdlib>
#include <tuple>
#include <vector>
#include <map>
#include <set>
#include <cwchar>
#include <string>
#include <string_view>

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

namespace {

std::string utf8Of(const wchar_t* text, int from, int to, bool wide)
{
    const SGlyphTable glyphs = wide ? SmallGlyphTable(g_glyphLanguage) : SGlyphTable{nullptr, 0};
    std::string utf8;
    int n = 0;
    for (int i = from; text[i] != 0 && (to < 0 || i < to) && n < 40; ++i, ++n) {
        uint32_t c = uint32_t(text[i]);
        if (glyphs.codePoints)
            c = c >= 1 && int(c) <= glyphs.count ? uint32_t(glyphs.codePoints[c - 1]) : uint32_t('?');
        if (c == '\n')
            c = ' ';
        if (!base::utf8::Append(utf8, c))
            utf8.push_back('?');
    }
    return utf8;
}

void reportLine(const char* kind, int left, int right, int limit, const std::string& utf8)
{
    const int state = GameInterface().StateCurrent();
    static std::set<std::string> seen;
    const std::string key = std::string(kind) + " " + std::to_string(state) + " " + utf8;
    if (seen.size() > 4000 || !seen.insert(key).second)
        return;
    Trace("textfit %s %d %d %d %d %s", kind, state, left, right, limit, utf8.c_str());
}

struct Box {
    int left, top, right, bottom;
    std::string text;
    bool labelled = false;  // a picture whose own label is drawn within it
    bool operator<(const Box& o) const
    {
        return std::tie(left, top, right, bottom, text, labelled) <
               std::tie(o.left, o.top, o.right, o.bottom, o.text, o.labelled);
    }
};

// The boxes of the frame being drawn and of the one before; a frame's are judged as the next starts.
struct Frames {
    uint64_t frame = 0;
    std::vector<Box> now, pictures;
    std::set<Box> before, picturesBefore;
};

Frames& frames()
{
    static Frames f;
    return f;
}

// How near a label may come to its button's sides: nearer, it reads as touching them.
constexpr int kLabelMargin = 8;

void judge(Frames& f)
{
    std::vector<Box> resting;
    for (const Box& b : f.now)
        if (f.before.count(b))
            resting.push_back(b);
    const int W = Screen_Width();
    for (size_t i = 0; i < resting.size(); ++i) {
        const Box& a = resting[i];
        if (a.right - a.left > 0 && (a.left < 2 || a.right > W - 2) && a.left >= 0 && a.right <= W)
            reportLine("edge", a.left, a.right, W, a.text);
        for (size_t j = i + 1; j < resting.size(); ++j) {
            const Box& b = resting[j];
            // A text drawn again a few pixels off is its own shadow.
            if (a.text == b.text && std::abs(a.left - b.left) + std::abs(a.top - b.top) <= 6)
                continue;
            const int dx = std::min(a.right, b.right) - std::max(a.left, b.left);
            const int dy = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            if (dx > 2 && dy > 2)
                reportLine("overlap", a.left, a.right, b.left, a.text + " / " + b.text);
        }
    }
    for (const Box& p : f.pictures) {
        if (!f.picturesBefore.count(p))
            continue;
        for (const Box& a : resting) {
            const int dx = std::min(a.right, p.right) - std::max(a.left, p.left);
            const int dy = std::min(a.bottom, p.bottom) - std::max(a.top, p.top);
            const bool within = a.left >= p.left && a.right <= p.right && a.top >= p.top && a.bottom <= p.bottom;
            if (dx > 2 && dy > 2 && !(p.labelled && within))
                reportLine("covered", a.left, a.right, p.left, a.text + " / " + p.text);
            else if (p.labelled && within && (a.left - p.left < kLabelMargin || p.right - a.right < kLabelMargin))
                reportLine("tight", a.left, a.right, p.right - p.left, a.text + " / " + p.text);
        }
    }
    f.before = std::set<Box>(f.now.begin(), f.now.end());
    f.picturesBefore = std::set<Box>(f.pictures.begin(), f.pictures.end());
    f.now.clear();
    f.pictures.clear();
}

// The frame's boxes so far; a new frame judges the last one's first.
Frames& current()
{
    Frames& f = frames();
    const uint64_t frame = platform::Clock::frames();
    if (frame != f.frame) {
        judge(f);
        f.frame = frame;
    }
    return f;
}

}  // namespace

void Placed(int left, int top, int right, int bottom, const wchar_t* text, int from, int to, bool glyphs)
{
    if (!On() || !text || right <= left)
        return;
    Frames& f = current();
    std::string utf8 = utf8Of(text, from, to, glyphs);
    if (utf8.find_first_not_of(' ') == std::string::npos || f.now.size() > 2000)
        return;
    f.now.push_back({left, top, right, bottom, std::move(utf8)});
}

void Pictured(int left, int top, int right, int bottom, const char* what, bool labelled)
{
    if (!On() || !what || right <= left || bottom <= top)
        return;
    Frames& f = current();
    if (f.pictures.size() < 200)
        f.pictures.push_back({left, top, right, bottom, what, labelled});
}

void Report(const char* kind, int left, int right, int limit, const wchar_t* text, int from, int to, bool wide)
{
    if (!On() || !text)
        return;
    const std::string utf8 = utf8Of(text, from, to, wide);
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

namespace {

// The rightly made texts of each glyph language, one after another with a 0 unit between them.
std::map<int, std::wstring>& made()
{
    static std::map<int, std::wstring> texts;
    return texts;
}

// What a number shows: digits, their separators and signs, and the multiplier's x.
bool numeric(int32_t c)
{
    return c < 0x80 && std::wstring_view(L"0123456789.,:;%$+-/()x").find(wchar_t(c)) != std::wstring_view::npos;
}

}  // namespace

void NoteText(int language, const wchar_t* units)
{
    if (!On() || !units || !units[0])
        return;
    std::wstring& all = made()[language];
    if (all.size() > (size_t(1) << 22))
        return;
    all += units;
    all.push_back(L'\0');
}

void CheckGlyphs(int language, const wchar_t* units)
{
    if (!On() || !units)
        return;
    static std::set<std::wstring> checked;
    if (checked.size() > 4000 || !checked.insert(std::to_wstring(language) + L":" + units).second)
        return;
    const SGlyphTable t = SmallGlyphTable(language);
    if (!t.codePoints)
        return;
    const std::wstring& all = made()[language];
    auto code = [&](wchar_t u) { return u >= 1 && int(u) <= t.count ? t.codePoints[u - 1] : -1; };
    // Latin glyphs that are no number's, with the glyph either side that is the language's own
    // (no blank, break mark, number or Latin glyph), must stand so in a rightly made text.
    auto latin = [](int32_t c) { return c > ' ' && c < 0x80 && c != '|' && !numeric(c); };
    auto own = [](int32_t c) { return c >= 0x80; };
    const size_t n = std::wcslen(units);
    // The backslash and n of a line break are no glyphs drawn.
    auto brk = [&](size_t i) { return i + 1 < n && code(units[i]) == '\\' && code(units[i + 1]) == 'n'; };
    for (size_t i = 0; i < n;) {
        if (brk(i)) {
            i += 2;
            continue;
        }
        const int32_t c = code(units[i]);
        if (c < 0) {
            Report("foreign", int(i), int(n), 0, units, 0, -1, true);
            return;
        }
        if (!latin(c)) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && latin(code(units[end])) && !brk(end))
            ++end;
        const size_t from = i > 0 && own(code(units[i - 1])) ? i - 1 : i;
        const size_t to = end < n && own(code(units[end])) ? end + 1 : end;
        if (all.find(std::wstring_view(units + from, to - from)) == std::wstring::npos) {
            Report("foreign", int(from), int(to), 0, units, 0, -1, true);
            return;
        }
        i = end;
    }
}

}  // namespace text_fit
