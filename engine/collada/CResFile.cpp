/*
 * Opens a resource image from an engine file, either by relocating an in-memory buffer where it
 * lies or by streaming it through a reader. It keeps run-time objects tied to records of that
 * image, keyed by record reference: textures, vertex attribute maps, external effects, geometry
 * buffers and mesh buffers. While streaming, names the image refers to are resolved through the
 * manager, and the file holds a reference on the latest such dependency until it is destroyed.
 * releaseRemovableBuffer lets geometry buffers leave segment data before the segments go.
 */
#include "engine/collada/CResFile.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFileManager.h"
#include "engine/io/IReadFile.h"
#include "engine/os/Printer.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/IBuffer.h"
#include "engine/video/ITexture.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"

namespace pravik::collada {

namespace {

// The image reader over an engine stream.
class CResFileReader : public res::FileReader {
public:
    // Each call is forwarded to the engine stream, which the reader does not grab, so the stream
    // must outlive the reader.
    explicit CResFileReader(io::IReadFile* file) : m_file(file) {}
    long tell() override { return m_file->getPos(); }
    int read(void* buffer, unsigned int size) override { return m_file->read(buffer, size); }
    // The position is narrowed to int32_t for the engine's seek.
    bool seek(long position, bool relative) override { return m_file->seek(int32_t(position), relative); }
    long getSize() override { return m_file->getSize(); }

private:
    io::IReadFile* m_file;
};

// Drops client data of a buffer someone else still holds, keeping its size when it may.
void detach(const boost::intrusive_ptr<video::IBuffer>& buffer)
{
    // A null buffer, or one held only here, is left alone. A buffer held elsewhere loses its
    // client data, keeping its size only when flag 8 is set and otherwise being reset to 0.
    if (!buffer || buffer->getReferenceCount() <= 1) return;
    buffer->reset((buffer->getFlags() & 8) ? buffer->getSize() : 0, nullptr, false);
}

}  // namespace

CResFile::CResFile(const char* path, io::IReadFile* file, bool keepInMemory, CResFileManager* manager)
    : m_path(path ? path : "")
{
    // Without a file, the image is initialised from a null reader.
    if (!file) {
        m_file.Init(static_cast<res::FileReader*>(nullptr));
        return;
    }
    if (keepInMemory && file->isAllInMemory()) {
        int32_t position = 0;
        // A memory file handed in to be kept is relocated where it lies.
        auto* buffer = const_cast<void*>(file->getBuffer(&position));
        // The memory file is grabbed and kept only when Init over its buffer returns false; the
        // destructor drops it. Otherwise the file is not held.
        if (buffer && !m_file.Init(buffer, uint32_t(file->getSize()))) {
            file->grab();
            m_memoryFile = file;
        }
        return;
    }
    // Without a manager, the file is grabbed here so that the drop after Init balances it.
    io::IReadFile* stream = manager ? manager->getReadFile(file) : (file->grab(), file);
    // The fallback to file only keeps the reader's pointer non-null; the reader goes unused when
    // stream is null.
    CResFileReader reader(stream ? stream : file);
    if (!stream) {
        m_file.Init(static_cast<res::FileReader*>(nullptr));
        return;
    }
    // Each resolved name replaces any earlier dependency through setDependency. The lookup returns
    // null when there is no manager or the manager finds no file.
    m_file.Init(&reader, [this, manager](const char* name) -> const res::File* {
        CResFile* dependency = manager ? manager->get(name, true) : nullptr;
        if (!dependency) return nullptr;
        setDependency(dependency);
        return &dependency->getFile();
    });
    stream->drop();
}

// Complete before the destructor deletes them, so their databases drop the files they hold.
struct CResFile::SExternalEffect {
    CColladaDatabase db;
    SEffect* effect;
};

CResFile::~CResFile()
{
    // Each texture is reported to onTextureReleased, when that callback is set, before the table
    // is cleared.
    for (auto& [ref, texture] : m_textures)
        if (onTextureReleased) onTextureReleased(texture);
    // External effects are owned as raw pointers and deleted before their table is cleared.
    for (auto& [ref, external] : m_externalEffects) delete external;
    m_externalEffects.clear();
    m_textures.clear();
    m_attributeMaps.clear();
    // Shared buffers are detached before the table drops its own references.
    m_buffers.forEach([](uint32_t, boost::intrusive_ptr<video::IBuffer>& buffer) { detach(buffer); });
    m_buffers.clear();
    m_meshBuffers.clear();
    // The memory file and the dependency are dropped last, after all the tables.
    if (m_memoryFile) m_memoryFile->drop();
    if (m_dependency) m_dependency->drop();
}

void CResFile::setExternalEffect(const SMaterial* material, const CColladaDatabase& db, SEffect* effect)
{
    // A null record (ref 0) stores nothing. An earlier entry for the same material is deleted
    // before its replacement is stored.
    const uint32_t ref = refOf(material);
    if (!ref) return;
    delete m_externalEffects[ref];
    m_externalEffects[ref] = new SExternalEffect{db, effect};
}

SEffect* CResFile::getExternalEffect(const SMaterial* material, const CColladaDatabase** db) const
{
    // Returns null on a miss. db is written only on a hit and may be null.
    auto it = m_externalEffects.find(refOf(material));
    if (it == m_externalEffects.end()) return nullptr;
    if (db) *db = &it->second->db;
    return it->second->effect;
}

boost::intrusive_ptr<video::ITexture> CResFile::getTexture(const SImage* image) const
{
    auto it = m_textures.find(refOf(image));
    return it == m_textures.end() ? nullptr : it->second;
}

void CResFile::setTexture(const SImage* image, const boost::intrusive_ptr<video::ITexture>& texture)
{
    const uint32_t ref = refOf(image);
    if (!ref) return;
    // A null texture erases the entry instead of storing null. setAttributeMap follows the same
    // rule.
    if (texture) m_textures[ref] = texture;
    else m_textures.erase(ref);
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CResFile::getAttributeMap(
    const SInstanceMaterial* binding) const
{
    auto it = m_attributeMaps.find(refOf(binding));
    return it == m_attributeMaps.end() ? nullptr : it->second;
}

void CResFile::setAttributeMap(const SInstanceMaterial* binding,
                               const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    const uint32_t ref = refOf(binding);
    if (!ref) return;
    if (map) m_attributeMaps[ref] = map;
    else m_attributeMaps.erase(ref);
}

void CResFile::setDependency(CResFile* dependency)
{
    // Setting the same dependency again does nothing. Otherwise the new dependency is grabbed
    // before the old one is dropped, so the file holds one reference.
    if (dependency == m_dependency) return;
    if (dependency) dependency->grab();
    if (m_dependency) m_dependency->drop();
    m_dependency = dependency;
}

void CResFile::releaseRemovableBuffer(unsigned char mask)
{
    // Does nothing when the image has no segment data.
    if (!m_file.hasSegmentData()) return;
    if (mask & 1) {
        // Geometry buffers that still read from the segments take their own copy first.
        m_buffers.forEach([](uint32_t, boost::intrusive_ptr<video::IBuffer>& buffer) {
            if (!buffer) return;
            // Under mask bit 1, a buffer with flag 8 is reset to its size with no data. One
            // without flag 1 logs a warning and copies its data. Any other buffer is left as it
            // is.
            if (buffer->getFlags() & 8) {
                buffer->reset(buffer->getSize(), nullptr, false);
            } else if (!(buffer->getFlags() & 1)) {
                os::Printer::log("Buffer released is not in VRAM", ELL_WARNING);
                buffer->copy();
            }
        });
    }
    // Segments are released only after the buffers have been dealt with above.
    m_file.releaseSegments(mask);
}

}  // namespace pravik::collada
