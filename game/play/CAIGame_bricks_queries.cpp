// Brick bookkeeping: the count of bricks left to destroy, the level-won test, removal of bricks
// gone for good, the brick pool; the spatial questions asked about bricks (rectangles, nearest
// to a racket, in a direction, for the aspirator); the map lookups; the view clip window and
// the first steps of the clipping pass. Rectangles are in 1/256 px unless named in cells, and
// are clamped to the map; empty slots and cells are skipped.
#include "game/controller/CAIGame.h"

#include <algorithm>
#include <iterator>

#include "framework/ScreenGeometry.h"
#include "game/play/CAIBrick.h"
#include "game/play/MapCells.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

namespace {

// One map cell's side in the same 1/256 px units as brick rectangles; cellRange divides
// coordinates by it to get cell indices.
constexpr int kCell = CAIBrick::kCell;
// Capacity of the _groups array. groupCount clamps the stored group count into 0..kSlots, so every
// loop over _groups stays inside the array even when m_groupsNumber is negative or too large.
constexpr int kSlots = int(std::size(CAIGame::_groups));

int groupCount() { return std::clamp(CAIGame::m_groupsNumber, 0, kSlots); }

bool overlaps(const CAIBrick& b, int x, int y, int w, int h) { return b.IsRectCollidingBrick(x, y, w, h); }

// A brick the aiming and the rackets look for: needed, live, switched on, in an active structure.
bool targetable(const CAIBrick& b)
{
    // A binary brick counts only while m_binaryOn is set, and a movable brick only while its
    // structure is active; destroyed bricks and bricks not flagged as needing destruction never
    // count.
    return b.IsDestroyNeededFlag() && !b.IsBrickDestroyed() && !(b.IsBinaryBrick() && !b.m_binaryOn) &&
           !(b.IsMovableBrick() && !b.IsMovableStructureActive());
}

// Cells of a rectangle clamped to the map, or false when it lies outside.
bool cellRange(int x, int y, int w, int h, int& x0, int& y0, int& x1, int& y1)
{
    // The starting cells come from the top-left corner, clamped to 0. The ending cells come from
    // the far edges, summed in 64 bits so a huge w or h cannot wrap, then clamped to the last
    // column and row. The row count is read from column 0. A rectangle wholly past the right or
    // bottom of the map gives x0 > x1 or y0 > y1 and so false.
    const auto& map = CAIGame::_map_groups;
    if (map.length <= 0)
        return false;
    x0 = std::max(0, x / kCell);
    y0 = std::max(0, y / kCell);
    x1 = int(std::min<int64_t>(map.length - 1, (int64_t(x) + w) / kCell));
    y1 = int(std::min<int64_t>(map.data[0].length - 1, (int64_t(y) + h) / kCell));
    return x0 <= x1 && y0 <= y1;
}

}  // namespace

// ---- Counting and level completion

void CAIGame::SetNumberOfBricks(unsigned char reset)
{
    // Counts every live slot that needs destroying. s_bricksLeftForSpeed also requires the brick
    // to intersect the current camera limit, and touching edges count. Example: a brick spanning
    // 100..200 against a limit of 150..400 gives min(200, 400) = 200 >= max(100, 150) = 150, so it
    // counts.
    s_bricksLeft = s_bricksLeftForSpeed = 0;
    const int32_t* limit = s_currentCamaraLimit;  // left, right, top, bottom
    for (int i = 0; i < groupCount(); ++i) {
        const CAIBrick* b = _groups[i];
        if (!b || b->IsBrickDestroyed() || !b->IsDestroyNeededFlag())
            continue;
        ++s_bricksLeft;
        if (std::min(b->GetBrickRight(), limit[1]) >= std::max(b->GetBrickLeft(), limit[0]) &&
            std::min(b->GetBrickBottom(), limit[3]) >= std::max(b->GetBrickTop(), limit[2]))
            ++s_bricksLeftForSpeed;
    }
    s_bricksLeftForSupershot = SetNumberOfBricksForSuperShot();
    // A nonzero reset takes the totals afresh. Otherwise the level total only grows, keeping the
    // largest count seen, so bricks added later raise it and destroyed ones never lower it. The
    // per-limit total is re-read in both branches.
    if (reset) {
        s_totalNumberOfBricks = s_bricksLeft;
        s_totalNumberOfBricksForSpeed = GetTotalBricksInCurrentCameraLimit();
    } else {
        s_totalNumberOfBricksForSpeed = GetTotalBricksInCurrentCameraLimit();
        s_totalNumberOfBricks = std::max(s_totalNumberOfBricks, s_bricksLeft);
    }
}

int CAIGame::GetTotalBricksInCurrentCameraLimit()
{
    // Falls back to the whole-level total when no limit is current (-1), when there is no
    // per-limit table, or when the id is past the table.
    const int id = s_currentCameraLimitId;
    if (id < 0 || !s_cameraLimitTotalBricks || id >= s_cameraLimitCount)
        return s_totalNumberOfBricks;
    return s_cameraLimitTotalBricks[id];
}

void CAIGame::CheckLevelComplete()
{
    // These modes win once no needed brick is left; Pong wins at three points; any other mode
    // never wins here.
    switch (_game_mode) {
    case GAME_MODE_TWO_PLAYERS:
    case GAME_MODE_ARCADE:
    case GAME_MODE_TIME_ATTACK:
    case GAME_MODE_SURVIVAL:
    case GAME_MODE_FRENZY:
    case GAME_MODE_ADDON_MANIA:
        // The win waits until no slot still reports NeedsClean, so a level is not won while
        // destroyed bricks still await CleanBricks.
        if (s_bricksLeft <= 0 && !CheckIfSomeBricksNeedClean())
            WinLevel();
        break;
    case GAME_MODE_PONG:
        if (s_nPlayerScore >= 3)
            WinLevel();
        break;
    default: break;
    }
}

void CAIGame::CleanBricks()
{
    // Each slot whose brick reports NeedsClean is deleted and nulled so later loops skip it.
    // Unlike DeleteGroup, the map cells that name that index are left as they are.
    for (int i = 0; i < groupCount(); ++i)
        if (_groups[i] && _groups[i]->NeedsClean()) {
            delete _groups[i];
            _groups[i] = nullptr;
        }
}

bool CAIGame::CheckIfSomeBricksNeedClean()
{
    for (int i = 0; i < groupCount(); ++i)
        if (_groups[i] && _groups[i]->NeedsClean())
            return true;
    return false;
}

void CAIGame::DeleteGroup(int index, int keepMap)
{
    // Out-of-range indexes and empty slots are ignored.
    if (index < 0 || index >= kSlots || !_groups[index])
        return;
    delete _groups[index];
    _groups[index] = nullptr;
    // A nonzero keepMap leaves the map alone. Otherwise every cell holding this index is reset to
    // -1, the value the lookups treat as empty.
    if (keepMap)
        return;
    auto& map = _map_groups;
    for (int x = 0; x < map.length; ++x)
        for (int y = 0; y < map.data[x].length; ++y)
            if (map.data[x].data[y] == index)
                map.data[x].data[y] = -1;
}

// ---- The brick pool

void CAIGame::CreateBricks(int n)
{
    // The old pool is always released first. A negative n is treated as 0, which leaves no pool at
    // all.
    ClearBricks();
    n = std::max(0, n);
    s_brickPoolSize = n;
    if (n == 0)
        return;
    s_bricksPool = new CAIBrick[size_t(n)];
    // The trailing () zero-fills the states, and 0 marks a slot as free.
    s_bricksState = new int32_t[size_t(n)]();
}

CAIBrick* CAIGame::GetBrick(int x, int y, int w, int h, int templateIndex)
{
    // First-fit scan: the first free slot is marked 1, reinitialised through InitBrick and
    // returned. A full or absent pool yields null.
    for (int i = 0; i < s_brickPoolSize && s_bricksPool; ++i)
        if (s_bricksState[i] == 0) {
            s_bricksState[i] = 1;
            s_bricksPool[i].InitBrick(x, y, w, h, templateIndex);
            return &s_bricksPool[i];
        }
    return nullptr;
}

void CAIGame::FreeBrick(CAIBrick* brick)
{
    // Pointers outside the pool array, null included, are ignored. Only the state flag is cleared;
    // the object itself stays until GetBrick reinitialises it.
    if (!s_bricksPool || brick < s_bricksPool || brick >= s_bricksPool + s_brickPoolSize)
        return;
    s_bricksState[brick - s_bricksPool] = 0;
}

void CAIGame::ClearBricks()
{
    delete[] s_bricksPool;
    delete[] s_bricksState;
    s_bricksPool = nullptr;
    s_bricksState = nullptr;
    s_brickPoolSize = 0;
}

void CAIGame::InitInstanceManager(int bricks)
{
    // Sets up the brick pool first, then the balls; ClearInstanceManager releases them in the same
    // order.
    CreateBricks(bricks);
    CreateBalls();
}

void CAIGame::ClearInstanceManager()
{
    ClearBricks();
    ClearBalls();
}

// ---- Queries

int CAIGame::GetBricksInRect(int x, int y, int w, int h, CDataArray<int>& out)
{
    // Unused entries of out are set to -1 first. A brick is kept only when it lies wholly inside
    // the rectangle, with edges allowed to touch. The return value counts every match, but only
    // the first out.length indices are stored. Example: with out.length 4 and six bricks inside,
    // it returns 6 and out holds the first four indices.
    if (out.data)
        std::fill(out.data, out.data + out.length, -1);
    int count = 0;
    for (int i = 0; i < groupCount(); ++i) {
        const CAIBrick* b = _groups[i];
        if (!b || b->GetBrickTop() < y || b->GetBrickLeft() < x || int64_t(x) + w < b->GetBrickRight() ||
            int64_t(y) + h < b->GetBrickBottom())
            continue;
        if (count < out.length)
            out.data[count] = i;
        ++count;
    }
    return count;
}

int CAIGame::GetDestroyNeededBricksInRect(int x, int y, int w, int h, int* out)
{
    // Uses overlap rather than containment. With a null out it only counts. Otherwise out is
    // written without a bound, so it needs room for every match, up to groupCount() entries.
    int count = 0;
    for (int i = 0; i < groupCount(); ++i) {
        const CAIBrick* b = _groups[i];
        if (!b || b->IsBrickDestroyed() || !b->IsDestroyNeededFlag() || !overlaps(*b, x, y, w, h))
            continue;
        if (out)
            out[count] = i;
        ++count;
    }
    return count;
}

bool CAIGame::AreStaticBricksInRect(int x, int y, int w, int h)
{
    // The four collision edges are zeroed first, so a false return leaves them at 0.
    s_nCollL = s_nCollR = s_nCollT = s_nCollB = 0;
    int x0, y0, x1, y1;
    if (!cellRange(x, y, w, h, x0, y0, x1, y1))
        return false;
    // Turns a cell into the brick GroupAt gives for the cell's index.
    auto brickAt = [](int cx, int cy) { return GroupAt(getBrick(cx, cy)); };
    const CAIBrick* first = nullptr;
    // The first scan runs columns left to right and rows top to bottom. s_nCollL is taken from the
    // first brick found, so it is the left edge of the topmost brick in the leftmost occupied
    // column.
    for (int cx = x0; cx <= x1 && !first; ++cx)
        for (int cy = y0; cy <= y1 && !first; ++cy)
            first = brickAt(cx, cy);
    if (!first)
        return false;
    s_nCollL = first->GetBrickLeft();
    for (int cx = x1; cx >= x0; --cx)
        for (int cy = y0; cy <= y1; ++cy)
            if (const CAIBrick* b = brickAt(cx, cy)) {
                s_nCollR = b->GetBrickRight();
                // Moving cx below x0 ends the outer loop too, so only the first hit from the right
                // sets s_nCollR; the top and bottom scans use the same trick on cy.
                cx = x0 - 1;
                break;
            }
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx)
            if (const CAIBrick* b = brickAt(cx, cy)) {
                s_nCollT = b->GetBrickTop();
                cy = y1 + 1;
                break;
            }
    for (int cy = y1; cy >= y0; --cy)
        for (int cx = x0; cx <= x1; ++cx)
            if (const CAIBrick* b = brickAt(cx, cy)) {
                s_nCollB = b->GetBrickBottom();
                cy = y0 - 1;
                break;
            }
    return true;
}

bool CAIGame::AreDestroyNeededStaticBricksInRect(int x, int y, int w, int h)
{
    int x0, y0, x1, y1;
    if (!cellRange(x, y, w, h, x0, y0, x1, y1))
        return false;
    // Stops at the first covered cell whose brick reports ClearZoneDestroyNeeded.
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
            const CAIBrick* b = GroupAt(getBrick(cx, cy));
            if (b && b->ClearZoneDestroyNeeded())
                return true;
        }
    return false;
}

bool CAIGame::AreMovingBricksInRect(int x, int y, int w, int h)
{
    // Movable bricks live in _groups rather than on the cell map, so this walks the slots and
    // tests overlap, counting only live bricks of active structures.
    for (int i = 0; i < groupCount(); ++i) {
        const CAIBrick* b = _groups[i];
        if (b && b->IsMovableBrick() && b->IsMovableStructureActive() && !b->IsBrickDestroyed() &&
            overlaps(*b, x, y, w, h))
            return true;
    }
    return false;
}

// Every physical object counts, the heavy load and the star alike.
bool CAIGame::AreDestroyNeededPhisicalBricksInRect(int x, int y, int w, int h)
{
    // The stored count is clamped to the array size before indexing.
    const int n = std::clamp<int>(_nrPhisical, 0, int(std::size(_phisical_instances)));
    for (int i = 0; i < n; ++i)
        if (const CAIObject* o = _phisical_instances[i]; o && o->IsRectCollidingPhisical(x, y, w, h))
            return true;
    return false;
}

namespace {

// Among targetable, non-freeze bricks overlapping the rectangle, returns the one whose centre on
// the chosen axis is nearest the racket's position on that axis. Distances are taken in 64 bits,
// and the strict < keeps the lower index on a tie. Example: a racket at x 5000 with centres at
// 4000 and 6500 gives distances 1000 and 1500, so the first brick wins. A null racket gives null.
CAIBrick* closestBrick(CAIRacket* racket, int x, int y, int w, int h, bool alongX)
{
    if (!racket)
        return nullptr;
    const int face = alongX ? racket->GetRacketPosX() : racket->GetRacketPosY();
    CAIBrick* best = nullptr;
    int64_t bestDistance = 0;
    for (int i = 0; i < groupCount(); ++i) {
        CAIBrick* b = CAIGame::_groups[i];
        if (!b || b->IsFreezeBrick() || !targetable(*b) || !overlaps(*b, x, y, w, h))
            continue;
        const int centre =
            alongX ? b->GetBrickLeft() + b->GetBrickWidth() / 2 : b->GetBrickTop() + b->GetBrickHeight() / 2;
        const int64_t d = std::abs(int64_t(centre) - face);
        if (!best || d < bestDistance)
            best = b, bestDistance = d;
    }
    return best;
}

// A live static brick the aspirator may take.
bool aspirable(int index)
{
    const CAIBrick* b = CAIGame::GroupAt(index);
    return b && !b->IsMovableBrick() && !b->IsBrickDestroyed() && CAIRacket::isAspirableBrick(b);
}

}  // namespace

CAIBrick* CAIGame::GetClosestXBrickLeftInRect(CAIRacket* racket, int x, int y, int w, int h)
{
    return closestBrick(racket, x, y, w, h, true);
}

CAIBrick* CAIGame::GetClosestYBrickLeftInRect(CAIRacket* racket, int x, int y, int w, int h)
{
    return closestBrick(racket, x, y, w, h, false);
}

// All arguments are in cells. It first scans the centre column m from the bottom row up. Then it
// scans rows from the bottom up, trying columns m-d and m+d for growing d, so a lower row beats a
// nearer column. Rows are clamped to the map height. Example: cw = 6 gives d = 1..2, that is
// columns m-1, m+1, m-2, m+2. With cw of 2 or 3 the side loop runs no times.
int CAIGame::GetLowestAspriableStaticBrickInRect(int cx, int cy, int cw, int ch)
{
    const auto& map = _map_groups;
    if (map.length <= 0)
        return -1;
    const int height = map.data[0].length;
    const int m = cx + cw / 2;
    const int bottom = std::clamp(cy + ch, 0, height - 1), top = std::clamp(cy, 0, height - 1);
    for (int row = bottom; row >= top; --row) {
        const int g = getBrick(m, row);
        if (aspirable(g))
            return g;
    }
    if (cw <= 1)
        return -1;
    for (int row = bottom; row >= top; --row)
        for (int d = 1; d <= cw / 2 - 1; ++d)
            for (int col : {m - d, m + d}) {
                const int g = getBrick(col, row);
                if (aspirable(g))
                    return g;
            }
    return -1;
}

CAIBrick* CAIGame::GetBrickInRange(int x, int y, int angle, int halfRange)
{
    // The view size here matches ViewWidthUnits and ViewHeightUnits.
    const int viewW = (Screen_Width() - 2 * Display_Border_Left()) * 256, viewH = Level_Display_Height() * 256;
    // Returns the first targetable brick, by slot order, that overlaps the view and whose
    // direction from (x, y) falls inside angle ± halfRange; it is not the nearest such brick.
    for (int i = 0; i < groupCount(); ++i) {
        CAIBrick* b = _groups[i];
        if (!b || !targetable(*b) || !overlaps(*b, s_cameraX, s_cameraY, viewW, viewH))
            continue;
        const int direction = atan2(b->GetBrickCenterX() - x, b->GetBrickCenterY() - y);
        if (isAngleInInterval(direction, angle - halfRange, angle + halfRange))
            return b;
    }
    return nullptr;
}

// ---- Map lookups

int CAIGame::getBrick(int cellX, int cellY, const CDataArray<CDataArray<int16_t>>& map)
{
    return MapCell(map, cellX, cellY);
}

// Reads the level's own group map and casts the result back to the map's 16-bit cell type.
int CAIGame::getBrick(int cellX, int cellY) { return int16_t(getBrick(cellX, cellY, _map_groups)); }

void CAIGame::GetArcNeighbours(int cx, int cy, int* out)
{
    // out must hold nine entries. It scans the 5×5 cells around (cx, cy) column by column and
    // collects distinct indices of live arc or circular bricks, stopping at nine. Unused entries
    // stay -1. The find removes repeats of a brick that covers several cells.
    std::fill(out, out + 9, -1);
    int n = 0;
    for (int x = cx - 2; x <= cx + 2; ++x)
        for (int y = cy - 2; y <= cy + 2; ++y) {
            const int g = getBrick(x, y);
            if (g < 0 || n >= 9)
                continue;
            const CAIBrick* b = GroupAt(g);
            if (!b || b->IsBrickDestroyed() || !(b->IsArcBrick() || b->IsCircularBrick()))
                continue;
            if (std::find(out, out + n, g) == out + n)
                out[n++] = g;
        }
}

int CAIGame::GetTile(int type, int subtype)
{
    // Packs the type into the low four bits and the subtype above them. It returns the 1-based
    // position of the first matching mask, or -1 when none matches. Example: type 3 and subtype 2
    // give mask 0x23.
    const uint8_t mask = uint8_t(type | subtype << 4);
    for (int i = 0; i < _group_masks.length; ++i)
        if (_group_masks.data[i] == mask)
            return i + 1;
    return -1;
}

// ---- View clip window and the clipping pass

void CAIGame::ClipObjects()
{
    // Bricks get their pre-update before any clip pass runs; the passes then follow in a fixed
    // order, starting with static bricks.
    PreUpdateAllBricks();
    ClipStaticBricks();
    ClipMovableStructures();
    ClipPhisicals();
    ClipTriggers();
    ClipEnemies();
}
