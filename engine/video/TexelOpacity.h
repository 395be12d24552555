// Which texels of a texture's level 0 were fully opaque, and which fully clear, when it was last
// uploaded, so that a painter can draw a quad that samples only opaque ones without blending and
// leave out the parts that sample only clear ones: the same pixels, without reading the target
// back. Unknown (never uploaded from client data, drawn into by GL, or of a
// format without a plain alpha) answers "not opaque".
#pragma once

#include "engine/video/image/EPixelFormat.h"

namespace pravik::video {

class ITexture;

// Level 0 as uploaded: w x h texels of format f, rows `pitch` bytes apart; null forgets.
void NoteTexelOpacity(const ITexture* texture, E_PIXEL_FORMAT f, const void* texels, unsigned pitch, int w, int h);
void ForgetTexelOpacity(const ITexture* texture);
// Whether every texel of [x0, x1) x [y0, y1) is opaque; false for an empty or outside rectangle.
bool TexelsOpaque(const ITexture* texture, int x0, int y0, int x1, int y1);
// Whether every texel of [x0, x1) x [y0, y1) has alpha 0 (a blended quad leaves its pixels as
// they were there); false for an empty or outside rectangle and for unknown texels.
bool TexelsClear(const ITexture* texture, int x0, int y0, int x1, int y1);
// The widest run of columns within [x0, x1) opaque in every row of [y0, y1), as [a, b); false
// when there is none.
bool OpaqueColumns(const ITexture* texture, int x0, int y0, int x1, int y1, int& a, int& b);

}  // namespace pravik::video
