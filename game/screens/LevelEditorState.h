// The level editor's state between its frames and its loadings (the editor's files only).
#pragma once

#include <string>

#include "game/editor/LevelDoc.h"
#include "game/editor/PurposeEdit.h"
#include "game/editor/PlaytestVerdict.h"
#include "game/editor/SafeSave.h"
#include "game/level/LevelText.h"
#include "game/screens/LevelEditor.h"

namespace level_editor {

// The title a new level starts with, in the player's language (UTF-8, as the file holds it).
std::string DefaultPurpose();

struct SEditor {
    editor::CLevelDoc doc{DefaultPurpose()};
    std::string folder, file;  // the level's set and file name ("" until first saved)
    std::string savedText;     // the text last saved or opened
    // The file's bytes as the editor last read or wrote them: a file that differs at a save was
    // changed by someone else, and is replaced only after telling the player.
    editor::SDiskCopy disk;
    // A file the editor could not read opens read-only, its fault shown: nothing is saved over it.
    bool readOnly = false;
    leveltext::Error loadFault;
    int returnState = -1;
    int palette = 0, group = 0;
    int picked = editor::kEmpty;  // a brick picked from the field that the palette does not hold
    int tool = kPaint;
    int cursorCol = 12, cursorRow = 10, hoverCol = -1, hoverRow = -1;
    bool fillAnchorSet = false;
    int fillCol = 0, fillRow = 0;
    bool stroking = false, pressOffGrid = false;
    bool onGrid = true;  // the keys move the grid's cursor, else the buttons' focus
    bool keyTap = false, fromKeys = false;
    bool layoutDirty = true;
    bool savedCompiles = false;
    bool needScene = false;
    int fieldX = -1, fieldY = -1;  // where the field's top-left cell is on the screen
    int message = 0, messageMs = 0;
    leveltext::Error note;  // a fault of the compiler's or a line of the system's, shown after the message
    std::string warnedFor;  // the warning the last Save gave: the next Save saves anyway
    // A brick the last message is about (a refused paint or save), framed on the grid meanwhile.
    bool marked = false;
    editor::SBrickAt mark;
    // Leaving with changes not saved asks first, as the window's close does (whose Yes ends the
    // game), and a recovery copy found at the opening is offered: the question's two answers take
    // the buttons' place.
    enum EAsk { kNotAsking, kAskLeave, kAskQuit, kAskRecovery } asking = kNotAsking;
    // The recovery copy of this level found at the opening (offered, or kept as the changes not
    // saved, until they are saved or left), and its text.
    std::string recoveryPath, recoveryText;
    bool recoveryKept = false;
    editor::CPlaytest playtest;
    bool verdictShown = false, verdictFinal = false;
    playtest::Verdict verdict;
    bool typing = false;  // the purpose line takes the keys
    editor::CPurposeEdit purpose;

    SEditor() = default;
    SEditor& operator=(SEditor&& other) = delete;
    bool OverPanel(int x, int y) const;  // the buttons' and the verdict's part of the screen
    bool Unsaved() const;                // the level differs from its file (a new level: was edited, or recovered)
    int Brush() const;                   // the brick a paint lays: the palette's or the one picked
    void BackToGrid();
};

SEditor& Editor();
// The playtest's games stopped and their folders removed (at the program's end).
void StopPlaytest();
void Reset();        // a fresh editor, its playtest stopped
void OpenAgain();    // the location's loading, back into the editor
void OpeningDone();  // the editor is open: a loading that follows is not its own
void Leave();        // back to the screen the editor was opened from
void AskLeave();     // Leave, asking first when there are changes not saved
void Paint();
SRect VerdictRect();
void StopTyping(bool keep);  // the purpose line typed is kept (one undo step), or given back
// Where the purpose line's text starts on the screen: scrolled so that the caret stays in sight.
int PurposeTextX(const std::wstring& shown, size_t caret);
std::wstring PurposeShown(const std::wstring& chars);  // as the font draws it
// A fault as the editor shows it: in the player's language, where it is in the file first, the
// words from the file drawn as the fonts draw such text. A line of the system's as it came.
std::wstring FaultText(const leveltext::Error& fault);
size_t PurposeCaretAt(const std::wstring& shown, size_t caret, int x);  // the caret nearest a tap at x

}  // namespace level_editor
