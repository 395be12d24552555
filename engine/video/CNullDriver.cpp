/*
 * Builds the null driver in one of two ways. Standalone, it owns its data and finishes its own
 * set-up. Over another driver, it reuses that driver's material-renderer, texture and
 * global-parameter managers and its default light. Either way every transform starts as identity,
 * and initDriver pushes one framebuffer of the screen size as the render target.
 */
#include "engine/video/CNullDriver.h"

#include "engine/os/Printer.h"
#include "engine/video/material/CNullShaderManager.h"

#include <string>

namespace pravik::video {

CNullDriver::CNullDriver(IDevice* device, const core::dimension2d<int>& screenSize)
    : IVideoDriver(device, new CNullShaderManager(), nullptr, nullptr, nullptr, nullptr), m_screenSize(screenSize),
      m_ownsData(true)
{
    for (auto& m : m_transforms) m = core::CMatrix4<float>(core::EM4CONST_IDENTITY);
    m_name = "NullDriver";
    m_vendorName = "Not available on this driver.";
    initDriver();
    init(1, 1, 0);
}

// Takes the size of the other driver's current render target, or 600×1024 when it has none.
// m_ownsData keeps its default of false, and init is not called here.
CNullDriver::CNullDriver(IVideoDriver* other)
    : IVideoDriver(other->getDevice(), new CNullShaderManager(), other->getMaterialRendererManager(),
                   other->getTextureManager(), other->getGlobalMaterialParameterManager(), other->getDefaultLight()),
      m_screenSize(other->getCurrentRenderTarget() ? other->getCurrentRenderTarget()->getSize()
                                                   : core::dimension2d<int>{600, 1024})
{
    for (auto& m : m_transforms) m = core::CMatrix4<float>(core::EM4CONST_IDENTITY);
    initDriver();
}

CNullDriver::~CNullDriver() { clearImplementationDependentData(); }

// Returns whether the push of the first framebuffer succeeded; the stack of render targets is the
// base's.
bool CNullDriver::initDriver() { return pushRenderTarget(new CFramebuffer(this, m_screenSize)); }

void CNullDriver::printVersion() const
{
    std::wstring text = L"Using renderer: ";
    // Widening through unsigned char keeps bytes 128–255 at the same code points instead of
    // turning them negative.
    for (char c : m_name) text += wchar_t((unsigned char)c);
    os::Printer::log(text.c_str(), ELL_INFORMATION);
}

core::rect<int> CNullDriver::getScissor() const
{
    const IRenderTarget* top = getCurrentRenderTarget();
    // With no render target pushed, the scissor is an empty rectangle.
    return top ? top->getViewport() : core::rect<int>();
}

CNullDriver* createNullDriver(IDevice* device, const core::dimension2d<int>& screenSize)
{
    return new CNullDriver(device, screenSize);
}

}  // namespace pravik::video
