// The window's icon file is outside input: read only when it is a PNG of an icon's size, and
// otherwise refused with a reason, never trusted for its sizes.

#include "platform/PngWriter.h"
#include "platform/WindowIdentity.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::IconPixels;
using platform::readIconPng;

TEST(WindowIcon, OnlyAPngOfAnIconsSizeIsRead)
{
    test::TempDir dir;
    auto png = [&dir](const std::string& name, int w, int h) {
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0x7F);
        rgba[0] = 0x01;  // the top-left pixel's red
        EXPECT_TRUE(platform::writePng(dir.file(name), rgba.data(), w, h, false));
        return dir.file(name);
    };
    const std::string good = png("good.png", 128, 128), small = png("small.png", 8, 8),
                      tall = png("tall.png", 600, 1024), wide = png("wide.png", 513, 16);
    const std::string bytes = test::readFile(good);
    const std::string cut = dir.write("cut.png", bytes.substr(0, bytes.size() / 2));
    const std::string text = dir.write("text.png", "not a picture at all");
    const std::string empty = dir.write("empty.png", "");
    const std::string huge = dir.file("huge.png");
    std::filesystem::resize_file(dir.write("huge.png", bytes), 5u << 20);  // a valid start, then 5 MiB
    const struct {
        std::string path;
        int width;  // 0: refused
    } cases[] = {
        {good, 128}, {small, 0}, {tall, 0}, {wide, 0}, {cut, 0}, {text, 0}, {empty, 0}, {dir.file("missing.png"), 0},
        {huge, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const IconPixels icon = readIconPng(c.path);
        EXPECT_EQ(icon.width, c.width);
        if (c.width == 0) {
            EXPECT_FALSE(icon.error.empty());
            EXPECT_TRUE(icon.rgba.empty());
            continue;
        }
        EXPECT_EQ(icon.error, "");
        EXPECT_EQ(icon.height, 128);
        ASSERT_EQ(icon.rgba.size(), 128u * 128u * 4u);
        EXPECT_EQ(icon.rgba[0], 0x01);
        EXPECT_EQ(icon.rgba[4], 0x7F);
    }
}
