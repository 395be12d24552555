// Attribute blocks read from wide XML.

#include "engine/io/CXMLAttributesReader.h"

#include <cwchar>

#include "engine/core/TextForms.h"
#include "engine/io/IAttributes.h"

namespace pravik::io {

namespace {

// A null on either side counts as a mismatch, so a node without a name never matches.
bool same(const wchar_t* a, const wchar_t* b) { return a && b && wcscmp(a, b) == 0; }

}  // namespace

// The reader is grabbed here and dropped in the destructor, so it stays alive as long as this
// object does; a null reader makes read return false.
CXMLAttributesReader::CXMLAttributesReader(IXMLReader* reader, bool startCheck, const wchar_t* elementName)
    : m_reader(reader), m_startCheck(startCheck), m_elementName(elementName)
{
    if (m_reader) m_reader->grab();
}

CXMLAttributesReader::~CXMLAttributesReader()
{
    if (m_reader) m_reader->drop();
}

bool CXMLAttributesReader::read(IAttributes* attributes)
{
    // Cleared before any check, so a failed read leaves the store empty.
    attributes->clear();
    if (!m_reader) return false;
    const wchar_t* elementName = m_elementName ? m_elementName : L"attributes";
    // With the check on, the reader must already stand on the opening element, which is
    // <attributes> unless another name was given.
    if (m_startCheck && !same(m_reader->getNodeName(), elementName)) return false;

    // Groups opened inside this block; a closing group beyond them would leave the root.
    int openGroups = 0;
    // Every element goes to readAttributeFromXML, which pushes a group for <group> and adds an
    // attribute for each known kind. The block's own end tag ends the read with success.
    while (m_reader->read()) {
        switch (m_reader->getNodeType()) {
        case EXNK_ELEMENT:
            // With CXMLReaderImpl, a self-closing <group name="a"/> still yields an end node named
            // group on the next read, so this count and the pop below stay paired.
            if (same(m_reader->getNodeName(), L"group")) ++openGroups;
            readAttributeFromXML(attributes);
            break;
        case EXNK_ELEMENT_END:
            if (same(m_reader->getNodeName(), elementName)) return true;
            if (same(m_reader->getNodeName(), L"group") && openGroups > 0) {
                --openGroups;
                attributes->pop();
            }
            break;
        default: break;
        }
    }
    // A block cut short leaves the store at its root all the same.
    for (; openGroups > 0; --openGroups) attributes->pop();
    // Running out of input before the block's end tag still counts as success.
    return true;
}

// The element name picks the kind and the "value" attribute gives its text, with a missing value
// counting as empty. Elements with any other name are skipped.
void CXMLAttributesReader::readAttributeFromXML(IAttributes* attributes)
{
    const core::stringw element = m_reader->getNodeName();
    const core::stringc name = core::string2stringc(m_reader->getAttributeValue(L"name"));
    const wchar_t* valueText = m_reader->getAttributeValue(L"value");
    const wchar_t* value = valueText ? valueText : L"";
    const char* n = name.c_str();

    if (element == L"group") {
        attributes->push(n);
    } else if (element == L"enum") {
        // Added with no list of literals, only the current value.
        attributes->addEnum(n, core::string2stringc(value).c_str(), nullptr, false);
    } else if (element == L"color") {
        attributes->addStringAsColor(n, value, false);
    } else if (element == L"colorf") {
        attributes->addStringAsColorf(n, value, false);
    } else if (element == L"float") {
        attributes->addStringAsFloat(n, value, false);
    } else if (element == L"int") {
        attributes->addStringAsInt(n, value, false);
    } else if (element == L"bool") {
        attributes->addStringAsBool(n, value, false);
    } else if (element == L"string") {
        attributes->addString(n, value, false);
    } else if (element == L"texture") {
        attributes->addStringAsTexture(n, value, false);
    } else if (element == L"vector3d") {
        attributes->addStringAsVector3d(n, value, false);
    } else if (element == L"vector4d") {
        attributes->addStringAsVector4d(n, value, false);
    } else if (element == L"position") {
        attributes->addStringAsPosition2d(n, value, false);
    } else if (element == L"rect") {
        attributes->addStringAsRect(n, value, false);
    } else if (element == L"matrix") {
        attributes->addStringAsMatrix(n, value, false);
    } else if (element == L"quaternion") {
        attributes->addStringAsQuaternion(n, value, false);
    } else if (element == L"box3d") {
        attributes->addStringAsBox3d(n, value, false);
    } else if (element == L"plane") {
        attributes->addStringAsPlane3d(n, value, false);
    } else if (element == L"triangle") {
        attributes->addStringAsTriangle3d(n, value, false);
    } else if (element == L"line2d") {
        attributes->addStringAsLine2d(n, value, false);
    } else if (element == L"line3d") {
        attributes->addStringAsLine3d(n, value, false);
    } else if (element == L"stringwarray") {
        // Never more strings than the element has attributes to hold them.
        int count = m_reader->getAttributeValueAsInt(L"count");
        if (count > m_reader->getAttributeCount()) count = m_reader->getAttributeCount();
        StringWArray strings;
        // A count of 3 reads value0, value1 and value2, and any missing one becomes an empty
        // string. A count of 0 or less adds an empty array.
        for (int i = 0; i < count; ++i) {
            const core::stringw key = L"value" + core::stringc2stringw(core::intToText(i));
            const wchar_t* s = m_reader->getAttributeValue(key.c_str());
            strings.emplace_back(s ? s : L"");
        }
        attributes->addArray(n, strings, false);
    } else if (element == L"binary") {
        attributes->addStringAsBinary(n, value, false);
    }
}

}  // namespace pravik::io
