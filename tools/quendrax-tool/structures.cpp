// `structures FILE|PACK:ITEM [--data DIR]`: loads a level through the game's own loader, with the
// brick tables and templates of the data folder (default run/app/native/data), and prints its
// movable structures and ball modifiers, one a line. Item 133 (the endless mode's buffer) prints
// its rows instead. A FILE is loaded as if it were level 0.

#include <cstdio>

#include "LevelLoad.h"
#include "Tool.h"
#include "game/controller/CAIGame.h"

namespace {

// Printed by the loader on bad arguments, so it must match the argument forms that
// structuresCommand's help line advertises.
constexpr const char* kUsage = "usage: structures FILE|PACK:ITEM [--data DIR]";

// Indexed by GetMovableStructureType(); any type outside 0 to 8 prints as "?" instead of reading
// past the table.
const char* kTypeNames[9] = {"chain",     "wave",    "wheel",      "block-rows", "linked-wheel",
                             "aspirator", "thrower", "brick-ball", "mini-map"};
const char* kModifierNames[4] = {"turbo", "mini-turbo", "change-ball", "vortex-cannon"};

void printStructures()
{
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i) {
        CAIObject* s = CAIGame::GetMovableStructure(i);
        if (!s)
            continue;
        // Called on each structure before any of its values are read, so the printed capacity and
        // area come after it.
        s->CalculateMovableStructureLimits();
        const int type = s->GetMovableStructureType();
        // Positions print divided by 256 with C++ truncation toward zero: 2560 prints 10, and -300
        // prints -1.
        std::printf("structure %d %s id %d x %d y %d capacity %d bricks", i,
                    type >= 0 && type < 9 ? kTypeNames[type] : "?", s->GetMovableStructureOmbrelId(),
                    s->GetMovableStructurePosX() / 256, s->GetMovableStructurePosY() / 256, s->GetMaxNumberOfBricks());
        // Each brick entry follows the word "bricks"; an empty list leaves "bricks" directly
        // before "area".
        for (int e = 0; e < s->m_brickList.length; ++e)
            std::printf(" %d", s->m_brickList.data[e]);
        std::printf(" area %d %d %d %d\n", s->GetStructureAreaLeft(), s->GetStructureAreaTop(),
                    s->GetStructureAreaRight(), s->GetStructureAreaBottom());
    }
    // Stops at whichever is smaller, s_ballModifierCount or kMaxBallModifiers; null slots are
    // skipped but keep their index.
    for (int i = 0; i < CAIGame::s_ballModifierCount && i < CAIGame::kMaxBallModifiers; ++i) {
        const CAIObject* m = CAIGame::s_ballModifierInstance[i];
        if (!m)
            continue;
        const int type = m->GetBallModifierType();
        std::printf("modifier %d %s id %d x %d y %d", i, type >= 0 && type < 4 ? kModifierNames[type] : "?",
                    m->GetBallModifierOmbrelID(), m->GetPositionX() / 256, m->GetPositionY() / 256);
        // A positive radius prints as a radius; zero or a negative radius prints the width and
        // height instead.
        if (m->GetBallModifierRadius() > 0)
            std::printf(" radius %d", m->GetBallModifierRadius() / 256);
        else
            std::printf(" size %d %d", m->GetBallModifierSizeX() / 256, m->GetBallModifierSizeY() / 256);
        std::printf(" direction %d uses %d\n", m->GetBallModifierDirection(), m->GetBallModifierOriginalRepeatTimes());
    }
}

void printBuffer()
{
    const int w = CAIGame::m_blockMasterBufferWidth, h = CAIGame::m_blockMasterBufferHeight;
    for (int r = 0; r < h; ++r) {
        std::printf("row %d", r);
        // Each cell is two bytes; a row whose cells run past the buffer's length prints only as
        // far as the data goes, possibly just "row N".
        for (int x = 0; x < w && 2 * (r * w + x) + 1 < CAIGame::m_blockMasterBuffer.length; ++x) {
            const uint8_t* cell = CAIGame::m_blockMasterBuffer.data + 2 * (r * w + x);
            // Low byte first, read as signed: bytes 0x05 0x00 print 5, and 0xFF 0xFF print -1.
            std::printf(" %d", int(int16_t(cell[0] | cell[1] << 8)));
        }
        std::printf("\n");
    }
}

int structures(std::span<char* const> args)
{
    return tool::LoadLevelAndShow("structures", kUsage, args, [](int item) {
        if (item == 133)
            printBuffer();
        else
            printStructures();
    });
}

const tool::ToolCommand structuresCommand(
    "structures", "FILE|PACK:ITEM [--data DIR]   a level's movable structures and ball modifiers, or item 133's rows",
    structures);

}  // namespace
