#pragma once
// Runs `quendrax-tool render` and reads back the picture it wrote, for pixel probes.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

#include <sstream>
#include <string>
#include <vector>

namespace test {

struct RenderShot {
    ToolResult run;
    pravik::video::CImagePtr image;  // null when no picture was written
    int width() const { return image ? int(image->getDimension().Width) : 0; }
    int height() const { return image ? int(image->getDimension().Height) : 0; }
    pravik::video::SColor at(int x, int y) const { return image->getPixel(unsigned(x), unsigned(y)); }
    bool lit(int x, int y) const
    {
        const pravik::video::SColor c = at(x, y);
        return c.getRed() + c.getGreen() + c.getBlue() > 30;
    }
    // The node lines whose name is `name` (tab-separated words).
    std::vector<std::vector<std::string>> nodes(const std::string& name) const
    {
        std::vector<std::vector<std::string>> found;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> words;
            std::istringstream in(line);
            for (std::string w; std::getline(in, w, '\t');)
                words.push_back(w);
            if (words.size() > 2 && words[2] == name)
                found.push_back(words);
        }
        return found;
    }
};

// args: everything after "render FILE"; the picture goes to a file in dir.
inline RenderShot renderShot(const TempDir& dir, const std::string& scene, const std::string& args,
                             const std::string& name = "shot.png")
{
    RenderShot shot;
    const std::string png = dir.file(name);
    shot.run = runTool("render " + quoted(scene) + " --png " + quoted(png) + " " + args);
    const std::string bytes = readFile(png);
    if (!bytes.empty()) {
        pravik::io::CMemoryReadFile file(const_cast<char*>(bytes.data()), int(bytes.size()), "shot.png", false);
        pravik::video::CImageLoaderPng loader;
        shot.image = loader.loadImage(&file);
    }
    return shot;
}

}  // namespace test
