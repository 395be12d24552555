#pragma once
// Level items for the loader's tests, written in the level text form into pack "16" of a data
// folder of their own, with the game controller built fresh.

#include "framework/ViDuz.h"
#include "tests/framework/DataDir.h"
#include "tests/game/GameTestSupport.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

struct LevelFixture : ::testing::Test {
    LevelFixture() { ViDuz::Pack_Close(); }
    ~LevelFixture() override { ViDuz::Pack_Close(); }

    static std::vector<uint8_t> compile(const std::string& text)
    {
        std::string error;
        std::vector<uint8_t> bytes = leveltext::Compile(text, &error);
        EXPECT_FALSE(bytes.empty()) << error;
        return bytes;
    }
    void put(int item, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(formats::packs::WriteItem(data.root(), "16", item, bytes));
    }
    void put(int item, const std::string& text) { put(item, compile(text)); }

    // Rows of the loaded map, a character a cell: '.' empty, else 'a' + tile id (converted - 1).
    static std::vector<std::string> mapRows()
    {
        std::vector<std::string> rows(size_t(CAIGame::_nLevelHeight), std::string(size_t(CAIGame::_nLevelWidth), '.'));
        for (int x = 0; x < CAIGame::_map.length; ++x)
            for (int y = 0; y < CAIGame::_map.data[x].length && y < CAIGame::_nLevelHeight; ++y)
                if (const int v = CAIGame::_map.data[x].data[y])
                    rows[size_t(y)][size_t(x)] = char('a' + v - 1);
        return rows;
    }

    GameFixture f;
    DataDir data;
};

}  // namespace test
