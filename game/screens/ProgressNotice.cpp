/*
 * Shows, once a frame over any screen, the notices the platform queues when progress cannot be
 * kept. Paint takes the next queued notice only when none is showing and the font and texts are
 * loaded, then draws it as a wrapped band. A notice's clock starts on the first frame it is
 * actually drawn. After kShowMs of game time, Paint runs that cause's WhenShown callback once,
 * clears the state with Reset, and may take the next notice in the same frame.
 */
#include "game/screens/ProgressNotice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "framework/CAISprite.h"
#include "framework/CStringManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/draw/GameText.h"
#include "game/draw/LayoutPaint.h"
#include "platform/Notices.h"

namespace progress_notice {

namespace {

constexpr int kNoticeFont = 4;
// A cause's text id is kFirstText plus the cause's index.
constexpr int kFirstText = 334;
constexpr size_t kPathChars = 64;

// -1 while no notice is taken.
int g_cause = -1;
std::string g_detail;
int g_since = 0;
// The timer starts only once the text is really drawn, so a missing string cannot use up a
// notice's time.
bool g_started = false;
// One callback per cause, taken out when it runs, so it runs only once.
std::function<void()> g_whenShown[size_t(platform::Notice::Count)];

const char* const kCauseNames[] = {"save-disk-full", "save-unwritable", "damaged-save-kept", "settings-unwritable",
                                   "save-conflict"};
// Adding a cause without a name here fails to compile.
static_assert(sizeof kCauseNames / sizeof *kCauseNames == size_t(platform::Notice::Count));

std::wstring widen(const std::string& s) { return game_text::DrawableUtf8(s); }

// A path under the player's home is shown from "~": shorter, and what a player recognises.
std::string fromHome(const std::string& path)
{
    const char* home = std::getenv("HOME");
    const size_t n = home ? std::strlen(home) : 0;
    // The n > 1 check skips a HOME of "/". The '/' check keeps HOME=/home/p from matching
    // /home/pq. For example, /home/p/x.sav becomes ~/x.sav.
    if (n > 1 && path.size() > n && path.compare(0, n, home) == 0 && path[n] == '/')
        return "~" + path.substr(n);
    return path;
}

}  // namespace

// Cause 2 gives 336, and an out-of-range cause gives -1.
int TextOf(int cause) { return cause >= 0 && cause < int(platform::Notice::Count) ? kFirstText + cause : -1; }

int Showing() { return g_cause; }

void Reset()
{
    g_cause = -1;
    g_detail.clear();
    g_started = false;
}

void WhenShown(platform::Notice cause, std::function<void()> done)
{
    if (size_t(cause) < size_t(platform::Notice::Count))
        g_whenShown[size_t(cause)] = std::move(done);
}

void Paint()
{
    const int now = CAIGame::s_game_totalExecutionTime;
    if (g_cause >= 0 && g_started && now - g_since >= kShowMs) {
        // std::exchange empties the slot before the call, so a callback that registers again is
        // kept for later.
        if (auto done = std::exchange(g_whenShown[size_t(g_cause)], nullptr))
            done();
        Reset();
    }
    CAISprite* font = CAIGame::s_gameFonts[kNoticeFont];
    wchar_t* source = nullptr;
    if (g_cause < 0) {
        // Waits until a font and the texts are there to show it (the first frames load them).
        if (!font || !game_text::Text(kFirstText))
            return;
        platform::Notice cause;
        if (!platform::takeNotice(cause, g_detail))
            return;
        g_cause = int(cause);
        g_started = false;
    }
    source = game_text::Text(TextOf(g_cause));
    if (!font || !source)
        return;
    if (!g_started) {
        g_started = true;
        g_since = now;
        Trace("notice %s", kCauseNames[g_cause]);
    }

    const int W = Screen_Width(), H = Screen_Height();
    const int textW = W - 100;
    std::wstring text(source);
    text.push_back(0);
    text.resize(text.size() + 64, 0);  // room for the wrap's breaks
    const SWrapResult wrap = font->WraptextB(text.data(), textW, 0, false);
    const int lineH = std::max(1, font->GetPageHeight(font->GetFontSpriteID(), const_cast<wchar_t*>(L"x"), textW));
    // At most 8 lines are drawn, which keeps the band's height bounded.
    const int lines = std::clamp<int>(wrap.lines, 1, 8);

    // The copy's path on a line of its own, cut in the middle until it fits.
    std::wstring path;
    if (!g_detail.empty()) {
        // The limit is tried at 64, 60, …, 12. When nothing fits, the 12-character cut is kept
        // anyway.
        for (size_t limit = kPathChars; limit >= 12; limit -= 4) {
            path = widen(platform::printablePath(fromHome(g_detail), limit));
            path.push_back(0);
            if (font->GetStringWidth(path.data()) <= textW)
                break;
        }
    }
    // With 3 lines, a path and lineH 30, boxH is (3+1)*30+40 = 160, centred 300 pixels above the
    // bottom.
    const int boxH = (lines + (path.empty() ? 0 : 1)) * lineH + 40;
    const int boxY = H - 300 - boxH / 2;
    const layout_paint::SSavedClip clip;
    ViDuz::SetClip(0, 0, W, H);
    ViDuz::SetColorRGBA(0xFFD8A040u);
    ViDuz::FillRect(30, boxY - 3, W - 60, boxH + 6);
    ViDuz::SetColorRGBA(0xE8201810u);
    ViDuz::FillRect(33, boxY, W - 66, boxH);
    font->DrawPageB(text.data(), wrap, W / 2, boxY + 20, 0, lines, 17, COLOR_NONE);
    if (!path.empty())
        font->DrawString(path.data(), W / 2, boxY + 20 + lines * lineH, 17, COLOR_NONE);
    clip.restore();
}

}  // namespace progress_notice
