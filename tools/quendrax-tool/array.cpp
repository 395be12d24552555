// `array FILE`: a typed array file's header (header byte, kind, stored size, count), then one
// element a line.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tool.h"
#include "framework/TypedArray.h"

namespace {

int runArray(std::span<char* const> args)
{
    if (args.size() != 1)
        return tool::fail("array", "usage: array FILE");
    std::string file;
    if (!tool::readFile(args[0], file))
        return tool::fail("array", std::string("cannot open ") + args[0]);
    // Copied into unsigned bytes for ParseTypedArray; readFile is called without a limit, so the
    // whole file is parsed.
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    STypedArray array;
    std::string why;
    if (!ParseTypedArray(bytes.data(), bytes.size(), array, &why))
        return tool::fail("array", std::string(args[0]) + ": " + why);
    static const char* const kKinds[] = {"bytes", "int16", "int32"};
    // kind picks its name from kKinds by its value 0, 1 or 2; the count width prints as 16 when
    // wideCount is set, else 8.
    std::printf("header 0x%02X kind %d (%s) stored %d count %d (%d-bit)\n", array.header, array.kind,
                kKinds[array.kind], array.storedSize, array.count, array.wideCount ? 16 : 8);
    // Each parsed value prints as a signed decimal, one a line.
    for (int32_t v : array.values)
        std::printf("%d\n", v);
    return 0;
}

tool::ToolCommand arrayCommand("array", "FILE", runArray);

}  // namespace
