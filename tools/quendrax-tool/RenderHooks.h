#pragma once
// What `render` knows of each node kind, in one place a kind's owner extends: the words added to
// the node's line, and how the node's user data (what its attributes cannot carry: textures,
// fonts, meshes made in code, collision worlds) is applied after loading. A file registers its
// kinds with a static RenderNodeKind; ESNT_ANY rows apply to every node, before the kind's own.

#include "engine/scene/ESceneNodeTypes.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace pravik::gui {
class IGUIEnvironment;
}
namespace pravik::io {
class IAttributes;
}
namespace pravik::video {
class CMaterial;
class ITexture;
class IVideoDriver;
}  // namespace pravik::video
namespace pravik::scene {
class CSceneManager;
class ISceneNode;
}  // namespace pravik::scene

namespace tool {

// Tab-separated words for the node's line (empty: none).
using RenderWordsFn = std::string (*)(pravik::scene::CSceneManager& manager, pravik::scene::ISceneNode& node);
// Applies the node's user data read from the scene file; data is never null.
using RenderUserDataFn = void (*)(pravik::scene::CSceneManager& manager, pravik::scene::ISceneNode& node,
                                  const pravik::io::IAttributes& data);

struct RenderNodeKind {
    RenderNodeKind(pravik::scene::E_SCENE_NODE_TYPE type, RenderWordsFn words, RenderUserDataFn userData = nullptr);

    pravik::scene::E_SCENE_NODE_TYPE type;
    RenderWordsFn words;        // may be null
    RenderUserDataFn userData;  // may be null
    const RenderNodeKind* next;
};

const RenderNodeKind* renderNodeKinds();  // every registered row, newest first

// An unlit material showing vertex colours, modulated by the texture when one is given: what
// the scenes drawn by `render` wear where their files name no effect. A new one each call.
boost::intrusive_ptr<pravik::video::CMaterial> renderMaterial(
    pravik::video::IVideoDriver& driver, const boost::intrusive_ptr<pravik::video::ITexture>& texture);
// The GUI environment of the engine `render` runs (fonts), or null.
pravik::gui::IGUIEnvironment* renderGui();
// The texture of that file name through the driver's texture manager, or null (logged).
boost::intrusive_ptr<pravik::video::ITexture> renderTexture(pravik::video::IVideoDriver& driver, const char* name);

}  // namespace tool
