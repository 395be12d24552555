// Reading one cell of a level map ([cell x][cell y]), the brick-group map or the tile map alike:
// -1 outside the level, and past the end of a map smaller than the level it claims.
#pragma once

#include "game/controller/CAIGame.h"

template <class T>
inline int MapCell(const CDataArray<CDataArray<T>>& map, int cellX, int cellY)
{
    if (cellX < 0 || cellX >= CAIGame::_nLevelWidth || cellY < 0 || cellY >= CAIGame::_nLevelHeight)
        return -1;
    if (!map.data || cellX >= map.length)
        return -1;
    const CDataArray<T>& column = map.data[cellX];
    if (!column.data || cellY >= column.length)
        return -1;
    return int(column.data[cellY]);
}
