/*
 * Routes pixel-format messages to the engine printer at error or warning level, passing the hint
 * as a second text only when it is non-null.
 */
#include "engine/video/image/pixel_format_log.h"

#include "engine/os/Printer.h"

namespace pravik::video::pixel_format::detail {

void logError(const char* text, const char* hint)
{
    if (hint) os::Printer::log(text, hint, ELL_ERROR);
    else os::Printer::log(text, ELL_ERROR);
}

void logWarning(const char* text, const char* hint)
{
    if (hint) os::Printer::log(text, hint, ELL_WARNING);
    else os::Printer::log(text, ELL_WARNING);
}

}  // namespace pravik::video::pixel_format::detail
