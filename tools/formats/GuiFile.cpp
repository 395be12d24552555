/*
 * Builds a GUI file as one wide string, then turns it into bytes. write adds the XML declaration
 * and calls block on each top element; block writes the tag, then the optional attributes element,
 * then the children recursively, then the closing tag. The text then becomes UTF-32LE with a
 * byte-order mark, or one byte for each character. nested builds a chain of elements, and the
 * attribute helpers format their values as text.
 */
#include "tools/formats/GuiFile.h"

namespace formats::guifile {

namespace {

// Each char becomes one wchar_t, with no UTF-8 decoding.
std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Only &, <, > and " are replaced, which is enough for values written inside double quotes.
std::wstring escaped(const std::wstring& s)
{
    std::wstring out;
    for (wchar_t c : s) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

void block(std::wstring& out, const SElement& e)
{
    const std::wstring tag = e.type.empty() ? L"pravik_gui" : L"element";
    out += L"<" + tag;
    if (!e.type.empty())
        out += L" type=\"" + escaped(widen(e.type)) + L"\"";
    out += L">\n\n";
    if (e.withAttributes) {
        out += L"<attributes>\n";
        for (const SAttribute& a : e.attributes)
            out += L"<" + widen(a.type) + L" name=\"" + escaped(widen(a.name)) + L"\" value=\"" + escaped(a.value) +
                   L"\" />\n";
        out += L"</attributes>\n";
    }
    for (const SElement& child : e.children)
        block(out, child);
    // An unclosed block still writes its children; only its own closing tag is left out.
    if (!e.unclosed)
        out += L"</" + tag + L">\n\n";
}

}  // namespace

std::vector<uint8_t> write(const std::vector<SElement>& tops, EEncoding encoding)
{
    std::wstring text = L"<?xml version=\"1.0\"?>\n";
    for (const SElement& e : tops)
        block(text, e);
    std::vector<uint8_t> bytes;
    if (encoding == EEncoding::Utf32Le) {
        // The byte-order mark goes before the declaration. Each character then takes four bytes,
        // low byte first, so L'<' becomes 3C 00 00 00.
        text.insert(text.begin(), wchar_t(0xFEFF));
        for (wchar_t c : text)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(uint8_t(uint32_t(c) >> (8 * i)));
    } else {
        for (wchar_t c : text)
            bytes.push_back(uint8_t(c));
    }
    return bytes;
}

std::vector<uint8_t> write(const SElement& top, EEncoding encoding)
{
    return write(std::vector<SElement>{top}, encoding);
}

SElement nested(const std::string& type, int depth)
{
    SElement top{type, {boolAttr("Visible", true)}, {}};
    SElement* at = &top;
    // A depth of 1 or less gives just the top element, and depth 3 gives top, child and
    // grandchild. Each children vector gets exactly one push, so the pointer into it stays valid.
    for (int i = 1; i < depth; ++i) {
        at->children.push_back(SElement{type, {boolAttr("Visible", true)}, {}});
        at = &at->children.back();
    }
    return top;
}

SAttribute intAttr(const std::string& name, long long value) { return {"int", name, widen(std::to_string(value))}; }
SAttribute boolAttr(const std::string& name, bool value) { return {"bool", name, value ? L"true" : L"false"}; }
SAttribute stringAttr(const std::string& name, const std::wstring& value) { return {"string", name, value}; }
SAttribute rectAttr(const std::string& name, int left, int top, int right, int bottom)
{
    // Written as "left, top, right, bottom".
    return {"rect", name,
            widen(std::to_string(left) + ", " + std::to_string(top) + ", " + std::to_string(right) + ", " +
                  std::to_string(bottom))};
}

}  // namespace formats::guifile
