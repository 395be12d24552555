#pragma once
// What the shop asks for its upgrades, in thousands of money, paced on what the casual player
// earns ("make playtest"'s money column): Green Hills' first level brings 20,000 to 38,000, its first
// three 59,000 to 70,000 and the whole location 224,000 to 260,000, so the first upgrade is
// bought after the first level or two and another first level every two levels or so; the rest of
// the first levels are the next locations' buys, second levels those of a campaign under way,
// third levels those of its end.

namespace qdata::prices {

constexpr int kUpgrades = 14;
constexpr int kLevels = 3;

// The price of raising upgrade `upgrade` from `level` to the next, in thousands.
constexpr int Upgrade(int upgrade, int level)
{
    constexpr int base[kLevels] = {30, 250, 600}, step[kLevels] = {10, 25, 50};
    return base[level] + step[level] * (upgrade % 5);
}

}  // namespace qdata::prices
