#pragma once
// A character assembled from parts: categories (a head slot, a body slot) each holding one
// current module out of a list, every module a skin controller instance over one skeleton,
// built on demand. Modules skinned on the CPU whose materials are equal are merged into one
// drawn buffer (their vertices back to back, indices offset), skinned straight into their
// slices of it; the others draw through their own proxies.
//
// Instance record (kind 13): s32 K, categories (16 bytes each: name, default module url,
// s32 module count, module entries of 8 bytes whose second word points at a controller
// instance), s32 L further categories selected at construction but not reported, and the
// rendering layer at 0x14. Every count and pointer is checked against the file first.

#include "engine/collada/CSkinnedMesh.h"
#include "engine/res/ResTypes.h"

#include <vector>

namespace pravik::io {
class IAttributes;
struct SAttributeReadWriteOptions;
}  // namespace pravik::io

namespace pravik::video {
class IBuffer;
}

namespace pravik::collada {

struct SInstance;

struct SModularModuleEntry {
    uint32_t unused00;
    res::Ptr<SInstance> instance;
};
static_assert(sizeof(SModularModuleEntry) == 8);

struct SModularCategory {
    res::String name;
    res::String defaultModule;
    int32_t moduleCount;
    res::Ptr<SModularModuleEntry> modules;
};
static_assert(sizeof(SModularCategory) == 16);

struct SInstanceModularSkin {
    int32_t categoryCount;                  // K
    res::Ptr<SModularCategory> categories;  // K + L records
    int32_t extraCategoryCount;             // L
    uint32_t unused0C[2];
    int32_t renderingLayer;
};
static_assert(sizeof(SInstanceModularSkin) == 0x18);

// Merged buffers hold 16-bit indices: modules are merged only while their vertices fit.
constexpr unsigned kMaxMergedVertices = 65536;

class CModularSkinnedMesh : public ISkinnedMesh {
public:
    // allocation 0 sizes the merged buffers exactly; update makes them ready to draw at once.
    CModularSkinnedMesh(const CColladaDatabase& db, SInstanceModularSkin* instance, CRootSceneNode* root,
                        int allocation, bool update, video::IVideoDriver* driver);
    ~CModularSkinnedMesh() override;

    bool isValid() const { return m_valid; }  // false when the record was refused (logged)
    unsigned getCategoryCount() const { return m_reported; }
    const char* getCategoryName(unsigned i) const;            // null past the categories
    unsigned getCategoryModuleCount(unsigned i) const;        // 0 past the categories
    const char* getModuleName(unsigned i, unsigned j) const;  // the module's url ("#..."), or null
    int getCurrentModuleId(unsigned i) const;                 // -1 for none
    const char* getCurrentModuleName(unsigned i) const;       // null for none
    int getModuleId(const char* name) const;                  // within its category; -1 when none
    int moduleIdIn(unsigned i, const char* name) const;       // in category i's list; -1 when none
    int getCategoryId(const char* name) const;                // -1 when none
    // Ids outside the category (or its list) change nothing and answer false.
    bool setCategoryModule(int i, int j, bool update);
    bool setCategoryModule(const char* category, const char* module, bool update);
    int setModule(unsigned i, const boost::intrusive_ptr<ISkinnedMesh>& mesh);
    int setModuleCount(unsigned n, bool update);
    int setModules(const boost::intrusive_ptr<ISkinnedMesh>* meshes, unsigned n);
    int reallocate(unsigned) { return 0; }
    int updateBuffer(bool detach);
    unsigned getModuleCount() const { return unsigned(m_modules.size()); }
    const boost::intrusive_ptr<ISkinnedMesh>& getModule(unsigned i) const { return m_modules[i].mesh; }
    // The modules drawn by buffer i, in merge order, and whether they skin into a merged buffer.
    const std::vector<unsigned>& getBufferModules(unsigned i) const { return m_buffers[i].modules; }
    bool isMergedBuffer(unsigned i) const { return m_buffers[i].ownOutput; }

    boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
    unsigned getMeshBufferCount() const override { return unsigned(m_buffers.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(unsigned i) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(unsigned i) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(unsigned i) const override;
    void setMaterial(unsigned i, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
    const core::aabbox3d<float>& getBoundingBox() const override;
    int getType() const override { return ECMT_MODULAR_SKINNED; }
    void onAnimate(unsigned timeMs) override;
    unsigned onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, unsigned i) override;
    void releaseProcessBuffer(video::IVideoDriver* driver, unsigned i) override;

    void attach(scene::ISceneNode*) override {}  // each module is attached as it is built
    void updateTechnique(unsigned i) override;
    void skin(unsigned i) override;
    bool needOutputBuffer() override { return m_needsOutput; }
    void setIsSkinningEnabled(bool on) override;

private:
    struct SCategory {
        const char* name = "";
        const char* defaultModule = nullptr;
        std::vector<SInstance*> modules;
        std::vector<const char*> urls;
    };
    struct SModule {
        int id = -1;
        boost::intrusive_ptr<ISkinnedMesh> mesh;
    };
    struct SModularBuffer {
        boost::intrusive_ptr<scene::CMeshBuffer> buffer;  // the merged buffer; null for a module's own
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map;
        std::vector<unsigned> modules;
        boost::intrusive_ptr<video::IBuffer> vertices;
        bool ownOutput = true;
        unsigned vertexCount = 0;  // of the modules listed, while grouping
    };

    bool readCategories(SInstanceModularSkin* instance);
    bool buildMerged(SModularBuffer& b, bool detach);
    unsigned outputMask(unsigned i) const;  // positions and normals the merged buffer's drawing reads
    video::IVideoDriver* driver() const;

    SInstanceModularSkin* m_instance;
    CRootSceneNode* m_root;
    video::IVideoDriver* m_driver;
    std::vector<SCategory> m_categories;  // K + L
    unsigned m_reported = 0;              // K
    std::vector<SModule> m_modules;
    std::vector<SModularBuffer> m_buffers;
    int m_allocation;
    mutable core::aabbox3d<float> m_box{-1, -1, -1, 1, 1, 1};
    bool m_needsOutput = false;
    bool m_valid = false;
    mutable bool m_boxDirty = true;
};

class CModularSkinnedMeshSceneNode : public CSkinnedMeshSceneNode {
public:
    CModularSkinnedMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, SNode* record, int id = -1);

    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_DAE_MODULAR_SKIN; }
    // One enumeration a category: the current module among the category's modules and "not used (-1)".
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    bool setCategoryModule(const char* category, const char* module);
    bool setCategoryModule(int i, int j);
    CModularSkinnedMesh* getModularMesh() const;
};

}  // namespace pravik::collada
