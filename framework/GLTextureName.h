// The OpenGL name behind an engine texture: 0 for a texture of another driver, or one the GL ES
// driver has not created yet (it makes the name on the texture's first bind).
#pragma once

namespace pravik::video {
class ITexture;
}

unsigned GLTextureName(const pravik::video::ITexture* texture);
void SetGLTextureName(pravik::video::ITexture* texture, unsigned name);  // GL ES textures only
// Sends the sampling parameters the texture holds and GL has not had yet, through the driver's
// own record of them, so that the driver never takes GL to hold what it does not. The texture
// must be the one bound on the active unit.
void UpdateGLTextureParameters(pravik::video::ITexture* texture);
