/*
 * Turns a list of colours into a height map a terrain can load, and reads the built grid back.
 * heightMapTga packs the pixels behind an 18-byte header as an uncompressed 32-bit TGA.
 * loadHeightMap hands that image to the terrain through an in-memory file. TerrainGrid then finds
 * each vertex by row and column in the terrain's vertex streams, either in the mesh's first buffer
 * or in the render buffer.
 */
#pragma once
// Height maps for terrain tests: pixels (row-major, top row first) become an uncompressed
// top-down TGA that the terrain decodes; TerrainGrid reads the untransformed grid back.

#include "engine/io/CMemoryReadFile.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/video/material/EVertexAttribute.h"

#include <cstring>
#include <string>
#include <vector>

namespace test {

// Width and height must fit in 16 bits. Missing pixels become opaque black, and pixels past width
// * height are ignored.
inline std::string heightMapTga(const std::vector<pravik::video::SColor>& pixels, int width, int height)
{
    std::string tga(18, '\0');
    // Image type 2 is uncompressed true colour.
    tga[2] = 2;
    // Header sizes are little-endian, so a width of 300 is written as the bytes 0x2C and 0x01.
    tga[12] = char(width & 0xff), tga[13] = char(width >> 8);
    tga[14] = char(height & 0xff), tga[15] = char(height >> 8);
    tga[16] = 32;
    tga[17] = 0x28;  // top-left origin, eight alpha bits
    for (int i = 0; i < width * height; ++i) {
        const pravik::video::SColor c =
            i < int(pixels.size()) ? pixels[size_t(i)] : pravik::video::SColor(0, 0, 0, 255);
        // TGA stores each texel as blue, green, red, alpha, which is the reverse of the SColor
        // channel order.
        tga += char(c.getBlue());
        tga += char(c.getGreen());
        tga += char(c.getRed());
        tga += char(c.getAlpha());
    }
    return tga;
}

inline bool loadHeightMap(pravik::scene::CTerrainSceneNode& terrain, const std::vector<pravik::video::SColor>& pixels,
                          int width, int height, int smooth)
{
    std::string tga = heightMapTga(pixels, width, height);
    // The file and the string it reads from live only for this call, so the terrain must read all
    // it needs before loadHeightMap returns.
    pravik::io::CMemoryReadFile file(tga.data(), int32_t(tga.size()), "height.tga", false);
    return terrain.loadHeightMap(&file, pravik::video::SColor(255, 255, 255, 255), smooth);
}

class TerrainGrid {
public:
    // m_size is the side of the square grid, and it is the row length used to index vertices.
    explicit TerrainGrid(const pravik::scene::CTerrainSceneNode& terrain, bool transformed = false)
        : m_size(terrain.getTerrainData().Size)
    {
        const auto buffer = transformed ? terrain.getRenderBuffer() : terrain.getMesh()->getMeshBuffer(0);
        // Only a raw pointer is kept, so the grid must not outlive the terrain's buffer.
        m_streams = buffer->VertexStreams.get();
    }
    pravik::core::vector3d<float> position(int r, int c) const { return read3(pravik::video::EVA_POSITION, r, c); }
    pravik::core::vector3d<float> normal(int r, int c) const { return read3(pravik::video::EVA_NORMAL, r, c); }
    pravik::core::vector2d<float> tex(int r, int c) const
    {
        float v[2];
        // memcpy reads the two floats without relying on the alignment of the vertex data.
        std::memcpy(v, at(pravik::video::EVA_TEXCOORD0, r, c), sizeof v);
        return {v[0], v[1]};
    }

private:
    const unsigned char* at(unsigned attribute, int r, int c) const
    {
        const pravik::video::SVertexStream* s = m_streams->getStream(attribute);
        // Vertex r * m_size + c is addressed from the stream's offset and stride; with size 5, row
        // 2 and column 3 give vertex 13. Nothing checks the bounds or that the stream exists.
        return static_cast<const unsigned char*>(s->buffer->getData()) + s->offset + size_t(r * m_size + c) * s->stride;
    }
    pravik::core::vector3d<float> read3(unsigned attribute, int r, int c) const
    {
        pravik::core::vector3d<float> v;
        // Twelve bytes are three floats, so the attribute must be stored as three floats.
        std::memcpy(&v.X, at(attribute, r, c), 12);
        return v;
    }
    int m_size;
    pravik::video::CVertexStreams* m_streams;
};

}  // namespace test
