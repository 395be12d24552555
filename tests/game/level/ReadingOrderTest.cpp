// Sets and levels listed as people read their names: case and Latin accents make no difference,
// other scripts after the Latin one, names that read the same in a fixed order.
#include "game/level/ReadingOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(ReadingOrder, NamesSortAsTheyRead)
{
    // Each table is in the order a reader expects; sorted from its reverse, it comes back as it is.
    const std::vector<std::vector<std::string>> tables = {
        // Accents and case: "Été" among the E's, before "Ew"; "zzz" before other scripts.
        {"Arches", "Été à la plage", "ete au lac", "Ew", "Kite", "kite", "Zoo", "zzz", "Ωmega", "日本語のセット"},
        // Ligatures and the letters of other Latin alphabets read as their letters.
        {"Ærø", "Aesop", "Łódź", "Lodz2", "Ølberg", "Orange", "Straße", "Strasse2"},
        // Greek and Cyrillic by their own letters, case folded.
        {"αβ", "Βήτα", "Альфа", "бета", "Гамма", "Ёлка"},
        // Names that fold alike keep one order, by their bytes.
        {"ETE", "Ete", "ete", "Été", "été"},
        // Bytes that are no UTF-8 go after every character; the names still sort.
        {"a", "b", std::string("\xFF", 1), std::string("\xFFz", 2)},
    };
    for (const std::vector<std::string>& want : tables) {
        std::vector<std::string> names(want.rbegin(), want.rend());
        reading_order::Sort(names);
        EXPECT_EQ(names, want);
        std::vector<std::string> byPairs(want.rbegin(), want.rend());
        std::stable_sort(byPairs.begin(), byPairs.end(), reading_order::Before);
        EXPECT_EQ(byPairs, want);
    }
}

TEST(ReadingOrder, FoldingDropsCaseAndLatinAccents)
{
    EXPECT_EQ(reading_order::Folded("Été À LA Plage"), U"ete a la plage");
    EXPECT_EQ(reading_order::Folded("ÆŒßÞ"), U"aeoessth");
    EXPECT_EQ(reading_order::Folded("ĄČĘĞİŁŃŘŠŤŮŽ"), U"acegilnrstuz");
    EXPECT_EQ(reading_order::Folded("日本"), U"日本");
}

}  // namespace
