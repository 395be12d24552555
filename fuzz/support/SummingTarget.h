#pragma once
// A sprite target that draws nothing and sums everything it is handed, so that a target's paint
// path uses the whole of what a reader gave it.

#include "framework/ISpriteTarget.h"
#include "fuzz/FuzzTarget.h"

#include <cstdint>

namespace fuzz {

struct SummingTarget : ISpriteTarget {
    void SetTexture(pravik::video::ITexture*) override {}
    void SetAlphaBlend(bool) override {}
    void Blt(EQuadKind kind, const M3DXVertex_XYZDT quad[4]) override {
        sum += fuzz::sum(quad, 4 * sizeof *quad) + kind;
    }
    void DrawGradientRect(int x, int y, int w, int h, uint32_t c1, uint32_t c2, int kind) override {
        sum += uint32_t(x + y + w + h + kind) + c1 + c2;
    }
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override { sum += uint32_t(r + g + b + a); }
    void DrawLine(int x0, int y0, int x1, int y1) override { sum += uint32_t(x0 + y0 + x1 + y1); }
    void GetClip(int clip[4]) override { clip[0] = 0, clip[1] = 0, clip[2] = 599, clip[3] = 1023; }
    uint32_t sum = 0;
};

}  // namespace fuzz
