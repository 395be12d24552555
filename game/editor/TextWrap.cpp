/*
 * Lines that `width` measures at most `room`: each word between blanks joins the line with one
 * blank while it fits, else begins a new line, and a word too wide on its own is split between
 * characters. Runs of blanks collapse, and each break unit ends a line, empty or not.
 */
#include "game/editor/TextWrap.h"

namespace editor {

std::vector<std::wstring> WrapText(const std::wstring& text, int room,
                                   const std::function<int(const std::wstring&)>& width, wchar_t blank, wchar_t newline)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    auto flush = [&] {
        lines.push_back(line);
        line.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (newline && text[i] == newline) {
            flush();
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != blank && !(newline && text[end] == newline))
            ++end;
        const std::wstring word = text.substr(i, end - i);
        // At one unit a character and a room of 10, line ab and word cde join as ab cde, which
        // measures 6 and stays on one line.
        const std::wstring joined = line.empty() ? word : line + blank + word;
        if (width(joined) <= room) {
            line = joined;
        } else {
            if (!line.empty())
                flush();
            // Character by character; a character wider than the room still takes a line.
            for (const wchar_t c : word) {
                if (!line.empty() && width(line + c) > room)
                    flush();
                line += c;
            }
        }
        i = end;
        while (i < text.size() && text[i] == blank)
            ++i;
    }
    // Empty text still gives one empty line, while a text that ends in a break gives no extra
    // empty line after it.
    if (!line.empty() || lines.empty())
        flush();
    return lines;
}

}  // namespace editor
