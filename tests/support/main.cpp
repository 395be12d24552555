#include <gtest/gtest.h>

#include "engine/memory/HeapSettings.h"

int main(int argc, char** argv)
{
    pravik::memory::applyProcessHeapSettings();  // as the game has it
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
