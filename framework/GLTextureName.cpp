/*
 * Reaches the GL ES driver's texture class through dynamic_cast to read or set its GL name and to
 * push pending sampling parameters. A texture of any other type gives 0 or is left alone.
 */
#include "framework/GLTextureName.h"

#include "engine/video/gl/COpenGLESDriver_resources.h"

using pravik::video::COpenGLESDriver;

unsigned GLTextureName(const pravik::video::ITexture* texture)
{
    const auto* gl = dynamic_cast<const COpenGLESDriver::CTexture*>(texture);
    return gl ? gl->getGLName() : 0;
}

void SetGLTextureName(pravik::video::ITexture* texture, unsigned name)
{
    if (auto* gl = dynamic_cast<COpenGLESDriver::CTexture*>(texture))
        gl->setGLName(name);
}

void UpdateGLTextureParameters(pravik::video::ITexture* texture)
{
    auto* gl = dynamic_cast<COpenGLESDriver::CTexture*>(texture);
    // Sends the parameters only when the texture already has a GL name and its parameters are
    // marked dirty.
    if (gl && gl->getGLName() && (gl->getDirtyFlags() & pravik::video::ETDF_PARAMETERS))
        gl->updateParameters();
}
