// What `render` prints for skinned mesh nodes ("daes"): per buffer its skinning technique,
// then the mesh's box (world space); for modular ones ("daeM"): each category's current
// module, each drawn buffer's modules (merged or a module's own) and the box.

#include "RenderHooks.h"

#include "engine/collada/CModularSkinnedMesh.h"
#include "engine/collada/CSkinnedMesh.h"

#include <cstdio>

namespace {

using namespace pravik;

// Prints with %g, so a unit box at the origin reads "box 0,0,0:1,1,1".
std::string boxWords(const core::aabbox3d<float>& b)
{
    char box[160];
    std::snprintf(box, sizeof box, "box %g,%g,%g:%g,%g,%g", b.MinEdge.X, b.MinEdge.Y, b.MinEdge.Z, b.MaxEdge.X,
                  b.MaxEdge.Y, b.MaxEdge.Z);
    return box;
}

// Empty if the node is not a skinned node or its mesh is not a CSkinnedMesh. Two buffers give
// "buffer 0 A\tbuffer 1 B\tbox ..." and no buffers give only "box ...".
std::string skinWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* skinNode = dynamic_cast<collada::CSkinnedMeshSceneNode*>(&node);
    const auto* mesh =
        skinNode ? dynamic_cast<const collada::CSkinnedMesh*>(skinNode->getColladaMesh().get()) : nullptr;
    if (!mesh)
        return {};
    std::string words;
    // The first word has no leading tab, and each later one is tab-separated.
    for (unsigned i = 0; i < mesh->getMeshBufferCount(); ++i)
        words += (words.empty() ? "buffer " : "\tbuffer ") + std::to_string(i) + " " + mesh->getTechniqueName(i);
    return words + (words.empty() ? "" : "\t") + boxWords(mesh->getBoundingBox());
}

std::string modularWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* modularNode = dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(&node);
    const collada::CModularSkinnedMesh* mesh = modularNode ? modularNode->getModularMesh() : nullptr;
    if (!mesh)
        return {};
    std::string words;
    for (unsigned i = 0; i < mesh->getCategoryCount(); ++i) {
        // A category with no current module prints "-", as in "module hair -".
        const char* current = mesh->getCurrentModuleName(i);
        words += std::string(words.empty() ? "" : "\t") + "module " + mesh->getCategoryName(i) + " " +
                 (current ? current : "-");
    }
    for (unsigned i = 0; i < mesh->getMeshBufferCount(); ++i) {
        std::string modules;
        // The module indices of buffer i, comma-separated: indices 1 and 3 in a merged buffer give
        // "buffer 1 merged 1,3".
        for (unsigned m : mesh->getBufferModules(i))
            modules += (modules.empty() ? "" : ",") + std::to_string(m);
        words += std::string(words.empty() ? "" : "\t") + "buffer " + std::to_string(i) + " " +
                 (mesh->isMergedBuffer(i) ? "merged " : "own ") + modules;
    }
    return words + (words.empty() ? "" : "\t") + boxWords(mesh->getBoundingBox());
}

// Both skin rows only print words; they take no user data.
const tool::RenderNodeKind skinKind(collada::ESNT_DAE_SKIN, skinWords);
const tool::RenderNodeKind modularKind(collada::ESNT_DAE_MODULAR_SKIN, modularWords);

}  // namespace
