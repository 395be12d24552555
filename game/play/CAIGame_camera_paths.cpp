// The level's point paths: up to 50 paths over one table of 140 nodes {x, y, -1}, in 1/256 px.
// The ball pool opens its 30 own paths first (indices 0-29), so the level's paths follow from 30.
// Appends past either table are refused: ordinary level data can reach the limits.
#include "framework/FixedPointMath.h"
#include "base/TerminalText.h"
#include "game/controller/CAIGame.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

// The limits come from the declared sizes of the two tables, so resizing either table changes what
// StartNewPath and appendNode refuse.
constexpr int kMaxPaths = int(std::size(CAIGame::s_pathIndex));
constexpr int kMaxNodes = int(std::size(CAIGame::s_pathNode));

// A path is open while s_currentPathLength is non-negative. InitPath and ClosePath set it to -1,
// which means no path is being built.
bool pathOpen() { return CAIGame::s_currentPathLength >= 0; }

// Writes the node at the next free table slot, sets its third field to -1 and lengthens the open
// path by one. When the table is full it returns false and changes nothing, so a full table drops
// nodes without moving any counter.
bool appendNode(int x, int y)
{
    if (CAIGame::s_pathNodeCount >= kMaxNodes)
        return false;
    int32_t* node = CAIGame::s_pathNode[CAIGame::s_pathNodeCount++];
    node[0] = x, node[1] = y, node[2] = -1;
    ++CAIGame::s_currentPathLength;
    return true;
}

}  // namespace

// Resets every node to {0, 0, -1} and every path slot to start 0, length 0 and id -1, then empties
// both counts and leaves no path open. ClearPath does exactly this.
void CAIGame::InitPath()
{
    for (auto& node : s_pathNode)
        node[0] = node[1] = 0, node[2] = -1;
    for (int i = 0; i < kMaxPaths; ++i)
        s_pathIndex[i] = s_pathLength[i] = 0, s_pathOmbrelId[i] = -1;
    s_pathNodeCount = s_pathCount = 0;
    s_currentPathLength = -1;
}

void CAIGame::ClearPath() { InitPath(); }

// Returns -1 while another path is still open or when either table is full. Otherwise the new path
// takes index s_pathCount and starts at the current node count; after closed paths of 5 and 3
// nodes it starts at node 8. s_pathCount only grows in ClosePath, so IsValidPath rejects this
// index until then.
int CAIGame::StartNewPath(int editorId, int x, int y)
{
    if (pathOpen())
        return -1;
    if (s_pathCount >= kMaxPaths || s_pathNodeCount >= kMaxNodes) {
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("level {1}: path {2} has no room ({3} paths, {4} nodes)",
                              {std::to_string(_current_level), std::to_string(s_pathCount), std::to_string(s_pathCount),
                               std::to_string(s_pathNodeCount)})
                         .c_str());
        return -1;
    }
    const int path = s_pathCount;
    s_pathIndex[path] = s_pathNodeCount;
    s_pathOmbrelId[path] = editorId;
    s_pathLength[path] = 0;
    s_currentPathLength = 0;
    appendNode(x, y);
    return path;
}

// A node added with no path open, or after the node table fills, is dropped without any message.
void CAIGame::AddNewPathNode(int x, int y)
{
    if (pathOpen())
        appendNode(x, y);
}

// The path is closed even when its end node is refused, with only the nodes stored so far as its
// length.
void CAIGame::ClosePath(int x, int y)
{
    if (!pathOpen())
        return;
    if (!appendNode(x, y))
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("level {1}: path {2} is cut at the {3}-node table's end",
                              {std::to_string(_current_level), std::to_string(s_pathCount), std::to_string(kMaxNodes)})
                         .c_str());
    s_pathLength[s_pathCount++] = s_currentPathLength;
    s_currentPathLength = -1;
}

// Only closed paths are valid: an open path's index still equals s_pathCount.
bool CAIGame::IsValidPath(int path) { return path >= 0 && path < s_pathCount; }

// Moves an existing node only; it cannot grow a path, and it leaves the node's third field as it
// is.
void CAIGame::SetPathNode(int path, int i, int x, int y)
{
    if (!IsValidPath(path) || i < 0 || i >= s_pathLength[path])
        return;
    int32_t* node = s_pathNode[s_pathIndex[path] + i];
    node[0] = x, node[1] = y;
}

// An unknown path reads as length 0 starting at node 0, so loops over it run zero times.
int CAIGame::GetPathLength(int path) { return IsValidPath(path) ? s_pathLength[path] : 0; }
int CAIGame::GetPathStartNode(int path) { return IsValidPath(path) ? s_pathIndex[path] : 0; }
int CAIGame::GetNodeX(int node) { return node >= 0 && node < kMaxNodes ? s_pathNode[node][0] : 0; }
int CAIGame::GetNodeY(int node) { return node >= 0 && node < kMaxNodes ? s_pathNode[node][1] : 0; }
// i is added to the start unchanged; GetNodeX and GetNodeY return 0 for any result outside the
// node table.
int CAIGame::GetNodeFromPath(int path, int i) { return GetPathStartNode(path) + i; }
// Gives an index within the path, not a table index; -1 for an unknown or empty path.
int CAIGame::GetLastNode(int path) { return GetPathLength(path) - 1; }
int CAIGame::GetPathOmbrelId(int path) { return IsValidPath(path) ? s_pathOmbrelId[path] : -1; }

// Steps forward with wrap-around. With length 4 and i = 3, next is 0, which gives -1 unless loop
// is set; an empty or unknown path also gives -1.
int CAIGame::GetNextNode(int path, int i, unsigned char loop)
{
    const int length = GetPathLength(path);
    if (length <= 0)
        return -1;
    const int next = (i + 1) % length;
    return next == 0 && !loop ? -1 : next;
}

// Paths sharing an editor id resolve to the lowest index.
int CAIGame::GetPathIndexByOmbrelId(int editorId)
{
    for (int p = 0; p < s_pathCount; ++p)
        if (s_pathOmbrelId[p] == editorId)
            return p;
    return -1;
}

int CAIGame::GetRandomPath() { return Random(s_pathCount); }

// Sums segment lengths walking forward from `from` and wrapping past the last node until `to` is
// reached. With length 4, from 3 to 1 adds 3→0 and 0→1; from == to gives 0. The 64-bit sum is
// clamped to INT32_MAX.
int CAIGame::GetDistanceToNode(int path, int from, int to)
{
    const int length = GetPathLength(path);
    if (length <= 0 || from < 0 || to < 0 || from >= length || to >= length)
        return 0;
    int64_t sum = 0;
    for (int i = from; i != to; i = (i + 1) % length) {
        const int a = GetNodeFromPath(path, i), b = GetNodeFromPath(path, (i + 1) % length);
        sum += Math_FixedPoint_Norm(GetNodeX(b) - GetNodeX(a), GetNodeY(b) - GetNodeY(a));
    }
    return sum > INT32_MAX ? INT32_MAX : int(sum);
}

int64_t CAIGame::DistToNodePow(int node, int x, int y)
{
    return Math_FixedPoint_NormPow(GetNodeX(node) - x, GetNodeY(node) - y);
}

// Returns an index within the path, or -1 for an unknown or empty path. The strict comparison
// keeps the earliest node on ties.
int CAIGame::GetNearestNodeInPath(int path, int x, int y)
{
    int best = -1;
    int64_t bestDistance = 0;
    for (int i = 0; i < GetPathLength(path); ++i) {
        const int64_t d = DistToNodePow(GetNodeFromPath(path, i), x, y);
        if (best < 0 || d < bestDistance)
            best = i, bestDistance = d;
    }
    return best;
}
