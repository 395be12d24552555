/*
 * Declares the hook table a scene database calls while it builds engine objects; every hook takes
 * that database first, which gives access to its resource file. In the defaults the material hooks
 * chain together: createMaterial resolves the effect and calls the six-argument
 * createMaterialRenderer. That overload asks getEffectName for the renderer name and
 * getAdditionalEffects for further effects, so overriding either one changes every material built
 * through the defaults. createMaterialVertexAttributeMap then needs a material whose renderer has
 * a video driver. Most record pointers may be null, and the defaults answer null for them.
 */
#pragma once
// The overridable factory through which a scene database turns records into engine objects.
// A host derives and overrides any step; the rest keep the defaults. One default instance,
// CColladaDatabase::DefaultFactory, serves every scene built without a factory. Nodes come
// back with the one reference their creator owns; meshes, renderers, materials and maps as
// counted handles.

#include "engine/collada/SColladaRecords.h"
#include "engine/core/pravikString.h"

#include <boost/intrusive_ptr.hpp>

#include <utility>
#include <vector>

namespace pravik::video {
class IVideoDriver;
class CMaterial;
class CMaterialRenderer;
class CMaterialVertexAttributeMap;
}  // namespace pravik::video
namespace pravik::scene {
class ISceneNode;
class ISceneNodeAnimator;
}  // namespace pravik::scene

namespace pravik::collada {

class CColladaDatabase;
class CRootSceneNode;
class CSceneNode;
class CMeshSceneNode;
class CCameraSceneNode;
class CCoronasSceneNode;
class CLightSceneNode;
class IMesh;

// A driver buffer made for scene-file data. Usage 4 keeps the data in client memory.
struct SBufferConfig {
    // Both flags below default to off, and the default buffer-config hooks return them that way.
    uint32_t usage = 4;
    bool bind = false;
    bool bindArgument = false;
};

// The effects merged into one renderer: (database on the effect's file, effect).
using SEffectList = std::vector<std::pair<CColladaDatabase, SEffect*>>;

// Each hook is virtual and has a default body, so a derived factory overrides just the steps it
// changes.
class CColladaFactory {
public:
    // Virtual, so deleting a derived factory through this base runs the derived destructor; the
    // body is defaulted in the source file.
    virtual ~CColladaFactory();

    // The default wraps the resource file's animation data in a CSceneNodeAnimator and returns
    // null when there is none.
    virtual scene::ISceneNodeAnimator* createAnimator(const CColladaDatabase& db, SLibraryAnimationClips* clips);
    virtual CLightSceneNode* createLight(const CColladaDatabase& db, SLight* light);
    // The list already holds the pair (db, effect) when this is called; overrides may append
    // effects to merge into the same renderer. The default adds none.
    virtual void getAdditionalEffects(const CColladaDatabase& db, SEffect* effect, SEffectList& list);
    // The returned name is the key the renderer manager is searched by; an effect whose name is
    // already known reuses that renderer instead of getting a new one.
    virtual core::stringc getEffectName(const CColladaDatabase& db, const char* effectId, const char* fileName);
    // The default returns null.
    virtual boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const CColladaDatabase& db,
                                                                                  video::IVideoDriver* driver,
                                                                                  SEffect* effect,
                                                                                  CRootSceneNode* root);
    // A null driver or renderer manager gives null; a null effect gives a pink wireframe renderer;
    // otherwise an existing renderer of the same name is reused, or a new one is built.
    virtual boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const CColladaDatabase& db,
                                                                                  video::IVideoDriver* driver,
                                                                                  SEffect* effect, const char* effectId,
                                                                                  const char* fileName,
                                                                                  CRootSceneNode* root);
    // Returns the material the root already holds under the record's id before building any
    // renderer.
    virtual boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& db,
                                                                  video::IVideoDriver* driver, SMaterial* material,
                                                                  CRootSceneNode* root);
    // When rebuild is false, a map already stored for the binding is returned. bufferIndex picks
    // the mesh buffer whose vertex streams the map's passes use.
    virtual boost::intrusive_ptr<video::CMaterialVertexAttributeMap> createMaterialVertexAttributeMap(
        const CColladaDatabase& db, SInstanceMaterial* binding, const boost::intrusive_ptr<IMesh>& mesh,
        const boost::intrusive_ptr<video::CMaterial>& material, unsigned bufferIndex, bool rebuild);
    // Both buffer-config defaults return usage 4 with binding off.
    virtual SBufferConfig getVertexBufferConfig(const CColladaDatabase& db, SGeometry* geometry);
    virtual SBufferConfig getIndexBufferConfig(const CColladaDatabase& db, SGeometry* geometry);
    // The three sharing defaults all answer true.
    virtual bool isSharingMeshBuffers(const CColladaDatabase& db, SGeometry* geometry);
    virtual bool isSharingSkinningBuffer(const CColladaDatabase& db, SController* controller);
    virtual bool isSharingMorphingBuffer(const CColladaDatabase& db, SController* controller);
    virtual boost::intrusive_ptr<IMesh> createGeometry(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                       SGeometry* geometry);
    virtual boost::intrusive_ptr<IMesh> createMorph(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                    SController* controller, CRootSceneNode* root);
    // The default makes one CSceneNode per node record.
    virtual CSceneNode* createNode(const CColladaDatabase& db, SNode* node);
    virtual CSceneNode* createBillboard(const CColladaDatabase& db, SNode* node);
    virtual CCameraSceneNode* createCameraNode(const CColladaDatabase& db, SCamera* camera);
    virtual scene::ISceneNode* createMeshNode(const CColladaDatabase& db, const boost::intrusive_ptr<IMesh>& mesh,
                                              void* userProperty);
    virtual scene::ISceneNode* createSkinNode(const CColladaDatabase& db, const boost::intrusive_ptr<IMesh>& mesh,
                                              void* userProperty);
    // Only a mesh of modular-skinned type gets a node from the default.
    virtual scene::ISceneNode* createModularSkinNode(const CColladaDatabase& db,
                                                     const boost::intrusive_ptr<IMesh>& mesh, void* userProperty);
    // The default returns a new CRootSceneNode over the database.
    virtual CRootSceneNode* createScene(const CColladaDatabase& db);
    virtual boost::intrusive_ptr<IMesh> createSkin(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                   SController* controller, CRootSceneNode* root);
    // Null when the instance's record cannot be read or the built mesh is not valid.
    virtual boost::intrusive_ptr<IMesh> createModularSkin(const CColladaDatabase& db, SInstance* instance,
                                                          CRootSceneNode* root);
    virtual CCoronasSceneNode* createCoronas(const CColladaDatabase& db, video::IVideoDriver* driver, SCoronas* coronas,
                                             CRootSceneNode* root);
    // Always returns a node for a non-null emitter; the emitter's mesh kind decides between
    // billboards and a mesh taken from the file.
    virtual scene::ISceneNode* createPravikNewParticleSystem(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                             SPNPSEmitter* emitter, res::vector<res::String>* names,
                                                             CRootSceneNode* root);
    // Always returns a node for a non-null emitter; the mesh kind and the shape block decide the
    // particle mesh or the billboard setup.
    virtual scene::ISceneNode* createParticleSystem(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                    SEmitter* emitter, res::vector<res::String>* names,
                                                    CRootSceneNode* root);
    // Each of the three force hooks returns null for a null force and otherwise a matching force
    // node.
    virtual scene::ISceneNode* createParticleSystemGravityForce(const CColladaDatabase& db, SForce* force);
    virtual scene::ISceneNode* createParticleSystemWindForce(const CColladaDatabase& db, SForce* force);
    virtual scene::ISceneNode* createParticleSystemDeflectorForce(const CColladaDatabase& db, SForce* force);
    // Both defaults find the light by the uid after the url's '#' and ignore every other argument.
    virtual scene::ISceneNode* getExternalLightSceneNode(const CColladaDatabase& db,
                                                         const boost::intrusive_ptr<video::CMaterial>& material,
                                                         unsigned short parameter, unsigned element, const char* url);
    virtual scene::ISceneNode* getExternalLightSceneNode(const CColladaDatabase& db,
                                                         const boost::intrusive_ptr<video::CMaterialRenderer>& renderer,
                                                         unsigned short parameter, unsigned element, const char* url);
};

}  // namespace pravik::collada
