// Stand-ins for the end-of-level rules while they are being built elsewhere: the state after a
// won level and the value texts of the score rows. Replaced as a whole by the real rules.
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"

void CAIGame::LevelEndChooseNextState()
{
    int type = -1, next = -1;
    switch (_game_mode) {
    case 9:
        if (s_isBossLevel) {
            type = 5, next = STATE_ISLAND;
        } else if (IsSecretLevel(_current_level)) {
            _current_level = _currentPlace * 13;
            type = 5, next = STATE_SELECT_WORLD_LEVEL;
        } else {
            type = 6, next = STATE_LEVEL_START;
        }
        break;
    case 10: type = s_isBossLevel ? 4 : 6, next = STATE_LEVEL_START; break;
    case 7:
        type = _currentPlace < 7 ? 4 : 5;
        next = _currentPlace < 7 ? STATE_LEVEL_START : STATE_MAIN;
        break;
    case 0: case 1: case 3: case 4: case 5: case 6: case 8: type = 4, next = STATE_LEVEL_START; break;
    default: return;
    }
    SetLoadingType(type);
    s_loadingNextState = next;
    SwitchState(STATE_LOADING);
}

void CAIGame::GetEndLevelStatisticRightSide(int row, wchar_t* text)
{
    if (!text)
        return;
    text[0] = 0;
    if ((row >= 0 && row <= 4) || row == 7)
        GetMoneyString((long long)GetEndLevelStat(row), text);
    else if (row == 5)
        WSPRINTFW(text, L"x%d.%d", s_ballsCollected / 10 + 1, s_ballsCollected % 10);
}

void CAIGame::GetEndLevelStatisticRightSideBoss(int row, wchar_t* text)
{
    if (!text)
        return;
    text[0] = 0;
    if ((row >= 0 && row <= 2) || row == 5)
        GetMoneyString((long long)GetEndLevelStatBoss(row), text);
    else if (row == 3)
        WSPRINTFW(text, L"x%d.%d", s_ballsCollected / 10 + 1, s_ballsCollected % 10);
}
