/*
 * Declares the abstract mesh-viewer element, whose constructor fixes its type to
 * EGUIET_MESH_VIEWER; the mesh and material are passed in and out as intrusive pointers.
 */
#pragma once
// A frame-animated mesh drawn inside a GUI rectangle with one material.

#include "engine/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

namespace pravik::scene {
class IAnimatedMesh;
}
namespace pravik::video {
class CMaterial;
}

namespace pravik::gui {

class IGUIMeshViewer : public IGUIElement {
public:
    IGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_MESH_VIEWER, environment, parent, id, rectangle)
    {
    }

    virtual void setMesh(const boost::intrusive_ptr<scene::IAnimatedMesh>& mesh) = 0;
    // Returns by value, so the caller gets its own reference to the mesh.
    virtual boost::intrusive_ptr<scene::IAnimatedMesh> getMesh() const = 0;
    virtual void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) = 0;
    virtual boost::intrusive_ptr<video::CMaterial> getMaterial() const = 0;
};

}  // namespace pravik::gui
