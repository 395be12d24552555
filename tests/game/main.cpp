// The game's tests start as the program does: the game behind the framework's interface before
// any test runs, so a session, the touch pad and the sprites reach the controller under test.
#include <gtest/gtest.h>

#include "engine/memory/HeapSettings.h"
#include "game/controller/CGameLink.h"

int main(int argc, char** argv)
{
    pravik::memory::applyProcessHeapSettings();  // as the game has it
    InstallGame();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
