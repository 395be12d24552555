// The dead zones' painting: the clip grown outwards and cut to the level area, the wave pieces
// in their fixed cycle along the open edge, the long wave, and foam where an end is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/CAISprite.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "tests/framework/RecordingTarget.h"
#include "tools/formats/SpriteWriter.h"

namespace {

namespace fs = formats::sprites;

constexpr int kPiece = 40;  // piece width, px
// Module colours (red byte) telling the pictures apart.
enum : uint8_t { RED_PIECE0 = 10, RED_PIECE1 = 11, RED_PIECE2 = 12, RED_WAVE = 20, RED_FOAM1 = 30, RED_FOAM2 = 31 };

struct Zone {
    int x, y, w, h, side;  // px
};

struct DeadZonePaint : ::testing::Test {
    DeadZonePaint()
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        CAIGame::s_cameraX = CAIGame::s_cameraY = 0;
        fs::Sprite f;
        const struct {
            uint8_t red;
            int w, h;
        } mods[] = {{RED_PIECE0, kPiece, 10}, {RED_PIECE1, kPiece, 10}, {RED_PIECE2, kPiece, 10},
                    {RED_WAVE, 693, 10},      {RED_FOAM1, 8, 8},        {RED_FOAM2, 8, 8}};
        for (const auto& m : mods) {
            fs::Module mod;
            mod.type = 0xFE;
            mod.colour = 0xFF000000u | m.red;  // red in the low byte
            mod.w = m.w, mod.h = m.h;
            const int i = int(f.modules.size());
            f.modules.push_back(mod);
            f.addFrame({{i, 0, 0, 0}});
        }
        // Animations 0-2 pieces, 3 and 4 foam, 5 unused, 6 the long wave.
        for (int frame : {0, 1, 2, 4, 5, 0, 3})
            f.addAnim({{frame, 1}});
        const auto bytes = fs::Write(f);
        EXPECT_TRUE(sprite.Load(bytes.data(), bytes.size()));
        const int anims[9] = {0, 1, 2, 3, 4, 5, 6, 5, 5};
        for (int i = 0; i < 9; ++i) {
            objects[i] = new CAIObject(1);
            objects[i]->SetAnimPlayer(&sprite);
            objects[i]->SetAnim(anims[i]);
            CAIGame::s_deadZoneAnim[i] = objects[i];
        }
        std::memset(CAIGame::s_deadZone, 0, sizeof CAIGame::s_deadZone);
        ViDuz::SetClip(0, 0, 600, 1024);
        rec.clip[0] = rec.clip[1] = -5000;  // the recorder keeps what lies off screen too
        rec.clip[2] = rec.clip[3] = 5000;
    }
    ~DeadZonePaint() override
    {
        for (int i = 0; i < 9; ++i) {
            CAIGame::s_deadZoneAnim[i] = nullptr;
            delete objects[i];
        }
        CAIGame::s_deadZoneCount = 0;
        ViDuz::SetClip(0, 0, 600, 1024);
    }
    static void setField(int zone, int field, int32_t v)
    {
        std::memcpy(reinterpret_cast<uint8_t*>(CAIGame::s_deadZone) + (zone * 11 + field) * 4, &v, 4);
    }
    static int32_t field(int zone, int f)
    {
        int32_t v;
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(CAIGame::s_deadZone) + (zone * 11 + f) * 4, 4);
        return v;
    }
    static void setZone(int zone, const Zone& z, bool active = true)
    {
        setField(zone, 0, z.x * 256), setField(zone, 1, z.y * 256);
        setField(zone, 2, z.w * 256), setField(zone, 3, z.h * 256);
        setField(zone, 4, active ? 1 : 0);
        setField(zone, 7, z.side);
        setField(zone, 8, -1);
        CAIGame::s_deadZoneCount = std::max(CAIGame::s_deadZoneCount, zone + 1);
    }
    // The pictures painted, by their red byte, with their boxes on screen.
    struct Drawn {
        uint8_t red;
        int left, top, right, bottom;
    };
    std::vector<Drawn> drawn() const
    {
        std::vector<Drawn> out;
        for (const auto& q : rec.quads) {
            const auto x = std::minmax({q.v[0].x, q.v[1].x, q.v[2].x, q.v[3].x});
            const auto y = std::minmax({q.v[0].y, q.v[1].y, q.v[2].y, q.v[3].y});
            out.push_back({q.v[0].r, int(x.first), int(y.first), int(x.second), int(y.second)});
        }
        return out;
    }
    std::string order(uint8_t fromRed, uint8_t toRed) const
    {
        std::string s;
        for (const Drawn& d : drawn())
            if (d.red >= fromRed && d.red <= toRed)
                s += char('0' + d.red - fromRed);
        return s;
    }

    test::RecordingTarget rec;
    CAISprite sprite;
    CAIObject* objects[9] = {};
};

TEST_F(DeadZonePaint, ClipGrowsOutwardsAndIsCutToTheLevelArea)
{
    // Screen position of a zone: its level position plus the borders (21, 94); the level area
    // runs from y 94 to 94 + 850.
    const struct {
        const char* why;
        Zone zone;
        bool drawn;
        int clip[4];
    } rows[] = {
        {"side 0 grows up", {100, 200, 130, 60, 0}, true, {121, 239, 130, 115}},
        {"side 1 grows down", {100, 200, 130, 60, 1}, true, {121, 294, 130, 115}},
        {"side 2 grows left", {100, 200, 130, 60, 2}, true, {66, 294, 185, 60}},
        {"side 3 grows right", {100, 200, 130, 60, 3}, true, {121, 294, 185, 60}},
        {"cut at the level's top", {100, 0, 130, 60, 0}, true, {121, 94, 130, 60}},
        {"cut at the screen's left", {-60, 200, 130, 60, 2}, true, {0, 294, 91, 60}},
        {"cut at the screen's right", {500, 200, 130, 60, 3}, true, {521, 294, 79, 60}},
        {"cut at the level's bottom", {100, 820, 130, 60, 1}, true, {121, 914, 130, 30}},
        {"below the level area", {100, 1000, 130, 60, 0}, false, {}},
        {"left of the screen", {-400, 200, 100, 60, 2}, false, {}},
        {"no height", {100, 200, 130, 0, 3}, false, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        setZone(0, r.zone);
        ViDuz::SetClip(1, 2, 3, 4);
        EXPECT_EQ(CAIGame::SetDeadZoneClippingArea(0), r.drawn);
        if (r.drawn) {
            EXPECT_EQ(ViDuz::GetClipX(), r.clip[0]);
            EXPECT_EQ(ViDuz::GetClipY(), r.clip[1]);
            EXPECT_EQ(ViDuz::GetClipWidth(), r.clip[2]);
            EXPECT_EQ(ViDuz::GetClipHeight(), r.clip[3]);
        } else {
            EXPECT_EQ(ViDuz::GetClipX(), 1) << "the clip is left alone";
        }
    }
    // The camera moves the zone on screen.
    setZone(0, {100, 200, 130, 60, 1});
    CAIGame::s_cameraX = 50 * 256, CAIGame::s_cameraY = 20 * 256;
    ASSERT_TRUE(CAIGame::SetDeadZoneClippingArea(0));
    EXPECT_EQ(ViDuz::GetClipX(), 71);
    EXPECT_EQ(ViDuz::GetClipY(), 274);
}

TEST_F(DeadZonePaint, PiecesFollowTheCycleAlongEachSide)
{
    // A zone 130 px wide (not a multiple of the 40-px piece) and 60 high at (100, 700).
    const struct {
        int side;
        const char* pieces;  // piece numbers in painting order
        int waves;
        int flags;  // render flags given to pieces and foam
    } rows[] = {
        {0, "0120", 1, 0},  // x = 100, 140, 180, 220
        {1, "0120", 1, 3},  // from x + w = 230 leftwards: 230, 190, 150, 110
        {2, "01", 2, 7},    // from y + h = 760 upwards: 760, 720; waves at 760 and 67
        {3, "01", 2, 4},    // 700, 740
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.side);
        setZone(0, {100, 700, 130, 60, r.side});
        rec.quads.clear();
        CAIGame::PaintDeadZone(0);
        EXPECT_EQ(order(RED_PIECE0, RED_PIECE2), r.pieces);
        EXPECT_EQ(order(RED_WAVE, RED_WAVE).size(), size_t(r.waves));
        EXPECT_EQ(CAIGame::GetDeadZonePaintFlags(0), r.flags);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(objects[i]->m_paintFlags, r.flags) << i;
        EXPECT_EQ(objects[6]->m_paintFlags, r.side < 2 ? 0 : 5) << "the long wave";
    }

    // The cycle of twelve starts again: a zone 14 pieces wide.
    setZone(0, {0, 200, 14 * kPiece, 60, 0});
    rec.quads.clear();
    CAIGame::PaintDeadZone(0);
    EXPECT_EQ(order(RED_PIECE0, RED_PIECE2), "01202102012001");

    // A long wave every 693 px: a zone 1300 px wide from x -600 takes two (the screen culls
    // what lies wholly off it).
    setZone(0, {-600, 200, 1300, 60, 0});
    rec.quads.clear();
    CAIGame::PaintDeadZone(0);
    std::vector<int> lefts;
    for (const Drawn& d : drawn())
        if (d.red == RED_WAVE)
            lefts.push_back(d.left);
    EXPECT_EQ(lefts, (std::vector<int>{21 - 600, 21 - 600 + 693}));
}

TEST_F(DeadZonePaint, AZoneFarWiderThanTheViewPaintsOnlyWhatShowsInItsCycle)
{
    // A zone of millions of pixels, starting a whole number of cycles left of the screen, paints
    // the screen's stretch exactly as a zone starting at 0 does.
    const int cycles = 12 * kPiece * 500;
    auto visible = [&](const Zone& z) {
        const int side = z.side;
        setZone(0, z);
        rec.quads.clear();
        CAIGame::PaintDeadZone(0);
        std::vector<std::pair<int, int>> out;  // (piece, screen position) inside the screen
        for (const Drawn& d : drawn()) {
            const int at = side < 2 ? d.left : d.top;
            if (d.red <= RED_PIECE2 && at >= 0 && at < (side < 2 ? 600 : 1024))
                out.emplace_back(d.red, at);
        }
        return std::make_pair(out, rec.quads.size());
    };
    const auto near = visible({0, 200, 600, 60, 0});
    const auto far = visible({-cycles, 200, cycles + 600, 60, 0});
    EXPECT_FALSE(near.first.empty());
    EXPECT_EQ(far.first, near.first);
    EXPECT_LT(far.second, 200u);  // not the 150 000 pieces of the whole edge
    // A side wall counts upwards from its bottom, here far below the screen.
    const auto low = visible({100, 0, 60, 1000, 2});
    const auto deep = visible({100, 0, 60, 1000 + cycles, 2});
    EXPECT_FALSE(low.first.empty());
    EXPECT_EQ(deep.first, low.first);
    EXPECT_LT(deep.second, 200u);
}

TEST_F(DeadZonePaint, SideOneEndsInAPieceCutAtItsLeftEnd)
{
    setZone(0, {100, 200, 130, 60, 1});
    rec.quads.clear();
    CAIGame::PaintDeadZone(0);
    std::vector<Drawn> pieces;
    for (const Drawn& d : drawn())
        if (d.red <= RED_PIECE2)
            pieces.push_back(d);
    ASSERT_EQ(pieces.size(), 4u);
    // Mirrored, each piece ends at its position: 230, 190, 150, 110 (+21 on screen).
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i].right, 251 - 40 * int(i)) << i;
    // The last reaches past the zone's left edge, where the clip cuts it.
    CAIGame::SetDeadZoneClippingArea(0);
    EXPECT_LT(pieces.back().left, ViDuz::GetClipX());
    EXPECT_GT(pieces.back().right, ViDuz::GetClipX());
}

TEST_F(DeadZonePaint, InactiveOrUnseenZonesDrawNothing)
{
    setZone(0, {100, 200, 130, 60, 0}, false);
    setZone(1, {100, 2000, 130, 60, 0});
    setZone(2, {100, 200, 130, 60, 9});  // no such side
    setField(2, 9, 1);
    rec.quads.clear();
    CAIGame::PaintDeadZones();
    EXPECT_TRUE(rec.quads.empty());
    // No piece width: no piece, and no endless loop.
    setZone(0, {100, 200, 130, 60, 0});
    sprite.m_frameCount = 0;
    rec.quads.clear();
    CAIGame::PaintDeadZone(0);
    EXPECT_EQ(order(RED_PIECE0, RED_PIECE2), "");
    // Zones outside the table are refused.
    CAIGame::PaintDeadZone(-1);
    CAIGame::PaintDeadZone(12);
    CAIGame::s_deadZoneCount = 99;
    CAIGame::PaintDeadZones();
}

TEST_F(DeadZonePaint, FoamAtOpenEnds)
{
    const struct {
        int side;
        int first[2], second[2];  // level px of the two ends
    } rows[] = {
        {0, {100, 200}, {230, 200}},
        {1, {230, 260}, {100, 260}},
        {2, {100, 260}, {100, 200}},
        {3, {230, 200}, {230, 260}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.side);
        setZone(0, {100, 200, 130, 60, r.side});
        for (int flags = 0; flags < 4; ++flags) {
            setField(0, 9, flags & 1), setField(0, 10, flags >> 1);
            rec.quads.clear();
            CAIGame::PaintFoamAnim(0);
            EXPECT_EQ(order(RED_FOAM1, RED_FOAM2), std::string(flags & 1 ? "0" : "") + (flags & 2 ? "1" : ""));
        }
        EXPECT_EQ(objects[3]->GetPositionX(), r.first[0] * 256);
        EXPECT_EQ(objects[3]->GetPositionY(), r.first[1] * 256);
        EXPECT_EQ(objects[4]->GetPositionX(), r.second[0] * 256);
        EXPECT_EQ(objects[4]->GetPositionY(), r.second[1] * 256);
    }
    // With the waves, foam is drawn after them under the level clip.
    setZone(0, {100, 200, 130, 60, 0});
    setField(0, 9, 1), setField(0, 10, 0);
    rec.quads.clear();
    CAIGame::PaintDeadZone(0);
    ASSERT_FALSE(rec.quads.empty());
    EXPECT_EQ(rec.quads.back().v[0].r, RED_FOAM1);
    EXPECT_EQ(ViDuz::GetClipY(), 94);
    EXPECT_EQ(ViDuz::GetClipHeight(), 850);
}

TEST_F(DeadZonePaint, MirrorImageDrawsLowerAndPutsEverythingBack)
{
    setZone(0, {100, 200, 130, 60, 0});
    rec.quads.clear();
    CAIGame::PaintDeadZone(0, 100 * 256, 0);
    ASSERT_FALSE(rec.quads.empty());
    EXPECT_EQ(drawn().front().top, 394);  // at y + 100, on screen
    EXPECT_EQ(field(0, 1), 200 * 256);
}

}  // namespace
