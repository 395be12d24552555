// The loading screen between the menus and level play: the animated background, the brick and
// the "Loading" pictures of the language, the slanted progress band with its running ball, the
// tip, and the blinking prompt while the last step waits for a tap.
#include "game/controller/CAIGame.h"

#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/CStringManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/TextFit.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"
#include "game/draw/FittedLabel.h"
#include "game/draw/GameText.h"

#include <iterator>
#include <string>

namespace {

constexpr int kLoadingGui = 32;
constexpr int kBigBackground = 23, kSmallBackground = 26, kBallRun = 1;
constexpr int kPromptFont = 7, kPromptPalette = 9, kPromptText = 321;
// The light plate the prompt blinks on, part of the backdrop: centred at (320, 770).
constexpr int kPlateWidth = 210, kPlateHeight = 64, kPlateMiddle = 770;
constexpr int kTipsLayer = 8, kTipsElement = 5, kBottomPanelFrame = 67;
constexpr int kTipLabelFrame = 66;     // the cream label the tip's sea-blue lines stand on
constexpr int kTallTipLabelAnim = 27;  // where the data has it: a taller label, for tips of more lines
constexpr unsigned kBandColour = 0xFFB38B15u;

bool SmallPictures()
{
    const int mode = ScreenGeometry_Mode();
    return mode == 0 || mode == 3;
}

// Languages without a picture of their own take the English one.
std::string LoadingPictureName()
{
    static const char* const kCodes[] = {"en", "fr", "de", "it", "sp", "sr", "jp", "kr", "br"};
    const int language = CAIGame::s_gameLanguage;
    const char* code = language >= 0 && language < int(std::size(kCodes)) ? kCodes[language] : kCodes[0];
    return std::string(ScreenGeometry_Mode() == 2 ? "15_P" : "15") + "/loading_" + code + ".tga";
}

const char* BrickPictureName()
{
    if (ScreenGeometry_Mode() == 2)
        return "15_P/loading_brick_big.png";
    return SmallPictures() ? "15/loading_brick_small.png" : "15/loading_brick_big.png";
}

// Every loading but the boot's shows its progress bar and tips.
bool BarType(int type) { return IsLoadingIntoLevel(type) || type == LOADING_TYPE_UNLOAD_GAMEPLAY; }

void DeletePlayers()
{
    delete CAIGame::g_pLoadBGAnimPlayer;
    CAIGame::g_pLoadBGAnimPlayer = nullptr;
    delete CAIGame::g_pLoadBallAnimPlayer;
    CAIGame::g_pLoadBallAnimPlayer = nullptr;
}

ViDuzPlayer* NewPlayer(CAISprite* sprite, int anim)
{
    auto* player = new ViDuzPlayer();
    player->SetSprite(sprite);
    player->SetPos(CGame::GetLogicWidthOffset(), CGame::GetLogicHeighOffset());
    player->SetAnim(anim, -1);
    return player;
}

}  // namespace

void CAIGame::StateLoadingInit()
{
    DeletePlayers();
    ViDuz::Pack_Open("15");
    LoadTexture(g_pLoadingStrTexture, LoadingPictureName().c_str(), pravik::video::ETFT_NEAREST);
    ViDuz::Pack_Close();
    CAISprite* sprite = LoadGUISprite(kLoadingGui, true);
    LoadTexture(g_p3GSBrickTexture, BrickPictureName(), pravik::video::ETFT_NEAREST);
    if (sprite) {
        g_pLoadBGAnimPlayer = NewPlayer(sprite, SmallPictures() ? kSmallBackground : kBigBackground);
        g_pLoadBallAnimPlayer = NewPlayer(sprite, kBallRun);
    }
    SND_StopBGMusic();
    SND_StopSounds();
    Loading_Reset();
    s_bHasInitedLoading = true;
}

void CAIGame::StateLoadingUpdate()
{
    if (g_pLoadBGAnimPlayer)
        g_pLoadBGAnimPlayer->Update(_timeElapsed);
    if (g_pLoadBallAnimPlayer)
        g_pLoadBallAnimPlayer->Update(_timeElapsed);
    if (Loading_CheckComplete())
        return;
    Loading_Update();
}

void CAIGame::StateLoadingPaint()
{
    const int wo = CGame::GetLogicWidthOffset(), ho = CGame::GetLogicHeighOffset();
    ViDuz::SetClip(0, 0, Screen_Width(), Screen_Height());
    if (g_pLoadBGAnimPlayer)
        g_pLoadBGAnimPlayer->Render();
    if (pravik::video::ITexture* brick = g_p3GSBrickTexture.get()) {
        if (SmallPictures()) {
            const int w = brick->getWidth(), h = brick->getHeight();
            ViDuz::Draw2DImage(brick, wo + 20, ho + 200, w * 2, h * 2, 0, 0, w, h);
        } else {
            ViDuz::Draw2DImage(brick, IS_P1000 ? 30 : wo + 20, ho + 200);
        }
    }
    const bool waiting = s_loadingType != LOADING_TYPE_NONE && s_loadingCurrentStep >= 0 &&
                         s_loadingCurrentStep < 128 && s_loadingType_Data[s_loadingCurrentStep] == 34;
    // Once the last step only waits for the tap, nothing is loading: the word goes. The full band
    // stays, the finished road along the slope's ridge.
    if (pravik::video::ITexture* word = g_pLoadingStrTexture.get(); word && !waiting)
        ViDuz::Draw2DImage(word, wo + 65, ho + 450);
    if (BarType(s_loadingType)) {
        PaintLoadingProgressBar_3DS(520, s_loadingCurrentStep, s_loadingType_Size - 1, int(0xFFFFEBA9u));
        if (CAISprite* sprite = GetGUISprite(kLoadingGui)) {
            sprite->PaintFrame(kBottomPanelFrame, wo, ho + GetParamValue(kTipsLayer, kTipsElement, 3), 0);
            const int label = sprite->AnimAFrameCount(kTallTipLabelAnim) > 0
                                  ? sprite->AFrame(sprite->AnimFirstAFrame(kTallTipLabelAnim)).frame
                                  : kTipLabelFrame;
            sprite->PaintFrame(label, wo, ho + GetParamValue(kTipsLayer, kTipsElement, 3), 0);
        }
        if (m_loadingTipId >= 0)
            PaintLoadingTips_New();
    }
    if (waiting && (s_game_totalExecutionTime & 0x200)) {
        Touch_add_full_screen();
        CAISprite* font = _sprites[kPromptFont];
        if (font && g_pStringManager) {
            const int saved = font->m_palette;
            font->m_palette = kPromptPalette;
            // The keys' and the pad's wordings are longer than the tap's: on two lines if need be.
            const int left = wo + 320 - kPlateWidth / 2, top = ho + kPlateMiddle - kPlateHeight / 2;
            text_fit::Pictured(left, top, left + kPlateWidth, top + kPlateHeight, "prompt plate", true);
            fitted_label::Draw(font, game_text::Prompt(kPromptText), left, top, kPlateWidth, kPlateHeight, 10, true,
                               COLOR_NAME(2));
            font->m_palette = saved;
        }
    }
}

void CAIGame::StateLoadingExit()
{
    ReleaseGUISprite(kLoadingGui);
    ReleaseTexture(g_pLoadingStrTexture);
    ReleaseTexture(g_p3GSBrickTexture);
    DeletePlayers();
    if (IsLoadingIntoLevel(s_loadingType))
        SND_PlayBGMusic(m_ingameBgMusic, true);
    m_loadingTipId = -1;
    SetLoadingType(LOADING_TYPE_NONE);
    s_bHasInitedLoading = false;
}

// The band falls to the right; its filled part ends where the loading has got to, and the ball
// runs along that end until the last step.
void CAIGame::PaintLoadingProgressBar_3DS(int y, int done, int total, int colour)
{
    if (done == 0 || total <= 0)
        return;
    const int w = Screen_Width(), wo = CGame::GetLogicWidthOffset(), ho = CGame::GetLogicHeighOffset();
    const int top = ho + y - wo * 288 / 640;
    const int filled = int(int64_t(done) * w / total);
    const int edge = top + filled * 288 / 640;
    if (filled < w) {
        ViDuz::SetColorRGBA(kBandColour);
        ViDuz::FillTrapezoidal(0, top, w, top + w * 288 / 640, 0, top + 20, w, top + 20 + w * 310 / 640);
    }
    ViDuz::SetColorRGBA(unsigned(colour));
    ViDuz::FillTrapezoidal(0, top - 1, filled, edge - 1, 0, top + 21, filled, top + 21 + filled * 310 / 640);
    ViDuzPlayer* ball = g_pLoadBallAnimPlayer;
    if (!ball)
        return;
    const float progress = float(done) / float(total);
    const int anim = progress < 0.25f ? 1 : progress < 0.5f ? 2 : progress < 0.75f ? 3 : 4;
    if (ball->GetAnim() != anim)
        ball->SetAnim(anim, -1);
    if (done == total)
        return;
    static const int kLift[] = {0, -5, -3, 0};
    ball->SetPos(filled - 42, edge + kLift[anim - 1] - 526);
    ball->Render();
}
