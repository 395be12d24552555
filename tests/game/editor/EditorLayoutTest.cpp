// The level editor's panels: no button, palette slot or the purpose line over another, nor over
// the field the level is drawn on.
#include "game/screens/LevelEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/editor/LevelDoc.h"

namespace {

using level_editor::SRect;

bool overlap(const SRect& a, const SRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(EditorLayout, NothingOverlapsAndTheFieldStaysClear)
{
    constexpr int kFieldTop = 130;  // the screen row of the field's first cell
    constexpr int kFieldBottom = kFieldTop + editor::kRows * editor::kCellPx;
    std::vector<std::pair<std::string, SRect>> parts;
    for (int b = 0; b < level_editor::kButtons; ++b)
        parts.push_back({"button " + std::to_string(b), level_editor::ButtonRect(b)});
    for (int i = 0; i < level_editor::kPaletteSlots; ++i)
        parts.push_back({"slot " + std::to_string(i), level_editor::PaletteRect(i)});
    for (size_t i = 0; i < parts.size(); ++i) {
        const SRect& r = parts[i].second;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 600 && r.y + r.h <= 1024) << parts[i].first;
        EXPECT_TRUE(r.y + r.h <= kFieldTop || r.y >= kFieldBottom) << parts[i].first << " over the field";
        for (size_t k = i + 1; k < parts.size(); ++k)
            EXPECT_FALSE(overlap(r, parts[k].second)) << parts[i].first << " and " << parts[k].first;
    }
    // The line naming the brick sits between the second row and the purpose line.
    const SRect music = level_editor::ButtonRect(level_editor::kMusic);
    EXPECT_GE(level_editor::ButtonRect(level_editor::kPurpose).y - (music.y + music.h), 20);

    // The question before leaving: Yes and No side by side inside its panel, under room for its
    // text (four lines of 27 pixels).
    const SRect panel = level_editor::kQuestionPanel;
    auto inside = [&](const SRect& r) {
        return r.x >= panel.x && r.y >= panel.y + 24 + 4 * 27 && r.x + r.w <= panel.x + panel.w &&
               r.y + r.h <= panel.y + panel.h;
    };
    EXPECT_TRUE(inside(level_editor::kYesButton) && inside(level_editor::kNoButton));
    EXPECT_FALSE(overlap(level_editor::kYesButton, level_editor::kNoButton));
    EXPECT_LT(level_editor::kYesButton.x, level_editor::kNoButton.x) << "Yes on the left, as every question's";
}

}  // namespace
