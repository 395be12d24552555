#pragma once
// The angle tables of pack "6", computed, for benchmarks that run the actors without a data folder.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/controller/CAIGame.h"

namespace bench {

inline void InstallAngleTables()
{
    static std::vector<int16_t> cosines;
    static std::vector<uint8_t> arctangents;
    cosines.clear();
    for (int i = 0; i <= 1024; ++i)
        cosines.push_back(int16_t(std::lround(4096 * std::cos(i * 2 * M_PI / 4096))));
    arctangents.clear();
    for (int i = 0; i <= 512; ++i)
        arctangents.push_back(uint8_t(std::min(255L, std::lround(std::atan(i / 512.0) * 1024 / M_PI))));
    CAIGame::m_cosinusArray = cosines.data();
    CAIGame::s_atanTable = arctangents.data();
}

}  // namespace bench
