// The level's brick group slots (CAIGame::_groups). A ball's collision pass answers a brick by
// its slot, and its other answers start past the last slot.
#pragma once

constexpr int kMaxGroups = 570;
