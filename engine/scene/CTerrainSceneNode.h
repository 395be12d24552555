#pragma once
// A height-map terrain ("terr"): an S x S grid, vertex (r, c) at index r * S + c and at grid
// position (r, height, c), kept untransformed in the mesh's buffer and transformed in the
// render buffer. Square patches each take a level of detail from the camera distance every
// registration; one index buffer, rewritten in place, draws the visible patches with the seams
// to coarser neighbours closed. The node's own transformation is not used for drawing: position,
// rotation and scale live in the terrain data. Without a material (setMaterial) nothing draws.

#include "engine/scene/CMesh.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace pravik::io {
class IFileSystem;
class IReadFile;
}  // namespace pravik::io

namespace pravik::scene {

enum E_TERRAIN_PATCH_SIZE { ETPS_9 = 9, ETPS_17 = 17, ETPS_33 = 33, ETPS_65 = 65, ETPS_129 = 129 };

class CTerrainSceneNode : public ISceneNode {
public:
    struct SPatch {
        int CurrentLOD = -1;
        core::aabbox3d<float> BoundingBox{-1, -1, -1, 1, 1, 1};
        core::vector3d<float> Center{0, 0, 0};
        // Previous patch row, next patch row, next patch column, previous patch column.
        SPatch* Top = nullptr;
        SPatch* Bottom = nullptr;
        SPatch* Right = nullptr;
        SPatch* Left = nullptr;
    };

    struct STerrainData {
        int Size = 0;
        core::vector3d<float> Position;
        core::quaternion Rotation;
        core::vector3d<float> RotationPivot{0, 0, 0};
        core::vector3d<float> Scale{1, 1, 1};
        core::vector3d<float> Center{0, 0, 0};
        int PatchSize = 17;
        int CalcPatchSize = 16;  // the patch span
        int PatchCount = 0;
        int MaxLOD = 0;
        core::aabbox3d<float> BoundingBox{99999.9f, 99999.9f, 99999.9f, -99999.9f, -99999.9f, -99999.9f};
        std::vector<double> LODDistanceThreshold;
        std::vector<SPatch> Patches;
    };

    CTerrainSceneNode(const boost::intrusive_ptr<io::IFileSystem>& fileSystem, int id = -1,
                      unsigned vertexAttributeMask = 4, int maxLOD = 17, E_TERRAIN_PATCH_SIZE patchSize = ETPS_17,
                      const core::vector3d<float>& position = {0, 0, 0}, const core::quaternion& rotation = {},
                      const core::vector3d<float>& scale = {1, 1, 1});
    ~CTerrainSceneNode() override;

    // Decodes through the scene manager's driver, so the node must belong to a scene. False, the
    // terrain unchanged, for a null file, an undecodable image, a width under 2, or a grid that
    // would not fit 32-bit sizes or is more than 16 times the image's pixels.
    bool loadHeightMap(io::IReadFile* file, video::SColor vertexColor = video::SColor(255, 255, 255, 255),
                       int smoothFactor = 0);
    bool loadHeightMapRAW(io::IReadFile*, int, video::SColor, int) { return false; }  // no raw format here
    void scaleTexture(float resolution1 = 1.f, float resolution2 = 0.f);
    float getHeight(float x, float z) const;  // -999999.9 outside the grid

    // Material 0 of the mesh, which registration and drawing use; null draws nothing.
    void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap = nullptr);

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    bool onRegisterSceneNode() override;
    void render(void* context) override;
    const core::aabbox3d<float>& getBoundingBox() const override { return TerrainData.BoundingBox; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(unsigned i) const override { return Mesh->getMaterial(i); }
    unsigned getMaterialCount() const override { return Mesh->getMeshBufferCount(); }
    const core::vector3d<float>& getScale() const override { return TerrainData.Scale; }
    void setScale(const core::vector3d<float>& scale) override;
    const core::quaternion& getRotation() const override { return TerrainData.Rotation; }
    void setRotation(const core::quaternion& rotation) override;
    const core::vector3d<float>& getPosition() const override { return TerrainData.Position; }
    void setPosition(const core::vector3d<float>& position) override;
    E_SCENE_NODE_TYPE getType() const override { return ESNT_TERRAIN; }
    ISceneNode* clone() const override { return clone(nullptr, false); }
    // A terrain over the same height map (patch size 17, maximum LOD 4) sharing the materials;
    // added to newParent (this node's parent when null) when there is one.
    ISceneNode* clone(ISceneNode* newParent) const { return clone(newParent, true); }
    boost::intrusive_ptr<CMeshBuffer> getRenderBuffer() const { return RenderBuffer; }
    const boost::intrusive_ptr<CMesh>& getMesh() const { return Mesh; }

    void setRotationPivot(const core::vector3d<float>& pivot);
    const STerrainData& getTerrainData() const { return TerrainData; }
    unsigned getIndexCount() const { return IndicesToRender; }
    const std::string& getHeightMapFileName() const { return HeightmapFile; }

    int getIndicesForPatch(std::vector<unsigned>& indices, int patchRow, int patchColumn, int lod = 0);
    int getCurrentLODOfPatches(std::vector<int>& lods) const;
    void setCurrentLODOfPatches(int lod);                       // ignored outside -1 .. maximum LOD - 1
    void setCurrentLODOfPatches(const std::vector<int>& lods);  // ignored unless one value per patch, each in range
    void setLODOfPatch(int patchRow, int patchColumn, int lod);
    core::aabbox3d<float> getBoundingBox(int patchRow, int patchColumn) const;
    bool overrideLODDistance(int lod, double distance);

    // The LOD selection and index generation of one registration, camera given; public for
    // the benchmark and tests that run it without a scene pass.
    void selectLODs(const core::vector3d<float>& cameraPosition, const core::vector3d<float>& target, float fov,
                    const core::aabbox3d<float>& frustumBox);
    void generateIndices();

private:
    ISceneNode* clone(ISceneNode* newParent, bool attach) const;
    void applyTransformation();
    void calculateDistanceThresholds();
    void createPatches();
    void calculatePatchData();
    void smoothTerrain(int passes);
    void calculateNormals();
    unsigned getIndex(int patchRow, int patchColumn, const SPatch& patch, int x, int z) const;
    template <class T>
    unsigned writeIndices(T* out, unsigned capacity) const;
    bool lodInRange(int lod) const { return lod >= -1 && lod < TerrainData.MaxLOD; }

    STerrainData TerrainData;
    boost::intrusive_ptr<CMesh> Mesh;
    boost::intrusive_ptr<CMeshBuffer> RenderBuffer;
    unsigned IndicesToRender = 0;
    bool OverrideDistanceThreshold = false;
    bool UseDefaultRotationPivot = true;
    bool ForceRecalculation = false;
    core::vector3d<float> OldCameraPosition{-99999.9f, -99999.9f, -99999.9f};
    core::vector3d<float> OldCameraRotation{-99999.9f, -99999.9f, -99999.9f};
    float OldCameraFOV = -99999.9f;
    float CameraMovementDelta = 10.f;
    float CameraRotationDelta = 1.f;
    float CameraFOVDelta = 0.1f;
    float TCoordScale1 = 1.f;
    float TCoordScale2 = 1.f;
    std::string HeightmapFile;
    boost::intrusive_ptr<io::IFileSystem> FileSystem;
};

}  // namespace pravik::scene
