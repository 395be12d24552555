// `quendrax-tool gui` on the showcase file: a script clicks, toggles, holds the scroll bar's
// tray, types in the list, steps the spin box and picks in the combo box; the events, the tree
// and the picture show each. Then the file saved, read and saved again.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tools/formats/Canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace test {
namespace {

using pravik::video::SColor;

// The built-in font's rows are 10 + 4 pixels high.
const char* const kScript = R"(# time action
0 draw
100 press 270 190
150 draw
400 draw
650 draw
700 release 270 190
800 touch down 100 40
820 touch up 100 40
900 press 30 95
920 release 30 95
1000 press 60 137
1020 release 60 137
1100 type b
1200 type b
1300 press 135 277
1320 release 135 277
1400 press 60 335
1420 release 60 335
1500 press 60 399
1520 release 60 399
1600 fade 9 out 1000
2700 draw
)";

class GuiTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("showcase.xml", readFile(sourceDir() + "/tests/fixtures/gui/showcase.xml"));
        formats::Canvas tile(64, 32, formats::Rgba(255, 0, 0));
        tile.fillRect(32, 0, 32, 32, formats::Rgba(0, 0, 255));
        dir.write("tile.png", tile.encode("tile.png"));
    }
    std::vector<std::string> lines(const std::string& text) const
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // The tree line of the element with this id and type.
    std::string element(const std::string& out, int id, const std::string& type) const
    {
        for (const std::string& line : lines(out)) {
            std::istringstream words(line);
            std::string depth, lineId, lineType;
            words >> depth >> lineId >> lineType;
            if (lineId == std::to_string(id) && lineType == type && depth.find_first_not_of("0123456789") == std::string::npos)
                return line;
        }
        return "";
    }
    TempDir dir;
};

bool near(SColor c, int r, int g, int b, int tolerance = 14)
{
    return std::abs(c.getRed() - r) <= tolerance && std::abs(c.getGreen() - g) <= tolerance &&
           std::abs(c.getBlue() - b) <= tolerance;
}

TEST_F(GuiTool, ScriptDrivesEveryWidget)
{
    const std::string script = dir.write("script.txt", kScript);
    const std::string png = dir.file("shot.png");
    const ToolResult r = runTool("gui " + quoted(dir.file("showcase.xml")) + " --script " + quoted(script) +
                                 " --png " + quoted(png));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& out = r.out;
    for (const char* event : {"400 SCROLL_BAR_CHANGED 3 scrollBar", "650 SCROLL_BAR_CHANGED 3 scrollBar",
                              "820 BUTTON_CLICKED 1 button", "920 CHECK_BOX_CHANGED 2 checkBox",
                              "1100 LIST_BOX_CHANGED 4 listBox", "1200 LIST_BOX_CHANGED 4 listBox",
                              "1320 SPIN_BOX_CHANGED 5 spinBox", "1520 COMBO_BOX_CHANGED 6 comboBox"})
        EXPECT_NE(out.find(std::string(event) + "\n"), std::string::npos) << event << "\n" << out;
    EXPECT_EQ(out.find("150 SCROLL_BAR_CHANGED"), std::string::npos);  // no step before 200 ms

    EXPECT_NE(element(out, 1, "button").find("pressed=0"), std::string::npos);
    EXPECT_NE(element(out, 2, "checkBox").find("checked=1"), std::string::npos);
    EXPECT_NE(element(out, 3, "scrollBar").find("pos=100/100"), std::string::npos);
    EXPECT_NE(element(out, 4, "listBox").find("selected=2 items=4"), std::string::npos);
    EXPECT_NE(element(out, 5, "spinBox").find("value=3.0"), std::string::npos);
    const std::string combo = element(out, 6, "comboBox");
    EXPECT_NE(combo.find("selected=3 items=6 open=0"), std::string::npos) << combo;
    EXPECT_NE(combo.find(" focus"), std::string::npos);
    EXPECT_NE(element(out, 9, "inOutFader").find("action=2 ready=1"), std::string::npos);
    EXPECT_NE(out.find("\"yellow\" sub"), std::string::npos);  // the combo's shown text

    const std::string bytes = readFile(png);
    ASSERT_FALSE(bytes.empty());
    pravik::io::CMemoryReadFile file(const_cast<char*>(bytes.data()), int(bytes.size()), "shot.png", false);
    pravik::video::CImageLoaderPng loader;
    const pravik::video::CImagePtr image = loader.loadImage(&file);
    ASSERT_TRUE(image);
    auto at = [&](int x, int y) { return image->getPixel(unsigned(x), unsigned(y)); };
    EXPECT_TRUE(near(at(350, 70), 255, 0, 0));    // the texture scaled: its red half on the left
    EXPECT_TRUE(near(at(450, 70), 0, 0, 255));    // and its blue half on the right
    EXPECT_TRUE(near(at(350, 165), 141, 141, 141));  // the image without texture: dark shadow over grey
    EXPECT_TRUE(near(at(400, 300), 200, 0, 0));   // the fader at its full colour
    EXPECT_TRUE(near(at(200, 165), 137, 148, 176));  // berry's row in the highlight colour
    EXPECT_TRUE(near(at(200, 145), 222, 222, 222));  // banana's row on the pane
    EXPECT_NE(at(270, 190), at(270, 100));        // the thumb at the bottom, the tray above it
}

TEST_F(GuiTool, SavedFilesReadBackTheSame)
{
    const ToolResult first = runTool("gui " + quoted(dir.file("showcase.xml")) + " --save " + quoted(dir.file("a.xml")));
    ASSERT_EQ(first.status, 0) << first.err;
    const ToolResult second = runTool("gui " + quoted(dir.file("a.xml")) + " --save " + quoted(dir.file("b.xml")));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_GE(lines(first.out).size(), 11u);
    const std::string a = readFile(dir.file("a.xml")), b = readFile(dir.file("b.xml"));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(GuiTool, HandWrittenFilesAndFailures)
{
    const std::string fixtures = sourceDir() + "/tests/fixtures/gui/";
    const ToolResult unknown = runTool("gui " + quoted(fixtures + "unknown-type.xml"));
    ASSERT_EQ(unknown.status, 0) << unknown.err;
    EXPECT_EQ(element(unknown.out, 51, "button").rfind("0 51 button 10,10,110,40 \"orphan\"", 0), 0u) << unknown.out;
    const ToolResult nested = runTool("gui " + quoted(fixtures + "nested-unknown.xml"));
    ASSERT_EQ(nested.status, 0) << nested.err;
    EXPECT_NE(element(nested.out, 60, "checkBox").find("checked=1"), std::string::npos) << nested.out;
    EXPECT_EQ(element(nested.out, 60, "checkBox").rfind("0 ", 0), 0u);
    const ToolResult bare = runTool("gui " + quoted(fixtures + "no-skin.xml"));
    ASSERT_EQ(bare.status, 0) << bare.err;
    EXPECT_NE(element(bare.out, 71, "scrollBar").find("pos=4/10"), std::string::npos) << bare.out;

    const std::string bad = dir.write("bad.txt", "10 jump 1 2\n");
    const struct {
        std::string args;
        const char* reason;
    } failures[] = {{"gui " + quoted(dir.file("missing.xml")), "no such file"},
                    {"gui " + quoted(dir.file("showcase.xml")) + " --script " + quoted(bad), "cannot read \"jump\""},
                    {"gui " + quoted(dir.file("showcase.xml")) + " --size 0x5", "--size"},
                    {"gui", "usage"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.args);
        const ToolResult r = runTool(f.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(f.reason), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    }
}

}  // namespace
}  // namespace test
