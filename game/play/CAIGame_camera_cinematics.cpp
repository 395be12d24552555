// Camera paths (scripted flights over nodes {x, y, wait, travel, continue, text}, at most 20
// nodes in 5 paths, flown inside a skippable cinematic), the super-shot target points, and
// cinematics: the reduced level update with black bars that grow to 250 ms and shrink back.
#include "framework/CStringManager.h"
#include "base/TerminalText.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Node and path capacities come from the array sizes.
constexpr int kMaxNodes = int(std::size(CAIGame::s_cameraPathNode));
constexpr int kMaxCameraPaths = int(std::size(CAIGame::s_cameraPathIndex));
// Time in ms for the black bars to grow fully or shrink away.
constexpr int kBarsTime = 250;
constexpr int kSkipLabel = 800, kNoLabel = 204;
// Column indices into a node's row of s_cameraPathNode.
enum { kX, kY, kWait, kTravel, kContinue, kText };

// Does no bounds check; callers keep node below s_cameraPathNodeCount.
int32_t* cameraNode(int node) { return CAIGame::s_cameraPathNode[node]; }

}  // namespace

// ---- Camera paths

void CAIGame::InitCameraPath()
{
    for (auto& node : s_cameraPathNode)
        for (int32_t& v : node)
            v = 0;
    for (int32_t& first : s_cameraPathIndex)
        first = 0;
    s_cameraPathCount = s_cameraPathNodeCount = 0;
    // Closed means the next node added opens a new path. A current node of -1 means no path is
    // being flown.
    s_cameraPathClosed = true;
    s_currentCameraPathNode = -1;
    s_timeLeftOnCameraNode = 0;
}

void CAIGame::ClearCameraPath() { InitCameraPath(); }

void CAIGame::StartNewCameraPath(int firstNode)
{
    if (s_cameraPathCount >= kMaxCameraPaths)
        return;
    // Stores the path's first node index and opens the path so the following nodes join it. The
    // call is ignored when the path table is full.
    s_cameraPathIndex[s_cameraPathCount++] = firstNode;
    s_cameraPathClosed = false;
}

void CAIGame::AddNewCameraPathNode(int x, int y, int wait, int travel, int next, int text)
{
    if (s_cameraPathNodeCount >= kMaxNodes) {
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("level {1}: more than {2} camera path nodes",
                              {std::to_string(_current_level), std::to_string(kMaxNodes)})
                         .c_str());
        return;
    }
    // Paths are consecutive runs of nodes, and a node with next = 0 closes its path. Example:
    // nodes A (next 1), B (next 0), C (next 0) make paths that start at nodes 0 and 2.
    if (s_cameraPathClosed) {
        if (s_cameraPathCount >= kMaxCameraPaths) {
            std::fprintf(stderr, "quendrax: %s\n",
                         base::tr("level {1}: more than {2} camera paths",
                                  {std::to_string(_current_level), std::to_string(kMaxCameraPaths)})
                             .c_str());
            return;
        }
        StartNewCameraPath(s_cameraPathNodeCount);
    }
    int32_t* node = cameraNode(s_cameraPathNodeCount++);
    node[kX] = x, node[kY] = y, node[kWait] = wait, node[kTravel] = travel;
    node[kContinue] = next ? 1 : 0;
    node[kText] = text;
    if (!next)
        s_cameraPathClosed = true;
}

void CAIGame::ActivateCameraPath(int path)
{
    // A level with a single node only places the camera there, whatever path is asked for, and
    // starts no cinematic.
    if (s_cameraPathNodeCount == 1) {
        SetCameraPosition(cameraNode(0)[kX], cameraNode(0)[kY]);
        return;
    }
    if (path < 0 || path >= s_cameraPathCount)
        return;
    s_currentCameraPathNode = s_cameraPathIndex[path];
    const int32_t* node = cameraNode(s_currentCameraPathNode);
    // The state is saved for DeactivateCameraPath. Because the camera is placed on its target, the
    // first UpdateCameraGoToTarget sees a distance of 0 and marks the node reached. The cinematic
    // can be skipped and shows bars.
    s_lastCameraState = s_cameraState;
    s_timeLeftOnCameraNode = node[kWait];
    SetCameraPosition(node[kX], node[kY]);
    SetCameraTarget(node[kX], node[kY]);
    s_cameraState = kCameraGoToTarget;
    BeginCinematic(1, 1);
}

void CAIGame::UpdateCameraPath()
{
    if (s_currentCameraPathNode < 0)
        return;
    // Skipping ends the cinematic, and the path is torn down here on the next update.
    if (!IsInCinematic()) {
        DeactivateCameraPath();
        return;
    }
    if (!s_cameraReachedTarget)
        return;
    const int32_t* node = cameraNode(s_currentCameraPathNode);
    // The timer equals the wait only on the first frame after arrival, so the node's text (none
    // when -1) is added once.
    if (s_timeLeftOnCameraNode == node[kWait] && node[kText] != -1)
        AddCameraFadeText(node[kText], node[kWait], 288, 362, 1, 0, 0);
    s_timeLeftOnCameraNode -= _timeElapsed;
    if (s_timeLeftOnCameraNode >= 0)
        return;
    // The path moves on only when the node continues and a following node exists; otherwise the
    // flight ends.
    if (node[kContinue] == 1 && s_currentCameraPathNode + 1 < s_cameraPathNodeCount) {
        const int32_t* next = cameraNode(++s_currentCameraPathNode);
        s_timeLeftOnCameraNode = next[kWait];
        SetCameraTarget(next[kX], next[kY]);
        // A travel time of zero or less becomes 1000. The speed is computed in 64 bits. Example: a
        // distance of 76800 with travel 2000 gives 76800·1000/2000/30 = 1280.
        const int travel = next[kTravel] <= 0 ? 1000 : next[kTravel];
        s_linearSpeed = int(int64_t(GetCameraDistanceToTarget()) * 1000 / travel / 30);
    } else {
        DeactivateCameraPath();
    }
}

void CAIGame::DeactivateCameraPath()
{
    // The earlier camera state is restored only if one was saved.
    if (s_lastCameraState != -1)
        s_cameraState = s_lastCameraState;
    s_currentCameraPathNode = -1;
    CancelMessage(84);
    EndCinematic();
}

// A fade text anchored to the screen, replacing texts of kind 84.
void CAIGame::AddCameraFadeText(int textId, int time, int x, int y, unsigned char banner, int a, int b, int priority)
{
    // Nothing is shown when there is no string manager.
    if (CStringManager* strings = GetStringManager())
        AddFadeText(strings->GetString(textId), 3, x, y, 0, time, banner, a, b, 84, 0, 0, priority);
}

// ---- Targets

void CAIGame::ClearTargets() { s_targetCount = 0; }

void CAIGame::SetRoomOfCurrentTargets()
{
    // Targets are triples {x, y, room}; the room is the first camera limit holding the point, or
    // -1.
    for (int i = 0; i < s_targetCount && s_target; ++i)
        s_target[3 * i + 2] = GetCameraLimitContainer(s_target[3 * i], s_target[3 * i + 1]);
}

// Indexes out of range read as 0.
int CAIGame::GetTargetPointPosX(int i) { return s_target && i >= 0 && i < s_targetCount ? s_target[3 * i] : 0; }
int CAIGame::GetTargetPointPosY(int i) { return s_target && i >= 0 && i < s_targetCount ? s_target[3 * i + 1] : 0; }

int CAIGame::TargetInCameraLimitId(int limitId)
{
    // Returns the first target whose stored room matches the limit id.
    for (int i = 0; i < s_targetCount && s_target; ++i)
        if (s_target[3 * i + 2] == limitId)
            return i;
    return -1;
}

int CAIGame::GetTargetInRect(int x, int y, int w, int h)
{
    for (int i = 0; i < s_targetCount && s_target; ++i) {
        const int tx = s_target[3 * i], ty = s_target[3 * i + 1];
        // The rectangle is open: a target on its edge is not inside.
        if (x < tx && tx < x + w && y < ty && ty < y + h)
            return i;
    }
    return -1;
}

int CAIGame::GetNearestTarget(int x, int y)
{
    int best = -1;
    int64_t bestDistance = 0;
    for (int i = 0; i < s_targetCount && s_target; ++i) {
        const int64_t d = Math_FixedPoint_NormPow(s_target[3 * i] - x, s_target[3 * i + 1] - y);
        // The strict < keeps the lower index on a tie; with no targets the result is -1.
        if (best < 0 || d < bestDistance)
            best = i, bestDistance = d;
    }
    return best;
}

int CAIGame::GetTargetInRange(int x, int y, int angle, int halfRange)
{
    // Only targets strictly inside the current view count. When lo > hi the window wraps past
    // zero, so a direction counts if it is above lo or below hi.
    const int lo = normAngle(angle - halfRange), hi = normAngle(angle + halfRange);
    for (int i = 0; i < s_targetCount && s_target; ++i) {
        const int tx = s_target[3 * i], ty = s_target[3 * i + 1];
        if (!(s_cameraX < tx && tx < s_cameraX + ViewWidthUnits() && s_cameraY < ty &&
              ty < s_cameraY + ViewHeightUnits()))
            continue;
        const int d = normAngle(atan2(tx - x, ty - y));
        const bool inside = lo < hi ? (lo < d && d < hi) : (d > lo || d < hi);
        if (inside)
            return i;
    }
    return -1;
}

// ---- Cinematics

void CAIGame::InitCinematics()
{
    s_isInCinematic = s_canSkipCinematics = s_useBlackFrames = false;
    s_cinematicFramesTimer = 0;
    s_cinematicEnemy = nullptr;
    s_updateEnemiesInCinematic = s_updateBallsInCinematic = false;
    s_updateItemsInCinematic = s_updateRacketsInCinematic = false;
}

void CAIGame::BeginCinematic(unsigned char canSkip, unsigned char blackFrames)
{
    // Every partial update is switched off; callers enable the ones they need after this call.
    // Sound effects are paused.
    s_cinematicFramesTimer = 0;
    s_isInCinematic = true;
    s_canSkipCinematics = canSkip != 0;
    s_useBlackFrames = blackFrames != 0;
    s_updateEnemiesInCinematic = s_updateBallsInCinematic = false;
    s_updateItemsInCinematic = s_updateRacketsInCinematic = false;
    SFXPause();
}

void CAIGame::EndCinematic()
{
    // Traces only if a cinematic was running. The skip label is removed only while the right
    // command shows it, and sound effects always resume.
    if (s_isInCinematic)
        Trace("cinematic end");
    s_isInCinematic = false;
    s_cinematicEnemy = nullptr;
    if (s_cmd_right == kSkipLabel) {
        Touch_RemoveLayer(2);
        s_cmd_right = kNoLabel;
    }
    SFXResume();
}

void CAIGame::UpdateCinematic()
{
    // Only the parts switched on for the cinematic are updated, in a fixed order, plus the one
    // focused enemy if set.
    if (s_updateRacketsInCinematic)
        UpdateRackets();
    if (s_updateItemsInCinematic)
        UpdateItems();
    if (s_updateBallsInCinematic) {
        UpdateRacketBalls();
        UpdateBalls();
    }
    if (s_cinematicEnemy)
        s_cinematicEnemy->Update();
    if (s_updateEnemiesInCinematic)
        UpdateEnemies();
    if (!s_canSkipCinematics)
        return;
    // A skip is refused inside a nested update loop. Otherwise the left soft key shows the skip
    // label every frame.
    if (WasKeyPressed(8) && !IsNestedUpdateLoop()) {
        SND_PlaySFXSound(SND_DIALOG_SKIP);
        EndCinematic();
        Touch_RemoveLayer(2);
    } else {
        _leftSoftkeyId = kSkipLabel;
    }
}

void CAIGame::UpdateCinematicFrames()
{
    // The timer grows while a cinematic with bars runs and shrinks otherwise, clamped to 0..250.
    // Example: 30 ms frames open the bars fully in nine frames.
    s_cinematicFramesTimer += s_isInCinematic && s_useBlackFrames ? _timeElapsed : -_timeElapsed;
    s_cinematicFramesTimer = std::clamp(s_cinematicFramesTimer, 0, kBarsTime);
}
