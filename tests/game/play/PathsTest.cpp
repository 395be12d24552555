// Level paths: opening, appending and closing, the balls' own paths before the level's, the walk
// along a path with and without looping, lookups by editor id, and the full tables refusing.
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"

#include <gtest/gtest.h>

namespace {

struct Paths : testing::Test {
    void SetUp() override { CAIGame::InitPath(); }
    void TearDown() override { CAIGame::ClearPath(); }
};

TEST_F(Paths, OwnPathsComeFirstThenTheLevelsFromThirty)
{
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(CAIGame::StartNewPath(-1, 0, 0), i);
        CAIGame::ClosePath(0, 0);
    }
    const int p = CAIGame::StartNewPath(7, 256, 512);
    EXPECT_EQ(p, 30);
    EXPECT_EQ(CAIGame::StartNewPath(8, 0, 0), -1);  // one open at a time
    CAIGame::AddNewPathNode(1024, 512);
    CAIGame::ClosePath(1024, 2048);
    EXPECT_EQ(CAIGame::GetPathLength(p), 3);
    EXPECT_EQ(CAIGame::GetPathStartNode(p), 60);
    EXPECT_EQ(CAIGame::GetLastNode(p), 2);
    const int last = CAIGame::GetNodeFromPath(p, 2);
    EXPECT_EQ(CAIGame::GetNodeX(last), 1024);
    EXPECT_EQ(CAIGame::GetNodeY(last), 2048);
    EXPECT_EQ(CAIGame::GetPathIndexByOmbrelId(7), 30);
    EXPECT_EQ(CAIGame::GetPathIndexByOmbrelId(9), -1);
    EXPECT_EQ(CAIGame::GetPathOmbrelId(p), 7);
    // An own path's two nodes are rewritten in place; other paths stay.
    CAIGame::SetPathNode(3, 1, 77, 88);
    EXPECT_EQ(CAIGame::GetNodeX(CAIGame::GetNodeFromPath(3, 1)), 77);
    EXPECT_EQ(CAIGame::GetNodeY(CAIGame::GetNodeFromPath(3, 1)), 88);
    CAIGame::SetPathNode(3, 2, 1, 1);  // past the path: nothing
    EXPECT_EQ(CAIGame::GetNodeX(CAIGame::GetNodeFromPath(4, 0)), 0);
}

// The ball pool opens the own paths itself: a level read after it has its first path at 30.
TEST_F(Paths, TheBallPoolOpensTheOwnPaths)
{
    CAIGame::CreateBalls();
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(CAIGame::s_ballPool[i]->m_ownPath, i);
    EXPECT_EQ(CAIGame::StartNewPath(30, 0, 0), 30);
    CAIGame::ClosePath(0, 0);
    EXPECT_EQ(CAIGame::GetPathIndexByOmbrelId(30), 30);
    CAIGame::ClearBalls();
}

TEST_F(Paths, WalkingDistancesAndNearestNodes)
{
    const int p = CAIGame::StartNewPath(1, 0, 0);
    CAIGame::AddNewPathNode(3 * 256, 0);
    CAIGame::ClosePath(3 * 256, 4 * 256);
    const struct {
        int i;
        bool loop;
        int next;
    } steps[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, -1}, {2, 1, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.i);
        EXPECT_EQ(CAIGame::GetNextNode(p, s.i, s.loop), s.next);
    }
    EXPECT_EQ(CAIGame::GetDistanceToNode(p, 1, 1), 0);
    EXPECT_NEAR(CAIGame::GetDistanceToNode(p, 0, 2), 7 * 256, 2);
    EXPECT_NEAR(CAIGame::GetDistanceToNode(p, 1, 0), 9 * 256, 2);  // wraps through the closing segment
    EXPECT_EQ(CAIGame::GetNearestNodeInPath(p, 3 * 256, 3 * 256), 2);
    EXPECT_EQ(CAIGame::GetNearestNodeInPath(p, 256, 0), 0);
    EXPECT_EQ(CAIGame::GetNearestNodeInPath(42, 0, 0), -1);
    EXPECT_EQ(CAIGame::GetNextNode(42, 0, 1), -1);
    EXPECT_EQ(CAIGame::DistToNodePow(CAIGame::GetNodeFromPath(p, 1), 0, 0), 9 * 256);
}

// The ball pool each level creates gives every ball its own path first: the level's paths then
// begin at 30, where the bosses look for their ways.
TEST_F(Paths, TheBallPoolTakesPathsUpTo29SoTheLevelsBeginAt30)
{
    CAIGame::CreateBalls();
    EXPECT_EQ(CAIGame::s_pathCount, 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(CAIGame::s_ballPool[i]->m_ownPath, i);
    EXPECT_EQ(CAIGame::StartNewPath(30, 0, 0), 30);
    CAIGame::ClosePath(256, 0);
    EXPECT_EQ(CAIGame::GetPathLength(30), 2);
    CAIGame::ClearBalls();
}

TEST_F(Paths, FullTablesRefuseFurtherPathsAndNodes)
{
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(CAIGame::StartNewPath(i, 0, 0), i);
        CAIGame::ClosePath(0, 0);
    }
    EXPECT_EQ(CAIGame::StartNewPath(99, 0, 0), -1);
    EXPECT_EQ(CAIGame::s_pathCount, 50);

    CAIGame::InitPath();
    const int p = CAIGame::StartNewPath(1, 0, 0);
    for (int i = 0; i < 200; ++i)
        CAIGame::AddNewPathNode(i, i);
    CAIGame::ClosePath(5, 5);
    EXPECT_EQ(CAIGame::GetPathLength(p), 140);
    EXPECT_EQ(CAIGame::s_pathNodeCount, 140);
    EXPECT_EQ(CAIGame::StartNewPath(2, 0, 0), -1);  // no node left for a first node
}

}  // namespace
