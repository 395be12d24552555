/*
 * Tests the built-in material types made by buildBuiltInMaterialTypes once it is installed as the
 * material renderer manager's builder. The fixture installs it before each test and clears it
 * after, and a helper writes the default effects file into a mounted data folder. Tests check
 * several things: the first request builds every type from one opening of that file; each
 * renderer's name and first-pass state match its type name; every request fails when the file is
 * missing; and, on a GLES 1 driver, the fixed shaders' parameter IDs and active texture units are
 * as expected.
 */
#include "engine/collada/BuiltInMaterialTypes.h"

#include "engine/collada/ColladaMaterials.h"
#include "engine/video/gl/CFixedGLShader.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "tests/engine/video/GLTestContext.h"
#include "tools/formats/DefaultEffects.h"

namespace pravik::collada {
namespace {

using video::CMaterialRendererManager;
using video::E_MATERIAL_TYPE;

class BuiltInMaterialTypesTest : public test::SceneFileFixture {
protected:
    void SetUp() override
    {
        SceneFileFixture::SetUp();
        // Installed per test and cleared in TearDown, so the static builder does not carry over
        // into other tests.
        CMaterialRendererManager::setBuiltInBuilder(&buildBuiltInMaterialTypes);
    }
    void TearDown() override
    {
        CMaterialRendererManager::setBuiltInBuilder(nullptr);
        SceneFileFixture::TearDown();
    }
    void mountDefaultEffects()
    {
        // Writes the file under data/ in the fixture's directory, then mounts that folder as an
        // archive so the file can be found by its bare name.
        dir.write("data/DefaultEffects.bdae", formats::bres::defaultEffectsFile());
        ASSERT_TRUE(fileSystem->addFolderFileArchive((dir.path() / "data").string().c_str(), true, true));
    }
    // Counts log lines containing this text; the tests read each one as an opening of the effects
    // file.
    size_t opened()
    {
        size_t n = 0;
        for (const auto& m : log.logger().messages())
            n += m.text.find("PATH ABSOLUTO") != std::string::npos;
        return n;
    }
};

// Words of the first pass as the type's name asks: blend factors, depth test and writes, blending.
void expectStateFromName(const video::CMaterialRenderer& renderer, const std::string& name)
{
    SCOPED_TRACE(name);
    const video::detail::renderpass::SRenderState& s = renderer.getPasses()[0].renderState;
    // Expectations come from substrings of the type's name. For a name with Blend but neither
    // Additive nor No Depth: blending on, source alpha and one minus source alpha, depth test and
    // writes on. Without Blend: blending off, with factors one and zero.
    const bool blend = name.find("Blend") != std::string::npos;
    const bool depth = name.find("No Depth") == std::string::npos;
    EXPECT_EQ(s.getBlendEnable(), blend);
    EXPECT_EQ(s.getDepthTestEnable(), depth);
    EXPECT_EQ(s.getDepthMask(), depth);
    EXPECT_EQ(s.getBlendFactorSrc(), blend ? video::EBF_SRC_ALPHA : video::EBF_ONE);
    const auto dst = name.find("Additive") != std::string::npos ? video::EBF_ONE
                     : blend                                    ? video::EBF_ONE_MINUS_SRC_ALPHA
                                                                : video::EBF_ZERO;
    EXPECT_EQ(s.getBlendFactorDest(), dst);
    // Every type, blended or not, expects a less-or-equal depth comparison.
    EXPECT_EQ(s.getDepthFunc(), video::ECF_LEQUAL);
    EXPECT_EQ(s.get(1, 17, 1), 0u);  // culling off
}

// The null driver's shaders have no parameters to bind, so its renderers have none.
void expectAllTypes(CMaterialRendererManager& manager, bool parameters)
{
    // The null pointer of type E_MATERIAL_TYPE* only selects the overload that returns the type
    // names, indexed by type.
    const char* const* names = video::getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr));
    for (unsigned type = 0; type < video::EMT_COUNT; ++type) {
        const auto t = E_MATERIAL_TYPE(type);
        const unsigned short id = manager.createMaterialRenderer(t);
        // EMT_TODO gets no renderer; 0xffff is the invalid ID.
        if (t == video::EMT_TODO) {
            EXPECT_EQ(id, 0xffff);
            continue;
        }
        ASSERT_NE(id, 0xffff) << names[type];
        const auto& renderer = manager.get(id);
        EXPECT_STREQ(renderer->getName(), names[type]);
        expectStateFromName(*renderer, names[type]);
        if (t == video::EMT_FORCE_COMMIT_TEXTURE) {
            // Technique and parameter t serve a texture of type t.
            EXPECT_EQ(renderer->getTechniqueCount(), 4);
            const char* const samplers[] = {"Texture2D", "Texture3D", "TextureCube", "TextureRect"};
            // Parameter IDs follow the sampler order only when the driver's shaders expose
            // parameters.
            for (unsigned short k = 0; parameters && k < 4; ++k)
                EXPECT_EQ(renderer->getParameterID(samplers[k]), k);
        }
        if (parameters && (t == video::EMT_UNLIT_TEXTURED_NO_DEPTH ||
                           t == video::EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING)) {
            EXPECT_NE(renderer->getParameterID("Texture"), 0xffff);
            EXPECT_NE(renderer->getParameterID("Diffuse Color"), 0xffff);
        }
    }
}

TEST_F(BuiltInMaterialTypesTest, NullDriverBuildsEveryTypeOnce)
{
    mountDefaultEffects();
    CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
    // The first request, for a single type, loads the file and builds all the types.
    EXPECT_EQ(manager.createMaterialRenderer(video::EMT_UNLIT_TEXTURED_BLEND) != 0xffff, true);
    const size_t afterFirst = opened();
    // Exactly one opening so far.
    EXPECT_EQ(afterFirst, 1u);
    expectAllTypes(manager, false);
    EXPECT_EQ(opened(), afterFirst);  // every type came with the first request
    EXPECT_NE(manager.createMaterialInstance(video::EMT_UNLIT_NON_TEXTURED), nullptr);
    // The file went back once the types were built.
    EXPECT_EQ(manager.get(manager.getBuiltInId(video::EMT_UNLIT_NON_TEXTURED))->getTechniqueCount(), 1);
}

TEST_F(BuiltInMaterialTypesTest, WithoutTheFileEveryTypeStaysUnset)
{
    CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
    // With no file mounted, every type, EMT_TODO included, gives the invalid ID.
    for (unsigned type = 0; type < video::EMT_COUNT; ++type)
        EXPECT_EQ(manager.createMaterialRenderer(E_MATERIAL_TYPE(type)), 0xffff);
    EXPECT_TRUE(log.logger().contains("Built-in material types unavailable: cannot load: DefaultEffects.bdae"));
    EXPECT_FALSE(log.logger().contains("PinkWireFrame"));
}

TEST_F(BuiltInMaterialTypesTest, GLESDriverBuildsEveryType)
{
    mountDefaultEffects();
    test::GLTestContext context;
    ASSERT_TRUE(context.ok());
    // A 64 by 64 GLES 1 driver over the test GL context; its shaders expose parameters, unlike the
    // null driver's.
    video::COpenGLESDriver* gles = video::createOpenGLES1Driver(nullptr, {64, 64});
    ASSERT_NE(gles, nullptr);
    // A resource file manager over the fixture's file system and this driver, dropped before the
    // driver at the end.
    auto* glesManager = new CResFileManager(fileSystem, gles, nullptr);
    expectAllTypes(*gles->getMaterialRendererManager(), true);
    // Texture units as the name asks: a non-textured type samples nothing (else its vertex
    // colours come out modulated by whatever texture is bound).
    const char* const* names = video::getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr));
    CMaterialRendererManager& renderers = *gles->getMaterialRendererManager();
    for (const auto& [type, units] : {std::pair{video::EMT_UNLIT_NON_TEXTURED, 0u},
                                      {video::EMT_UNLIT_NON_TEXTURED_BLEND, 0u},
                                      {video::EMT_UNLIT_NON_TEXTURED_BLEND_MATERIAL_COLOR, 0u},
                                      {video::EMT_UNLIT_NON_TEXTURED_NO_DEPTH, 0u},
                                      {video::EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH, 0u},
                                      {video::EMT_UNLIT_TEXTURED_BLEND, 1u},
                                      {video::EMT_UNLIT_CUBE_MAP_NO_DEPTH, 1u},
                                      {video::EMT_UNLIT_MULTI_TEXTURED_BLEND, 2u}}) {
        // Each listed type must use a fixed-function GL shader whose fragment state has as many
        // active units as its name has textures: none, one, or two for multi-textured.
        const auto& renderer = renderers.get(renderers.createMaterialRenderer(type));
        ASSERT_TRUE(renderer) << names[type];
        const auto* shader = dynamic_cast<const video::CFixedGLShader*>(renderer->getPasses()[0].shader.get());
        ASSERT_NE(shader, nullptr) << names[type];
        EXPECT_EQ(shader->getFragmentState()->getActiveUnitCount(), units) << names[type];
    }
    // Dropped in reverse order of creation.
    glesManager->drop();
    gles->drop();
}

}  // namespace
}  // namespace pravik::collada
