#pragma once
// What the shop asks for its upgrades, in thousands of money, paced on what the casual player
// earns ("make playtest"'s money column): clearing Green Hills brings some 220,000 to 280,000,
// enough for two or three first levels; second levels ask for the next locations' earnings, third
// levels for a campaign well under way.

namespace qdata::prices {

constexpr int kUpgrades = 14;
constexpr int kLevels = 3;

// The price of raising upgrade `upgrade` from `level` to the next, in thousands.
constexpr int Upgrade(int upgrade, int level)
{
    constexpr int base[kLevels] = {70, 250, 600}, step[kLevels] = {10, 25, 50};
    return base[level] + step[level] * (upgrade % 5);
}

}  // namespace qdata::prices
