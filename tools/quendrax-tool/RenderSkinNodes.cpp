// What `render` prints for skinned mesh nodes ("daes"): per buffer its skinning technique,
// then the mesh's box (world space).

#include "RenderHooks.h"

#include "engine/collada/CSkinnedMesh.h"

#include <cstdio>

namespace {

using namespace pravik;

std::string skinWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* skinNode = dynamic_cast<collada::CSkinnedMeshSceneNode*>(&node);
    const auto* mesh = skinNode ? dynamic_cast<const collada::CSkinnedMesh*>(skinNode->getColladaMesh().get()) : nullptr;
    if (!mesh) return {};
    std::string words;
    for (unsigned i = 0; i < mesh->getMeshBufferCount(); ++i)
        words += (words.empty() ? "buffer " : "\tbuffer ") + std::to_string(i) + " " + mesh->getTechniqueName(i);
    const auto& b = mesh->getBoundingBox();
    char box[160];
    std::snprintf(box, sizeof box, "box %g,%g,%g:%g,%g,%g", b.MinEdge.X, b.MinEdge.Y, b.MinEdge.Z, b.MaxEdge.X, b.MaxEdge.Y,
                  b.MaxEdge.Z);
    return words + (words.empty() ? "" : "\t") + box;
}

const tool::RenderNodeKind skinKind(collada::ESNT_DAE_SKIN, skinWords);

}  // namespace
