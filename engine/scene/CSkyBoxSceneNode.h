#pragma once
// The scene's background ("sky_"): six textured squares of half-size 10 round the active
// camera, drawn in the sky-box pass with the built-in "Unlit Textured No Depth" type. Faces 0-5
// are the -z, +x, +z, -x, +y and -y planes and take the constructor's textures 5, 3, 6, 4, 1, 2
// (top, bottom, +x, -x, -z, +z). An orthographic camera gets the face it looks at as a 2D
// image over the whole target. Faces without a texture are not drawn.

#include "engine/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

#include <array>

namespace pravik::video {
class CMaterialVertexAttributeMap;
class CVertexStreams;
class ITexture;
class IVideoDriver;
}  // namespace pravik::video

namespace pravik::scene {

class CSkyBoxSceneNode : public ISceneNode {
public:
    using TexturePtr = boost::intrusive_ptr<video::ITexture>;

    CSkyBoxSceneNode(video::IVideoDriver* driver, const TexturePtr& top, const TexturePtr& bottom,
                     const TexturePtr& left, const TexturePtr& right, const TexturePtr& front, const TexturePtr& back,
                     int id = -1);
    ~CSkyBoxSceneNode() override;

    bool onRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3d<float>& getBoundingBox() const override { return Box; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(unsigned index) const override;
    unsigned getMaterialCount() const override { return 6; }
    E_SCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }
    // A new sky box over the given manager's driver (this node's when null) sharing this node's
    // six materials; not attached to the parent.
    virtual ISceneNode* clone(ISceneNode* newParent, CSceneManager* newManager) const;

    TexturePtr getFaceTexture(unsigned face) const;  // null without one
    void setFaceTexture(unsigned face, const TexturePtr& texture);
    // The face an orthographic camera looking along `direction` shows.
    static unsigned faceFacing(const core::vector3d<float>& direction);

private:
    core::aabbox3d<float> Box{0, 0, 0, 0, 0, 0};
    boost::intrusive_ptr<video::CVertexStreams> VertexStreams;
    std::array<boost::intrusive_ptr<video::CMaterial>, 6> Materials;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
    unsigned short TextureParameter = 0xffff;
    unsigned short DiffuseParameter = 0xffff;
    float Vertices[24 * 5];  // per vertex: u, v, x, y, z
};

}  // namespace pravik::scene
