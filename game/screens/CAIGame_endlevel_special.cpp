// State 14: the end panel of the modes other than story and instant play, over the frozen level:
// "Level Complete!" and how far the run has come. A tap after half a second scores the level,
// chooses what follows and saves, once.
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/CStringManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/draw/GameText.h"
#include "game/draw/PluralText.h"

#include <cwchar>

namespace {

// Vertical distance between the title line and the progress line.
constexpr int kPanelHeight = 125;
constexpr int kConfirmAfterMs = 500;

// Set on the first accepted tap so that the scoring and the save run once per visit; reset at
// init.
bool s_specialEndConfirmed = false;

using game_text::Text;

// Returns 0 when the font slot is not loaded, so the panel layout is still computed.
int FontHeight(int slot)
{
    CAISprite* font = CAIGame::_sprites[slot];
    return font ? font->LineHeightBase() : 0;
}

}  // namespace

void CAIGame::game_handleMessage_STATE_LEVEL_SPECIALEND(int kind)
{
    switch (kind) {
    case MSG_INIT: StateLevelSpecialEndInit(); break;
    case MSG_UPDATE: StateLevelSpecialEndUpdate(); break;
    case MSG_PAINT: StateLevelSpecialEndPaint(); break;
    case MSG_EXIT: StateLevelSpecialEndExit(); break;
    default: break;
    }
}

void CAIGame::StateLevelSpecialEndInit()
{
    // The level and the place are captured at init, so the panel keeps showing them after the
    // stats change.
    s_specialEndCurrLvl = _last_random_level_played;
    s_specialEndurrPlace = _currentPlace;
    _leftSoftkeyId = 204;
    _rightSoftkeyId = 255;
    Menu_ResetWindowAnim();
    s_genericTimer = 0;
    s_specialEndConfirmed = false;
}

void CAIGame::StateLevelSpecialEndUpdate()
{
    Menu_WindowUpdate(0);
    s_genericTimer += s_game_frameDT;
    // A tap counts only after 500 ms, only once, and only on key 7.
    if (s_genericTimer < kConfirmAfterMs || s_specialEndConfirmed || !WasKeyPressed(7))
        return;
    // The flag is set first, so later frames ignore further taps. The order matters: the stats are
    // scored, the next state is chosen, and then the result is saved.
    s_specialEndConfirmed = true;
    ProcessLevelStats();
    LevelEndChooseNextState();
    SaveWrite();
}

void CAIGame::StateLevelSpecialEndPaint()
{
    const int W = Screen_Width(), H = Screen_Height();
    PaintIngameFreeze();
    _strBabe = nullptr;
    // After the confirm, the first racket is painted over the frozen level.
    if (s_specialEndConfirmed && _rackets[0])
        _rackets[0]->PaintRacket();
    // The title is centred so the two lines straddle the screen middle: with H = 960, titleY = 417
    // and lineY = 542.
    const int titleY = (H - kPanelHeight) / 2, lineY = titleY + kPanelHeight;
    // The background band reaches half a font height plus 20 px beyond each line.
    const int y0 = titleY - FontHeight(8) / 2 - 20, y1 = lineY + FontHeight(7) / 2 + 20;
    PaintNewRectBG(0, y0, W, y1 - y0);
    if (g_pStringManager) {
        wchar_t title[256] = {};
        if (const wchar_t* t = Text(387))
            std::wcsncpy(title, t, 255);  // wrapping marks the text: never the table's own
        if (CAISprite* font = _sprites[8]) {
            const int gap = font->m_lineGap;
            // The title is drawn with no line gap; the font's own gap is restored afterwards.
            font->m_lineGap = 0;
            g_pStringManager->DrawPage(8, title, W / 2, titleY, 3, W - 20, -1, false, false);
            font->m_lineGap = gap;
        }
        wchar_t line[256] = {};
        const wchar_t* cleared = Text(45);
        // Boss rush shows text 793 after the cleared text up to place 5 and text 833 from place 6.
        // Other modes show the level number with the plural of 793 for that count, taking 0 for a
        // negative level.
        if (_game_mode == GAME_MODE_BOSS_RUSH) {
            if (s_specialEndurrPlace < 6)
                WSPRINTFW(line, L"%s %s", cleared, Text(793));
            else
                WSPRINTFW(line, L"%s", Text(833));
        } else {
            WSPRINTFW(line, L"%s %d %s", cleared, s_specialEndCurrLvl,
                      game_text::Plural(793, unsigned(std::max(0, s_specialEndCurrLvl))));
        }
        if (CAISprite* font = _sprites[7])
            font->DrawString(line, W / 2, lineY, 3, COLOR_NONE);
        // The hint blinks on bit 0x200 of the running total, toggling every 512 units.
        if ((s_game_totalExecutionTime & 0x200) && _sprites[7])
            _sprites[7]->DrawString(Text(321), W / 2, H - 40, 3, COLOR_NONE);
    }
    Touch_add_full_screen();
    DrawNewKeyHints(_leftSoftkeyId, _rightSoftkeyId, false);
}

void CAIGame::StateLevelSpecialEndExit()
{
    // ClipObjects runs again only when play resumes.
    if (s_stateNext == STATE_INGAME)
        ClipObjects();
    SND_PlaySFXSound(SND_MENU_CONFIRM);
}
