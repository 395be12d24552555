#pragma once
// The three skinning techniques that leave the vertex work to the material's shaders: they
// draw the proxy (source streams plus the skin streams over the skin-data buffer, made static
// so it is uploaded once) and, just before each draw, hand the joints to the material as
// bone matrices, dual quaternions or a one-row float texture. Each is chosen only when the
// technique's passes read "SkinWeights" and "SkinIndices" and its first shader declares the
// technique's parameters; the fixed-function shaders never do.

#include "engine/collada/CColladaSkinTechnique.h"

#include <map>

namespace pravik::collada::detail {

// What the three share: the proxy, the static skin-data buffer, upload at step 1.
class CColladaHardwareSkinTechnique : public IColladaSkinTechnique {
public:
    using IColladaSkinTechnique::IColladaSkinTechnique;

    bool needOutputBuffer() const override { return false; }
    bool checkAvailability(const video::CMaterialRenderer::STechnique& technique) const override;
    bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
              bool sharedBuffers) override;
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) override;
    unsigned onPrepareBufferForRendering(unsigned step, video::IVideoDriver* driver, SSkinBuffer& buffer,
                                         scene::CMeshBuffer* source) override;

    // Both skin attributes among the attributes of all the technique's passes.
    static bool readsSkinStreams(const video::CMaterialRenderer::STechnique& technique);
    // (1, 1, 0, 0) for N = 2: the shader ignores weights beyond N.
    static core::vector4d<float> weightMask(unsigned influences);

protected:
    virtual bool passes(const video::CMaterialRenderer::STechnique& technique) const = 0;
    virtual void upload(video::CMaterial& material) = 0;
    void makeSkinDataStatic() const;
    void setWeightMask(video::CMaterial& material, unsigned short id) const;
};

class CColladaHardwareMatrixSkinTechnique : public CColladaHardwareSkinTechnique {
public:
    using CColladaHardwareSkinTechnique::CColladaHardwareSkinTechnique;
    static bool checkAvailabilityStatic(const video::CMaterialRenderer::STechnique& technique);
    const char* getName() const override { return "matrix-palette"; }
    void prepareCache() override { prepareSkinMatrices(); }

protected:
    bool passes(const video::CMaterialRenderer::STechnique& t) const override { return checkAvailabilityStatic(t); }
    void upload(video::CMaterial& material) override;

private:
    struct SHardwareData {
        unsigned short boneMatrices = 0xffff;
        unsigned short weightMask = 0xffff;
    };
    std::map<unsigned short, SHardwareData> m_table;  // by renderer id
};

class CColladaHardwareQuatSkinTechnique : public CColladaHardwareSkinTechnique {
public:
    using CColladaHardwareSkinTechnique::CColladaHardwareSkinTechnique;
    static bool checkAvailabilityStatic(const video::CMaterialRenderer::STechnique& technique);
    const char* getName() const override { return "dual-quaternion"; }
    void prepareCache() override;

    // The rotation of a skin matrix by the trace method, and the dual part of its translation.
    static core::dual_quaternion fromMatrix(const core::CMatrix4<float>& s);

protected:
    bool passes(const video::CMaterialRenderer::STechnique& t) const override { return checkAvailabilityStatic(t); }
    void upload(video::CMaterial& material) override;

private:
    struct SHardwareData {
        unsigned short quaternions[2] = {0xffff, 0xffff};  // by sub-id: real parts, dual parts
        unsigned short weightMask = 0xffff;
    };
    std::map<unsigned, SHardwareData> m_table;  // by material hash code
};

class CColladaHardwareTextureSkinTechnique : public CColladaHardwareSkinTechnique {
public:
    using CColladaHardwareSkinTechnique::CColladaHardwareSkinTechnique;
    static bool checkAvailabilityStatic(const video::CMaterialRenderer::STechnique& technique);
    const char* getName() const override { return "bone-texture"; }
    bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
              bool sharedBuffers) override;
    void prepareCache() override;
    float getInverseTextureWidth() const { return m_inverseWidth; }

    // Texels a skin of so many joints needs, as the driver can make them.
    static unsigned textureWidth(unsigned joints, bool nonPowerOfTwo);

protected:
    bool passes(const video::CMaterialRenderer::STechnique& t) const override { return checkAvailabilityStatic(t); }
    void upload(video::CMaterial& material) override;

private:
    bool obtainTexture(unsigned width);

    struct SHardwareData {
        unsigned short texture = 0xffff;
        unsigned short params = 0xffff;
        unsigned short weightMask = 0xffff;
    };
    video::IVideoDriver* m_driver = nullptr;
    float m_inverseWidth = 0;
    std::map<unsigned, SHardwareData> m_table;  // by material hash code
};

}  // namespace pravik::collada::detail
