// Clears one driver option (an E_VIDEO_DRIVER_OPTION bit) for a scope and sets it again
// afterwards when it was set: a texture made under it, for instance, gets no mipmaps.
#pragma once

#include "engine/video/IVideoDriver.h"

namespace pravik::video {

class ScopedDriverOption {
public:
    ScopedDriverOption(IVideoDriver* driver, unsigned bit)  // a null driver is left alone
        : m_driver(driver), m_bit(bit), m_wasSet(driver && (driver->getOptions() & bit))
    {
        if (m_wasSet) m_driver->setOption(m_bit, false);
    }
    ~ScopedDriverOption()
    {
        if (m_wasSet) m_driver->setOption(m_bit, true);
    }
    ScopedDriverOption(const ScopedDriverOption&) = delete;
    ScopedDriverOption& operator=(const ScopedDriverOption&) = delete;

private:
    IVideoDriver* m_driver;
    unsigned m_bit;
    bool m_wasSet;
};

}  // namespace pravik::video
