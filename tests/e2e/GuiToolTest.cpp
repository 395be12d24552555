// `quendrax-tool gui` on the showcase file: a script clicks, toggles, holds the scroll bar's
// tray, types in the list, steps the spin box and picks in the combo box; the events, the tree
// and the picture show each. Then the file saved, read and saved again.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextLines.h"
#include "tests/tools/ToolRun.h"
#include "tools/formats/Canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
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
    // The tree line of the element with this id and type.
    std::string element(const std::string& out, int id, const std::string& type) const
    {
        for (const std::string& line : test::lines(out)) {
            std::istringstream words(line);
            std::string depth, lineId, lineType;
            words >> depth >> lineId >> lineType;
            if (lineId == std::to_string(id) && lineType == type &&
                depth.find_first_not_of("0123456789") == std::string::npos)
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
    const ToolResult r =
        runTool("gui " + quoted(dir.file("showcase.xml")) + " --script " + quoted(script) + " --png " + quoted(png));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& out = r.out;
    for (const char* event :
         {"400 SCROLL_BAR_CHANGED 3 scrollBar", "650 SCROLL_BAR_CHANGED 3 scrollBar", "820 BUTTON_CLICKED 1 button",
          "920 CHECK_BOX_CHANGED 2 checkBox", "1100 LIST_BOX_CHANGED 4 listBox", "1200 LIST_BOX_CHANGED 4 listBox",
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
    EXPECT_TRUE(near(at(350, 70), 255, 0, 0));       // the texture scaled: its red half on the left
    EXPECT_TRUE(near(at(450, 70), 0, 0, 255));       // and its blue half on the right
    EXPECT_TRUE(near(at(350, 165), 141, 141, 141));  // the image without texture: dark shadow over grey
    EXPECT_TRUE(near(at(400, 300), 200, 0, 0));      // the fader at its full colour
    EXPECT_TRUE(near(at(200, 165), 137, 148, 176));  // berry's row in the highlight colour
    EXPECT_TRUE(near(at(200, 145), 222, 222, 222));  // banana's row on the pane
    EXPECT_NE(at(270, 190), at(270, 100));           // the thumb at the bottom, the tray above it
}

TEST_F(GuiTool, SavedFilesReadBackTheSame)
{
    const ToolResult first =
        runTool("gui " + quoted(dir.file("showcase.xml")) + " --save " + quoted(dir.file("a.xml")));
    ASSERT_EQ(first.status, 0) << first.err;
    const ToolResult second = runTool("gui " + quoted(dir.file("a.xml")) + " --save " + quoted(dir.file("b.xml")));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_GE(test::lines(first.out).size(), 11u);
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
        EXPECT_EQ(test::lines(r.err).size(), 1u) << r.err;
    }
}

// The second showcase with DejaVu Sans: Return closes the message box; "File" then "Open" is
// chosen from the drop-down; the window is dragged; the second tab picked; two header clicks
// sort the table and a row is selected; Greek is typed, copied and pasted in the multi-line
// box; the "Edit" drop-down stays open over "Copy" for the picture; last a script line puts
// text on the clipboard. Item rows depend on
// the font, so a first run opens the menus and reads where they lie.
TEST_F(GuiTool, DialogsMenusTabsAndTables)
{
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string file = sourceDir() + "/tests/fixtures/gui/showcase-dialogs.xml";
    const std::string args = "gui " + quoted(file) + " --font " + quoted(font + ":14");
    auto rectOf = [&](const std::string& out, int id, const std::string& type) {
        std::istringstream words(element(out, id, type));
        std::string depth, lineId, lineType, rect;
        words >> depth >> lineId >> lineType >> rect;
        int l = 0, t = 0, r = 0, b = 0;
        EXPECT_EQ(std::sscanf(rect.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b), 4) << out;
        return std::array<int, 4>{l, t, r, b};
    };
    const ToolResult probe =
        runTool(args + " --script " + quoted(dir.write("probe.txt", "0 key return down\n10 key return up\n")));
    ASSERT_EQ(probe.status, 0) << probe.err;
    const auto file11 = rectOf(probe.out, 11, "contextMenu"), edit12 = rectOf(probe.out, 12, "contextMenu");
    const int openY = file11[1] + 3 + (file11[3] - file11[1] - 8) / 4;  // two rows: the first's middle
    const int copyY = edit12[1] + 3 + (edit12[3] - edit12[1] - 8) / 2;
    const int editX = edit12[0] + 5;

    std::ostringstream script;
    script << "0 key return down\n10 key return up\n"
           << "100 touch down 10 5\n110 touch up 10 5\n"
           << "200 move 30 " << openY << "\n300 touch down 30 " << openY << "\n310 touch up 30 " << openY << "\n"
           << "400 touch down 100 150\n410 touch move 110 145\n420 touch up 110 145\n"
           << "500 touch down 375 70\n510 touch up 375 70\n"
           << "600 touch down 70 284\n610 touch up 70 284\n700 touch down 70 284\n710 touch up 70 284\n"
           << "720 touch down 250 330\n730 touch up 250 330\n"
           << "800 touch down 400 300\n810 touch up 400 300\n900 type \u03a9\u03bc\u03ad\u03b3\u03b1\n"
           << "1000 key a down ctrl\n1010 key c down ctrl\n1020 key end down ctrl\n1030 key return down\n"
           << "1040 key v down ctrl\n"
           << "1100 touch down " << editX << " 5\n1110 touch up " << editX << " 5\n"
           << "1200 move " << editX + 30 << " " << copyY << "\n1300 clip Z\u00fcrich\n";
    const std::string png = dir.file("dialogs.png");
    const ToolResult r = runTool(args + " --script " + quoted(dir.write("dialogs.txt", script.str())) + " --png " +
                                 quoted(png) + " --save " + quoted(dir.file("dialogs-saved.xml")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& out = r.out;
    for (const char* event :
         {"10 MESSAGE_BOX_OK 60 messageBox", "310 MENU_ITEM_SELECTED 11 contextMenu", "510 TAB_CHANGED 30 tabControl",
          "600 TABLE_HEADER_CHANGED 40 table", "730 TABLE_CHANGED 40 table"})
        EXPECT_NE(out.find(std::string(event) + "\n"), std::string::npos) << event << "\n" << out;
    size_t chosen = 0;
    for (size_t at = out.find("MENU_ITEM_SELECTED"); at != std::string::npos;
         at = out.find("MENU_ITEM_SELECTED", at + 1))
        ++chosen;
    EXPECT_EQ(chosen, 1u);
    EXPECT_EQ(element(out, 60, "messageBox"), "");  // closed, and its modal screen with it
    EXPECT_EQ(out.find("modalScreen"), std::string::npos);
    EXPECT_EQ(element(out, 20, "window").rfind("0 20 window 30,55,330,255 \"Window\"", 0), 0u) << out;
    EXPECT_NE(element(out, 30, "tabControl").find("active=1 tabs=2"), std::string::npos) << out;
    EXPECT_NE(element(out, 32, "tab").find("number=1"), std::string::npos);
    EXPECT_EQ(element(out, 32, "tab").find(" hidden"), std::string::npos);
    EXPECT_NE(element(out, 31, "tab").find(" hidden"), std::string::npos);
    const std::string table = element(out, 40, "table");
    EXPECT_NE(table.find("active=0 ordering=descending rows=3"), std::string::npos) << table;
    EXPECT_EQ(table.find("row=-1"), std::string::npos) << table;
    const std::string edit = element(out, 50, "editBox");
    EXPECT_NE(edit.find("\"\u03a9\u03bc\u03ad\u03b3\u03b1\\n\u03a9\u03bc\u03ad\u03b3\u03b1\""), std::string::npos)
        << edit;
    EXPECT_NE(edit.find("cursor=11"), std::string::npos) << edit;
    EXPECT_NE(element(out, 10, "menu").find("highlighted=1 open=1"), std::string::npos) << out;
    EXPECT_NE(element(out, 12, "contextMenu").find("highlighted=0"), std::string::npos) << out;
    EXPECT_EQ(test::lines(out).back(), "clipboard \"Z\u00fcrich\"");  // the copy was pasted above; then "clip"

    // The table was saved sorted: c, b, a.
    std::string saved;
    for (char c : readFile(dir.file("dialogs-saved.xml")))
        if (c != 0)
            saved += c;
    const size_t c = saved.find("value=\"c\""), b = saved.find("value=\"b\""), a = saved.find("value=\"a\"");
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(c, b);
    EXPECT_LT(b, a);

    const std::string bytes = readFile(png);
    ASSERT_FALSE(bytes.empty());
    pravik::io::CMemoryReadFile shot(const_cast<char*>(bytes.data()), int(bytes.size()), "dialogs.png", false);
    pravik::video::CImageLoaderPng loader;
    const pravik::video::CImagePtr image = loader.loadImage(&shot);
    ASSERT_TRUE(image);
    auto at = [&](int x, int y) { return image->getPixel(unsigned(x), unsigned(y)); };
    EXPECT_TRUE(near(at(450, 200), 48, 160, 80));    // the second page's own background
    EXPECT_TRUE(near(at(250, 330), 137, 148, 176));  // the selected row
    const SColor lit = at(editX + 60, copyY);        // "Copy" highlighted in the open drop-down: bluish
    EXPECT_GT(lit.getBlue() - lit.getRed(), 25);
    EXPECT_FALSE(near(lit, 200, 200, 200));
    EXPECT_FALSE(near(at(130, 62), 200, 200, 200));  // the moved window's title bar
    EXPECT_TRUE(near(at(25, 62), 200, 200, 200));    // where it was before the drag
}

}  // namespace
}  // namespace test
