// The level editor's two buttons on the Custom levels page: "New level" makes a level in the set
// shown (in the player's own set when there is none yet), "Edit" opens the focused level. They
// sit in the band the page keeps free under its list, on its touch layer of rows, so the page's
// key focus reaches them as any row.
#include <string>

#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/GameKeys.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAITouchObj.h"
#include "game/draw/GameText.h"
#include "game/draw/UiPalette.h"
#include "game/screens/CustomLevels.h"
#include "game/screens/LevelEditor.h"

namespace level_editor {

namespace {

constexpr int kPageLayer = 1, kNewSlot = 3, kEditSlot = 4;
constexpr int kNewLevelText = 439, kEditText = 440;

SRect onScreen(const SRect& r) { return {r.x, r.y + CGame::GetLogicHeighOffset(), r.w, r.h}; }

std::string withoutSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace

bool PageButtons()
{
    const bool canEdit = !customlevels::FocusedLevelPath().empty();
    const SRect n = onScreen(kNewLevelButton), e = onScreen(kEditButton);
    CAIGame::Touch_Add_Button(kPageLayer, kNewSlot, 0, CAITouchObj::RECT, n.x, n.y, n.w, n.h, -1, GAME_KEY_CONFIRM, 0);
    if (canEdit)
        CAIGame::Touch_Add_Button(kPageLayer, kEditSlot, 0, CAITouchObj::RECT, e.x, e.y, e.w, e.h, -1, GAME_KEY_CONFIRM,
                                  0);
    const CAITouchObj* obj = CAIGame::s_curObj;
    if (!CAIGame::WasKeyReleased(GAME_KEY_CONFIRM) || !obj || (obj->m_slot != kNewSlot && obj->m_slot != kEditSlot))
        return false;
    CAIGame::ResetAKey(GAME_KEY_CONFIRM);
    const std::string set = customlevels::ShownSetPath();
    if (obj->m_slot == kNewSlot) {
        CAIGame::OpenLevelEditor(set.empty() ? DefaultFolder() : withoutSlash(set), "");
        return true;
    }
    const std::string level = customlevels::FocusedLevelPath();
    if (level.empty())
        return false;
    const size_t slash = level.find_last_of('/');
    CAIGame::OpenLevelEditor(slash == std::string::npos ? "." : level.substr(0, slash), level.substr(slash + 1));
    return true;
}

void PaintPageButtons()
{
    CAISprite* font = CAIGame::_sprites[7];
    const bool canEdit = !customlevels::FocusedLevelPath().empty();
    const struct {
        SRect r;
        int text;
        bool on;
    } buttons[] = {{onScreen(kNewLevelButton), kNewLevelText, true}, {onScreen(kEditButton), kEditText, canEdit}};
    for (const auto& b : buttons) {
        if (!b.on)
            continue;
        ViDuz::SetColorRGBA(ui_palette::kBand);
        ViDuz::FillRect(b.r.x, b.r.y, b.r.w, b.r.h);
        ViDuz::SetColorRGBA(ui_palette::kYellow);
        ViDuz::FillRect(b.r.x, b.r.y + b.r.h - 4, b.r.w, 4);
        if (font)
            if (wchar_t* t = game_text::Text(b.text))
                font->DrawString(t, b.r.x + b.r.w / 2, b.r.y + b.r.h / 2, 3, COLOR_NONE);
    }
}

}  // namespace level_editor
