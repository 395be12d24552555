/*
 * Turns a height-map image into a terrain of square patches. The grid buffer in Mesh keeps heights
 * in grid space as (row, height, column), while RenderBuffer keeps the same vertices after scale,
 * rotation about a pivot and translation; setPosition, setRotation and setScale rebuild
 * RenderBuffer from the grid. loadHeightMap must succeed before heights, patches or indices exist;
 * it fills the grid, smooths it, computes normals, copies it into RenderBuffer and builds the
 * patches. Each frame, onRegisterSceneNode picks a level of detail per patch from the camera,
 * culls patches outside the frustum box, and rewrites RenderBuffer's indices with the seams to
 * coarser neighbours closed. render then draws RenderBuffer with an identity world matrix.
 */
#include "engine/scene/CTerrainSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os/Printer.h"
#include "engine/os/Timer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/image/CImage.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/EVertexAttribute.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pravik::scene {

namespace {

using core::vector3d;

// The grid's vertex streams, interleaved in one client buffer with the default formats.
struct SGridAccess {
    // Every stream pointer stays null when the buffer or its streams are missing, and data stays
    // null when there is no usable position stream; callers test data first.
    explicit SGridAccess(const CMeshBuffer* buffer)
    {
        if (!buffer || !buffer->VertexStreams) return;
        video::CVertexStreams& s = *buffer->VertexStreams;
        auto find = [&](unsigned attribute) -> const video::SVertexStream* {
            const video::SVertexStream* r = s.getStream(attribute);
            // A stream counts only when its attribute matches exactly and it has a buffer behind
            // it; otherwise the pointer stays null and that attribute is skipped.
            return r != s.end() && r->attribute == attribute && r->buffer ? r : nullptr;
        };
        position = find(video::EVA_POSITION);
        tex0 = find(video::EVA_TEXCOORD0);
        tex1 = find(video::EVA_TEXCOORD0 + 1);
        normal = find(video::EVA_NORMAL);
        color = find(video::EVA_COLOR0);
        // All streams are addressed from this one base pointer, so every stream is taken to live
        // in the position stream's buffer.
        if (position) data = static_cast<unsigned char*>(position->buffer->getData());
    }
    template <class T>
    T& at(const video::SVertexStream* s, size_t i) const
    {
        // Vertex i of stream s is at data + offset + i × stride; with a stride of 32 and an offset
        // of 12, vertex 2 is at byte 76.
        return *reinterpret_cast<T*>(data + s->offset + i * s->stride);
    }
    vector3d<float>& pos(size_t i) const { return at<vector3d<float>>(position, i); }

    unsigned char* data = nullptr;
    const video::SVertexStream* position = nullptr;
    const video::SVertexStream* tex0 = nullptr;
    const video::SVertexStream* tex1 = nullptr;
    const video::SVertexStream* normal = nullptr;
    const video::SVertexStream* color = nullptr;
};

boost::intrusive_ptr<CMeshBuffer> makeGridBuffer(unsigned mask)
{
    // The primitive stream starts empty, with no index buffer; loadHeightMap adds one to
    // RenderBuffer.
    return new CMeshBuffer(video::CVertexStreams::allocate(mask),
                           video::CPrimitiveStream(nullptr, 0, 0, 0, 0, video::EIT_NONE, video::EPT_TRIANGLES));
}

// The rotation matrix of (x, y, z, w), row-major.
void rotationRows(const core::quaternion& q, float m[3][3])
{
    const float x = q.X, y = q.Y, z = q.Z, w = q.W;
    // This is the standard unit-quaternion formula; for the identity (0, 0, 0, 1) it gives the
    // identity matrix.
    m[0][0] = 1 - 2 * y * y - 2 * z * z;
    m[0][1] = 2 * x * y - 2 * z * w;
    m[0][2] = 2 * x * z + 2 * y * w;
    m[1][0] = 2 * x * y + 2 * z * w;
    m[1][1] = 1 - 2 * x * x - 2 * z * z;
    m[1][2] = 2 * y * z - 2 * x * w;
    m[2][0] = 2 * x * z - 2 * y * w;
    m[2][1] = 2 * y * z + 2 * x * w;
    m[2][2] = 1 - 2 * x * x - 2 * y * y;
}

float wrapDegrees(float a)
{
    // Only one 360° step is applied, which is enough for the atan2-based angles in selectLODs, all
    // within [-270, 180]. For example, -90 becomes 270.
    if (a < 0) a += 360.f;
    else if (a >= 360.f) a -= 360.f;
    return a;
}

int capLOD(int patchSize, int maxLOD)
{
    // Patch sizes not listed keep maxLOD; otherwise the smaller value wins. For example, ETPS_17
    // with maxLOD 5 gives 4.
    int cap = maxLOD;
    switch (patchSize) {
    case ETPS_9: cap = 3; break;
    case ETPS_17: cap = 4; break;
    case ETPS_33: cap = 5; break;
    case ETPS_65: cap = 6; break;
    case ETPS_129: cap = 7; break;
    default: break;
    }
    return std::min(maxLOD, cap);
}

}  // namespace

CTerrainSceneNode::CTerrainSceneNode(const boost::intrusive_ptr<io::IFileSystem>& fileSystem, int id,
                                     unsigned vertexAttributeMask, int maxLOD, E_TERRAIN_PATCH_SIZE patchSize,
                                     const core::vector3d<float>& position, const core::quaternion& rotation,
                                     const core::vector3d<float>& scale)
    : ISceneNode(id, position, rotation, scale), FileSystem(fileSystem)
{
    TerrainData.Position = position;
    TerrainData.Rotation = rotation;
    TerrainData.Scale = scale;
    TerrainData.PatchSize = int(patchSize);
    TerrainData.CalcPatchSize = int(patchSize) - 1;
    // A negative maxLOD becomes 0, so no distance thresholds are made later.
    TerrainData.MaxLOD = std::max(0, maxLOD);
    // Mesh buffer 0 is the grid in height-map space, and RenderBuffer is the transformed copy that
    // gets drawn; both use the same attribute mask, so their vertex layouts match.
    Mesh = new CMesh();
    Mesh->addMeshBuffer(makeGridBuffer(vertexAttributeMask));
    RenderBuffer = makeGridBuffer(vertexAttributeMask);
    // Culling is done per patch in selectLODs instead, by setting a patch's level to -1.
    AutomaticCulling = EAC_OFF;
}

CTerrainSceneNode::~CTerrainSceneNode() = default;

bool CTerrainSceneNode::loadHeightMap(io::IReadFile* file, video::SColor vertexColor, int smoothFactor)
{
    if (!file) return false;
    const unsigned started = os::Timer::getRealTime();
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    // Decoding goes through the scene manager's driver, so a node without a scene manager cannot
    // load.
    video::CImagePtr image = textures ? textures->createImageFromFile(file) : nullptr;
    const boost::intrusive_ptr<CMeshBuffer> grid = Mesh->getMeshBuffer(0);
    if (!image || !grid || !RenderBuffer || !grid->VertexStreams || !RenderBuffer->VertexStreams) {
        os::Printer::log("Unable to load heightmap.", file->getFileName(), ELL_INFORMATION);
        return false;
    }
    for (CMeshBuffer* b : {grid.get(), RenderBuffer.get()}) {
        video::CVertexStreams& streams = *b->VertexStreams;
        // A buffer that already has vertex storage, from an earlier load, is reused; otherwise an
        // empty client buffer is attached to every stream.
        if (streams.begin()->buffer) continue;
        boost::intrusive_ptr<video::IBuffer> vertices =
            driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, 0, nullptr, false);
        // This failure path returns false without logging.
        if (!vertices) return false;
        streams.setupStreams(vertices, 0xFFFFFFFFu);
    }
    const core::dimension2d<int> dim = image->getDimension();
    // The sizes are widened to 64 bits so the limit checks below cannot overflow. Only the image
    // width sets the side of the square grid.
    const std::uint64_t size = std::uint64_t(std::max(0, dim.Width));
    const std::uint64_t pixels = size * std::uint64_t(std::max(0, dim.Height));
    const std::uint64_t stride =
        std::max<std::uint64_t>(grid->VertexStreams->begin()->stride, RenderBuffer->VertexStreams->begin()->stride);
    // A grid of one vertex a side has no cells; one the 32-bit sizes cannot hold, or far larger
    // than the image that claims it, is refused rather than allocated.
    if (size < 2 || size * size * stride > 0xFFFFFFFFull || size * size * 6 * 4 > 0xFFFFFFFFull ||
        size * size > 16 * pixels) {
        os::Printer::log("Unable to load heightmap.", file->getFileName(), ELL_INFORMATION);
        return false;
    }
    const int S = int(size);
    // A null file name is stored as an empty string.
    HeightmapFile = file->getFileName() ? file->getFileName() : "";
    TerrainData.Size = S;
    TerrainData.MaxLOD = capLOD(TerrainData.PatchSize, TerrainData.MaxLOD);

    const unsigned vertexCount = unsigned(S) * unsigned(S);
    for (CMeshBuffer* b : {grid.get(), RenderBuffer.get()}) {
        video::CVertexStreams& streams = *b->VertexStreams;
        const unsigned short vertexSize = streams.begin()->stride;
        // The new block is zero-filled and sized stride × S² for each buffer; any previous
        // contents are gone.
        streams.begin()->buffer->reset(vertexSize * vertexCount, new unsigned char[size_t(vertexSize) * vertexCount](),
                                       true);
        streams.setVertexCount(vertexCount);
    }
    // The index buffer is created only once; its 16-bit type is replaced below once the vertex
    // count is known.
    if (!RenderBuffer->PrimitiveStream.IndexBuffer) {
        boost::intrusive_ptr<video::IBuffer> indices =
            driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_ONLY, 0, nullptr, false);
        if (!indices) return false;
        RenderBuffer->PrimitiveStream =
            video::CPrimitiveStream(indices, 0, 0, 0, 0, video::EIT_16BIT, video::EPT_TRIANGLES);
    }

    const SGridAccess g(grid.get());
    // Texture coordinates run from 0 to 1 across the grid. For example, with S = 5 the step is
    // 0.25, and row 1 gets u = 0.75.
    const float step = 1.f / float(S - 1);
    float tr = 0;
    for (int r = 0; r < S; ++r, tr += step) {
        float tc = 0;
        for (int c = 0; c < S; ++c, tc += step) {
            const size_t i = size_t(r) * size_t(S) + size_t(c);
            // Row r reads the image with its first coordinate reversed (S - 1 - r), while column c
            // maps straight across.
            const video::SColor p = image->getPixel(unsigned(S - 1 - r), unsigned(c));
            // The height is a weighted luminance with weights summing to 1, so white (255, 255,
            // 255) gives a height of 255 and black gives 0.
            const float height = 0.3f * float(p.getRed()) + 0.59f * float(p.getGreen()) + 0.11f * float(p.getBlue());
            g.pos(i) = vector3d<float>(float(r), height, float(c));
            if (g.tex0) {
                float* t = &g.at<float>(g.tex0, i);
                t[0] = 1.f - tr;
                t[1] = tc;
            }
            if (g.tex1) {
                float* t = &g.at<float>(g.tex1, i);
                t[0] = 1.f - tr;
                t[1] = tc;
            }
            // This upward normal is only a placeholder until calculateNormals runs below.
            if (g.normal) g.at<vector3d<float>>(g.normal, i) = vector3d<float>(0, 1, 0);
            if (g.color) g.at<video::SColor>(g.color, i) = vertexColor;
        }
    }
    image = nullptr;
    // Smoothing runs before the normals so that the normals match the smoothed heights; both work
    // on the grid buffer only.
    smoothTerrain(smoothFactor);
    calculateNormals();

    const SGridAccess out(RenderBuffer.get());
    // The whole grid, including normals and unscaled texture coordinates, is copied; any earlier
    // scaleTexture result in RenderBuffer is overwritten here.
    std::memcpy(out.data, g.data, size_t(grid->VertexStreams->begin()->stride) * vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        const vector3d<float> p = g.pos(i);
        // At first only scale and translation are applied; setRotation below redoes the transform
        // with rotation.
        out.pos(i) = TerrainData.Position +
                     vector3d<float>(p.X * TerrainData.Scale.X, p.Y * TerrainData.Scale.Y, p.Z * TerrainData.Scale.Z);
    }
    calculateDistanceThresholds();
    // createPatches must come before calculatePatchData, because the neighbour pointers set there
    // point into the Patches vector that createPatches reassigns.
    createPatches();
    calculatePatchData();
    // The pivot is set to the terrain's centre here, whatever setRotationPivot stored before.
    TerrainData.RotationPivot = TerrainData.Center;
    setRotation(TerrainData.Rotation);

    const int P = TerrainData.CalcPatchSize;
    // This is the full-detail maximum, PatchCount² × P² × 6. For example, S = 129 with P = 16
    // gives 8² × 256 × 6 = 98304 indices.
    const unsigned indexCount = unsigned(TerrainData.PatchCount * TerrainData.PatchCount * 6 * P * P);
    // For example, S = 255 gives 65025 vertices and 16-bit indices, while S = 256 gives 65536
    // vertices and needs 32-bit indices.
    const video::E_INDEX_TYPE type = vertexCount <= 65534 ? video::EIT_16BIT : video::EIT_32BIT;
    const unsigned indexSize = video::CPrimitiveStream::getIndexSize(type);
    video::CPrimitiveStream& primitives = RenderBuffer->PrimitiveStream;
    // A grid smaller than one patch has no indices: no block at all, which an empty buffer would not own.
    primitives.IndexBuffer->reset(indexCount * indexSize,
                                  indexCount ? new unsigned char[size_t(indexCount) * indexSize]() : nullptr, true);
    primitives.IndexType = type;
    primitives.Count = indexCount;
    primitives.FirstVertex = 0;
    primitives.VertexEnd = vertexCount;
    // Nothing is drawable until the next onRegisterSceneNode generates indices.
    IndicesToRender = 0;

    os::Printer::logf(ELL_INFORMATION, "Generated terrain data (%dx%d) in %.4f seconds", S, S,
                      double(os::Timer::getRealTime() - started) / 1000.0);
    return true;
}

void CTerrainSceneNode::smoothTerrain(int passes)
{
    const SGridAccess g(Mesh->getMeshBuffer(0).get());
    const int S = TerrainData.Size;
    if (!g.data) return;
    auto h = [&](int r, int c) -> float& { return g.pos(size_t(r) * size_t(S) + size_t(c)).Y; };
    // The update is in place, so cells already averaged in a pass feed the cells after them. The
    // border rows and columns never change, and zero or negative passes do nothing.
    for (int pass = 0; pass < passes; ++pass)
        for (int r = 1; r < S - 1; ++r)
            for (int c = 1; c < S - 1; ++c) h(r, c) = (h(r - 1, c) + h(r + 1, c) + h(r, c - 1) + h(r, c + 1)) / 4.f;
}

void CTerrainSceneNode::calculateNormals()
{
    const SGridAccess g(Mesh->getMeshBuffer(0).get());
    const int S = TerrainData.Size;
    if (!g.data || !g.normal) return;
    auto p = [&](int r, int c) { return g.pos(size_t(r) * size_t(S) + size_t(c)); };
    for (int r = 0; r < S; ++r)
        for (int c = 0; c < S; ++c) {
            vector3d<float> sum(0, 0, 0);
            // Each triangle's normal is flipped to point along +Y, then made unit length and
            // summed, so every neighbouring triangle counts equally. A corner such as (0, 0) gets
            // only two triangles, while an inner vertex gets eight.
            auto face = [&](int ar, int ac, int br, int bc, int cr, int cc) {
                const vector3d<float> a = p(r + ar, c + ac), b = p(r + br, c + bc), e = p(r + cr, c + cc);
                vector3d<float> t = (e - a).crossProduct(b - a);
                if (t.Y < 0) t = -t;
                if (t.getLength() != 0) t.normalize();
                sum += t;
            };
            // Each block covers the two triangles of one of the four grid cells that touch vertex
            // (r, c), and runs only when that cell exists.
            if (r > 0 && c > 0) {
                face(-1, -1, -1, 0, 0, 0);
                face(-1, -1, 0, -1, 0, 0);
            }
            if (r > 0 && c < S - 1) {
                face(-1, 0, -1, 1, 0, 1);
                face(-1, 0, 0, 1, 0, 0);
            }
            if (r < S - 1 && c < S - 1) {
                face(0, 1, 0, 0, 1, 1);
                face(0, 1, 1, 1, 1, 0);
            }
            if (r < S - 1 && c > 0) {
                face(0, -1, 0, 0, 1, 0);
                face(0, -1, 1, 0, 1, -1);
            }
            if (sum.getLength() != 0) sum.normalize();
            else sum.set(0, 1, 0);
            // The normals are computed from unscaled grid positions, and that is how the copy into
            // RenderBuffer carries them.
            g.at<vector3d<float>>(g.normal, size_t(r) * size_t(S) + size_t(c)) = sum;
        }
}

void CTerrainSceneNode::scaleTexture(float resolution1, float resolution2)
{
    // Only RenderBuffer's coordinates change; the grid keeps its 0-to-1 values.
    const SGridAccess g(RenderBuffer.get());
    if (!g.data || !g.tex0) return;
    // The scales are stored before the size check, so serializeAttributes writes them even before
    // any height map is loaded.
    TCoordScale1 = resolution1;
    TCoordScale2 = resolution2;
    const int S = TerrainData.Size;
    if (S < 2) return;
    // For example, with S = 129 and resolution1 = 8 the step is 1/16, so row 16 gets u = 0.
    const float step1 = resolution1 / float(S - 1), step2 = resolution2 / float(S - 1);
    float r1 = 0, r2 = 0;
    for (int r = 0; r < S; ++r, r1 += step1, r2 += step2) {
        float c1 = 0, c2 = 0;
        for (int c = 0; c < S; ++c, c1 += step1, c2 += step2) {
            const size_t i = size_t(r) * size_t(S) + size_t(c);
            float* t = &g.at<float>(g.tex0, i);
            t[0] = 1.f - r1;
            t[1] = c1;
            if (g.tex1) {
                float* u = &g.at<float>(g.tex1, i);
                // A resolution2 of 0 makes the second channel copy the first exactly.
                u[0] = resolution2 == 0 ? t[0] : 1.f - r2;
                u[1] = resolution2 == 0 ? t[1] : c2;
            }
        }
    }
}

void CTerrainSceneNode::setMaterial(const boost::intrusive_ptr<video::CMaterial>& material,
                                    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap)
{
    Mesh->setMaterial(0, material, attributeMap);
}

void CTerrainSceneNode::setPosition(const core::vector3d<float>& position)
{
    TerrainData.Position = position;
    // Each setter only records its value; applyTransformation rebuilds every RenderBuffer position
    // from the grid.
    applyTransformation();
}

void CTerrainSceneNode::setRotation(const core::quaternion& rotation)
{
    TerrainData.Rotation = rotation;
    applyTransformation();
}

void CTerrainSceneNode::setScale(const core::vector3d<float>& scale)
{
    TerrainData.Scale = scale;
    applyTransformation();
}

void CTerrainSceneNode::setRotationPivot(const core::vector3d<float>& pivot)
{
    // This also stops calculatePatchData from resetting the pivot to the centre. The new pivot is
    // used only at the next transform.
    UseDefaultRotationPivot = false;
    TerrainData.RotationPivot = pivot;
}

void CTerrainSceneNode::applyTransformation()
{
    // The flag is set before the early returns, so the next selectLODs recomputes levels even if
    // no vertex moved.
    ForceRecalculation = true;
    if (Mesh->getMeshBufferCount() == 0) return;
    const SGridAccess g(Mesh->getMeshBuffer(0).get());
    const SGridAccess out(RenderBuffer.get());
    if (!g.data || !out.data || TerrainData.Size < 2) return;
    float m[3][3];
    rotationRows(TerrainData.Rotation, m);
    const vector3d<float>& pivot = TerrainData.RotationPivot;
    const vector3d<float>& scale = TerrainData.Scale;
    const size_t n = size_t(TerrainData.Size) * size_t(TerrainData.Size);
    for (size_t i = 0; i < n; ++i) {
        const vector3d<float> gp = g.pos(i);
        // The result is out = pivot + R·(Position - pivot + Scale∘grid); with the identity
        // rotation this reduces to Position + Scale∘grid.
        const vector3d<float> v =
            TerrainData.Position - pivot + vector3d<float>(gp.X * scale.X, gp.Y * scale.Y, gp.Z * scale.Z);
        out.pos(i) = pivot + vector3d<float>(m[0][0] * v.X + m[0][1] * v.Y + m[0][2] * v.Z,
                                             m[1][0] * v.X + m[1][1] * v.Y + m[1][2] * v.Z,
                                             m[2][0] * v.X + m[2][1] * v.Y + m[2][2] * v.Z);
    }
    calculateDistanceThresholds();
    // The bounding boxes follow the new positions, and with the default pivot the pivot moves to
    // the new centre for the next transform.
    calculatePatchData();
}

float CTerrainSceneNode::getHeight(float x, float z) const
{
    if (Mesh->getMeshBufferCount() == 0) return 0.f;
    const SGridAccess g(Mesh->getMeshBuffer(0).get());
    const int S = TerrainData.Size;
    // -999999.9 means "no terrain here", while a node with no mesh buffers returns 0.
    if (!g.data || S < 2) return -999999.9f;
    float m[3][3];
    rotationRows(TerrainData.Rotation, m);
    // (x, 0, z) is multiplied by the transposed rotation, then the position is subtracted and the
    // result divided by the scale, giving grid coordinates; X is along rows and Z along columns.
    const float X = ((x * m[0][0] + z * m[2][0]) - TerrainData.Position.X) / TerrainData.Scale.X;
    const float Z = ((x * m[0][2] + z * m[2][2]) - TerrainData.Position.Z) / TerrainData.Scale.Z;
    // Compared as floats first: a NaN or a huge value must not reach the integer conversion.
    if (!(X >= 0.f && Z >= 0.f && X < float(S - 1) && Z < float(S - 1))) return -999999.9f;
    const int ix = int(std::floor(X)), iz = int(std::floor(Z));
    // Both cell corners (ix + 1, iz + 1) must lie inside the grid.
    if (ix < 0 || iz < 0 || ix > S - 2 || iz > S - 2) return -999999.9f;
    const float fx = X - float(ix), fz = Z - float(iz);
    auto h = [&](int r, int c) { return g.pos(size_t(r) * size_t(S) + size_t(c)).Y; };
    const float a = h(ix, iz), d = h(ix + 1, iz + 1);
    float height;
    // The cell is split on its diagonal from (ix, iz) to (ix + 1, iz + 1). For example, with a =
    // 0, b = 2, d = 4, fx = 0.25 and fz = 0.5, the height is 0 + 2 × 0.25 + 2 × 0.5 = 1.5.
    if (fx <= fz) {
        const float b = h(ix, iz + 1);
        height = a + (d - b) * fx + (b - a) * fz;
    } else {
        const float e = h(ix + 1, iz);
        height = a + (d - e) * fz + (e - a) * fx;
    }
    // Only the Y scale and Y position are applied to the interpolated height.
    return TerrainData.Position.Y + height * TerrainData.Scale.Y;
}

// ---- patches and levels of detail ----

void CTerrainSceneNode::calculateDistanceThresholds()
{
    // After overrideLODDistance, the thresholds are never recomputed.
    if (OverrideDistanceThreshold) return;
    TerrainData.LODDistanceThreshold.clear();
    const float area = float(TerrainData.PatchSize * TerrainData.PatchSize) * TerrainData.Scale.X * TerrainData.Scale.Z;
    for (int i = 0; i < TerrainData.MaxLOD; ++i) {
        // The thresholds are squared distances, matching the squared distance used in selectLODs.
        // The factors k are 1, 2, 4, 5… for i = 0, 1, 2, 3, so the thresholds are 1, 4, 16 and 25
        // times the patch area.
        const double k = double(i + 1 + i / 2);
        TerrainData.LODDistanceThreshold.push_back(k * k * double(area));
    }
}

void CTerrainSceneNode::createPatches()
{
    const int P = TerrainData.CalcPatchSize;
    // Only whole patches are made. For example, S = 100 with P = 16 gives 6 patches a side
    // covering 96 cells, and the last three rows and columns belong to no patch.
    TerrainData.PatchCount = P > 0 ? (TerrainData.Size - 1) / P : 0;
    TerrainData.Patches.assign(size_t(TerrainData.PatchCount) * size_t(TerrainData.PatchCount), SPatch{});
}

void CTerrainSceneNode::calculatePatchData()
{
    const SGridAccess out(RenderBuffer.get());
    // The box starts inverted so that the first patch box sets it; with no patches it stays
    // inverted and the centre works out to 0.
    TerrainData.BoundingBox =
        core::aabbox3d<float>(999999.9f, 999999.9f, 999999.9f, -999999.9f, -999999.9f, -999999.9f);
    const int n = TerrainData.PatchCount, P = TerrainData.CalcPatchSize, S = TerrainData.Size;
    if (!out.data) return;
    for (int pr = 0; pr < n; ++pr)
        for (int pc = 0; pc < n; ++pc) {
            SPatch& patch = TerrainData.Patches[size_t(pr) * size_t(n) + size_t(pc)];
            patch.CurrentLOD = 0;
            // Each patch spans P + 1 vertices a side, so neighbouring patches share their border
            // vertices.
            patch.BoundingBox = core::aabbox3d<float>(1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f);
            for (int r = pr * P; r <= pr * P + P; ++r)
                for (int c = pc * P; c <= pc * P + P; ++c)
                    patch.BoundingBox.addInternalPoint(out.pos(size_t(r) * size_t(S) + size_t(c)));
            TerrainData.BoundingBox.addInternalBox(patch.BoundingBox);
            patch.Center = (patch.BoundingBox.MinEdge + patch.BoundingBox.MaxEdge) / 2.f;
            auto at = [&](int r, int c) { return &TerrainData.Patches[size_t(r) * size_t(n) + size_t(c)]; };
            // Neighbour pointers address elements of Patches and stay valid only until
            // createPatches reassigns the vector.
            patch.Top = pr > 0 ? at(pr - 1, pc) : nullptr;
            patch.Bottom = pr < n - 1 ? at(pr + 1, pc) : nullptr;
            patch.Right = pc < n - 1 ? at(pr, pc + 1) : nullptr;
            patch.Left = pc > 0 ? at(pr, pc - 1) : nullptr;
        }
    TerrainData.Center = (TerrainData.BoundingBox.MinEdge + TerrainData.BoundingBox.MaxEdge) / 2.f;
    if (UseDefaultRotationPivot) TerrainData.RotationPivot = TerrainData.Center;
}

bool CTerrainSceneNode::onRegisterSceneNode()
{
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!camera) return true;
    // The render data is a non-null marker, since render returns early when its context is null.
    SceneManager->registerNodeForRendering(this, Mesh->getMaterial(0), reinterpret_cast<void*>(1), ESNRP_AUTOMATIC,
                                           nullptr, kNodeRenderingLayer);
    const SViewFrustum* frustum = camera->getViewFrustum();
    selectLODs(camera->getAbsolutePosition(), camera->getTarget(), camera->getFOV(),
               frustum ? frustum->boundingBox : core::aabbox3d<float>(-1e30f, -1e30f, -1e30f, 1e30f, 1e30f, 1e30f));
    // The indices are rebuilt at every registration, even when selectLODs kept the previous
    // levels.
    generateIndices();
    return true;
}

void CTerrainSceneNode::selectLODs(const core::vector3d<float>& p, const core::vector3d<float>& target, float fov,
                                   const core::aabbox3d<float>& frustumBox)
{
    const vector3d<float> d = target - p;
    // The yaw is the angle of the view direction around Y, and the pitch its elevation, both in
    // degrees wrapped into [0, 360).
    const float yaw = wrapDegrees(std::atan2(d.X, d.Z) * 57.29578f);
    const float pitch = wrapDegrees(
        float(std::atan2(std::sqrt(double(d.X) * d.X + double(d.Z) * d.Z), double(d.Y)) * 57.29577951308232 - 90.0));
    // When nothing has changed by at least its delta, the previous levels are kept, including any
    // set by hand.
    if (!ForceRecalculation && std::fabs(pitch - OldCameraRotation.X) < CameraRotationDelta &&
        std::fabs(yaw - OldCameraRotation.Y) < CameraRotationDelta &&
        std::fabs(p.X - OldCameraPosition.X) < CameraMovementDelta &&
        std::fabs(p.Y - OldCameraPosition.Y) < CameraMovementDelta &&
        std::fabs(p.Z - OldCameraPosition.Z) < CameraMovementDelta && std::fabs(fov - OldCameraFOV) < CameraFOVDelta)
        return;
    ForceRecalculation = false;
    OldCameraPosition = p;
    OldCameraRotation.set(pitch, yaw, 0);
    OldCameraFOV = fov;
    const int levels = std::min(TerrainData.MaxLOD, int(TerrainData.LODDistanceThreshold.size()));
    for (SPatch& patch : TerrainData.Patches) {
        if (boxesApart(patch.BoundingBox, frustumBox)) {
            patch.CurrentLOD = -1;
            continue;
        }
        // With no thresholds, a patch inside the frustum keeps whatever level it already had.
        if (levels == 0) continue;
        const double D = double(p.getDistanceFromSQ(patch.Center));
        patch.CurrentLOD = 0;
        // The patch takes the highest level whose threshold D reaches. For example, with
        // thresholds 1A, 4A, 16A and 25A, D = 10A gives level 1; any D below 4A gives level 0.
        for (int k = levels - 1; k >= 0; --k)
            if (D >= TerrainData.LODDistanceThreshold[size_t(k)]) {
                patch.CurrentLOD = k;
                break;
            }
    }
}

unsigned CTerrainSceneNode::getIndex(int patchRow, int patchColumn, const SPatch& patch, int x, int z) const
{
    const int P = TerrainData.CalcPatchSize;
    auto snap = [&](const SPatch* neighbour, int& v) {
        // Only a coarser neighbour snaps the shared edge. For example, a neighbour at level 2 has
        // step 4, so v = 6 becomes 4.
        if (neighbour && neighbour->CurrentLOD > patch.CurrentLOD) {
            const int step = 1 << neighbour->CurrentLOD;
            v -= v % step;
        }
    };
    if (z == 0) snap(patch.Top, x);
    else if (z == P) snap(patch.Bottom, x);
    if (x == 0) snap(patch.Left, z);
    else if (x == P) snap(patch.Right, z);
    // Coordinates past the patch are clamped to its far edge P.
    if (x >= TerrainData.PatchSize) x = P;
    if (z >= TerrainData.PatchSize) z = P;
    // z counts rows and x columns, so the index is S × (global row) + global column.
    return unsigned(TerrainData.Size) * unsigned(P * patchRow + z) + unsigned(P * patchColumn + x);
}

template <class T>
unsigned CTerrainSceneNode::writeIndices(T* out, unsigned capacity) const
{
    const int n = TerrainData.PatchCount, P = TerrainData.CalcPatchSize;
    const unsigned S = unsigned(TerrainData.Size);
    unsigned count = 0;
    for (int pr = 0; pr < n; ++pr)
        for (int pc = 0; pc < n; ++pc) {
            const SPatch& patch = TerrainData.Patches[size_t(pr) * size_t(n) + size_t(pc)];
            if (patch.CurrentLOD < 0) continue;
            const int s = 1 << patch.CurrentLOD;
            // For example, P = 16 at level 2 (s = 4) gives 4 × 4 quads, so 96 indices.
            const unsigned side = unsigned((P + s - 1) / s);
            if (count + side * side * 6 > capacity) return count;  // never with levels in range
            const unsigned base = S * unsigned(P * pr) + unsigned(P * pc);
            // The seams, as getIndex closes them: offsets on an edge shared with a coarser
            // neighbour fall to that neighbour's grid lines (its step, a power of two).
            auto mask = [&patch](const SPatch* neighbour) {
                // For a non-negative v, v & -(step) equals v - v % step when step is a power of
                // two. For example, 6 & -4 = 4, matching getIndex.
                return neighbour && neighbour->CurrentLOD > patch.CurrentLOD ? -(1 << neighbour->CurrentLOD) : -1;
            };
            const int top = mask(patch.Top), bottom = mask(patch.Bottom), left = mask(patch.Left),
                      right = mask(patch.Right);
            auto at = [&](int x, int z) {
                if (z == 0) x &= top;
                else if (z == P) x &= bottom;
                if (x == 0) z &= left;
                else if (x == P) z &= right;
                return base + S * unsigned(z) + unsigned(x);
            };
            for (int z = 0; z < P; z += s)
                for (int x = 0; x < P; x += s) {
                    unsigned i1, i2, i3, i4;
                    // Quads away from all four edges cannot touch a seam, so they skip the
                    // masking.
                    if (x > 0 && z > 0 && x + s < P && z + s < P) {  // inside: no seam to close
                        i1 = base + S * unsigned(z) + unsigned(x);
                        i2 = i1 + unsigned(s);
                        i3 = i1 + S * unsigned(s);
                        i4 = i3 + unsigned(s);
                    } else {
                        i1 = at(x, z);
                        i2 = at(x + s, z);
                        i3 = at(x, z + s);
                        i4 = at(x + s, z + s);
                    }
                    T* q = out + count;
                    // Two triangles per quad, (i3, i1, i4) and (i4, i1, i2), in the same order as
                    // getIndicesForPatch.
                    q[0] = T(i3), q[1] = T(i1), q[2] = T(i4), q[3] = T(i4), q[4] = T(i1), q[5] = T(i2);
                    count += 6;
                }
        }
    return count;
}

void CTerrainSceneNode::generateIndices()
{
    video::CPrimitiveStream& primitives = RenderBuffer->PrimitiveStream;
    IndicesToRender = 0;
    if (!primitives.IndexBuffer) return;
    const unsigned size = video::CPrimitiveStream::getIndexSize(primitives.IndexType);
    const unsigned bytes = primitives.IndexBuffer->getSize();
    if (size == 0 || primitives.IndexOffset > bytes) return;
    // The capacity is the number of whole indices after the offset; writeIndices stops before a
    // patch that would not fit.
    const unsigned capacity = (bytes - primitives.IndexOffset) / size;
    void* mapped = primitives.IndexBuffer->map(video::EBMA_CLIENT_WRITE);
    if (!mapped) return;
    unsigned char* base = static_cast<unsigned char*>(mapped) + primitives.IndexOffset;
    unsigned count = 0;
    if (primitives.IndexType == video::EIT_16BIT)
        count = writeIndices(reinterpret_cast<unsigned short*>(base), capacity);
    else if (primitives.IndexType == video::EIT_32BIT)
        count = writeIndices(reinterpret_cast<unsigned*>(base), capacity);
    primitives.IndexBuffer->unmap();
    IndicesToRender = count;
    // The count is stored in both places so that draw uses only the indices written this frame.
    primitives.Count = count;
}

void CTerrainSceneNode::render(void* context)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!isVisible() || !driver || !SceneManager->getActiveCamera() || Mesh->getMeshBufferCount() == 0) return;
    // RenderBuffer already holds world-space positions, so the world matrix is the identity.
    driver->setTransform(video::ETS_WORLD, core::CMatrix4<float>(core::EM4CONST_IDENTITY));
    const boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(0);
    // A null context means the call did not come from this node's own registration in
    // onRegisterSceneNode.
    if (!context || !material || !RenderBuffer->VertexStreams) return;  // no material: nothing to draw with
    const unsigned char t = material->getTechnique();
    const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map = Mesh->getMaterialVertexAttributeMap(0);
    driver->setMaterial(material, t, map ? &map->get(t, 0) : nullptr);
    driver->draw(RenderBuffer->VertexStreams, RenderBuffer->PrimitiveStream, &RenderBuffer->DriverBinding,
                 RenderBuffer.get());
}

int CTerrainSceneNode::getIndicesForPatch(std::vector<unsigned>& indices, int patchRow, int patchColumn, int lod)
{
    const int n = TerrainData.PatchCount, P = TerrainData.CalcPatchSize;
    if (patchRow < 0 || patchColumn < 0 || patchRow >= n || patchColumn >= n || !lodInRange(lod)) return -1;
    std::vector<int> saved;
    // With lod -1 the patch's current level and neighbours are used, so seams are snapped as
    // drawn. Any other level is put on every patch for the moment, so neighbours match and no edge
    // is snapped.
    if (lod == -1) lod = TerrainData.Patches[size_t(patchRow) * size_t(n) + size_t(patchColumn)].CurrentLOD;
    else {
        getCurrentLODOfPatches(saved);
        for (SPatch& patch : TerrainData.Patches) patch.CurrentLOD = lod;
    }
    // -2 means the patch is currently culled; -1, returned above, means bad arguments.
    int written = -2;
    if (lod >= 0) {
        // The vector is made larger than needed, so callers must use the returned count. For
        // example, P = 16 at level 1 writes 8 × 8 × 6 = 384 indices.
        indices.resize(size_t(TerrainData.PatchSize) * size_t(TerrainData.PatchSize) * 6);
        const SPatch& patch = TerrainData.Patches[size_t(patchRow) * size_t(n) + size_t(patchColumn)];
        const int s = 1 << lod;
        size_t k = 0;
        for (int z = 0; z < P; z += s)
            for (int x = 0; x < P; x += s) {
                const unsigned i1 = getIndex(patchRow, patchColumn, patch, x, z);
                const unsigned i2 = getIndex(patchRow, patchColumn, patch, x + s, z);
                const unsigned i3 = getIndex(patchRow, patchColumn, patch, x, z + s);
                const unsigned i4 = getIndex(patchRow, patchColumn, patch, x + s, z + s);
                for (unsigned v : {i3, i1, i4, i4, i1, i2}) indices[k++] = v;
            }
        written = int(k);
    }
    if (!saved.empty())
        for (size_t i = 0; i < saved.size(); ++i) TerrainData.Patches[i].CurrentLOD = saved[i];
    return written;
}

int CTerrainSceneNode::getCurrentLODOfPatches(std::vector<int>& lods) const
{
    lods.clear();
    // The levels are listed in row-major patch order: row × PatchCount + column.
    for (const SPatch& patch : TerrainData.Patches) lods.push_back(patch.CurrentLOD);
    return int(lods.size());
}

void CTerrainSceneNode::setCurrentLODOfPatches(int lod)
{
    if (!lodInRange(lod)) return;
    for (SPatch& patch : TerrainData.Patches) patch.CurrentLOD = lod;
}

void CTerrainSceneNode::setCurrentLODOfPatches(const std::vector<int>& lods)
{
    // All or nothing: a size mismatch or any rejected level leaves every patch as it was.
    if (lods.size() != TerrainData.Patches.size()) return;
    for (int lod : lods)
        if (!lodInRange(lod)) return;
    for (size_t i = 0; i < lods.size(); ++i) TerrainData.Patches[i].CurrentLOD = lods[i];
}

void CTerrainSceneNode::setLODOfPatch(int patchRow, int patchColumn, int lod)
{
    const int n = TerrainData.PatchCount;
    if (patchRow < 0 || patchColumn < 0 || patchRow >= n || patchColumn >= n || !lodInRange(lod)) return;
    // This level lasts only until selectLODs next recomputes, that is, until it gets past its
    // early return.
    TerrainData.Patches[size_t(patchRow) * size_t(n) + size_t(patchColumn)].CurrentLOD = lod;
}

core::aabbox3d<float> CTerrainSceneNode::getBoundingBox(int patchRow, int patchColumn) const
{
    const int n = TerrainData.PatchCount;
    if (patchRow < 0 || patchColumn < 0 || patchRow >= n || patchColumn >= n)
        return core::aabbox3d<float>(0, 0, 0, 0, 0, 0);
    return TerrainData.Patches[size_t(patchRow) * size_t(n) + size_t(patchColumn)].BoundingBox;
}

bool CTerrainSceneNode::overrideLODDistance(int lod, double distance)
{
    // The flag is set even when lod is rejected, so the thresholds then stop following scale or
    // patch-size changes.
    OverrideDistanceThreshold = true;
    if (lod < 0 || size_t(lod) >= TerrainData.LODDistanceThreshold.size()) return false;
    // The threshold is stored squared to match selectLODs. For example, a distance of 100 becomes
    // 10000.
    TerrainData.LODDistanceThreshold[size_t(lod)] = distance * distance;
    return true;
}

// ---- attributes and cloning ----

void CTerrainSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out) return;
    ISceneNode::serializeAttributes(out, options);
    out->addString("Heightmap", HeightmapFile.c_str());
    out->addFloat("TextureScale1", TCoordScale1);
    out->addFloat("TextureScale2", TCoordScale2);
}

void CTerrainSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in) return;
    const core::stringc name = in->getString("Heightmap");
    float scale1 = in->getFloat("TextureScale1");
    float scale2 = in->getFloat("TextureScale2");
    // The map is reloaded only when the name is non-empty and differs, using white vertex colour
    // and no smoothing.
    if (!name.empty() && HeightmapFile != name.c_str()) {
        io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(name.c_str()) : nullptr;
        if (file) {
            loadHeightMap(file, video::SColor(255, 255, 255, 255), 0);
            file->drop();
        } else {
            os::Printer::log("could not open heightmap", name.c_str(), ELL_INFORMATION);
        }
    }
    // A scale whose magnitude is below 1e-6, such as 0, becomes 1.
    if (std::fabs(scale1) < 1e-6f) scale1 = 1.f;
    if (std::fabs(scale2) < 1e-6f) scale2 = 1.f;
    // Texture coordinates are rewritten only when a scale really changes.
    if (std::fabs(scale1 - TCoordScale1) > 1e-6f || std::fabs(scale2 - TCoordScale2) > 1e-6f)
        scaleTexture(scale1, scale2);
    ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CTerrainSceneNode::clone(ISceneNode* newParent, bool attach) const
{
    if (attach && !newParent) newParent = Parent;
    const unsigned mask =
        RenderBuffer && RenderBuffer->VertexStreams ? RenderBuffer->VertexStreams->getAttributeMask() : 1u;
    // The copy is built with a maximum level of 4 and ETPS_17 patches, whatever this node uses.
    auto* copy = new CTerrainSceneNode(FileSystem, ID, mask, 4, ETPS_17, TerrainData.Position, TerrainData.Rotation,
                                       TerrainData.Scale);
    copy->cloneMembers(this);
    copy->setSceneManager(SceneManager);  // the height map decodes through its driver
    // The copy rebuilds its grid from the stored file name rather than copying this node's
    // buffers; without a name it has no terrain.
    if (FileSystem && !HeightmapFile.empty())
        if (io::IReadFile* file = FileSystem->createAndOpenFile(HeightmapFile.c_str())) {
            copy->loadHeightMap(file, video::SColor(255, 255, 255, 255), 0);
            file->drop();
        }
    copy->scaleTexture(TCoordScale1, TCoordScale2);
    const unsigned buffers = std::min(Mesh->getMeshBufferCount(), copy->Mesh->getMeshBufferCount());
    for (unsigned i = 0; i < buffers; ++i)
        copy->Mesh->setMaterial(i, Mesh->getMaterial(i), Mesh->getMaterialVertexAttributeMap(i));
    if (attach && newParent) {
        newParent->addChild(copy);
        // The parent now holds the copy, so the reference from new is released; the returned
        // pointer is still live through the parent.
        copy->drop();
    }
    return copy;
}

}  // namespace pravik::scene
