// What `render` prints for particle nodes: "live N" (particles alive at the last frame) and,
// when any live, "particles MINX,MINY,MINZ..MAXX,MAXY,MAXZ", the box the system keeps: world
// space for scene-file systems ("daep", "daeg"), the node's own space for the standard node
// ("ptcl").

#include "RenderHooks.h"

#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CPravikNewParticleSystemSceneNode.h"
#include "engine/scene/CParticleSystemSceneNode.h"

#include <cstdio>

namespace {

using namespace pravik;

std::string words(unsigned live, const core::aabbox3d<float>& box)
{
    char text[256];
    if (live == 0) {
        std::snprintf(text, sizeof text, "live 0");
    } else {
        std::snprintf(text, sizeof text, "live %u\tparticles %g,%g,%g..%g,%g,%g", live, box.MinEdge.X, box.MinEdge.Y,
                      box.MinEdge.Z, box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z);
    }
    return text;
}

std::string classicWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* n = dynamic_cast<collada::CParticleSystemSceneNode*>(&node);
    return n ? words(n->getParticleCount(), n->getTransformedBoundingBox()) : std::string();
}

std::string newWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* n = dynamic_cast<collada::CPravikNewParticleSystemSceneNode*>(&node);
    return n ? words(n->getParticleCount(), n->getTransformedBoundingBox()) : std::string();
}

std::string standardWords(scene::CSceneManager&, scene::ISceneNode& node)
{
    auto* n = dynamic_cast<scene::CParticleSystemSceneNode*>(&node);
    return n ? words(n->getNumberOfParticles(), n->getBoundingBox()) : std::string();
}

const tool::RenderNodeKind classicKind(collada::ESNT_DAE_PARTICLE_SYSTEM, classicWords);
const tool::RenderNodeKind newKind(collada::ESNT_DAE_NEW_PARTICLE_SYSTEM, newWords);
const tool::RenderNodeKind standardKind(scene::ESNT_PARTICLE_SYSTEM, standardWords);

}  // namespace
