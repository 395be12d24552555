// The in-level HUD of game layer 23 (lives, life slots, add-on slots, level, rows, scores or
// time), the goal star and its count, the cinematic bars with the skip button, the combo counter
// and the two full-screen darkenings. Beside them, in the modes whose HUD shows no score, the
// level's earnings so far counting up, and the time's label with its warning. Elements asked past the layer draw nothing, as does a goal
// count past the number pictures.
#include "framework/DrawnText.h"
#include "engine/video/SColor.h"
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/CStringManager.h"
#include "framework/Trace.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "framework/TextFit.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAITouchObj.h"
#include "game/draw/LayoutPaint.h"
#include "game/draw/PluralText.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr int kHud = 23;
// The HUD layer's elements.
enum HudElement {
    HUD_LEVEL_PLATE = 1,        // behind the level, the rows or the time
    HUD_LEVEL_PLATE_ALONE = 2,  // the level's plate of the modes without lives
    HUD_ADDON_SLOTS = 3,        // 3 up to 3 + the add-on stack's size
    HUD_BAR = 10,
    HUD_LIVES = 11,       // one a life
    HUD_LIFE_SLOTS = 21,  // one a life slot
    HUD_TEXT_LEVEL = 31,  // the level, or the rows destroyed
    HUD_TEXT_LEVEL_ALONE = 32,
    HUD_TEXT_SCORES = 33,  // pong: the player's and the opponent's
    HUD_EARNINGS_PLATE = 34,
    HUD_TEXT_EARNINGS = 35,
    HUD_TEXT_TIME_LABEL = 36,  // beside the time's badge
};
constexpr int kTimeBonusText = 330;
constexpr int kCountUpMs = 400, kTimeWarningMs = 10000, kWarningBlinkMs = 250;
constexpr int kTimeFontSlot = 7, kHudFont = 4, kGoalNumbers = 74;
constexpr int kSkipLayer = 2, kSkipSlot = 15, kSkipFrame = 8, kSkipHighlight = 9, kSkipCommand = 800;

void FullScreenClip() { ViDuz::SetClip(0, 0, Screen_Width(), Screen_Height()); }

// A HUD graphic through the two-argument painter (element 1 is drawn 65 px lower).
void Graph(int element)
{
    if (element >= 0 && element < CAIGame::GetGameLayerElementCount(kHud))
        CAIGame::PaintGraphItem(kHud, element);
}

void Text(wchar_t* text, int element, int dy = 0)
{
    if (element >= 0 && element < CAIGame::GetGameLayerElementCount(kHud))
        CAIGame::PaintTextAreaItem(text, kHud, element, 0, dy);
}

wchar_t* String(int id)
{
    static wchar_t empty[1] = {0};
    return g_pStringManager ? g_pStringManager->GetString(id) : empty;
}

// The earnings counter: it counts from the value shown when the earnings last changed up to
// them over kCountUpMs of game time, so painting twice in a frame shows the same number.
struct SEarnings {
    int from = 0, to = 0, since = 0, traced = 0;
} s_earnings;

int Earnings() { return CAIGame::GetEndLevelStat(1); }  // the tally's bricks line

int ShownEarnings(int now)
{
    const int elapsed = std::clamp(now - s_earnings.since, 0, kCountUpMs);
    return s_earnings.from + int(int64_t(s_earnings.to - s_earnings.from) * elapsed / kCountUpMs);
}

void Darken(int alpha)
{
    const pravik::video::SColor black(0, 0, 0, uint8_t(std::clamp(alpha, 0, 255)));
    ViDuz::DrawGradientRect(0, 0, Screen_Width(), Screen_Height(), black, black, 32);
}

}  // namespace

void CAIGame::InitInterface()
{
    ResetLayerData(kHud);
    s_interfaceCurrLife = _life;
    s_interfaceCurrSlots = s_lifeSlots;
    s_interfaceTimePalette = _currentPlace + 13;
    s_interfaceBasicPalette = CurrentLocationStat(3);
    s_earnings = SEarnings{};
}

bool CAIGame::HudShowsEarnings()
{
    switch (_game_mode) {
    case GAME_MODE_PONG:
    case GAME_MODE_ENDLESS_BLOCKS: return false;  // their HUD has a score of its own
    default: return !s_isBossLevel && s_totalNumberOfBricks > 0;
    }
}

void CAIGame::PaintInterfaceEarnings()
{
    const int now = s_game_totalExecutionTime;
    const int earned = Earnings();
    if (earned != s_earnings.to) {
        s_earnings.from = ShownEarnings(now);
        s_earnings.to = earned;
        s_earnings.since = now;
    }
    const int shown = ShownEarnings(now);
    if (shown == s_earnings.to && shown != s_earnings.traced) {
        s_earnings.traced = shown;
        Trace("hud score %d", shown);
    }
    wchar_t text[64];
    GetMoneyString((long long)shown, text);
    // The time-attack level's plate stands in the bar's middle; its time needs no label, so the
    // earnings take the label's place beside the time.
    if (_game_mode == GAME_MODE_TIME_ATTACK) {
        Text(text, HUD_TEXT_TIME_LABEL);
        return;
    }
    Graph(HUD_EARNINGS_PLATE);
    Text(text, HUD_TEXT_EARNINGS);
}

void CAIGame::UpdateInterface() { UpdateFlash(); }

const uint8_t* CAIGame::GetTime() { return ConvertTimeChars(s_gameTimeLeft, 1); }

void CAIGame::PaintInterfaceLife()
{
    for (int i = 0; i < s_interfaceCurrSlots && HUD_LIFE_SLOTS + i < GetGameLayerElementCount(kHud); ++i)
        Graph(HUD_LIFE_SLOTS + i);
    for (int i = 0; i < s_interfaceCurrLife && HUD_LIVES + i < GetGameLayerElementCount(kHud); ++i)
        Graph(HUD_LIVES + i);
}

void CAIGame::PaintInterfaceTime()
{
    CAISprite* font = _sprites[kTimeFontSlot];
    if (!font)
        return;
    const int saved = font->m_palette;
    font->m_palette = s_interfaceTimePalette;
    const char* chars = reinterpret_cast<const char*>(GetTime());
    const int x = CGame::GetLogicWidthOffset() + 72, y = 97;
    if (s_gameTimeLeft >= kTimeWarningMs) {
        font->DrawStringOrChars(nullptr, chars, x, y, 3);
    } else {
        // The last seconds pulse red and yellow; 0:00 stays red.
        const bool lit = s_gameTimeLeft > 0 && (s_game_totalExecutionTime / kWarningBlinkMs) % 2 != 0;
        wchar_t time[10] = {}, wide[10] = {};
        for (int n = 0; n < 9 && chars && chars[n]; ++n)
            time[n] = wchar_t(static_cast<unsigned char>(chars[n]));
        drawn_text::FromChars(time, wide, std::size(wide));
        font->DrawString(wide, x, y, 3, lit ? COLOR_YELLOW : COLOR_RED);
    }
    font->m_palette = saved;
    // Where the time only adds its bonus to the score, it says so.
    if (_game_mode != GAME_MODE_TIME_ATTACK)
        Text(String(kTimeBonusText), HUD_TEXT_TIME_LABEL);
}

void CAIGame::PaintInterface()
{
    if (s_stateCurrent == STATE_INGAME || s_stateCurrent == STATE_LEVEL_START ||
        (s_stateCurrent == STATE_SHOW_BABE && !s_isBossLevel)) {
        s_interfaceCurrLvl = _last_random_level_played;
        s_interfaceCurrLife = _life;
        s_interfaceCurrSlots = s_lifeSlots;
    }
    FullScreenClip();
    PaintAllVisibleItems(kHud);
    for (int e = HUD_ADDON_SLOTS; e <= HUD_ADDON_SLOTS + s_addonStackSize && e < GetGameLayerElementCount(kHud); ++e) {
        Graph(e);
        if (text_fit::On()) {
            int r[4];
            GetGraphItemRectTouch(r, kHud, e);
            text_fit::Pictured(r[0], r[1], r[0] + r[2], r[1] + r[3], "add-on slot");
        }
    }
    Graph(HUD_BAR);
    if (s_flash)
        PaintFlash();
    if (s_protagonistRacket)
        s_protagonistRacket->PaintAddonQueue();

    wchar_t text[256];
    const int mode = _game_mode;
    if (mode == GAME_MODE_TIME_ATTACK || mode == GAME_MODE_PONG) {
        Graph(HUD_LEVEL_PLATE_ALONE);
        WSPRINTFW(text, L"%s %d", String(320), s_interfaceCurrLvl);
        Text(text, HUD_TEXT_LEVEL_ALONE);
    } else {
        PaintInterfaceLife();
    }
    Graph(HUD_LEVEL_PLATE);
    switch (mode) {
    case GAME_MODE_PONG:
        WSPRINTFW(text, L"%d : %d", s_nPlayerScore, s_nBossScore);
        Text(text, HUD_TEXT_SCORES, -12);
        break;
    case GAME_MODE_ENDLESS_BLOCKS:
        Graph(HUD_LEVEL_PLATE);
        WSPRINTFW(text, L"%d", m_blockMasterRowsDestroyed);
        Text(text, HUD_TEXT_LEVEL);
        break;
    case GAME_MODE_TWO_PLAYERS:
    case GAME_MODE_ARCADE:
    case GAME_MODE_SURVIVAL:
    case GAME_MODE_FRENZY:
    case GAME_MODE_ADDON_MANIA:
        Graph(HUD_LEVEL_PLATE);
        WSPRINTFW(text, L"%s %d", String(320), s_interfaceCurrLvl);
        Text(text, HUD_TEXT_LEVEL);
        break;
    default: PaintInterfaceTime(); break;
    }
    if (HudShowsEarnings())
        PaintInterfaceEarnings();
    PaintBossInterface();
}

// ---- Goal star and goal text

void CAIGame::PaintGoalText()
{
    if (s_ballsCollected < 1)
        return;
    const int starY = s_goalStarAnim ? s_goalStarAnim->GetPositionY() : s_goalStarCrtYPos;
    const int x = Screen_Width() / 2, y = starY + (starY > Screen_Height() / 2 ? -100 : 100);
    CAISprite* numbers = _sprites[kGoalNumbers];
    if (numbers && s_ballsCollected - 1 < numbers->m_frameCount)
        numbers->PaintFrame(s_ballsCollected - 1, x, y, 0);
    CAISprite* font = s_gameFonts[kHudFont];
    if (!font)
        return;
    wchar_t text[256];
    WSPRINTFW(text, L" %s", game_text::Plural(830, unsigned(s_ballsCollected)));
    const int saved = font->m_palette;
    font->m_palette = 10;
    font->DrawString(text, x, y, 6, COLOR_NONE);
    font->m_palette = saved;
}

void CAIGame::PaintGoalStarEffect(int x, int y)
{
    if (!s_goalStarAnim)
        return;
    s_goalStarAnim->SetAnimPalette(s_isPerfect ? 1 : 0);
    s_goalStarAnim->SetPosition(x, y);
    s_goalStarAnim->PaintScrAnim();
}

void CAIGame::UpdateStarAnimation()
{
    if (s_goalStarAnim)
        s_goalStarAnim->UpdateScreenAnim(GetFrameTime(), false);
}

// ---- Cinematic bars and the skip button

void CAIGame::PaintCinematic()
{
    FullScreenClip();
    ViDuz::SetColor(0xFF000000u);
    const int sw = Screen_Width(), sh = Screen_Height();
    if (s_cinematicFramesTimer > 0) {
        const int bar = int(int64_t(s_cinematicFramesTimer) * 80 / 250);
        ViDuz::FillRect(0, 0, sw, bar);
        ViDuz::FillRect(0, sh - bar, sw, bar);
    }
    if (!CanSkipCinematic())
        return;
    if (s_cmd_right != kSkipCommand) {
        Touch_RemoveLayer(kSkipLayer);
        s_cmd_right = kSkipCommand;
    }
    int w = 0, h = 0;
    layout_paint::FrameSize(s_touchSpr, 6, w, h);
    Touch_Add_Button(kSkipLayer, kSkipSlot, 0, CAITouchObj::RECT, sw - w, sh - h, w, h, kSkipHighlight, 8, 0);
    Touch_Draw_HL_frame2(s_touchSpr, kSkipFrame, sw - w / 2, sh - h / 2, 0, s_frame_HL_id == kSkipHighlight);
}

// ---- Combo counter and darkenings

void CAIGame::PaintForCombSystem()
{
    const int x = int(Screen_Width() * (s_gameLanguage == 4 ? 0.5 : 0.6)), y = int(Screen_Height() * 0.2);
    if (s_AnimPlayerNumSelf0)
        s_AnimPlayerNumSelf0->PaintAnimByScrPos(x, y);
    if (s_AnimPlayerNumEffect0)
        s_AnimPlayerNumEffect0->PaintAnimByScrPos(x, y);
    if (s_AnimPlayerNumSelf1)
        s_AnimPlayerNumSelf1->PaintAnimByScrPos(x - 18, y);
    if (s_AnimPlayerNumEffect1)
        s_AnimPlayerNumEffect1->PaintAnimByScrPos(x - 18, y);
    CAISprite* font = s_gameFonts[kHudFont];
    if (s_nCombAlpha <= 0 || !font)
        return;
    const int combo = s_nCombCountKeep;
    // Forward: the reverse layout is for text turned half a turn; upright, its glyphs sit a
    // glyph's width off and a word of unlike widths overlaps itself ("colpo" read "cd po").
    font->DrawString(game_text::Plural(1006, unsigned(std::max(0, combo))), x + (combo >= 10 ? 25 : 20), y - 15, 6, 0,
                     std::min(s_nCombAlpha, 255), 0, 100, 100, false, false, 0, false, true, false, COLOR_NONE);
}

void CAIGame::PaintFlickerBackGround()
{
    s_nFlickerPassTime = std::max(0, s_nFlickerPassTime - 1);
    if (IsCombing())
        s_nFlickerPassTime = std::max(s_nFlickerPassTime, GetCombCount());
    if (s_nFlickerPassTime > 0)
        Darken(int(std::min<int64_t>(int64_t(s_nFlickerPassTime) * 5, 150)));
}

void CAIGame::PaintDestroyAllBrickes()
{
    const CAIGame* game = GetInstance();
    if (game && game->m_destroyAllBricks.running)
        Darken(game->m_destroyAllBricks.brightness);
}
