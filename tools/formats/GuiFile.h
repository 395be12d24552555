#pragma once
// Writes GUI files: nested element blocks ("pravik_gui" for the root, "element" with a type
// otherwise), each with an "attributes" element of typed entries <TYPE name="" value=""/>.
// Text is UTF-32LE with a byte-order mark, as the engine writes it, or 8-bit. For hostile
// inputs a block can be left unclosed and the bytes cut anywhere.

#include <cstdint>
#include <string>
#include <vector>

namespace formats::guifile {

struct SAttribute {
    std::string type;  // "int", "bool", "string", "rect", "position", "enum", "color", "float", "texture", ...
    std::string name;
    std::wstring value;
};

struct SElement {
    std::string type;  // the element's type name; "" writes the root block "pravik_gui"
    std::vector<SAttribute> attributes;
    std::vector<SElement> children;
    bool withAttributes = true;  // false: no "attributes" element at all
    bool unclosed = false;       // the closing tag is left out
};

enum class EEncoding { Utf32Le, EightBit };

std::vector<uint8_t> write(const SElement& top, EEncoding encoding = EEncoding::Utf32Le);
std::vector<uint8_t> write(const std::vector<SElement>& tops, EEncoding encoding = EEncoding::Utf32Le);

// A block nested `depth` levels deep: elements of the type inside each other.
SElement nested(const std::string& type, int depth);

// Shorthands for common entries.
SAttribute intAttr(const std::string& name, long long value);
SAttribute boolAttr(const std::string& name, bool value);
SAttribute stringAttr(const std::string& name, const std::wstring& value);
SAttribute rectAttr(const std::string& name, int left, int top, int right, int bottom);

}  // namespace formats::guifile
