// State 13: a location's host slides in from the right, standing on the bottom edge, while a
// dialog drops from the top and types the story text a page of six lines at a time. Page keys
// finish the page or turn it; a tap closes the dialog. The text is wrapped in a copy of its
// own: wrapping marks line ends in place and the string table's text must stay untouched.
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/CStringManager.h"
#include "framework/PackTables.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/draw/GameText.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr int kHosts = 7;
constexpr int kSlideFrames = 10;
constexpr int kKeysAfterMs = 500;
constexpr int kCloseMs = 600;
constexpr int kTypingStep = 384;  // 1.5 characters a frame, in 1/256
constexpr int kLineGap = 4;
constexpr int kTextUnits = 2048;
constexpr unsigned kPromptBand = 0xD0112B65u;  // the tap prompt's band, dark navy
constexpr int kPromptBandH = 40;

wchar_t s_babeText[kTextUnits];  // the wrapped copy of _strBabe
int s_babeHost = -1;
int s_babeFrames = 0;
int s_babeTime = 0;
int s_babeCloseMs = 0;

int HostValue(int host, int index) { return CAIGame::GetParamValue(27, host, index); }

// The host's font sprite (slots 3-8); none for a host without a box in the layer.
CAISprite* HostFont(int host)
{
    if (host < 0 || host >= CAIGame::GetGameLayerElementCount(27))
        return nullptr;
    const int slot = HostValue(host, 7);
    return slot >= 3 && slot <= 8 ? CAIGame::_sprites[slot] : nullptr;
}

int TextLength() { return int(std::wcslen(s_babeText)); }

// Index where line `line` of the wrapped copy starts; the text's length past its last line.
int LineStart(int line)
{
    int i = 0;
    for (int n = 0; n < line; ++n) {
        while (s_babeText[i] && s_babeText[i] != L'\n')
            ++i;
        if (!s_babeText[i])
            return i;
        ++i;
    }
    return i;
}

int PageStart() { return LineStart(CAIGame::_babe_page * CAIGame::kBabeLinesPerPage); }

// Characters of the current page, without the break that ends it.
int PageLength()
{
    const int start = PageStart();
    int end = LineStart((CAIGame::_babe_page + 1) * CAIGame::kBabeLinesPerPage);
    if (end > start && s_babeText[end - 1] == L'\n')
        --end;
    return end - start;
}

bool Closing() { return s_babeCloseMs > 0 || CAIGame::_babeSkip; }

void WrapHostText(CAISprite* font, int width, SWrapResult& wrap)
{
    const int gap = font->m_lineGap;
    font->m_lineGap = kLineGap;
    wrap = font->WraptextB(s_babeText, width, 0, false);
    font->m_lineGap = gap;
}

}  // namespace

int CAIGame::BabeHostNumber()
{
    const bool fromWin = s_stateCurrent == STATE_END_LEVEL_EXPLOSION || s_stateLast == STATE_END_LEVEL_EXPLOSION;
    const int place = fromWin ? s_curPlace_retry : _currentPlace;
    if (place < 0 || place >= _location_stats.length || _location_stats.data[place].length < 1)
        return -1;
    return _location_stats.data[place].data[0];
}

void CAIGame::OpenHostPicture(int textId)
{
    _strBabe = g_pStringManager ? g_pStringManager->GetString(textId) : nullptr;
    _babeSkip = false;
    SwitchState(STATE_SHOW_BABE);
}

void CAIGame::LoadBabe(int host)
{
    if (host < 0 || host >= kHosts)
        return;
    ViDuz::Pack_Open(PACK_HOSTS);
    LoadSprite(2, host, 0, false);
    ViDuz::Pack_Close();
}

void CAIGame::UnloadBabe() { UnloadSprite(2); }

void CAIGame::game_handleMessage_STATE_SHOW_BABE(int kind)
{
    switch (kind) {
    case MSG_INIT: StateShowBabeInit(); break;
    case MSG_UPDATE: StateShowBabeUpdate(); break;
    case MSG_PAINT: StateShowBabePaint(); break;
    case MSG_EXIT: StateShowBabeExit(); break;
    default: break;
    }
}

void CAIGame::StateShowBabeInit()
{
    const int W = Screen_Width(), H = Screen_Height();
    s_babeHost = BabeHostNumber();
    LoadBabe(s_babeHost);
    int box[4] = {0, 0, 0, 0};
    if (_sprites[2])
        _sprites[2]->GetFrameRect(box, 0, 0, 0, 0);
    _nBabePosX = W * 256;
    _nBabePosXInc = (box[2] - box[0]) * 256 / kSlideFrames;
    _nBabePosY = (H + box[1] - box[3]) * 256;
    const int textW = HostValue(s_babeHost, 5), textH = HostValue(s_babeHost, 6);
    _nBabeDialogPosY = -textH * 256;
    _nBabeDialogPosYInc = textH * 256 / kSlideFrames;
    s_babeText[0] = 0;
    if (_strBabe) {
        std::wcsncpy(s_babeText, _strBabe, kTextUnits - 1);
        s_babeText[kTextUnits - 1] = 0;
    }
    int lines = 0;
    if (CAISprite* font = HostFont(s_babeHost)) {
        SWrapResult wrap{};
        WrapHostText(font, textW, wrap);
        lines = wrap.lines;
    }
    _babe_nr_pages = lines / kBabeLinesPerPage + (lines % kBabeLinesPerPage ? 1 : 0);
    _babe_page = 0;
    _nBabeTextPos = 0;
    _leftSoftkeyId = 383;
    _rightSoftkeyId = 271;
    Menu_ResetWindowAnim();
    s_babeFrames = s_babeTime = s_babeCloseMs = 0;
}

void CAIGame::CloseBabeDialog()
{
    _babe_page = std::max(0, _babe_nr_pages - 1);
    _babeSkip = true;
    if (s_babeCloseMs <= 0)
        s_babeCloseMs = kCloseMs;
}

void CAIGame::StateShowBabeUpdate()
{
    _nBabeTextPos += kTypingStep;
    if (s_babeFrames < kSlideFrames) {
        ++s_babeFrames;
        _nBabePosX -= _nBabePosXInc;
        _nBabeDialogPosY += _nBabeDialogPosYInc;
    } else {
        s_babeTime += s_game_frameDT;
        if (s_babeTime >= kKeysAfterMs && !Closing()) {
            if (WasKeyPressed(7)) {
                SND_PlaySFXSound(SND_DIALOG_SKIP);
                CloseBabeDialog();
            } else if (WasKeyPressed(3) || WasKeyPressed(1) || WasKeyPressed(33) || WasKeyPressed(8)) {
                if ((_nBabeTextPos >> 8) < PageLength()) {
                    _nBabeTextPos = TextLength() * 256;
                } else if (_babe_page + 1 < _babe_nr_pages) {
                    ++_babe_page;
                    _nBabeTextPos = 0;
                    SND_PlaySFXSound(SND_MENU_CONFIRM_SHORT);
                } else {
                    CloseBabeDialog();
                }
            }
        }
    }
    if (!Closing()) {
        Menu_WindowUpdate(0);
        return;
    }
    _nBabeDialogPosY -= _nBabeDialogPosYInc;
    _nBabePosX += _nBabePosXInc;
    s_babeCloseMs -= s_game_frameDT;
    if (s_babeCloseMs > 0)
        return;
    if (_stateReturnFromRacketDead == STATE_CONFIRM) {
        _isGamePaused = true;
        s_confirm = CONFIRM_CONTINUE;
        SwitchState(STATE_CONFIRM);
    } else {
        SwitchState(!s_isBossLevel || _nBabeLvlStart ? STATE_LEVEL_START : STATE_LEVEL_COMPLETE);
    }
}

void CAIGame::ShowBabe()
{
    if (_sprites[2])
        _sprites[2]->PaintFrame(0, _nBabePosX >> 8, _nBabePosY >> 8, 0);
}

void CAIGame::DrawBabeText()
{
    const int h = s_babeHost;
    CAISprite* font = HostFont(h);
    if (!font || h < 0)
        return;
    const int textX = HostValue(h, 2) + CGame::GetLogicWidthOffset();
    const int boxY = HostValue(h, 3), textW = HostValue(h, 5), textH = HostValue(h, 6);
    const int palette = HostValue(h, 8);
    // The current page, typed so far, in a copy the painter may mark.
    const int start = PageStart();
    const int typed = std::clamp(_nBabeTextPos >> 8, 0, PageLength());
    wchar_t page[kTextUnits];
    std::wmemcpy(page, s_babeText + start, size_t(typed));
    page[typed] = 0;
    const int gap = font->m_lineGap;
    font->m_lineGap = kLineGap;
    font->m_palette = palette;
    const SWrapResult wrap = font->WraptextB(page, textW, 0, false);
    const int e = std::max(1, int(wrap.lines)) * (font->LineHeightBase() + kLineGap);
    const int c = (_nBabeDialogPosY >> 8) + (boxY + textH) / 2;
    PaintNewRectBG(0, c - e / 2 - 12, Screen_Width(), e + 30);
    const bool small = g_pStringManager && g_pStringManager->IsWCharLanguage() && IsUsingSmallResource();
    font->DrawPageB(page, wrap, textX, c, 0, kBabeLinesPerPage, 6, small ? COLOR_NAME(2) : COLOR_NONE);
    font->m_lineGap = gap;
}

void CAIGame::StateShowBabePaint()
{
    const int W = Screen_Width(), H = Screen_Height();
    PaintIngameFreeze();
    ShowBabe();
    if ((s_game_totalExecutionTime & 0x200) && _sprites[7] && g_pStringManager) {
        // Palette 10 is past the font's colour table: the prompt is written white on a dark band
        // of its own, where it reads over the touch band, the level and the host alike.
        const int y = H - (IsUsingSmallResource() ? 52 : 48);
        ViDuz::SetColorRGBA(kPromptBand);
        ViDuz::FillRect(0, y - kPromptBandH / 2, W, kPromptBandH);
        CAISprite* font = _sprites[7];
        const int palette = font->m_palette;
        font->m_palette = 10;
        font->DrawString(game_text::Text(321), W / 2, y, 3, COLOR_WHITE);
        font->m_palette = palette;
    }
    DrawBabeText();
    Touch_add_full_screen();
}

void CAIGame::StateShowBabeExit()
{
    UnloadBabe();
    _nBabeLvlStart = 0;
}
