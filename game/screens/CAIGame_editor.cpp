// The level editor (state 53): a player's level on its location's scene, edited with a finger
// (a finger paints), the mouse, or the keys and a pad (a cursor on the grid; Escape moves between
// the grid and the buttons, where the menus' focus takes over). It opens through a loading of its
// location, so the scene, the racket and the HUD are the ones the level is played with; the
// document, its undo and the playtest live here, outside the level's own objects, and survive the
// loadings that change the location or play the level.
#include "game/screens/LevelEditor.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "game/controller/CAITouchObj.h"
#include "game/controller/LoadingTypes.h"
#include "game/controller/CAIGame.h"
#include "game/controller/KeyFocus.h"
#include "game/editor/EditorPalette.h"
#include "game/editor/LevelDoc.h"
#include "game/editor/PlaytestVerdict.h"
#include "game/editor/SafeSave.h"
#include "game/play/ScreenPos.h"
#include "game/screens/LevelEditorState.h"

namespace level_editor {

namespace {
std::unique_ptr<SEditor> s_editor;
}

SEditor& Editor()
{
    if (!s_editor)
        s_editor = std::make_unique<SEditor>();
    return *s_editor;
}

void Reset()
{
    if (s_editor)
        s_editor->playtest.Cancel();
    s_editor = std::make_unique<SEditor>();
}

namespace {

constexpr int kKeyEscape = 27, kKeyReturn = 13, kKeySpace = 32;
constexpr int kKeyLeft = 0xF051, kKeyUp = 0xF052, kKeyRight = 0xF053, kKeyDown = 0xF054;
constexpr int kMessageMs = 3000;
constexpr int kPlaytestSeeds = 3;
constexpr int kSaved = 935, kSaveFailed = 936, kNoBreakable = 948, kNeverWon = 947, kPlayNeedsFile = 946;
constexpr int kClocks[] = {60, 90, 120, 150, 180, 210, 240, 300, 360, 480, 600};

bool s_opening = false;

int cellOfX(int x) { return ((x - LevelToScreenX(0)) + 240000) / editor::kCellPx - 10000; }
int cellOfY(int y) { return ((y - LevelToScreenY(0)) + 240000) / editor::kCellPx - 10000; }

void say(int text)
{
    Editor().message = text;
    Editor().messageMs = kMessageMs;
}

const editor::SPaletteEntry& selected()
{
    size_t n = 0;
    const editor::SPaletteEntry* p = editor::Palette(n);
    return p[size_t(std::clamp(Editor().palette, 0, int(n) - 1))];
}

// The palette entries of the group shown, by their index in the palette.
std::vector<int> groupEntries()
{
    size_t n = 0;
    const editor::SPaletteEntry* p = editor::Palette(n);
    std::vector<int> out;
    for (size_t i = 0; i < n; ++i)
        if (int(p[i].group) == Editor().group)
            out.push_back(int(i));
    return out;
}

bool breakable(int tile) { return tile != editor::kEmpty && tile != 54; }

void applyAt(int col, int row, bool first)
{
    SEditor& e = Editor();
    editor::CLevelDoc& d = e.doc;
    switch (e.tool) {
    case kPaint:
        if (selected().item)
            d.PlaceItem(col, row, selected().value);
        else
            d.Place(col, row, selected().value);
        break;
    case kErase: d.Erase(col, row); break;
    case kFill:
        if (first && !e.fillAnchorSet) {
            e.fillAnchorSet = true;
            e.fillCol = col;
            e.fillRow = row;
        }
        break;
    case kPick:
        if (const editor::SPick p = d.Pick(col, row); p.kind != editor::SPick::None) {
            const int at = editor::PaletteIndexOf(p.kind == editor::SPick::Item, p.value);
            if (at >= 0) {
                size_t n = 0;
                e.palette = at;
                e.group = int(editor::Palette(n)[at].group);
                e.tool = kPaint;
                e.layoutDirty = true;
            }
        }
        break;
    default: break;
    }
}

// The end of a press on the grid: a fill closes on the cell let go.
void finishAt(int col, int row)
{
    SEditor& e = Editor();
    if (e.tool == kFill && e.fillAnchorSet) {
        e.doc.FillRect(e.fillCol, e.fillRow, col, row, selected().item ? editor::kEmpty : selected().value);
        e.fillAnchorSet = false;
    }
}

std::string levelPath()
{
    const SEditor& e = Editor();
    return e.folder + "/" + e.file;
}

// A new level's name: the first "level-N.level" the folder does not hold.
std::string freeName(const std::string& folder)
{
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        const std::string name = "level-" + std::to_string(n) + ".level";
        if (!std::filesystem::exists(folder + "/" + name, ec))
            return name;
    }
    return "level.level";
}

bool save()
{
    SEditor& e = Editor();
    bool noBrick = true;
    for (int r = 0; r < e.doc.Rows() && noBrick; ++r)
        for (int c = 0; c < e.doc.Columns() && noBrick; ++c)
            noBrick = !breakable(e.doc.Tile(c, r));
    const bool neverWon = e.verdictShown && e.verdict.runs > 0 && e.verdict.won == 0;
    const int warning = noBrick ? kNoBreakable : neverWon ? kNeverWon : 0;
    if (warning && e.warnedFor != warning) {
        e.warnedFor = warning;  // a second Save saves anyway
        say(warning);
        return false;
    }
    e.warnedFor = 0;
    std::error_code ec;
    std::filesystem::create_directories(e.folder, ec);
    if (e.file.empty())
        e.file = freeName(e.folder);
    std::string error;
    if (!editor::SaveFileSafely(levelPath(), e.doc.Write(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        say(kSaveFailed);
        return false;
    }
    e.savedText = e.doc.Write();
    ::Trace("editor saved %s", levelPath().c_str());
    say(kSaved);
    return true;
}

void startPlaytest()
{
    SEditor& e = Editor();
    if (!save() || !e.runner)
        return;
    e.verdictShown = true;
    e.verdict = {};
    e.playtest.Start(levelPath(), kPlaytestSeeds, e.runner);
    ::Trace("editor playtest %d", kPlaytestSeeds);
}

void cycleClock()
{
    SEditor& e = Editor();
    editor::SSettings s = e.doc.Settings();
    const int* next = std::upper_bound(std::begin(kClocks), std::end(kClocks), s.clock);
    s.clock = next == std::end(kClocks) ? kClocks[0] : *next;
    e.doc.SetSettings(s);
}

void cycleMusic()
{
    SEditor& e = Editor();
    editor::SSettings s = e.doc.Settings();
    s.music = (s.music + 1) % editor::kTracks;
    e.doc.SetSettings(s);
    CAIGame::SND_PlayBGMusic(4 + s.music, true);
}

void press(int button)
{
    SEditor& e = Editor();
    switch (button) {
    case kPaint:
    case kErase:
    case kFill:
    case kPick:
        e.tool = button;
        e.fillAnchorSet = false;
        break;
    case kUndo: e.doc.Undo(); break;
    case kRedo: e.doc.Redo(); break;
    case kSave: save(); break;
    case kPlay: say(kPlayNeedsFile); break;
    case kPlaytest: startPlaytest(); break;
    case kLocation: {
        editor::SSettings s = e.doc.Settings();
        s.location = (s.location + 1) % editor::kLocations;
        if (s.clock == editor::CLevelDoc::DefaultClock(e.doc.Settings().location))
            s.clock = editor::CLevelDoc::DefaultClock(s.location);
        e.doc.SetSettings(s);
        OpenAgain();
        break;
    }
    case kClock: cycleClock(); break;
    case kMusic: cycleMusic(); break;
    case kGroup:
        e.group = (e.group + 1) % (int(editor::EGroup::Items) + 1);
        e.layoutDirty = true;
        break;
    case kBack: Leave(); break;
    default: break;
    }
    ::Trace("editor button %d", button);
}

void pressPalette(int slot)
{
    const std::vector<int> entries = groupEntries();
    if (slot < 0 || slot >= int(entries.size()))
        return;
    SEditor& e = Editor();
    e.palette = entries[size_t(slot)];
    if (e.tool == kErase || e.tool == kPick)
        e.tool = kPaint;
    ::Trace("editor palette %d", e.palette);
}

void registerButtons()
{
    CAIGame::Touch_RemoveAllObj();
    int slot = 1;
    for (int b = 0; b < kButtons; ++b) {
        const SRect r = ButtonRect(b);
        CAIGame::Touch_Add_Button(0, slot++, 0, CAITouchObj::RECT, r.x, r.y, r.w, r.h, -1, -1, 0);
    }
    const int shown = std::min<int>(kPaletteSlots, int(groupEntries().size()));
    for (int i = 0; i < shown; ++i) {
        const SRect r = PaletteRect(i);
        CAIGame::Touch_Add_Button(0, slot++, 0, CAITouchObj::RECT, r.x, r.y, r.w, r.h, -1, -1, 0);
    }
    Editor().layoutDirty = false;
}

// A tap let go on a button, or a press on the grid and its stroke.
void updatePointer()
{
    using G = CAIGame;
    SEditor& e = Editor();
    const bool down = G::s_touchPressed && !G::s_touchReleased;
    if (down) {
        const int col = cellOfX(G::s_touch_x), row = cellOfY(G::s_touch_y);
        const bool onGrid = e.doc.Paintable(col, row) && !e.OverPanel(G::s_touch_x, G::s_touch_y);
        if (!e.stroking && onGrid && !e.pressOffGrid) {
            e.stroking = true;
            e.doc.BeginStroke();
            e.cursorCol = col, e.cursorRow = row;
            applyAt(col, row, true);
        } else if (e.stroking && onGrid && (col != e.cursorCol || row != e.cursorRow)) {
            e.cursorCol = col, e.cursorRow = row;
            applyAt(col, row, false);
        } else if (!e.stroking) {
            e.pressOffGrid = true;
        }
        if (e.stroking)
            e.hoverCol = col, e.hoverRow = row;
        return;
    }
    if (e.stroking) {
        finishAt(std::clamp(e.cursorCol, 0, e.doc.Columns() - 1),
                 std::clamp(e.cursorRow, 0, e.doc.PaintableRows() - 1));
        e.doc.EndStroke();
        e.stroking = false;
    }
    e.pressOffGrid = false;
    if (G::s_release_x < 0 || !G::s_touchReleased)
        return;
    const int x = G::s_release_x, y = G::s_release_y;
    G::s_release_x = -1;
    for (int b = 0; b < kButtons; ++b)
        if (ButtonRect(b).Has(x, y)) {
            e.fromKeys = e.keyTap;
            press(b);
            if (e.fromKeys && b <= kPick)
                e.BackToGrid();
            e.keyTap = false;
            return;
        }
    for (int i = 0; i < kPaletteSlots; ++i)
        if (PaletteRect(i).Has(x, y)) {
            pressPalette(i);
            if (e.keyTap)
                e.BackToGrid();
            e.keyTap = false;
            return;
        }
    e.keyTap = false;
}

}  // namespace

bool SEditor::OverPanel(int x, int y) const
{
    if (y < ButtonRect(kMusic).y + ButtonRect(kMusic).h + 4 || y >= ButtonRect(kGroup).y - 4)
        return true;
    return verdictShown && VerdictRect().Has(x, y);
}

void SEditor::BackToGrid()
{
    onGrid = true;
    keyfocus::Clear();
}

SRect VerdictRect() { return {8, 846, 584, 116}; }

SRect ButtonRect(int button)
{
    if (button < kSave)
        return {4 + button * 99, 4, 94, 44};
    if (button < kGroup)
        return {4 + (button - kSave) * 99, 52, 94, 44};
    if (button == kGroup)
        return {4, 966, 88, 54};
    return {506, 966, 90, 54};  // back: the bottom-right corner, as every menu's
}

SRect PaletteRect(int slot) { return {98 + slot * 51, 966, 48, 54}; }

bool Opening() { return s_opening; }

std::string DefaultFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string base = data && *data == '/' ? data : std::string(home && *home ? home : "/tmp") + "/.local/share";
    return base + "/quendrax/levels/my-levels";
}

void OpenAgain()
{
    using G = CAIGame;
    const int location = Editor().doc.Settings().location;
    s_opening = true;
    G::_currentPlace = location;
    G::_current_level = 13 * location;
    G::_game_mode = GAME_MODE_STORY;
    G::InitLocation(location);
    G::SetLoadingType(LOADING_TYPE_QUICKPLAY);
    G::s_loadingNextState = STATE_LEVEL_EDITOR;
    G::SwitchState(STATE_LOADING);
}

void Leave()
{
    using G = CAIGame;
    SEditor& e = Editor();
    e.playtest.Cancel();
    G::SetLoadingType(LOADING_TYPE_UNLOAD_GAMEPLAY);
    G::s_menuTransition = 1;
    G::s_loadingNextState = e.returnState >= 0 ? e.returnState : STATE_MAIN;
    G::SwitchState(STATE_LOADING);
}

bool Key(int sym, bool down)
{
    using G = CAIGame;
    if (G::s_stateCurrent != STATE_LEVEL_EDITOR)
        return false;
    SEditor& e = Editor();
    if (!e.onGrid) {
        if (down && sym == kKeyEscape) {
            e.BackToGrid();
            return true;
        }
        if (down && (sym == kKeyReturn || sym == kKeySpace))
            e.keyTap = true;  // the focus taps a button: choosing a tool or a brick goes back to the grid
        return false;
    }
    if (!down)
        return true;
    switch (sym) {
    case kKeyLeft: e.cursorCol = std::max(0, e.cursorCol - 1); break;
    case kKeyRight: e.cursorCol = std::min(e.doc.Columns() - 1, e.cursorCol + 1); break;
    case kKeyUp: e.cursorRow = std::max(0, e.cursorRow - 1); break;
    case kKeyDown:
        if (e.cursorRow + 1 >= e.doc.PaintableRows()) {
            e.onGrid = false;  // below the field: on to the buttons
            keyfocus::FocusFirst();
        } else {
            ++e.cursorRow;
        }
        break;
    case kKeyReturn:
    case kKeySpace:
        if (e.tool == kFill && e.fillAnchorSet) {
            finishAt(e.cursorCol, e.cursorRow);
        } else {
            e.doc.BeginStroke();
            applyAt(e.cursorCol, e.cursorRow, true);
            e.doc.EndStroke();
        }
        break;
    case kKeyEscape:
        e.onGrid = false;
        keyfocus::FocusFirst();
        break;
    default: break;
    }
    return true;
}

}  // namespace level_editor

using namespace level_editor;

void CAIGame::OpenLevelEditor(const std::string& folder, const std::string& file)
{
    Reset();
    SEditor& e = Editor();
    e.folder = folder.empty() ? DefaultFolder() : folder;
    e.returnState = s_stateCurrent == STATE_LOADING ? STATE_MAIN : s_stateCurrent;
    e.runner = [](const std::string& path, int seed, const std::atomic<bool>& cancel) {
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        return editor::RunSeedInChild(self, path, seed, cancel);
    };
    if (!file.empty()) {
        e.file = file;
        std::ifstream in(e.folder + "/" + file, std::ios::binary);
        std::string text;
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str().substr(0, 1 << 20);  // a level's text is a few kilobytes
        }
        std::string error;
        if (!e.doc.Read(text, &error))
            std::fprintf(stderr, "%s/%s: %s\n", e.folder.c_str(), file.c_str(), error.c_str());
        e.savedText = e.doc.Write();
    }
    ::Trace("editor open %s", (e.folder + "/" + (e.file.empty() ? "(new)" : e.file)).c_str());
    OpenAgain();
}

void CAIGame::game_handleMessage_STATE_LEVEL_EDITOR(int kind)
{
    SEditor& e = Editor();
    switch (kind) {
    case MSG_INIT:
        s_opening = false;
        e.layoutDirty = true;
        e.onGrid = true;
        e.stroking = false;
        break;
    case MSG_UPDATE:
        if (e.layoutDirty)
            registerButtons();
        updatePointer();
        e.messageMs = std::max(0, e.messageMs - _timeElapsed);
        if (e.verdictShown && !e.playtest.Running() && e.playtest.Done() > 0 && !e.verdictFinal) {
            e.verdict = editor::Judge(e.playtest.Results());
            e.verdictFinal = true;
            ::Trace("editor verdict %d %d %d", e.verdict.won, e.verdict.runs, e.verdict.medianMs);
        }
        if (e.playtest.Running())
            e.verdictFinal = false;
        break;
    case MSG_PAINT: level_editor::Paint(); break;
    case MSG_EXIT: break;
    default: break;
    }
}
