#pragma once
// The word after the achievements' point total.

namespace points_word {

// The singular word goes with one point; French also says it of none ("0 point"), English and
// the other languages do not ("0 points").
inline int TextId(long long total, int language)
{
    constexpr int kPoints = 1070, kPoint = 1101, kFrench = 1;
    return total == 1 || (total == 0 && language == kFrench) ? kPoint : kPoints;
}

}  // namespace points_word
