// Script runs met by the level readers: the pre-scan counts a run, the record reader loads it.
// The readers step over records one at a time, so the run is read whole at its first "d" and
// the later records of the same run are passed by.
#include "game/controller/CAIGame.h"
#include "game/play/CAIScripting.h"

void CAIGame::ReadScriptBlock(const uint8_t* bytes, int offset, int end, bool preScan)
{
    if (CAIScripting::IsInsideLoadedRun(offset))
        return;
    CDataArray<int>& counter = CAIScripting::s_elementsCounter;
    const int to = preScan ? CAIScripting::INT_InitScriptingElements(bytes, end, offset, counter)
                           : CAIScripting::INT_LoadScriptingElements(bytes, end, offset, counter);
    CAIScripting::MarkLoadedRun(offset, to);
}
