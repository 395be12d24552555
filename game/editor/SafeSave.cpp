#include "game/editor/SafeSave.h"

#include "platform/AtomicFile.h"

namespace editor {

bool SaveFileSafely(const std::string& path, const std::string& bytes, std::string* error)
{
    platform::WriteFailure failure;
    if (platform::writeFileAtomically(path, bytes, &failure))
        return true;
    if (error)
        *error = failure.line;
    return false;
}

}  // namespace editor
