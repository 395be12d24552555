#pragma once
// A collision world: the world-space triangles of a mesh under a node's transformation, or of
// a terrain's full-detail grid, taken once when the selector is made. Indices that point past
// the vertices, and buffers whose positions are not three floats, give no triangles.

#include "engine/scene/ITriangleSelector.h"

#include <vector>

namespace pravik::scene {

class IMesh;
class ISceneNode;
class CTerrainSceneNode;

class CTriangleSelector : public ITriangleSelector {
public:
    CTriangleSelector() = default;
    // node may be null: the mesh's own coordinates.
    CTriangleSelector(const IMesh* mesh, const ISceneNode* node);
    explicit CTriangleSelector(const CTerrainSceneNode* terrain);

    int getTriangleCount() const override { return int(Triangles.size()); }
    void getTriangles(core::triangle3d<float>* out, int capacity, int& written, const core::aabbox3d<float>& box,
                      const core::CMatrix4<float>* transform) const override;

    void addTriangle(const core::triangle3d<float>& triangle);
    const std::vector<core::triangle3d<float>>& getAllTriangles() const { return Triangles; }

private:
    std::vector<core::triangle3d<float>> Triangles;
    std::vector<core::aabbox3d<float>> Boxes;
};

}  // namespace pravik::scene
