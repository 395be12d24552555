#pragma once
// The angle tables of pack "6", computed, for benchmarks that run the actors without a data folder.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/controller/CAIGame.h"

namespace bench {

inline std::vector<int16_t> g_cosines;
inline std::vector<uint8_t> g_arctangents;

// Unhooks the tables when they are ours: the controller frees the tables it holds when its
// statics are released, and these are the benchmarks' own. Every benchmark that installs them
// calls this when it ends, so the next one finds the controller as the process started it.
inline void RemoveAngleTables()
{
    if (!g_cosines.empty() && CAIGame::m_cosinusArray == g_cosines.data())
        CAIGame::m_cosinusArray = nullptr;
    if (!g_arctangents.empty() && CAIGame::s_atanTable == g_arctangents.data())
        CAIGame::s_atanTable = nullptr;
}

inline void InstallAngleTables()
{
    RemoveAngleTables();
    std::vector<int16_t>& cosines = g_cosines;
    std::vector<uint8_t>& arctangents = g_arctangents;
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
