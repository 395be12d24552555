// GUI files: wide XML. The root is written as a "pravik_gui" block, every other element as an
// "element" block with its type name; a block holds the element's "attributes" element and then
// its children's blocks (sub-elements are left out). Every element writes its block, so a tree
// reads back with its shape whatever attributes its elements carry.
// Reading creates each block's element through the factories and hands it its attributes. Blocks
// nested deeper than kMaxDepth are skipped with a log line; rectangles and positions read from
// a file are clamped to +-2^24 before any element sees them.

#include "engine/core/StringConversion.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/io/CXMLAttributesReader.h"
#include "engine/io/CXMLAttributesWriter.h"
#include "engine/io/E_ATTRIBUTE_KIND.h"
#include "engine/io/IAttributes.h"
#include "engine/io/IXMLReader.h"
#include "engine/io/IXMLWriter.h"
#include "engine/os/Printer.h"
#include "engine/video/IVideoDriver.h"

#include <algorithm>
#include <cwchar>

namespace pravik::gui {

namespace {

const wchar_t* const kGuiEnv = L"pravik_gui";
const wchar_t* const kGuiElement = L"element";
const wchar_t* const kTypeAttribute = L"type";
constexpr int kMaxDepth = 64;
constexpr int kCoordinateLimit = 1 << 24;

bool named(io::IXMLReader* reader, const wchar_t* name)
{
    const wchar_t* n = reader->getNodeName();
    return n && std::wcscmp(n, name) == 0;
}

int clampCoordinate(int v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

void clampGeometry(io::IAttributes* attributes)
{
    for (int i = 0; i < attributes->getAttributeCount(); ++i) {
        if (attributes->getAttributeType(i) == io::EAK_RECT) {
            core::rect<int> r = attributes->getRect(i);
            r = {clampCoordinate(r.UpperLeftCorner.X), clampCoordinate(r.UpperLeftCorner.Y),
                 clampCoordinate(r.LowerRightCorner.X), clampCoordinate(r.LowerRightCorner.Y)};
            attributes->setAttribute(i, r);
        } else if (attributes->getAttributeType(i) == io::EAK_POSITION) {
            const core::position2d<int> p = attributes->getPosition2d(i);
            attributes->setAttribute(i, core::position2d<int>(clampCoordinate(p.X), clampCoordinate(p.Y)));
        }
    }
}

// Steps over the rest of the block the reader stands on (its start tag), nested ones included.
void skipBlock(io::IXMLReader* reader)
{
    long long open = 1;
    while (open > 0 && reader->read()) {
        if (reader->getNodeType() == io::EXNK_ELEMENT) ++open;
        else if (reader->getNodeType() == io::EXNK_ELEMENT_END) --open;
    }
}

}  // namespace

// --- environment attributes -----------------------------------------------------------------

void CGUIEnvironment::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!m_skin) return;
    out->addEnum("Skin", m_skin->getType(), GUISkinTypeNames);
    m_skin->serializeAttributes(out, options);
}

void CGUIEnvironment::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (in->existsAttribute("Skin")) {
        // A name not in the table makes a skin of the unknown type.
        const int read = in->getEnum("Skin", GUISkinTypeNames);
        const EGUI_SKIN_TYPE type = read >= 0 && read < EGST_COUNT ? EGUI_SKIN_TYPE(read) : EGST_UNKNOWN;
        if (!m_skin || m_skin->getType() != type) {
            IGUISkin* skin = createSkin(type);
            setSkin(skin);
            skin->drop();
        }
        m_skin->deserializeAttributes(in, options);
    }
    core::rect<int> screen(0, 0, 0, 0);
    if (m_driver && m_driver->getCurrentRenderTarget())
        screen = core::rect<int>(core::position2d<int>(0, 0), m_driver->getCurrentRenderTarget()->getSize());
    m_relativeRect = screen;
    m_absoluteRect = screen;
}

// --- saving ---------------------------------------------------------------------------------

bool CGUIEnvironment::saveGUI(const char* filename, IGUIElement* start)
{
    io::IWriteFile* file = m_fileSystem ? m_fileSystem->createAndWriteFile(filename, false) : nullptr;
    if (!file) return false;
    const bool ok = saveGUI(file, start);
    file->drop();
    return ok;
}

bool CGUIEnvironment::saveGUI(io::IWriteFile* file, IGUIElement* start)
{
    if (!file || !m_fileSystem) return false;
    io::IXMLWriter* writer = m_fileSystem->createXMLWriter(file);
    if (!writer) return false;
    writer->writeXMLHeader();
    writeGUIElement(writer, start ? start : this);
    const bool ok = !writer->hasWriteError();
    writer->drop();
    return ok;
}

void CGUIEnvironment::writeGUIElement(io::IXMLWriter* writer, IGUIElement* element)
{
    writeGUIElement(writer, element, 0);
}

void CGUIEnvironment::writeGUIElement(io::IXMLWriter* writer, IGUIElement* element, int depth)
{
    if (!writer || !element || !m_fileSystem) return;
    io::IAttributes* attributes = m_fileSystem->createEmptyAttributes(nullptr);
    element->serializeAttributes(attributes);

    const wchar_t* name = nullptr;
    core::stringw type;
    if (element == this) {
        name = kGuiEnv;
        writer->writeElement(name, false);
    } else {
        name = kGuiElement;
        type = core::stringc2stringw(element->getTypeName());
        writer->writeElement(name, false, kTypeAttribute, type.c_str());
    }
    writer->writeLineBreak();
    writer->writeLineBreak();
    io::CXMLAttributesWriter(writer, false, nullptr).write(attributes);
    attributes->drop();

    // A tree deeper than a file may hold would not read back; its deep part is not written.
    if (depth < kMaxDepth)
        for (IGUIElement* child : element->getChildren())
            if (!child->isSubElement()) writeGUIElement(writer, child, depth + 1);
    writer->writeClosingTag(name);
    writer->writeLineBreak();
    writer->writeLineBreak();
}

// --- loading --------------------------------------------------------------------------------

bool CGUIEnvironment::loadGUI(const char* filename, IGUIElement* parent)
{
    io::IReadFile* file = m_fileSystem ? m_fileSystem->createAndOpenFile(filename) : nullptr;
    if (!file) {
        os::Printer::log("Unable to open gui file", filename ? filename : "", ELL_ERROR);
        return false;
    }
    const bool ok = loadGUI(file, parent);
    file->drop();
    return ok;
}

bool CGUIEnvironment::loadGUI(io::IReadFile* file, IGUIElement* parent)
{
    if (!file) {
        os::Printer::log("Unable to open GUI file", ELL_ERROR);
        return false;
    }
    io::IXMLReader* reader = m_fileSystem ? m_fileSystem->createXMLReader(file) : nullptr;
    if (!reader) {
        os::Printer::log("GUI is not a valid XML file", file->getFileName(), ELL_ERROR);
        return false;
    }
    while (reader->read()) readGUIElement(reader, parent, 0);
    reader->drop();
    return true;
}

void CGUIEnvironment::readGUIElement(io::IXMLReader* reader, IGUIElement* parent) { readGUIElement(reader, parent, 0); }

void CGUIEnvironment::readGUIElement(io::IXMLReader* reader, IGUIElement* parent, int depth)
{
    if (!reader) return;
    const io::E_XML_NODE_KIND kind = reader->getNodeType();
    if (kind == io::EXNK_NONE || kind == io::EXNK_ELEMENT_END || kind == io::EXNK_UNKNOWN) return;

    IGUIElement* node = nullptr;
    if (!parent && named(reader, kGuiEnv)) {
        node = this;
    } else if (named(reader, kGuiElement)) {
        const core::stringc type = core::stringw2stringc(reader->getAttributeValueSafe(kTypeAttribute));
        node = addGUIElement(type.c_str(), parent);
        if (!node) os::Printer::log("Could not create GUI element of unknown type", type.c_str(), ELL_INFORMATION);
    }
    // Held while its block is read: an element may leave the tree meanwhile (a context menu
    // closes when a child takes the focus), and its children still need a living parent.
    struct SHold {
        IGUIElement* element;
        ~SHold()
        {
            if (element) element->drop();
        }
    } hold{node && node != this ? node : nullptr};
    if (hold.element) hold.element->grab();

    while (reader->read()) {
        const io::E_XML_NODE_KIND k = reader->getNodeType();
        if (k == io::EXNK_ELEMENT) {
            if (named(reader, L"attributes")) {
                io::IAttributes* attributes = m_fileSystem->createEmptyAttributes(m_driver);
                io::CXMLAttributesReader(reader, false, nullptr).read(attributes);
                clampGeometry(attributes);
                if (node) node->deserializeAttributes(attributes);
                attributes->drop();
            } else if (named(reader, kGuiElement) || named(reader, kGuiEnv)) {
                if (depth + 1 >= kMaxDepth) {
                    os::Printer::log("GUI file nests deeper than 64 levels; skipped",
                                     core::stringw2stringc(reader->getNodeName()).c_str(), ELL_WARNING);
                    skipBlock(reader);
                } else {
                    readGUIElement(reader, node, depth + 1);
                }
            } else {
                os::Printer::log("Found unknown element in pravik GUI file",
                                 core::stringw2stringc(reader->getNodeName()).c_str(), ELL_INFORMATION);
            }
        } else if (k == io::EXNK_ELEMENT_END && (named(reader, kGuiElement) || named(reader, kGuiEnv))) {
            return;
        }
    }
}

}  // namespace pravik::gui
