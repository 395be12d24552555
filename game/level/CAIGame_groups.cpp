// Brick groups from a level's map: waiting for the brick class; until then no group is made.
#include "game/controller/CAIGame.h"

void CAIGame::CreateGroupsMap(CDataArray<CDataArray<int16_t>>&, GroupsMap&, int) {}
int CAIGame::FirstEmptyGroupSlot()
{
    for (int i = 0; i < kMaxGroups; ++i)
        if (!_groups[i])
            return i;
    return kMaxGroups;
}
void CAIGame::CreateMiniMaps() {}
void CAIGame::LoadMovableStructures(int) {}
void CAIGame::AddRandomItemsToBonusBricks() {}
int CAIGame::GetDestroyNeededBricksInRect(int, int, int, int) { return 0; }
int CAIGame::GetBricksInRect(int, int, int, int, int*, int) { return 0; }
void CAIGame::IncludeItemOrGiftInPos(int, int, int, int, int, int, GroupsMap&) {}
void CAIGame::ReadHitBricksTriggerInformations(const uint8_t*, int) {}
void CAIGame::CreateGroup(int, int, int, int, int, GroupsMap&, int) {}
void CAIGame::CreateArcGroup(int, int, int, GroupsMap&, int) {}
void CAIGame::CreateArcBrick(int, int, int, int, int, int, int, int, GroupsMap&, int) {}
void CAIGame::CreateCircularBrick(int, int, int, int, int, GroupsMap&, int) {}
