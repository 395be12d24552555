// The level editor (state 53): a player's level on its location's scene, edited with a finger
// (a finger paints), the mouse, or the keys and a pad (a cursor on the grid; past the field's top
// or foot the buttons, where the menus' focus takes over; Escape leaves, asking first when there
// are changes not saved). It opens through a loading of its location, so the scene, the racket
// and the HUD are the ones the level is played with; the document, its undo and the playtest live
// here, outside the level's own objects, and survive the loadings that change the location or
// play the level.
#include "game/screens/LevelEditor.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "framework/AppPlaybook.h"
#include "framework/CAISprite.h"
#include "framework/CStringManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "game/controller/CAITouchObj.h"
#include "game/controller/LoadingTypes.h"
#include "game/controller/CAIGame.h"
#include "game/controller/KeyFocus.h"
#include "game/draw/GameText.h"
#include "game/editor/EditorPalette.h"
#include "game/editor/LevelDoc.h"
#include "game/editor/PlaytestVerdict.h"
#include "game/editor/SafeSave.h"
#include "game/level/LevelSets.h"
#include "game/level/LevelText.h"
#include "game/level/PlayerLevel.h"
#include "game/level/Story.h"
#include "game/play/ScreenPos.h"
#include "game/screens/LevelEditorState.h"
#include "platform/EventHub.h"
#include "platform/Input.h"
#include "base/SmallFile.h"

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
    if (s_editor && s_editor->typing)
        ShowTextKeyboard(false);
    s_editor = std::make_unique<SEditor>();
}

void StopPlaytest()
{
    if (s_editor)
        s_editor->playtest.Cancel();
}

namespace {

constexpr int kMessageMs = 3000;
constexpr int kFieldLeft = 0, kFieldTop = 130;  // the screen position of the field's top-left cell
constexpr int kPlaytestSeeds = 3;
constexpr int kSaved = 935, kSaveFailed = 936, kNoBreakable = 948, kNeverWon = 947;
constexpr int kReadOnly = 965, kChangedOnDisk = 966, kFolderOutside = 1430, kNoFileOutside = 1431,
              kRemovedOutside = 1432;
constexpr int kBrickOverlap = 1391, kBrickOffField = 1392, kCannotPlay = 1393, kSavedUnplayable = 1394,
              kGoodKept = 1395, kBrickInRacketRows = 1439;
constexpr int kClocks[] = {60, 90, 120, 150, 180, 210, 240, 300, 360, 480, 600};

bool s_opening = false;
bool s_inUse = false;     // from the opening until the player leaves: its level may hold changes
bool s_quitting = false;  // the player chose to end the game at the close's question

int cellOfX(int x) { return ((x - LevelToScreenX(0)) + 240000) / editor::kCellPx - 10000; }
int cellOfY(int y) { return ((y - LevelToScreenY(0)) + 240000) / editor::kCellPx - 10000; }

void say(int text)
{
    Editor().message = text;
    Editor().note = {};
    Editor().messageMs = kMessageMs;
    Editor().marked = false;
}

// A fault of the compiler's (its file, line and column) or a line of the system's, after a text
// of the tables (or alone).
void SayNote(const leveltext::Error& note, int text = 0)
{
    Editor().message = text;
    Editor().note = note;
    Editor().messageMs = 2 * kMessageMs;
    Editor().marked = false;
}

// A fault of the text about to be saved: its line is not yet one of the file on disk, so the
// fault alone is said.
leveltext::Error Plainly(leveltext::Error fault)
{
    fault.file.clear();
    fault.line = fault.column = 0;
    return fault;
}

// A file's name as the player knows it, without its folder.
std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A brick by its kind's name, as the level's text writes it.
std::string brickName(int tile)
{
    const std::string name = leveltext::TileName(tile);
    return name.empty() ? "tile-" + std::to_string(tile) : name;
}

// What is wrong with a brick, in the grid's terms (its cell, counted from 1, and the brick's
// name), said after `text` with the brick framed on the grid meanwhile.
void sayBrick(const editor::SBrickFault& f, int text = 0)
{
    auto num = [](int n) { return std::to_string(n); };
    std::vector<std::string> args = {num(f.brick.col + 1), num(f.brick.row + 1), brickName(f.brick.tile),
                                     num(f.brick.w), num(f.brick.h)};
    int said = kBrickOffField;
    if (f.why == editor::EBrickFault::RacketRows)
        said = kBrickInRacketRows;
    if (f.why == editor::EBrickFault::Overlap) {
        said = kBrickOverlap;
        args.push_back(num(f.otherCol + 1));
        args.push_back(num(f.otherRow + 1));
    }
    SayNote({"", 0, 0, "", said, args}, text);
    Editor().marked = true;
    Editor().mark = f.brick;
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

bool anythingToBreak(const editor::CLevelDoc& d)
{
    for (int r = 0; r < d.Rows(); ++r)
        for (int c = 0; c < d.Columns(); ++c)
            if (d.Tile(c, r) != editor::kEmpty && leveltext::TileBreakable(d.Tile(c, r)))
                return true;
    return false;
}

// A brick is laid with its top-left cell where it is painted; where it does not fit it is
// refused, said once a stroke, the cells it would take framed on the grid.
void paintBrick(int col, int row, bool first)
{
    SEditor& e = Editor();
    editor::CLevelDoc& d = e.doc;
    const int tile = e.Brush();
    const editor::EBrickFault why = d.FitOf(col, row, tile);
    if (why == editor::EBrickFault::None) {
        d.Place(col, row, tile);
        // A refusal's panel spoke of an earlier brick: one laid fine ends it.
        if (e.marked && (e.note.text == kBrickOffField || e.note.text == kBrickInRacketRows))
            e.messageMs = 0, e.marked = false;
        return;
    }
    if (!first)
        return;
    const auto [w, h] = leveltext::TileCells(tile);
    sayBrick({{col, row, tile, w, h}, why, 0, 0});
    ::Trace("editor refused brick %d at %d %d %s", tile, col, row,
            why == editor::EBrickFault::RacketRows ? "racket-rows" : "off-field");
}

void applyAt(int col, int row, bool first)
{
    SEditor& e = Editor();
    if (e.readOnly)
        return;
    editor::CLevelDoc& d = e.doc;
    switch (e.tool) {
    case kPaint:
        if (selected().item && e.picked == editor::kEmpty)
            d.PlaceItem(col, row, selected().value);
        else
            paintBrick(col, row, first);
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
                e.picked = editor::kEmpty;
                e.tool = kPaint;
                e.layoutDirty = true;
            } else if (p.kind == editor::SPick::Brick) {
                e.picked = p.value;  // a brick of the file's the palette has not: painted as it is
                e.tool = kPaint;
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
        e.doc.FillRect(e.fillCol, e.fillRow, col, row, e.Brush());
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

// The recovery copy the player kept is no longer needed once its changes are saved or left.
void dropRecovery()
{
    SEditor& e = Editor();
    if (!e.recoveryKept)
        return;
    std::error_code ec;
    std::filesystem::remove(e.recoveryPath, ec);
    e.recoveryKept = false;
    e.recoveryPath.clear();
}

// A recovery copy of the level being opened, offered once the editor is shown. One the editor
// cannot read is refused with one line (on the terminal and the editor's line) and left as it is.
void FindRecovery()
{
    SEditor& e = Editor();
    const std::string path = editor::RecoveryPath(e.folder, e.file);
    std::string text;
    bool exists = false;
    leveltext::Error error;
    if (editor::ReadLevelFile(path, text, exists)) {
        editor::CLevelDoc copy;
        if (copy.Read(text, path, error)) {
            e.recoveryPath = path;
            e.recoveryText = std::move(text);
            return;
        }
    } else if (!exists) {
        return;
    } else {
        error = leveltext::Fault(path, 0, 0, leveltext::kCannotRead);
    }
    std::fprintf(stderr, "quendrax: %s\n", error.Text().c_str());
    ::Trace("editor recovery refused %s", error.Text().c_str());
    SayNote(error);
}

// Saves, warning once first about a level the compiler refuses or the casual player never won:
// a second Save in a row saves anyway.
bool save()
{
    SEditor& e = Editor();
    if (e.readOnly) {
        say(kReadOnly);
        ::Trace("editor refused read-only");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(e.folder, ec);
    if (e.file.empty())
        e.file = freeName(e.folder);
    const std::string text = e.doc.Write();
    leveltext::Error error;
    const bool compiles = !leveltext::Compile(text, levelPath(), &error, true).empty();
    const bool neverWon =
        e.playtest.HasVerdict() && e.playtest.Verdict().won == 0 && e.playtest.Verdict().error.empty();
    const std::string warning = !compiles ? error.Text() : neverWon ? "never won" : "";
    editor::SBrickFault brick;
    const bool brickFault = !compiles && e.doc.FirstBrickFault(brick);
    if (!warning.empty() && e.warnedFor != warning) {
        e.warnedFor = warning;
        if (brickFault)
            sayBrick(brick, kCannotPlay);
        else if (!compiles && !anythingToBreak(e.doc))
            say(kNoBreakable);
        else if (!compiles)
            SayNote(Plainly(error), kCannotPlay);
        else
            say(kNeverWon);
        ::Trace("editor warning %s", compiles ? "never-won" : "refused");
        return false;
    }
    // Saved anyway: the last version the game can play stays beside it under a name of its own.
    std::string why;
    bool goodKept = false;
    if (!compiles) {
        goodKept = editor::KeepLastGood(levelPath(), &why);
        if (!why.empty())
            std::fprintf(stderr, "quendrax: %s\n", why.c_str());
    }
    // A file the editor did not write or read as it is now (another program's, or a new level's
    // name taken meanwhile) is replaced only at the Save after the player was told, each version
    // found kept beside it; a folder or another thing that is no file is never saved over.
    std::string changedCopy;
    switch (editor::SaveLevelFile(levelPath(), text, e.disk, &why, &changedCopy)) {
    case editor::ESaveLevel::ChangedOnDisk:
        SayNote({"", 0, 0, "", kChangedOnDisk, {baseName(changedCopy)}});
        ::Trace("editor warning changed %s", baseName(changedCopy).c_str());
        return false;
    case editor::ESaveLevel::Removed:
        SayNote({}, kRemovedOutside);  // two sentences each: shown as long as a note
        ::Trace("editor warning removed %s", e.file.c_str());
        return false;
    case editor::ESaveLevel::Folder:
        SayNote({}, kFolderOutside);
        ::Trace("editor refused folder %s", e.file.c_str());
        return false;
    case editor::ESaveLevel::NoFile:
        SayNote({}, kNoFileOutside);
        ::Trace("editor refused no-file %s", e.file.c_str());
        return false;
    case editor::ESaveLevel::Failed:
        e.warnedFor.clear();
        std::fprintf(stderr, "quendrax: %s\n", why.c_str());
        SayNote({"", 0, 0, why, 0, {}}, kSaveFailed);
        ::Trace("editor save failed");
        return false;
    case editor::ESaveLevel::Saved: break;
    }
    e.warnedFor.clear();
    e.savedText = text;
    e.savedCompiles = compiles;
    dropRecovery();
    uint32_t hash = 2166136261u;  // FNV-1a: a trace tells two saves of the same text apart from others
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    ::Trace("editor saved %s %zu %08x", e.file.c_str(), text.size(), hash);
    if (compiles)
        say(kSaved);
    else if (goodKept)
        SayNote({"", 0, 0, "", kGoodKept, {baseName(editor::GoodPath(levelPath()))}}, kSavedUnplayable);
    else
        say(kSavedUnplayable);
    if (!compiles)
        ::Trace("editor saved unplayable, last good %s",
                goodKept ? baseName(editor::GoodPath(levelPath())).c_str() : "none");
    return true;
}

void startPlaytest()
{
    SEditor& e = Editor();
    if ((e.savedText != e.doc.Write() || !e.savedCompiles) && !save())
        return;
    if (!e.savedCompiles)
        return;
    e.verdictShown = true;
    e.verdictFinal = false;
    e.playtest.Start(levelPath(), kPlaytestSeeds);
    ::Trace("editor playtest %d", kPlaytestSeeds);
}

// Plays the saved level at once; its end leads back here, to the level as it was left.
void play()
{
    SEditor& e = Editor();
    if ((e.savedText != e.doc.Write() || !e.savedCompiles) && !save())
        return;
    if (!e.savedCompiles)
        return;
    leveltext::Error error;
    if (!playerlevel::Open(levelPath(), error, STATE_LEVEL_EDITOR, false)) {
        SayNote(error);
        return;
    }
    e.playtest.Cancel();
    ::Trace("editor play %s", e.file.c_str());
    playerlevel::Start();
}

// What the language's font draws as itself: a glyph of its own, or one of the glyph font's.
bool drawable(wchar_t c)
{
    if (CStringManager* m = CStringManager::Instance(); m && m->IsWCharLanguage())
        if (const int index = m->GetIndexFromWChar(c); index >= 0)
            return index > 0;
    const CAISprite* font = CAIGame::_sprites[7];
    return !font || font->GlyphRecord(int(c)) >= 0;
}

void startTyping()
{
    SEditor& e = Editor();
    if (e.typing)
        return;
    e.purpose.Begin(e.doc.Settings().purpose);
    e.typing = true;
    e.messageMs = 0;
    ShowTextKeyboard(true);
    ::Trace("editor typing");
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
    if (e.readOnly && button != kBack && button != kGroup && button != kSave) {
        say(kReadOnly);
        ::Trace("editor refused read-only");
        return;
    }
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
    case kPlay: play(); break;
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
    case kPurpose: startTyping(); break;
    case kGroup:
        e.group = (e.group + 1) % (int(editor::EGroup::Items) + 1);
        e.layoutDirty = true;
        break;
    case kBack: AskLeave(); break;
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
    e.picked = editor::kEmpty;
    if (e.tool == kErase || e.tool == kPick)
        e.tool = kPaint;
    ::Trace("editor palette %d", e.palette);
}

void RegisterButtons()
{
    CAIGame::Touch_RemoveAllObj();
    int slot = 1;
    if (Editor().asking) {
        // The safe answer first, where the focus starts, as every question's: No, or keeping
        // the recovery copy.
        const bool recovery = Editor().asking == SEditor::kAskRecovery;
        for (const SRect& r : {recovery ? kYesButton : kNoButton, recovery ? kNoButton : kYesButton})
            CAIGame::Touch_Add_Button(0, slot++, 0, CAITouchObj::RECT, r.x, r.y, r.w, r.h, -1, -1, 0);
        Editor().layoutDirty = false;
        return;
    }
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

// The recovery copy kept as the changes not saved (its location's scene loaded when it has
// another), or thrown away.
void answerRecovery(bool keep)
{
    SEditor& e = Editor();
    const int location = e.doc.Settings().location;
    leveltext::Error error;
    if (keep && e.doc.Read(e.recoveryText, e.recoveryPath, error)) {
        e.recoveryKept = true;
        ::Trace("editor recovery keep");
        if (e.doc.Settings().location != location)
            OpenAgain();
    } else if (keep) {
        SayNote(error);
    } else {
        std::error_code ec;
        std::filesystem::remove(e.recoveryPath, ec);
        e.recoveryPath.clear();
        ::Trace("editor recovery throw");
    }
    e.recoveryText.clear();
}

// yes: the question's left answer (Yes, or keeping the recovery copy).
void Answer(bool yes)
{
    SEditor& e = Editor();
    const SEditor::EAsk asked = e.asking;
    e.asking = SEditor::kNotAsking;
    e.layoutDirty = true;
    if (asked == SEditor::kAskRecovery) {
        answerRecovery(yes);
        e.BackToGrid();
        return;
    }
    ::Trace("editor leave %s", yes ? "yes" : "no");
    if (!yes) {
        e.BackToGrid();  // back where the keys were: the grid
        return;
    }
    if (asked == SEditor::kAskLeave) {
        Leave();
        return;
    }
    // The window's close goes on: the game ends as the close would have.
    dropRecovery();
    s_quitting = true;
    platform::EventHub::instance().pushExit();
}

// A tap let go on a button, or a press on the grid and its stroke.
void UpdatePointer()
{
    using G = CAIGame;
    SEditor& e = Editor();
    const bool down = G::s_touchPressed && !G::s_touchReleased;
    if (down && e.typing && !e.stroking && !e.pressOffGrid && !ButtonRect(kPurpose).Has(G::s_touch_x, G::s_touch_y)) {
        StopTyping(true);
        e.pressOffGrid = true;  // the press that ends the typing paints nothing
    }
    if (down && e.asking) {
        e.pressOffGrid = true;  // the question takes the press; the field under it paints nothing
        return;
    }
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
    if (e.asking) {
        if (kYesButton.Has(x, y) || kNoButton.Has(x, y))
            Answer(kYesButton.Has(x, y));
        e.keyTap = false;
        return;
    }
    for (int b = 0; b < kButtons; ++b)
        if (ButtonRect(b).Has(x, y)) {
            if (b == kPurpose && e.typing) {
                const std::wstring shown = PurposeShown(e.purpose.Chars());
                e.purpose.SetCaret(PurposeCaretAt(shown, e.purpose.Caret(), x));
                e.keyTap = false;
                return;
            }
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

// A level file is shared between players of every language, so its default title holds only the
// characters every language's fonts draw: where the language writes the title in other characters
// (Chinese, Japanese and Korean, whose tables hold glyph indices) the title stays empty, and the
// level goes by its file's name as any level without a title does. Without a table it is the
// English one.
std::string DefaultPurpose()
{
    constexpr int kDefaultTitle = 1364;
    CStringManager* strings = CAIGame::GetStringManager();
    if (strings && strings->IsWCharLanguage())
        return "";
    const wchar_t* title = strings ? strings->GetString(kDefaultTitle) : nullptr;
    if (!title || !*title)
        return editor::kDefaultPurpose;
    const std::wstring chars(title);
    if (!std::all_of(chars.begin(), chars.end(), editor::PurposeChar))
        return "";
    return editor::PurposeUtf8(chars);
}

bool SEditor::Unsaved() const
{
    if (readOnly)
        return false;
    return file.empty() || savedText.empty() ? doc.CanUndo() || recoveryKept : doc.Write() != savedText;
}

int SEditor::Brush() const
{
    if (picked != editor::kEmpty)
        return picked;
    return selected().item ? editor::kEmpty : selected().value;
}

bool SEditor::OverPanel(int x, int y) const
{
    if (y < ButtonRect(kPurpose).y + ButtonRect(kPurpose).h + 2 || y >= ButtonRect(kGroup).y - 4)
        return true;
    return verdictShown && VerdictRect().Has(x, y);
}

void SEditor::BackToGrid()
{
    onGrid = true;
    keyfocus::Clear();
}

SRect VerdictRect() { return {8, 846, 584, 116}; }

void StopTyping(bool keep)
{
    SEditor& e = Editor();
    if (!e.typing)
        return;
    e.typing = false;
    ShowTextKeyboard(false);
    if (keep) {
        editor::SSettings s = e.doc.Settings();
        s.purpose = e.purpose.Utf8();
        e.doc.SetSettings(s);
    }
    ::Trace("editor purpose %s", e.doc.Settings().purpose.c_str());
}

bool Opening() { return s_opening; }

void OpeningDone() { s_opening = false; }

void AwaitPlaytest() { Editor().playtest.Wait(); }

void ChangeOutside(const std::string& how)
{
    const SEditor& e = Editor();
    if (e.file.empty())
        return;
    const std::string path = levelPath();
    std::string text, why;
    bool exists = false;
    std::error_code ec;
    if (how == "removed" || how == "folder") {
        if (!std::filesystem::remove(path, ec) || (how == "folder" && !std::filesystem::create_directory(path, ec)))
            return;
    } else if (!editor::ReadLevelFile(path, text, exists) ||
               !editor::SaveFileSafely(path, text + "# changed outside the editor\n", &why)) {
        return;
    }
    ::Trace("editor changed outside %s %s", e.file.c_str(), how.c_str());
}

std::string DefaultFolder() { return levelsets::PlayerFolder() + "my-levels"; }

void OpenAgain()
{
    using G = CAIGame;
    const int location = Editor().doc.Settings().location;
    s_opening = true;
    G::StartLevel(GAME_MODE_STORY, location, story::FirstLevel(location), LOADING_TYPE_QUICKPLAY, STATE_LEVEL_EDITOR);
}

bool AskBeforeClose()
{
    using G = CAIGame;
    if (!s_inUse || s_quitting || !s_editor)
        return false;
    SEditor& e = Editor();
    if (G::s_stateCurrent != STATE_LEVEL_EDITOR) {
        KeepRecoveryCopy();  // a loading, or the level played: nobody can be asked here
        return false;
    }
    switch (e.asking) {
    case SEditor::kAskRecovery: return false;  // the copy stays for the next opening
    case SEditor::kAskLeave:
    case SEditor::kAskQuit:
        e.asking = SEditor::kAskQuit;  // still asked; its Yes now ends the game
        ::Trace("editor close held");
        return true;
    case SEditor::kNotAsking: break;
    }
    StopTyping(true);
    if (!e.Unsaved())
        return false;
    AskLeave();
    e.asking = SEditor::kAskQuit;
    ::Trace("editor close held");
    return true;
}

void KeepRecoveryCopy()
{
    if (!s_inUse || !s_editor)
        return;
    SEditor& e = Editor();
    StopTyping(true);
    if (!e.Unsaved())
        return;
    const std::string path = editor::RecoveryPath(e.folder, e.file);
    std::string why;
    if (!editor::KeepRecovery(path, e.doc.Write(), &why)) {
        std::fprintf(stderr, "quendrax: %s\n", why.c_str());
        ::Trace("editor recovery failed");
        return;
    }
    ::Trace("editor recovery written %s", baseName(path).c_str());
}

void AskLeave()
{
    SEditor& e = Editor();
    StopTyping(true);
    if (!e.Unsaved()) {
        Leave();
        return;
    }
    e.asking = SEditor::kAskLeave;
    e.onGrid = false;
    e.stroking = false;
    e.layoutDirty = true;
    RegisterButtons();
    keyfocus::FocusFirst();  // on No
    ::Trace("editor asks leave");
}

void Leave()
{
    using G = CAIGame;
    SEditor& e = Editor();
    StopTyping(true);
    e.playtest.Cancel();
    dropRecovery();
    s_inUse = false;
    G::SetLoadingType(LOADING_TYPE_UNLOAD_GAMEPLAY);
    G::s_loadingNextState = e.returnState >= 0 ? e.returnState : STATE_MAIN;
    G::SwitchState(STATE_LOADING);
}

bool Key(int sym, bool down)
{
    using G = CAIGame;
    if (G::s_stateCurrent != STATE_LEVEL_EDITOR)
        return false;
    SEditor& e = Editor();
    if (e.typing) {
        // Every key is the line's: Enter keeps it, Escape gives the old one back.
        if (down) {
            const editor::CPurposeEdit::EResult r = e.purpose.Key(sym, drawable);
            if (r == editor::CPurposeEdit::kDone || r == editor::CPurposeEdit::kCancelled)
                StopTyping(r == editor::CPurposeEdit::kDone);
        }
        return true;
    }
    if (e.asking) {
        // Escape gives the safe answer; the arrows and Enter answer through the focus.
        if (sym != platform::KEYCODE_ESCAPE)
            return false;
        if (down)
            Answer(e.asking == SEditor::kAskRecovery);  // keeps a recovery copy, else stays
        return true;
    }
    // Escape leaves the editor, from the grid and the buttons alike.
    if (sym == platform::KEYCODE_ESCAPE) {
        if (down)
            AskLeave();
        return true;
    }
    if (!e.onGrid) {
        // The field lies between the purpose line and the palette: Down from the one, Up from the
        // other, goes back to it.
        int x = 0, y = 0, w = 0, h = 0;
        const bool focused = keyfocus::Region(x, y, w, h);
        if (down && focused &&
            ((sym == platform::KEYCODE_DOWN && ButtonRect(kPurpose).Has(x + w / 2, y + h / 2)) ||
             (sym == platform::KEYCODE_UP && y >= ButtonRect(kGroup).y - 4))) {
            e.cursorRow = sym == platform::KEYCODE_DOWN ? 0 : e.doc.PaintableRows() - 1;
            e.BackToGrid();
            return true;
        }
        if (down && (sym == platform::KEYCODE_RETURN || sym == platform::KEYCODE_SPACE))
            e.keyTap = true;  // the focus taps a button: choosing a tool or a brick goes back to the grid
        return false;
    }
    if (!down)
        return true;
    switch (sym) {
    case platform::KEYCODE_LEFT: e.cursorCol = std::max(0, e.cursorCol - 1); break;
    case platform::KEYCODE_RIGHT: e.cursorCol = std::min(e.doc.Columns() - 1, e.cursorCol + 1); break;
    case platform::KEYCODE_UP:
        if (e.cursorRow == 0) {
            e.onGrid = false;  // above the field: on to the buttons, at the purpose line
            keyfocus::FocusFirst();
            const SRect r = ButtonRect(kPurpose);
            keyfocus::MoveTo(r.x, r.y, r.w, r.h);
        } else {
            --e.cursorRow;
        }
        break;
    case platform::KEYCODE_DOWN:
        if (e.cursorRow + 1 >= e.doc.PaintableRows()) {
            e.onGrid = false;  // below the field: on to the buttons, at the group's
            keyfocus::FocusFirst();
            const SRect r = ButtonRect(kGroup);
            keyfocus::MoveTo(r.x, r.y, r.w, r.h);
        } else {
            ++e.cursorRow;
        }
        break;
    case platform::KEYCODE_RETURN:
    case platform::KEYCODE_SPACE:
        if (e.tool == kFill && e.fillAnchorSet) {
            finishAt(e.cursorCol, e.cursorRow);
        } else {
            e.doc.BeginStroke();
            applyAt(e.cursorCol, e.cursorRow, true);
            e.doc.EndStroke();
        }
        break;
    default: break;
    }
    return true;
}

}  // namespace level_editor


void CAIGame::OpenLevelEditor(const std::string& folder, const std::string& file)
{
    level_editor::Reset();
    level_editor::SEditor& e = level_editor::Editor();
    e.folder = folder.empty() ? level_editor::DefaultFolder() : folder;
    e.returnState = s_stateCurrent == STATE_LOADING ? STATE_MAIN : s_stateCurrent;
    // Saves a killed program left behind go first.
    if (const int removed = editor::RemoveLeftovers(e.folder))
        ::Trace("editor leftovers %d", removed);
    if (!file.empty()) {
        e.file = file;
        const std::string path = e.folder + "/" + file;
        std::string text;
        bool exists = false;
        leveltext::Error error;
        if (!editor::ReadLevelFile(path, text, exists)) {
            error = leveltext::Fault(path, 0, 0, exists ? leveltext::kCannotRead : leveltext::kIsMissing);
        } else if (e.doc.Read(text, path, error)) {
            e.disk = {text, true};
            e.savedText = e.doc.Write();
            e.savedCompiles = !leveltext::Compile(e.savedText, file, nullptr, true).empty();
        }
        if (!e.disk.known) {
            // Never a blank level in its place: the file stays as it is, its fault in sight, and
            // what it says of itself (its purpose, location, clock, music) on the buttons.
            if (!text.empty())
                e.doc.ReadSettings(text);
            std::fprintf(stderr, "quendrax: %s\n", error.Text().c_str());
            e.readOnly = true;
            e.loadFault = error;
            ::Trace("editor read-only %s", error.Text().c_str());
            const editor::SSettings& s = e.doc.Settings();
            ::Trace("editor settings %d %d %d %s", s.location, s.clock, s.music, s.purpose.c_str());
        }
    }
    if (!e.readOnly)
        level_editor::FindRecovery();
    ::Trace("editor open %s", (e.folder + "/" + (e.file.empty() ? "(new)" : e.file)).c_str());
    level_editor::s_inUse = true;
    level_editor::s_quitting = false;
    level_editor::OpenAgain();
}

void CAIGame::game_handleMessage_STATE_LEVEL_EDITOR(int kind)
{
    level_editor::SEditor& e = level_editor::Editor();
    switch (kind) {
    case MSG_INIT:
        // Back from playing the level: the level's objects are gone, the scene is loaded again.
        e.needScene = !level_editor::Opening();
        level_editor::StopTyping(true);
        level_editor::OpeningDone();
        e.fieldX = e.fieldY = -1;
        e.layoutDirty = true;
        e.onGrid = true;
        e.stroking = false;
        if (!e.recoveryPath.empty() && !e.recoveryKept && !e.asking) {
            e.asking = level_editor::SEditor::kAskRecovery;
            e.onGrid = false;
            ::Trace("editor recovery offered %s", level_editor::baseName(e.recoveryPath).c_str());
        }
        break;
    case MSG_UPDATE:
        if (e.needScene) {
            e.needScene = false;
            playerlevel::Close();
            level_editor::OpenAgain();
            break;
        }
        if (e.layoutDirty)
            level_editor::RegisterButtons();
        // The field stands where every cell can be reached below the tools: the racket's rows and
        // the level's foot as they are played, the top a little lower than in play.
        s_cameraX = (Display_Border_Left() - level_editor::kFieldLeft) * 256;
        s_cameraY = (Display_Border_Top() - level_editor::kFieldTop) * 256;
        if (LevelToScreenX(0) != e.fieldX || LevelToScreenY(0) != e.fieldY) {
            e.fieldX = LevelToScreenX(0), e.fieldY = LevelToScreenY(0);
            ::Trace("editor field %d %d", e.fieldX, e.fieldY);
        }
        level_editor::UpdatePointer();
        // While the keys act on the grid's cursor no button's focus is shown (typed from the
        // buttons, the purpose line keeps it).
        if (e.onGrid && !e.asking)
            keyfocus::Clear();
        e.messageMs = std::max(0, e.messageMs - _timeElapsed);
        if (e.messageMs == 0)
            e.marked = false;
        if (e.verdictShown && !e.verdictFinal && e.playtest.HasVerdict()) {
            e.verdict = e.playtest.Verdict();
            e.verdictFinal = true;
            ::Trace("editor verdict %s", e.verdict.Line().c_str());
        }
        break;
    case MSG_PAINT: level_editor::Paint(); break;
    case MSG_EXIT: break;
    default: break;
    }
}
