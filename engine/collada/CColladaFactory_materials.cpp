// The factory's renderers, materials and vertex attribute maps.

#include "engine/collada/CColladaFactory.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/ColladaMaterials.h"
#include "engine/collada/IMesh.h"
#include "engine/os/Printer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/material/CVertexAttributeMap.h"

#include <vector>

namespace pravik::collada {

boost::intrusive_ptr<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(
    const CColladaDatabase& db, video::IVideoDriver* driver, SEffect* effect, const char* effectId,
    const char* fileName, CRootSceneNode* root)
{
    // The driver and manager checks come first, so a null driver gives null even for a null
    // effect, and no pink wireframe is made.
    video::CMaterialRendererManager* manager = driver ? driver->getMaterialRendererManager() : nullptr;
    if (!manager) return nullptr;
    if (!effect) {
        // Logs the error and returns a placeholder renderer instead of null, so the material still
        // draws.
        os::Printer::log("Effect could not be loaded, using pink wireframe.", ELL_ERROR);
        return manager->createPinkWireFrameMaterialRenderer("Material PinkWireFrame");
    }
    const core::stringc name = getEffectName(db, effectId, fileName);
    // 0xffff is what this code treats as "no renderer with that name"; any other id is reused, so
    // getAdditionalEffects is not called for a name already built.
    const unsigned short existing = manager->getId(name.c_str());
    if (existing != 0xffff) return manager->get(existing);
    // The list starts with the material's own effect and its database; getAdditionalEffects may
    // append to it.
    SEffectList list{{db, effect}};
    getAdditionalEffects(db, effect, list);
    return collada::createMaterialRenderer(db, driver, name.c_str(), list, root);
}

boost::intrusive_ptr<video::CMaterial> CColladaFactory::createMaterial(const CColladaDatabase& db,
                                                                       video::IVideoDriver* driver, SMaterial* material,
                                                                       CRootSceneNode* root)
{
    const CResFile* file = db.getResFile();
    // Null when there is no record or no resource file.
    if (!material || !file) return nullptr;
    // A material the root already has under the record's id is returned before any effect lookup,
    // whatever driver is passed.
    if (root)
        if (auto existing = root->hasMaterial(file->cstr(material->id))) return existing;
    // The effect lies in this file or, when post-load found it there, in the external one.
    const CColladaDatabase* effectDb = &db;
    // If the effect reference does not resolve in this file, getExternalEffect is tried, and it
    // may point effectDb at the external file's database.
    SEffect* effect = file->as<SEffect>(material->effect);
    if (!effect) effect = file->getExternalEffect(material, &effectDb);
    // When neither lookup found an effect, the renderer call falls back to this database, and its
    // null effect leads to the pink wireframe.
    if (!effect) effectDb = &db;
    const char* url = file->cstr(material->effectUrl);
    // Drops the url's first character, so "#fx_Metal" becomes the id "fx_Metal"; an empty url
    // gives an empty id.
    auto renderer = createMaterialRenderer(*effectDb, driver, effect, url[0] ? url + 1 : "",
                                           file->str(material->externalFile), root);
    // The material is built against this database even when its renderer came from an external
    // effect.
    return renderer ? collada::createMaterial(db, driver, renderer, *material, root) : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CColladaFactory::createMaterialVertexAttributeMap(
    const CColladaDatabase& db, SInstanceMaterial* binding, const boost::intrusive_ptr<IMesh>& mesh,
    const boost::intrusive_ptr<video::CMaterial>& material, unsigned bufferIndex, bool rebuild)
{
    CResFile* file = db.getResFile();
    // Any null argument or a missing resource file gives null.
    if (!binding || !file || !material || !mesh) return nullptr;
    // Without a rebuild, a map already stored for this binding is returned as it is.
    if (!rebuild)
        if (auto cached = file->getAttributeMap(binding)) return cached;
    const auto& renderer = material->getMaterialRenderer();
    // The driver comes from the material's renderer, so a material without a renderer or driver
    // gets no map.
    video::IVideoDriver* driver = renderer ? renderer->getVideoDriver() : nullptr;
    if (!driver) return nullptr;
    // Binding lists by driver family, tried in this order.
    const struct {
        unsigned mask;
        int list;
    } kFamilies[] = {{0x07, 1}, {0x18, 2}, {0x60, 0}, {0x300, 3}};
    // The first family whose mask shares a bit with the driver type wins: a type of 0x08 matches
    // 0x18 and uses list 2, and a type with bits in two masks takes the earlier entry.
    const unsigned type = unsigned(driver->getDriverType());
    int list = -1;
    for (const auto& family : kFamilies)
        if (type & family.mask) {
            list = family.list;
            break;
        }
    // A driver type matching none of the masks has no binding list, so null.
    if (list < 0) return nullptr;
    auto map = video::CMaterialVertexAttributeMap::allocate(renderer);
    if (!map) return nullptr;
    // Only the first map built for a binding is stored and linked; a later rebuild returns its new
    // map without replacing the stored one.
    if (!file->getAttributeMap(binding)) {
        file->setAttributeMap(binding, map);
        db.linkInstanceMaterial(binding);
    }
    auto buffer = mesh->getMeshBuffer(bufferIndex);
    const video::CVertexStreams* streams = buffer ? buffer->VertexStreams.get() : nullptr;
    // A buffer without vertex streams leaves the map with no passes at all.
    if (!streams) return map;
    for (const SBindingTechnique& technique : file->get(binding->bindings[list])) {
        const unsigned char t = renderer->getTechniqueID(file->cstr(technique.name));
        // Techniques named in the file but unknown to the renderer (255) or out of its range are
        // skipped.
        if (t == 255 || t >= renderer->getTechniqueCount()) continue;
        auto passes = file->get(technique.passes);
        const unsigned passCount = renderer->getTechnique(t).passCount;
        // Passes beyond the renderer's pass count are ignored; passes the file lists too few of
        // are left for the fill loop below.
        for (unsigned p = 0; p < passes.size() && p < passCount; ++p) {
            const uint32_t pairCount = passes[p].pairCount;
            const auto* pairs = static_cast<const uint8_t*>(
                pairCount < 0x10000 ? file->getFile().resolve(passes[p].pairs.ref, 2 * pairCount) : nullptr);
            // Pairs naming a slot or an attribute past the table are left out.
            std::vector<unsigned char> valid;
            for (uint32_t i = 0; pairs && i < pairCount; ++i)
                if (pairs[2 * i] < video::EVA_COUNT && pairs[2 * i + 1] < video::EVA_COUNT) {
                    valid.push_back(pairs[2 * i]);
                    valid.push_back(pairs[2 * i + 1]);
                }
            // valid holds whole pairs only, so half its size is the pair count handed to the map.
            boost::intrusive_ptr<video::CVertexAttributeMap> pass(
                new video::CVertexAttributeMap(streams, unsigned(valid.size() / 2), valid.data(), false));
            map->set(t, (unsigned char)p, pass);
        }
    }
    boost::intrusive_ptr<video::CVertexAttributeMap> shared;
    // Every technique and pass still empty gets one shared map made from the streams alone,
    // created lazily on the first gap.
    for (unsigned char t = 0; t < renderer->getTechniqueCount(); ++t)
        for (unsigned char p = 0; p < renderer->getTechnique(t).passCount; ++p) {
            if (map->get(t, p)) continue;
            if (!shared) shared = new video::CVertexAttributeMap(*streams);
            map->set(t, p, shared);
        }
    return map;
}

}  // namespace pravik::collada
