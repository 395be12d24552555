// The scripted player's forecast of where a ball meets a racket's line: straight on, folded back
// off one side wall or two, back off the far wall, or never; the casual player's shorter sight
// (no more than one bounce foreseen) and its hand's pace.

#include "game/autoplayer/AutoplayGeometry.h"

#include <gtest/gtest.h>

namespace {

using autoplay::Landing;
using autoplay::Way;

// Walls at 0 and 600 bound the ball's centre. Off two walls, drawn along the racket's axis:
//
//   0        100                300                 600
//   |<---------o  start, 10 left a step, 1000 to go at 10 a step
//   |---------------------------------------------->|   bounces at steps 10 and 70
//   |                            x<-----------------|   meets the line at step 100
TEST(Autoplay, ABallMeetsTheLineWhereItsBouncesFoldIt)
{
    const struct {
        const char* what;
        Way way;
        bool reaches;
        int64_t along;
        double steps;
    } kCases[] = {
        {"straight down", {250, 0, 500, 5, 0, 600, 0}, true, 250, 100},
        {"off the right wall", {500, 4, 400, 4, 0, 600, 0}, true, 300, 100},
        {"off the left wall then the right", {100, -10, 1000, 10, 0, 600, 0}, true, 300, 100},
        {"three lengths of the field", {0, 18, 100, 1, 0, 600, 0}, true, 600, 100},
        {"walls that do not start at 0", {150, -5, 200, 2, 100, 400, 0}, true, 250, 100},
        {"going away, back off the far wall", {100, 1, 100, -2, 0, 600, 300}, true, 350, 250},
        {"going away with no far wall", {100, 1, 100, -2, 0, 600, 0}, false, 0, 0},
        {"already past the line", {100, 1, -10, 2, 0, 600, 0}, false, 0, 0},
        {"running along the line", {100, 3, 50, 0, 0, 600, 0}, false, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Landing l = autoplay::Predict(c.way);
        EXPECT_EQ(l.reaches, c.reaches);
        if (!c.reaches)
            continue;
        EXPECT_EQ(l.along, c.along);
        EXPECT_DOUBLE_EQ(l.steps, c.steps);
    }
}

TEST(Autoplay, FoldingKeepsAPointBetweenItsEnds)
{
    const struct {
        int64_t x, lo, hi, folded;
    } kCases[] = {
        {0, 0, 600, 0},    {600, 0, 600, 600},   {601, 0, 600, 599}, {-1, 0, 600, 1},
        {1200, 0, 600, 0}, {-1300, 0, 600, 100}, {7, 5, 5, 5},  // no room between the ends: the one point there is
    };
    for (const auto& c : kCases)
        EXPECT_EQ(autoplay::Fold(c.x, c.lo, c.hi), c.folded) << c.x << " in " << c.lo << ".." << c.hi;
}

// A person foresees the landing past one bounce at most, be it off a side wall or the far wall.
TEST(Autoplay, TheCasualPlayerForeseesNoFurtherThanTheFirstBounce)
{
    const struct {
        const char* what;
        Way way;
        bool foreseen;
        int64_t along;
    } kCases[] = {
        {"straight down", {250, 0, 500, 5, 0, 600, 0}, true, 250},
        {"off the right wall", {500, 4, 400, 4, 0, 600, 0}, true, 300},
        {"off the left wall", {100, -3, 200, 1, 0, 600, 0}, true, 500},
        {"landing on the wall itself", {300, 3, 100, 1, 0, 600, 0}, true, 600},
        {"off the left wall then the right", {100, -10, 1000, 10, 0, 600, 0}, false, 0},
        {"back across to the wall it left", {0, 12, 100, 1, 0, 600, 0}, true, 0},
        {"three lengths of the field", {0, 18, 100, 1, 0, 600, 0}, false, 0},
        {"going away, back off the far wall", {100, 1, 100, -2, 0, 600, 300}, true, 350},
        {"going away, off a side wall and the far wall", {500, 1, 100, -2, 0, 600, 300}, false, 0},
        {"going away with no far wall", {100, 1, 100, -2, 0, 600, 0}, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Landing l = autoplay::PredictFirstBounce(c.way);
        EXPECT_EQ(l.reaches, c.foreseen);
        if (c.foreseen) {
            EXPECT_EQ(l.along, c.along);
        }
    }
}

TEST(Autoplay, AHandMovesNoFurtherThanItsPaceAFrame)
{
    const struct {
        int from, to, most, at;
    } kCases[] = {
        {100, 110, 24, 110}, {100, 300, 24, 124}, {300, 100, 24, 276}, {100, 100, 24, 100}, {0, -50, 24, -24},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(autoplay::HandStep(c.from, c.to, c.most), c.at) << c.from << " to " << c.to;
}

}  // namespace
