#pragma once
// Bricks of more than one cell, each drawn whole and cut into the cells the game lays out from
// its template block (its nine parts: first, middle and last column by first, middle and last
// row), so that its cells join into one brick: one outline, one face, one mark. The block's
// damaged look is a template row and block of its own.

#include "Art.h"

namespace qdata::bigbricks {

constexpr int kDamagedBlock = 152;  // the template row and block of the block's damaged look
constexpr int kDamagedFrame = 174;  // its anchor tile frame, the one past the named tiles
int Frames();                       // the frames of the tile sprite, the big bricks' pieces last

// The template entry of nine-part (i, j) of row r's block, -1 for none; false when the row is no
// brick of more than one cell.
bool Part(int row, int i, int j, int& frame);
// The picture of tile frame f when it is a piece of such a brick.
bool Piece(int frame, Canvas& out);

}  // namespace qdata::bigbricks
