#pragma once
// What the brick tests share: a small level (a cell map of W x H, the template, material and
// location tables made row by row), bricks placed in the controller's group slots as the level
// loader places them, balls, and a record of what the bricks played: the trace's sound and
// brick lines and the effects and items the bricks started.

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "framework/Trace.h"
#include "game/play/CAIBrick.h"
#include "tests/game/play/ActorTestSupport.h"
#include "tests/support/TempDir.h"

namespace test {

struct BrickEvent {
    int event, id, x, y;
};

class BrickLevel : public ActorStatics {
protected:
    void SetUp() override
    {
        ActorStatics::SetUp();
        CAIGame::_game_mode = 1;
        CAIGame::_currentPlace = 0;
        CAIGame::m_groupsNumber = 0;
        CAIGame::_nLevelBricksDestroyed = 0;
        CAIGame::m_bNeedPlayFrozenBrickDestroyedSound = 0;
        CAIGame::s_itemDirection = 0;
        CAIGame::s_currentCameraLimitId = -1;
        CAIGame::s_nPlayerScore = 0;
        CAIGame::s_stateNext = -1;
        // Materials: strength 15, flag 1, power 10; iron 10 and 11 stronger; freeze 17 flag 0.
        CAIGame::_materials_stats.NewArray(20);
        for (int m = 0; m < 20; ++m)
            setRow(CAIGame::_materials_stats.data[m], {m, 15, 0, 1, 10});
        setRow(CAIGame::_materials_stats.data[10], {10, 40, 0, 1, 20});
        CAIGame::_location_stats.NewArray(7);
        for (int l = 0; l < 7; ++l) {
            std::vector<int> row(21, 0);
            row[20] = 3;
            setRow(CAIGame::_location_stats.data[l], row);
        }
        CAIGame::_bricks_stats.NewArray(0);
        level(10, 10);
        m_tracePath = m_dir.file("trace.txt");
        TraceOpen(m_tracePath);
        s_events.clear();
        CAIBrick::s_observer = [](int event, int id, int x, int y) { s_events.push_back({event, id, x, y}); };
    }
    void TearDown() override
    {
        CAIBrick::s_observer = nullptr;
        TraceOpen("");
        for (CAIBrick*& b : CAIGame::_groups) {
            delete b;
            b = nullptr;
        }
        // Pool balls go back with the pool; the others were made here.
        for (CAIBall*& b : CAIGame::_ball)
            if (std::find(std::begin(CAIGame::s_ballPool), std::end(CAIGame::s_ballPool), b) !=
                std::end(CAIGame::s_ballPool))
                b = nullptr;
        for (CAIBall*& b : CAIGame::_ball) {
            delete b;
            b = nullptr;
        }
        CAIGame::ClearBalls();
        CAIGame::m_groupsNumber = 0;
        CAIGame::_map_groups.NewArray(0);
        CAIGame::_bricks_stats.NewArray(0);
        CAIGame::_materials_stats.NewArray(0);
        CAIGame::_location_stats.NewArray(0);
        CAIGame::_group_masks.NewArray(0);
        CAIGame::_template.NewArray(0);
        CAIGame::_nLevelWidth = CAIGame::_nLevelHeight = 0;
        CAIGame::s_stateNext = -1;
        CAIGame::s_protagonistRacket = nullptr;
        ActorStatics::TearDown();
    }

    static void setRow(CDataArray<int32_t>& row, const std::vector<int>& values)
    {
        row.NewArray(int(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            row.data[i] = values[i];
    }

    // A template row (17 columns); returns its index.
    int addTemplate(int type, int subtype, int material, int property, int look = -1, int hit = -1)
    {
        auto& t = CAIGame::_bricks_stats;
        CDataArray<CDataArray<int32_t>> grown;
        grown.NewArray(t.length + 1);
        for (int i = 0; i < t.length; ++i) {
            std::swap(grown.data[i].data, t.data[i].data);
            std::swap(grown.data[i].length, t.data[i].length);
        }
        std::vector<int> row(17, 0);
        row[1] = type, row[2] = subtype, row[3] = material, row[5] = property;
        row[8] = look, row[9] = 2, row[12] = hit, row[13] = 1, row[14] = 7, row[15] = 8;
        setRow(grown.data[t.length], row);
        std::swap(grown.data, t.data);
        std::swap(grown.length, t.length);
        return t.length - 1;
    }

    // An empty level of w x h cells.
    void level(int w, int h)
    {
        CAIGame::_nLevelWidth = w;
        CAIGame::_nLevelHeight = h;
        CAIGame::_map_groups.NewArray(w);
        for (int x = 0; x < w; ++x) {
            CAIGame::_map_groups.data[x].NewArray(h);
            for (int y = 0; y < h; ++y)
                CAIGame::_map_groups.data[x].data[y] = -1;
        }
    }

    // A static brick in the first empty slot, written into the map.
    CAIBrick* place(int x, int y, int w, int h, int t)
    {
        int slot = 0;
        while (CAIGame::_groups[slot])
            ++slot;
        auto* b = new CAIBrick(x, y, w, h, t);
        b->m_groupIndex = slot;
        CAIGame::_groups[slot] = b;
        b->FillMapArray(CAIGame::_map_groups, slot);
        CAIGame::m_groupsNumber = std::max(CAIGame::m_groupsNumber, slot + 1);
        return b;
    }

    int cell(int x, int y) const { return CAIGame::_map_groups.data[x].data[y]; }

    // A ball in slot n at (x, y) in 1/256 px, moving up, with the power-up bits.
    CAIBall* ball(int x, int y, uint32_t power = 0, int n = 0)
    {
        if (CAIGame::GetBallPoolSlot(CAIGame::_ball[n]) < 0)
            delete CAIGame::_ball[n];
        auto* b = new CAIBall(x, y, 0, -2560, 0);
        b->m_powerUp = power;
        b->SetSpeed(3584);
        CAIGame::_ball[n] = b;
        return b;
    }

    // A ball taken from the game's pool (made on first use), appended to the packed list: what
    // keys on a ball's pool slot needs one of these.
    static CAIBall* poolBall(int x = 0, int y = 0)
    {
        if (!CAIGame::s_ballPool[0])
            CAIGame::CreateBalls();
        CAIBall* b = CAIGame::GetBall(x, y, 0, -2560, 0);
        b->SetSpeed(3584);
        CAIGame::_ball[CAIGame::_nb_ball++] = b;
        return b;
    }

    // The numbers of the trace lines "FRAME word N ..." written so far.
    std::vector<std::vector<int>> traced(const std::string& word) const
    {
        std::vector<std::vector<int>> out;
        std::istringstream in(readFile(m_tracePath));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string frame, w;
            words >> frame >> w;
            if (w != word)
                continue;
            std::vector<int> values;
            int v;
            while (words >> v)
                values.push_back(v);
            out.push_back(values);
        }
        return out;
    }
    std::vector<int> sounds() const
    {
        std::vector<int> out;
        for (const auto& v : traced("sound"))
            out.push_back(v.at(0));
        return out;
    }
    void clearRecords()
    {
        TraceOpen(m_tracePath);  // starts the file again
        s_events.clear();
    }
    static std::vector<int> effects()
    {
        std::vector<int> out;
        for (const auto& e : s_events)
            if (e.event == CAIBrick::EVENT_EFFECT)
                out.push_back(e.id);
        return out;
    }
    static std::vector<int> items()
    {
        std::vector<int> out;
        for (const auto& e : s_events)
            if (e.event == CAIBrick::EVENT_ITEM)
                out.push_back(e.id);
        return out;
    }

    TempDir m_dir;
    std::string m_tracePath;
    static inline std::vector<BrickEvent> s_events;
};

}  // namespace test
