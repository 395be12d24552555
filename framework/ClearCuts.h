// Leaving out the parts of a large blended quad that sample only texels of alpha 0: there the
// blend (source alpha, one minus source alpha, or one) leaves the target as it was, so the
// screen shows the same with fewer pixels drawn. Texels are asked of the texture's record of
// its upload (TexelOpacity); a texture without one is never cut.
#pragma once

#include "framework/M3DXVertex.h"

#include <cstdint>
#include <vector>

namespace pravik::video {
class ITexture;
}

// Appends to `out` the pieces of the quad `q` (triangles (0, 1, 2) and (2, 1, 3), drawn flat
// shaded, `pixels` its area on the screen) that may sample a texel not clear, as quads of the same vertex format, each piece
// taking its triangle's colour; a triangle whose colour has alpha 0 is left out whole. True when
// the quad is to be drawn as what was appended (nothing, when all of it is clear); false, with
// nothing appended, when it draws whole. `quads` counts the quads appended.
bool CutClearParts(const M3DXVertex_XYZT* q, const pravik::video::ITexture* texture, float pixels,
                   std::vector<unsigned char>& out, int& quads);
bool CutClearParts(const M3DXVertex_XYZDT* q, const pravik::video::ITexture* texture, float pixels,
                   std::vector<unsigned char>& out, int& quads);

// The texel grids kept for the quads of a pass: the pass's textures may be uploaded anew after it.
void ForgetClearCutGrids();

// Whether a blended quad whose triangles both have a colour of alpha 0 draws nothing.
inline bool ClearColourQuad(const M3DXVertex_XYZDT* q) { return q[2].a == 0 && q[3].a == 0; }
