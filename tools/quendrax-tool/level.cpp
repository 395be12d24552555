// `level FILE|PACK:ITEM [--data DIR]`: a level item (or a brick template) in its text form;
// PACK:ITEM names an item of the data folder (default run/app/native/data).
// `level --write TEXT OUT`: compiles the text form into an item.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tool.h"
#include "tools/formats/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

namespace {

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// FILE, or PACK:ITEM resolved in the data folder; "" when ITEM is no row of PACK.
std::string itemPath(const std::string& name, const std::string& data)
{
    const size_t colon = name.find(':');
    if (colon == std::string::npos || colon == 0 || name.find('/') != std::string::npos)
        return name;
    const std::string pack = name.substr(0, colon), row = name.substr(colon + 1);
    if (row.empty() || row.find_first_not_of("0123456789") != std::string::npos || row.size() > 6)
        return name;
    const std::string relative = formats::packs::ItemPath(pack.c_str(), std::stoi(row));
    return relative.empty() ? "" : data + "/" + relative;
}

int write(const std::string& textPath, const std::string& outPath)
{
    std::string text, error;
    if (!readFile(textPath, text))
        return tool::fail("level", "cannot open " + textPath);
    const std::vector<uint8_t> bytes = formats::level::Compile(text, &error);
    if (bytes.empty())
        return tool::fail("level", textPath + ": " + error);
    std::ofstream out(outPath, std::ios::binary);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())))
        return tool::fail("level", "cannot write " + outPath);
    return 0;
}

int level(std::span<char* const> args)
{
    std::string data = "run/app/native/data", name;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i];
        if (a == "--write") {
            if (args.size() != 3 || i != 0)
                return tool::fail("level", "usage: level --write TEXT OUT");
            return write(args[1], args[2]);
        }
        if (a == "--data" && i + 1 < args.size())
            data = args[++i];
        else if (name.empty() && a.rfind("--", 0) != 0)
            name = a;
        else
            return tool::fail("level", "usage: level FILE|PACK:ITEM [--data DIR] | level --write TEXT OUT");
    }
    if (name.empty())
        return tool::fail("level", "usage: level FILE|PACK:ITEM [--data DIR] | level --write TEXT OUT");
    const std::string path = itemPath(name, data);
    if (path.empty())
        return tool::fail("level", name + " names no item");
    std::string bytes, text, error;
    if (!readFile(path, bytes))
        return tool::fail("level", "cannot open " + path);
    if (!formats::level::Print(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text, &error))
        return tool::fail("level", path + ": " + error);
    std::fputs(text.c_str(), stdout);
    return 0;
}

const tool::ToolCommand levelCommand("level", "FILE|PACK:ITEM [--data DIR] | --write TEXT OUT   a level item as text, or text compiled",
                                     level);

}  // namespace
