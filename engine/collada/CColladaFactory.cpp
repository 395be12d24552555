/*
 * Supplies the factory's default hooks: most return nothing, an empty config or true, while
 * scenes, nodes, animators and modular skins are built directly from the database's records.
 * createModularSkin reads the instance's record from the database's resource file and returns the
 * mesh only when it reports itself valid. createModularSkinNode then accepts only a mesh of
 * modular-skinned type. Both light lookups share one helper that resolves a url fragment through
 * the scene manager held by the global resource file manager.
 */
#include "engine/collada/CColladaFactory.h"
#include "engine/collada/CSceneNodeAnimator.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CModularSkinnedMesh.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CSceneNode.h"
#include "engine/collada/IMesh.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"

#include <cstring>

namespace pravik::collada {

CColladaFactory::~CColladaFactory() = default;

// Animators come with the animation runtime.
scene::ISceneNodeAnimator* CColladaFactory::createAnimator(const CColladaDatabase& db, SLibraryAnimationClips*)
{
    // With no animation data in the resource file the caller gets null rather than an animator
    // over nothing; the clips argument plays no part.
    boost::intrusive_ptr<CAnimationFileData> data = CAnimationFileData::get(db.getResFile());
    return data ? new CSceneNodeAnimator(data) : nullptr;
}

void CColladaFactory::getAdditionalEffects(const CColladaDatabase&, SEffect*, SEffectList&) {}

core::stringc CColladaFactory::getEffectName(const CColladaDatabase&, const char* effectId, const char*)
{
    // A null effect id gives an empty name; otherwise the id alone is the renderer name, and the
    // file name takes no part in it.
    return core::stringc(effectId ? effectId : "");
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(const CColladaDatabase&,
                                                                                       video::IVideoDriver*, SEffect*,
                                                                                       CRootSceneNode*)
{
    // The default builds no renderer from an effect alone; the overload that also takes an effect
    // id and a file name does the building.
    return nullptr;
}

// A default-constructed config: usage 4 and both bind flags off.
SBufferConfig CColladaFactory::getVertexBufferConfig(const CColladaDatabase&, SGeometry*) { return {}; }
SBufferConfig CColladaFactory::getIndexBufferConfig(const CColladaDatabase&, SGeometry*) { return {}; }
// By default mesh, skinning and morphing buffers are all reported as shared.
bool CColladaFactory::isSharingMeshBuffers(const CColladaDatabase&, SGeometry*) { return true; }
bool CColladaFactory::isSharingSkinningBuffer(const CColladaDatabase&, SController*) { return true; }
bool CColladaFactory::isSharingMorphingBuffer(const CColladaDatabase&, SController*) { return true; }

boost::intrusive_ptr<IMesh> CColladaFactory::createModularSkin(const CColladaDatabase& db, SInstance* instance,
                                                               CRootSceneNode* root)
{
    CResFile* file = db.getResFile();
    // refOf turns the instance pointer back into a file reference so that as<> can view the same
    // data as a modular-skin record; a null file or instance, or a null result from as<>, ends in
    // null.
    auto* record = file && instance ? file->as<SInstanceModularSkin>(file->refOf(instance)) : nullptr;
    if (!record) return nullptr;
    // Held in an intrusive_ptr at once, so the mesh is released when it proves invalid on the next
    // line.
    boost::intrusive_ptr<CModularSkinnedMesh> mesh(new CModularSkinnedMesh(db, record, root, -1, true, nullptr));
    return mesh->isValid() ? mesh : nullptr;
}
scene::ISceneNode* CColladaFactory::createModularSkinNode(const CColladaDatabase&,
                                                          const boost::intrusive_ptr<IMesh>& mesh, void*)
{
    // A null mesh or any other mesh type yields no node; the user property is ignored.
    return mesh && mesh->getType() == ECMT_MODULAR_SKINNED ? new CModularSkinnedMeshSceneNode(mesh, nullptr) : nullptr;
}
CSceneNode* CColladaFactory::createNode(const CColladaDatabase& db, SNode* node) { return new CSceneNode(db, node); }

CRootSceneNode* CColladaFactory::createScene(const CColladaDatabase& db) { return new CRootSceneNode(db); }

namespace {

// Takes the text after the first '#' as the uid, so "scene.dae#Lamp" looks up "Lamp"; a url
// without '#' is used whole. A node that is found but is not a light still gives null.
scene::ISceneNode* findLight(const char* url)
{
    CResFileManager* manager = CResFileManager::Inst;
    // Without the global manager, its scene manager or a url there is nothing to search, so null.
    if (!manager || !manager->getSceneManager() || !url) return nullptr;
    const char* hash = std::strchr(url, '#');
    const char* uid = hash ? hash + 1 : url;
    scene::ISceneNode* node = manager->getSceneManager()->getSceneNodeFromUID(uid);
    return node && node->getType() == scene::ESNT_LIGHT ? node : nullptr;
}

}  // namespace

// Both overloads ignore the material or renderer, the parameter and the element, and depend on the
// url alone.
scene::ISceneNode* CColladaFactory::getExternalLightSceneNode(const CColladaDatabase&,
                                                              const boost::intrusive_ptr<video::CMaterial>&,
                                                              unsigned short, unsigned, const char* url)
{
    return findLight(url);
}

scene::ISceneNode* CColladaFactory::getExternalLightSceneNode(const CColladaDatabase&,
                                                              const boost::intrusive_ptr<video::CMaterialRenderer>&,
                                                              unsigned short, unsigned, const char* url)
{
    return findLight(url);
}

}  // namespace pravik::collada
