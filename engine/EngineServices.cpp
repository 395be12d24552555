/*
 * Fills four hook tables with lambdas that reach textures, lights, the video driver and the
 * texture manager, and empties them again. A counter makes nested install and remove pairs act
 * only at the outermost level. Each driver-service lambda takes a null driver and answers null or
 * zero.
 */
#include "engine/EngineServices.h"

#include "engine/IDevice.h"
#include "engine/io/IAttributeVideo.h"
#include "engine/io/IFileSystem.h"
#include "engine/video/CLight.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/IShaderManager.h"
#include "engine/video/material/detail/IMaterialParameters.h"

namespace pravik {

namespace {

// Number of installs not yet matched by a remove; the tables are filled while it is positive.
int s_count = 0;

void install()
{
    using namespace video;
    detail::SMaterialParameterReferenceHooks refs;
    refs.grabTexture = [](ITexture* t) { t->grab(); };
    refs.dropTexture = [](ITexture* t) { t->drop(); };
    refs.textureType = [](const ITexture* t) { return unsigned(t->getType()); };
    refs.grabLight = [](CLight* l) { l->grab(); };
    refs.dropLight = [](CLight* l) { l->drop(); };
    detail::setMaterialParameterReferenceHooks(refs);

    detail::shadermanager::SDriverServices services;
    // Walks driver, then device, then file system; a null at either step yields null, and no
    // reference is kept on the returned system.
    services.getFileSystem = [](IVideoDriver* d) -> io::IFileSystem* {
        IDevice* device = d ? d->getDevice() : nullptr;
        return device ? device->getFileSystem().get() : nullptr;
    };
    services.getShaderManager = [](IVideoDriver* d) { return d ? d->getShaderManager() : nullptr; };
    services.onShaderDestroyed = [](IVideoDriver* d, IShader* s) {
        if (d) d->onShaderDestroyed(s);
    };
    services.getTextureUnitCount = [](IVideoDriver* d) { return d ? d->getTextureUnitCount() : 0u; };
    services.getMaxDynamicLightCount = [](IVideoDriver* d) {
        return d ? unsigned(d->getDynamicLightParameterCount()) : 0u;
    };
    services.getMaxUserClipPlanes = [](IVideoDriver* d) { return d ? d->getMaxUserClipPlanes() : 0u; };
    detail::shadermanager::setDriverServices(services);

    IVideoDriver::setTextureManagerHooks(CTextureManager::driverHooks());
    io::setTextureNameHooks(CTextureManager::nameHooks());
}

void remove()
{
    // Default-constructed tables clear every hook at once.
    video::detail::setMaterialParameterReferenceHooks({});
    video::detail::shadermanager::setDriverServices({});
    video::IVideoDriver::setTextureManagerHooks({});
    io::setTextureNameHooks({});
}

}  // namespace

bool installEngineServices()
{
    // Post-increment means only the move from 0 to 1 installs; a second device takes the count
    // from 1 to 2 and gets false.
    if (s_count++ != 0) return false;
    install();
    return true;
}

bool removeEngineServices()
{
    if (s_count <= 0) return false;
    // With a count of 2, the first remove leaves 1 and keeps the tables.
    if (--s_count != 0) return false;
    remove();
    return true;
}

int getEngineServicesCount() { return s_count; }

}  // namespace pravik
