// Attribute blocks written as wide XML.

#include "engine/io/CXMLAttributesWriter.h"

#include "engine/core/TextForms.h"
#include "engine/io/IAttributes.h"

namespace pravik::io {

// The writer is grabbed here and dropped in the destructor; a null writer makes write return false
// at once.
CXMLAttributesWriter::CXMLAttributesWriter(IXMLWriter* writer, bool writeHeader, const wchar_t* elementName)
    : m_writer(writer), m_writeHeader(writeHeader), m_elementName(elementName)
{
    if (m_writer) m_writer->grab();
}

CXMLAttributesWriter::~CXMLAttributesWriter()
{
    if (m_writer) m_writer->drop();
}

bool CXMLAttributesWriter::write(IAttributes* attributes)
{
    if (!m_writer) return false;
    if (m_writeHeader) m_writer->writeXMLHeader();
    const wchar_t* elementName = m_elementName ? m_elementName : L"attributes";
    // The store goes inside one element, <attributes> unless another name was given, which holds
    // the current group and everything under it.
    m_writer->writeElement(elementName, false);
    m_writer->writeLineBreak();
    writeGroup(attributes);
    m_writer->writeClosingTag(elementName);
    m_writer->writeLineBreak();
    // Success is read from the writer's error flag only at the end, so a failure midway still lets
    // the rest be attempted.
    return !m_writer->hasWriteError();
}

// Writes the current group's attributes first, then recurses once for each group index up to
// getGroupsCount, so the store's groups become nested <group> elements. A group with an empty name
// gets no tag of its own.
void CXMLAttributesWriter::writeGroup(IAttributes* attributes)
{
    const core::stringc group = attributes->getGroupName();
    if (!group.empty()) {
        m_writer->writeElement(L"group", false, L"name", core::stringc2stringw(group).c_str());
        m_writer->writeLineBreak();
    }

    for (int i = 0; i < attributes->getAttributeCount(); ++i) {
        const char* rawName = attributes->getAttributeName(i);
        const core::stringw name = core::stringc2stringw(rawName ? rawName : "");
        // A string array has no single value, so it is written as name, count, then value0 onward:
        // three strings give count="3" and value0 to value2, the form CXMLAttributesReader reads
        // back.
        if (attributes->getAttributeType(i) == EAK_STRINGWARRAY) {
            const StringWArray strings = attributes->getArray(i);
            IXMLWriter::StringList keys, values;
            keys.emplace_back(L"name");
            values.push_back(name);
            keys.emplace_back(L"count");
            values.push_back(core::stringc2stringw(core::intToText(int(strings.size()))));
            for (size_t s = 0; s < strings.size(); ++s) {
                keys.push_back(L"value" + core::stringc2stringw(core::intToText(int(s))));
                values.push_back(strings[s]);
            }
            // The type string, such as "stringwarray", becomes the element name that the reader
            // dispatches on.
            m_writer->writeElement(attributes->getAttributeTypeString(i), true, keys, values);
        } else {
            const core::stringw value = attributes->getStringW(i);
            m_writer->writeElement(attributes->getAttributeTypeString(i), true, L"name", name.c_str(), L"value",
                                   value.c_str());
        }
        m_writer->writeLineBreak();
    }

    const unsigned groups = attributes->getGroupsCount();
    for (unsigned j = 0; j < groups; ++j) {
        // The pop after each setGroup brings the store back to this group before the next index.
        attributes->setGroup(j);
        writeGroup(attributes);
        attributes->pop();
    }

    if (!group.empty()) {
        m_writer->writeClosingTag(L"group");
        m_writer->writeLineBreak();
    }
}

}  // namespace pravik::io
