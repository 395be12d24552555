// `script FILE`: the event script of a level item as the game loads it: an event a line (index,
// editor id, action count), its actions below it (letter and parameters), and for each run of
// script records where and why it ends.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tool.h"
#include "game/level/LevelRecords.h"
#include "game/play/CAIScripting.h"

namespace {

// Offset of the record stream, or -1 when the map or a tile layer runs past the end.
int recordsStart(const std::vector<uint8_t>& b)
{
    if (b.size() < 5)
        return -1;
    size_t at = 5 + 2 * size_t(b[0]) * b[1];
    for (int l = 0; l < b[4]; ++l) {
        if (at + 2 > b.size() || at + 2 + size_t(b[at]) * b[at + 1] > b.size())
            return -1;
        at += 2 + size_t(b[at]) * b[at + 1];
    }
    return at > b.size() ? -1 : int(at);
}

std::string why(const std::vector<uint8_t>& b, int end)
{
    if (end >= int(b.size()))
        return "the end of the item";
    const int code = b[size_t(end)];
    if (CAIScripting::IsRunType(code))
        return "a record cut by the end of the item";
    char text[64];
    std::snprintf(text, sizeof text, "record code %d", code);
    return text;
}

int script(std::span<char* const> args)
{
    if (args.size() != 1)
        return tool::fail("script", "usage: script FILE");
    std::string file;
    if (!tool::readFile(args[0], file))
        return tool::fail("script", std::string("cannot open ") + args[0]);
    const std::vector<uint8_t> b(file.begin(), file.end());
    const int start = recordsStart(b);
    if (start < 0)
        return tool::fail("script", std::string(args[0]) + ": the map or a tile layer runs past the item's end");
    const int size = int(b.size());

    // The runs, found as the level reader walks the records: each starts at a "d" outside a run.
    std::vector<std::pair<int, int>> runs;
    for (int pos = start; pos < size;) {
        const int length = LevelRecordSize(b.data(), pos, size);
        if (length == 0)
            break;
        if (b[size_t(pos)] == CAIScripting::kEvent && (runs.empty() || pos >= runs.back().second)) {
            CDataArray<int> counter;
            runs.push_back({pos, CAIScripting::INT_InitScriptingElements(b.data(), size, pos, counter)});
        }
        pos += length;
    }
    CAIScripting::InitElementsCounter();
    for (const auto& run : runs)
        CAIScripting::INT_InitScriptingElements(b.data(), size, run.first, CAIScripting::s_elementsCounter);
    CAIScripting::INT_CreateDataStructures(CAIScripting::s_elementsCounter);
    for (const auto& run : runs)
        CAIScripting::INT_LoadScriptingElements(b.data(), size, run.first, CAIScripting::s_elementsCounter);

    const CDataArray<uint8_t>& actions = CAIScripting::m_INT_objActions;
    for (int e = 0; e < CAIScripting::EventCount(); ++e) {
        const int count = CAIScripting::m_INT_eventsNumActions.data[e];
        std::printf("event %d id %d actions %d\n", e, CAIScripting::m_INT_eventsOmbrelID.data[e], count);
        int at = CAIScripting::m_INT_events.data[e];
        for (int a = 0; a < count && at + 2 <= actions.length; ++a) {
            const int n = actions.data[at + 1];
            std::printf("  %c", char(actions.data[at]));
            for (int i = 0; i < n && at + 3 + 2 * i < actions.length; ++i)
                std::printf(" %d", int(int16_t(actions.data[at + 2 + 2 * i] | actions.data[at + 3 + 2 * i] << 8)));
            std::printf("\n");
            at += 2 + 2 * n;
        }
    }
    for (const auto& run : runs)
        std::printf("run %d-%d ends at %s\n", run.first, run.second, why(b, run.second).c_str());
    if (runs.empty())
        std::printf("no script\n");
    CAIScripting::ReleaseStaticData();
    return 0;
}

const tool::ToolCommand scriptCommand("script", "FILE   a level item's event script as the game loads it", script);

}  // namespace
