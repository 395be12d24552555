// Lines of a text that fit a width: broken at spaces and line breaks, and a word wider than the
// width (a path, or a script written without spaces) broken between characters.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace editor {

// `blank` and `newline` are the units a blank and a line break are: in the glyph languages a
// text is glyph indices, and a glyph's index may be the code of a blank or a break (0: none).
std::vector<std::wstring> WrapText(const std::wstring& text, int room,
                                   const std::function<int(const std::wstring&)>& width, wchar_t blank = L' ',
                                   wchar_t newline = L'\n');

}  // namespace editor
