// The factory's meshes, mesh nodes, cameras, lights, billboards and coronas.

#include "engine/collada/CColladaFactory.h"

#include "engine/collada/CBillboardSceneNode.h"
#include "engine/collada/CCameraSceneNode.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CCoronasSceneNode.h"
#include "engine/collada/CLightSceneNode.h"
#include "engine/collada/CMesh.h"
#include "engine/collada/CMeshSceneNode.h"
#include "engine/collada/CMorphingMesh.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CSceneNode.h"
#include "engine/collada/CSkinnedMesh.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"

namespace pravik::collada {

CLightSceneNode* CColladaFactory::createLight(const CColladaDatabase& db, SLight* light)
{
    return new CLightSceneNode(db, light);
}

// Returns null for a null geometry, or when the constructed CMesh reports itself invalid; in that
// case the intrusive_ptr releases the rejected mesh. The vertex and index buffer layouts and the
// sharing flag are all read from the database before construction, because the mesh takes them as
// constructor arguments.
boost::intrusive_ptr<IMesh> CColladaFactory::createGeometry(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                            SGeometry* geometry)
{
    if (!geometry) return nullptr;
    const SBufferConfig vertices = getVertexBufferConfig(db, geometry);
    const SBufferConfig indices = getIndexBufferConfig(db, geometry);
    const bool share = isSharingMeshBuffers(db, geometry);
    boost::intrusive_ptr<CMesh> mesh(new CMesh(db, driver, *geometry, vertices, indices, share));
    return mesh->isValid() ? mesh : nullptr;
}

boost::intrusive_ptr<IMesh> CColladaFactory::createSkin(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                        SController* controller, CRootSceneNode* root)
{
    if (!controller) return nullptr;
    // The skinned mesh receives the root, which may be null.
    boost::intrusive_ptr<CSkinnedMesh> mesh(new CSkinnedMesh(db, driver, *controller, root));
    if (!mesh->isValid()) return nullptr;
    // Only a mesh that passed the validity check is registered with the root. A skin without a
    // root is still returned, just unattached.
    if (root) root->attachSkin(mesh.get());
    return mesh;
}

boost::intrusive_ptr<IMesh> CColladaFactory::createMorph(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                         SController* controller, CRootSceneNode* root)
{
    if (!controller) return nullptr;
    // Unlike createSkin, a valid morphing mesh is never attached to the root here.
    boost::intrusive_ptr<CMorphingMesh> mesh(new CMorphingMesh(db, driver, *controller, root));
    return mesh->isValid() ? mesh : nullptr;
}

scene::ISceneNode* CColladaFactory::createSkinNode(const CColladaDatabase&, const boost::intrusive_ptr<IMesh>& mesh,
                                                   void*)
{
    // A null mesh yields no node. createMeshNode below does not make this check.
    return mesh ? new CSkinnedMeshSceneNode(mesh, nullptr) : nullptr;
}

CSceneNode* CColladaFactory::createBillboard(const CColladaDatabase& db, SNode* node)
{
    return new CBillboardSceneNode(db, node);
}

CCameraSceneNode* CColladaFactory::createCameraNode(const CColladaDatabase& db, SCamera* camera)
{
    return new CCameraSceneNode(db, camera);
}

scene::ISceneNode* CColladaFactory::createMeshNode(const CColladaDatabase&, const boost::intrusive_ptr<IMesh>& mesh,
                                                   void*)
{
    return new CMeshSceneNode(mesh, nullptr);
}

CCoronasSceneNode* CColladaFactory::createCoronas(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                  SCoronas* coronas, CRootSceneNode* root)
{
    return new CCoronasSceneNode(db, driver, coronas, root);
}

namespace detail {
// Give a camera or coronas node back as a plain ISceneNode pointer.
scene::ISceneNode* cameraNode(CCameraSceneNode* node) { return node; }
scene::ISceneNode* coronasNode(CCoronasSceneNode* node) { return node; }
}  // namespace detail

CCoronasSceneNode* CColladaDatabase::constructCoronas(SInstance* instance, video::IVideoDriver* driver,
                                                      CRootSceneNode* root) const
{
    // Both the instance and the loaded file are needed to resolve the url and the material
    // bindings. Without either, no node is made.
    if (!instance || !m_file) return nullptr;
    const char* url = m_file->str(instance->url);
    // The first character of a non-empty url is skipped before the name lookup. A missing or empty
    // url passes an empty string.
    CCoronasSceneNode* node = constructCoronas(url && url[0] ? url + 1 : "", driver, root);
    if (!node) return nullptr;
    for (SInstanceMaterial& binding : m_file->get(instance->materials)) {
        // Each binding gets a fresh database that bindingMaterial may fill. It is destroyed at the
        // end of the iteration.
        CColladaDatabase external;
        SMaterial* record = bindingMaterial(binding, external);
        // With no root, or a binding that resolves to no material record, the material is set to
        // null.
        node->setMaterial(root && record ? root->getMaterial(record, driver) : nullptr);  // the last binding wins
    }
    return node;
}

}  // namespace pravik::collada
