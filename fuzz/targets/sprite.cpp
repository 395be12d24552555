// Sprite descriptions (".bsprite"): the reader, then every table it keeps is checked against the
// counts it reports, and every frame is measured (nested frames included), every record decoded
// and every marker and animation frame asked for. Every frame is then painted, decoded from its
// raw records as the game does, straight into the batcher and through a plain target, and every
// vertex written is summed; then the sprite is used as a font: a text of every glyph code with
// the escapes (palettes, breaks) is measured, wrapped and drawn as strings and as a page.

#include "fuzz/FuzzTarget.h"
#include "fuzz/support/SummingTarget.h"

#include "framework/CAISprite.h"
#include "framework/CBatchSpriteTarget.h"
#include "framework/CM3DRender.h"
#include "framework/ViDuz.h"
#include "tests/framework/SizedTexture.h"
#include "tools/formats/SpriteWriter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A table shorter than its count would be read past its end by the painter.
void atLeast(size_t have, size_t need) {
    if (have < need) std::abort();
}

// Every frame at a few flips, turns and scales; the paints of a frame stop at 64 frames.
void paintEveryFrame(CAISprite& s) {
    static const struct { int flags, scale; } kPaints[] = {{0, 100}, {FLIP_X | FLIP_Y, 50}, {ROT_90, 150}};
    for (int f = 0; f < std::min(s.m_frameCount, 64); ++f)
        for (const auto& p : kPaints) s.PaintFrame(f, 300, 500, p.flags, 0, 0, 255, 0, p.scale, p.scale, nullptr, -1);
}

// The sprite as a font: every code 0-255 the glyph table maps, with palette escapes, breaks and
// soft breaks between them, measured, wrapped and drawn at each anchor and palette (none included).
uint32_t drawText(CAISprite& s) {
    std::wstring text;
    for (int c = 1; c < 256; ++c) {
        text += wchar_t(c);
        if (c % 16 == 0) text += c % 32 == 0 ? L"^3" : L"|";
        if (c % 64 == 0) text += L"\\n";
    }
    uint32_t sum = uint32_t(s.GetStringSize(text.c_str(), 0, int(text.size()), true, true));
    sum += uint32_t(CAISprite::_text_w + CAISprite::_text_h);
    std::wstring wrapped = text;
    sum += uint32_t(s.WrapTextInternal(wrapped.data(), 200));
    static const int kAnchors[] = {0, 3, 0x8 | 0x20, 0x2 | 0x10};
    for (int palette = int(COLOR_NONE); palette <= int(COLOR_COUNT); ++palette)
        for (int anchor : kAnchors)
            sum += uint32_t(s.DrawStringInternal(text.c_str(), 300, 500, anchor, palette, 255, 0, 100, 100, false,
                                                 false, 0, false, true, false));
    std::wstring page = text;
    sum += uint32_t(s.DrawPageInternal(page.data(), 300, 100, 220, 3, COLOR_NONE, false, false));
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const boost::intrusive_ptr<CAISprite> sprite(new CAISprite(), false);
    if (!sprite->Load(data, size, "fuzz")) return 0;
    CAISprite& s = *sprite;
    const size_t modules = size_t(s.m_moduleCount), frames = size_t(s.m_frameCount);
    for (const auto* table : {&s.m_moduleX, &s.m_moduleY, &s.m_moduleW, &s.m_moduleH}) atLeast(table->size(), modules);
    atLeast(s.m_moduleImage.size(), modules), atLeast(s.m_moduleKind.size(), modules);
    atLeast(s.m_moduleColor.size(), modules);
    atLeast(s.m_frameFmCount.size(), frames), atLeast(s.m_frameFirst.size(), frames);
    atLeast(s.m_fmodules.size(), size_t(s.m_fmoduleCount) * size_t(s.m_fmoduleSize));
    atLeast(s.m_aframes.size(), size_t(s.m_aframeCount) * size_t(s.m_aframeSize));
    atLeast(s.m_animFrameCount.size(), size_t(s.m_animCount)), atLeast(s.m_animFirst.size(), size_t(s.m_animCount));

    uint32_t sum = 0;
    for (int k = 0; k < s.m_fmoduleCount; ++k) {
        const CAISprite::SFModule fm = s.FModule(k);
        sum += uint32_t(fm.index + fm.x + fm.y + fm.flags + fm.extra + fm.scaleX + fm.scaleY);
    }
    for (int k = 0; k < s.m_aframeCount; ++k) {
        const CAISprite::SAFrame af = s.AFrame(k);
        sum += uint32_t(af.frame + af.time + af.dx + af.dy + af.flags);
    }
    std::vector<int> markers;
    for (int f = 0; f < s.m_frameCount; ++f) {
        int rect[4];
        s.GetFrameRect(rect, f, 3, 4, 0);
        s.GetFrameRect(rect, f, 3, 4, 3);  // both flips
        sum += uint32_t(rect[0] + rect[1] + rect[2] + rect[3]);
        const int n = s.GetNumFrameMarkers(f, -1);
        markers.assign(size_t(4 * n + 1), 0);
        s.GetFrameMarkers(f, markers.data(), int(markers.size()), 3, -1);
        for (int m = 0; m < s.m_moduleCount && m < 8; ++m) {
            int x = 0, y = 0;
            s.PaintFrame_ForModulePosFind(m, &x, &y, f, 0, 0, 0);
        }
        for (int i = 0; i < s.FrameFModuleCount(f); ++i)
            sum += uint32_t(s.GetFModuleOffX(f, i) + s.GetFModuleOffY(f, i) + s.GetFModuleFlags(f, i));
    }
    for (int a = 0; a < s.m_animCount; ++a)
        for (int i = 0; i < s.AnimAFrameCount(a); ++i) sum += uint32_t(s.GetAFrameTime(a, i) + s.GetAFrameFlag(a, i));
    // One advance a frame-module record, for the first 256 of them.
    if (const int16_t* advances = s.RecordAdvances())
        fuzz::sum(advances, size_t(std::min(s.m_fmoduleCount, 256)) * sizeof(int16_t));

    // The images the modules name (the first eight) get textures of two sizes, so both paths
    // reach their image quads.
    int images = 0;
    for (size_t m = 0; m < modules; ++m) images = std::max(images, std::min(int(s.m_moduleImage[m]) + 1, 8));
    s.m_textures.clear();
    for (int i = 0; i < images; ++i) s.m_textures.push_back(test::SizedTexture::make(64 << (i & 1), 32));
    s.m_imageCount = images;
    {
        CM3DRender batcher;
        CBatchSpriteTarget target;
        ViDuz::SetClip(0, 0, 600, 1024);
        SetSpriteTarget(&target);
        batcher.Begin2DRender();
        paintEveryFrame(s);
        sum += drawText(s);
        for (int r = 0; r <= batcher.CurrentRun(); ++r) {
            const auto& run = batcher.Run(r);
            const size_t stride = run.format == M3DX_FVF_XYZD   ? sizeof(M3DXVertex_XYZD)
                                  : run.format == M3DX_FVF_XYZT ? sizeof(M3DXVertex_XYZT)
                                                                : sizeof(M3DXVertex_XYZDT);
            sum += fuzz::sum(run.storage, size_t(run.count) * 4 * stride);
        }
    }
    fuzz::SummingTarget plain;
    SetSpriteTarget(&plain);
    paintEveryFrame(s);
    sum += drawText(s);
    SetSpriteTarget(nullptr);
    sum += plain.sum;
    fuzz::sum(&sum, sizeof sum);
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    namespace fs = formats::sprites;
    fs::Sprite plain;
    plain.addImageModule(0, 0, 0, 8, 8);
    plain.addImageModule(0, 8, 0, 4, 4);
    plain.addFrame({{0, 0, 0, 0}, {1, 2, 3, 1}});
    plain.addAnim({{0, 2, 1, -1, 0}});

    fs::Sprite full = plain;  // markers, both rect tables, nested frames, extended records, version 4
    full.version = 0x04DF;
    full.ext = 1;
    full.flags |= 0x2000 | 0x8000;
    fs::Module rect;
    rect.type = 0xFE, rect.colour = 0x80402010, rect.w = 5, rect.h = 6;
    fs::Module marker;
    marker.type = 0xFD, marker.w = 1, marker.h = 1;
    full.modules.insert(full.modules.end(), {rect, marker});
    full.addFrame({{0, 5, 5, 0x10, 1, 150, 50}, {3, 1, 1, 0}});
    full.frames[1].markers = 1;
    full.markerRects = {1, 2, 3, 4};
    full.addAnim({{0, 2, 1, -1, 0}, {1, 3, 0, 0, 4}});

    fs::Sprite small = plain;  // 8-bit positions, short records
    small.flags = 0x1 | 0x2 | 0x4 | 0x100 | 0x10000;
    std::vector<std::string> all;
    for (const fs::Sprite& s : {plain, full, small}) {
        const std::vector<uint8_t> bytes = fs::Write(s);
        all.emplace_back(bytes.begin(), bytes.end());
    }
    return all;
}
