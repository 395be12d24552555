// Batch mesh files: the archive loaded into a mesh, then every batch's vertices and indices
// read whole and every segment's ranges followed into its batch's geometry.

#include "fuzz/FuzzTarget.h"

#include "engine/EngineServices.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/io/CMemoryWriteFile.h"
#include "engine/scene/CBatchMesh.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/video/CNullDriver.h"

#include <cstdlib>

namespace {

using namespace pravik;

// A driver of its own for each input, so nothing an earlier input made in it is found again.
boost::intrusive_ptr<video::CNullDriver> freshDriver() {
    // Made on the first call and kept for the whole run, so every driver made after it, for each
    // input and for the seeds, is made while these services are in place.
    static CEngineServicesScope services;
    // Passing false makes the pointer take over the reference the object is created with instead
    // of adding a second one.
    boost::intrusive_ptr<video::CNullDriver> made(new video::CNullDriver(static_cast<IDevice*>(nullptr)), false);
    made->initImplementationDependentData();
    return made;
}

// The bytes of a buffer from `offset` for `size`; a range it does not hold is a finding.
void useBytes(const video::IBuffer* buffer, size_t offset, size_t size) {
    if (!buffer || size == 0) return;
    // The subtraction is reached only after offset is known not to pass the size, so it cannot
    // wrap. For example, with a size of 100, an offset of 90 and 20 bytes asked for, 20 > 10
    // aborts.
    if (!buffer->getData() || offset > buffer->getSize() || size > buffer->getSize() - offset) std::abort();
    fuzz::sum(static_cast<const char*>(buffer->getData()) + offset, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The memory file takes its length as int32_t, so anything longer would not fit.
    if (size > INT32_MAX) return 0;
    const boost::intrusive_ptr<video::CNullDriver> driver = freshDriver();
    io::CMemoryReadFile file(const_cast<uint8_t*>(data), int32_t(size), "fuzz.bmesh", false);
    boost::intrusive_ptr<scene::CBatchMesh> mesh(new scene::CBatchMesh);
    // A refused load is not a finding; only what a successful load hands back is checked.
    if (!mesh->load(&file, driver.get(), nullptr, nullptr, nullptr)) return 0;
    for (unsigned j = 0; j < mesh->getBatchCount(); ++j) {
        const scene::CBatchMesh::SBatch& b = mesh->getBatch(j);
        const video::CPrimitiveStream& p = b.MeshBuffer->PrimitiveStream;
        // The index bytes are Count times one index's size. For example, 18 indices of 2 bytes
        // each read 36 bytes from IndexOffset.
        useBytes(p.IndexBuffer.get(), p.IndexOffset,
                 size_t(p.Count) * video::CPrimitiveStream::getIndexSize(p.IndexType));
        const unsigned vertices = b.MeshBuffer->VertexStreams->getVertexCount();
        for (const video::SVertexStream& s : *b.MeshBuffer->VertexStreams)
            if (vertices > 0) useBytes(s.buffer.get(), s.offset, size_t(vertices - 1) * s.stride + s.elementSize());
        for (unsigned slot = b.FirstSegment; slot < b.EndSegment; ++slot) {
            const scene::CBatchMesh::SSegment& s = mesh->getSegmentAt(slot);
            if (s.EndVertex > vertices || s.EndIndex > p.Count || !s.Box) std::abort();
            // A segment looked up by its number must be the very object stored at its slot.
            if (&mesh->getSegment(s.Number) != &s) std::abort();
        }
    }
    fuzz::sum(&mesh->getBoundingBox(), sizeof(core::aabbox3d<float>));
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    const boost::intrusive_ptr<video::CNullDriver> driver = freshDriver();
    video::CNullDriver& d = *driver;
    boost::intrusive_ptr<scene::CBatchMesh> mesh(new scene::CBatchMesh);
    // Two batches, each with two segments: batch 0 has positions only, and batch 1 adds normals
    // and one set of texture coordinates.
    for (unsigned batch = 0; batch < 2; ++batch) {
        mesh->addBatch();
        mesh->addSegment(12, 18, 0);
        mesh->addSegment(12, 18, 1);
        const unsigned mask =
            1u << video::EVA_POSITION | (batch ? 1u << video::EVA_NORMAL | 1u << video::EVA_TEXCOORD0 : 0u);
        mesh->setBuffer(batch, scene::createCubeMesh(mask, &d, 10)->getMeshBuffer(0), nullptr);
    }
    mesh->sort(&d);
    mesh->initStaticSegmentBoundingBoxes();
    std::vector<std::string> out;
    // The same mesh is saved once in native byte order and once big-endian, giving one seed for
    // each order.
    for (os::E_ENDIAN order : {os::EEND_NATIVE, os::EEND_BIG}) {
        io::CMemoryWriteFile file;
        mesh->save(&file, &d, order, false, true);
        out.emplace_back(reinterpret_cast<const char*>(file.getBuffer()), file.getBufferSize());
    }
    return out;
}
