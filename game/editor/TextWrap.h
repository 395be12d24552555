// Lines of a text that fit a width: broken at spaces and line breaks, and a word wider than the
// width (a path, or a script written without spaces) broken between characters.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace editor {

std::vector<std::wstring> WrapText(const std::wstring& text, int room,
                                   const std::function<int(const std::wstring&)>& width);

}  // namespace editor
