/*
 * Tests for the fixed-function shader state records. These pack texture environments, vertex
 * settings and fragment settings into integer words, and they read and write those settings
 * through an io::CAttributes store. The tests check which texture-environment settings count as
 * using the texture or the constant colour, and how changing the active unit count refreshes unit
 * flags. They also check that settings survive a write and read through a store, the group layout
 * of what is written, and that unknown or empty stored names leave the current values alone.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/video/gl/SFixedGLShaderState.h"

using namespace pravik;
using namespace pravik::video;

TEST(FixedGLShaderState, TextureFlagTable)
{
    const struct {
        const char* why;
        E_TEXTURE_ENV_MODE mode;
        // The -1 entries mean that the setter is not called and the default is kept.
        int rgbMode, alphaMode;        // -1: default
        int rgbSource0, alphaSource0;  // -1: default
        bool texture, constant;
    } kCases[] = {
        {"default", ETEM_MODULATE, -1, -1, -1, -1, true, false},
        {"blend reads the constant", ETEM_BLEND, -1, -1, -1, -1, true, true},
        {"replace", ETEM_REPLACE, -1, -1, -1, -1, true, false},
        {"combine replace constant / previous", ETEM_COMBINE, ETCM_REPLACE, ETCM_REPLACE, ETCS_CONSTANT, ETCS_PREVIOUS,
         false, true},
        {"combine interpolate, default sources", ETEM_COMBINE, ETCM_INTERPOLATE, -1, -1, -1, true, true},
        {"combine modulate, default sources", ETEM_COMBINE, -1, -1, -1, -1, true, false},
        {"combine modulate of previous and previous", ETEM_COMBINE, -1, ETCM_REPLACE, ETCS_PREVIOUS, ETCS_PREVIOUS,
         false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        SFixedGLShaderTexEnv env;
        // Every fresh environment starts from the same packed word, before any setter runs.
        EXPECT_EQ(env.combiner, 0x5862A000u);
        if (c.rgbMode >= 0)
            env.setRGBMode(E_TEXTURE_COMBINE_MODE(c.rgbMode));
        if (c.alphaMode >= 0)
            env.setAlphaMode(E_TEXTURE_COMBINE_MODE(c.alphaMode));
        if (c.rgbSource0 >= 0)
            env.setRGBSource(0, E_TEXTURE_COMBINE_SOURCE(c.rgbSource0));
        if (c.alphaSource0 >= 0)
            env.setAlphaSource(0, E_TEXTURE_COMBINE_SOURCE(c.alphaSource0));
        // The mode is set last, after any combine settings.
        env.setEnvMode(c.mode);
        EXPECT_EQ(env.usesTexture(), c.texture);
        EXPECT_EQ(env.usesConstantColor(), c.constant);
    }
}

TEST(FixedGLShaderState, ActiveUnitCountRefreshesOnlyNewUnits)
{
    SFixedGLShaderFragmentState s;
    for (auto& env : s.texEnv)
        env.combiner = 0;  // stale flags everywhere
    s.word = 1u << 4;
    // Raising the count refreshes units 1 and 2. Unit 0 keeps its zeroed flags, and unit 3 lies
    // beyond the new count.
    s.setActiveUnitCount(3);
    EXPECT_EQ(s.getActiveUnitCount(), 3u);
    EXPECT_FALSE(s.texEnv[0].usesTexture());
    EXPECT_TRUE(s.texEnv[1].usesTexture());
    EXPECT_TRUE(s.texEnv[2].usesTexture());
    EXPECT_FALSE(s.texEnv[3].usesTexture());
    s.texEnv[1].combiner = 0;
    // Lowering the count refreshes nothing, so unit 1 keeps the flags zeroed on the line above.
    s.setActiveUnitCount(1);
    EXPECT_EQ(s.getActiveUnitCount(), 1u);
    EXPECT_FALSE(s.texEnv[1].usesTexture());
}

TEST(FixedGLShaderState, RoundTripsThroughAStore)
{
    // Repeats the round trip for each colour-generation value from 0 to 6.
    for (unsigned gen = 0; gen <= 6; ++gen) {
        SCOPED_TRACE(gen);
        SFixedGLShaderVertexState v;
        v.setColorMaterialEnable(true);
        v.setShadeModel(ESM_SMOOTH);
        v.setLightCount(200);
        v.setFogMode(EFM_EXP2);
        v.setFogHint(ERH_NICEST);
        v.setTexGen(1, ETGT_SPHERE_MAP);
        v.setTexGen(3, ETGT_SIMPLE_SPHERE_MAP);
        v.setColorGen(E_COLOR_GEN(gen));
        io::CAttributes store(nullptr);
        v.serializeAttributes(&store);
        SFixedGLShaderVertexState back;
        back.word = 0x7fffffffu;  // every field poisoned
        back.deserializeAttributes(&store);
        // Comparing the packed words compares every field at once.
        EXPECT_EQ(back.word, v.word);
    }

    SFixedGLShaderFragmentState f;
    f.texEnv[1].setEnvMode(ETEM_COMBINE);
    f.texEnv[1].setRGBMode(ETCM_DOT3_RGB);
    f.texEnv[1].setAlphaOperand(2, ETCO_ONE_MINUS_SRC_ALPHA);
    f.texEnv[2].rgbScale = 4.0f;
    f.setAlphaTestEnable(true);
    f.setAlphaFunc(ECF_GEQUAL);
    f.setActiveUnitCount(3);
    f.setClipPlaneEnable(5, true);
    io::CAttributes store(nullptr);
    f.serializeAttributes(&store);
    SFixedGLShaderFragmentState back;
    back.deserializeAttributes(&store);
    // The whole fragment record compares equal after the round trip.
    EXPECT_EQ(back, f);

    SFixedGLShaderFragmentState withSprite = f;
    withSprite.setPointSpriteCoordReplace(2, true);
    SFixedGLShaderFragmentState spriteBack = withSprite;
    // Reads the store, written without sprites, into a copy that has sprite replacement on for
    // unit 2.
    spriteBack.deserializeAttributes(&store);
    EXPECT_TRUE(spriteBack.getPointSpriteCoordReplace(2));  // not stored, kept
}

TEST(FixedGLShaderState, StoredFormAndUnknownNames)
{
    io::CAttributes store(nullptr);
    SFixedGLShaderFragmentState().serializeAttributes(&store);
    // One group for each of the four texture units, named TexEnv0 to TexEnv3.
    EXPECT_EQ(store.getGroupsCount(), 4u);
    for (unsigned u = 0; u < 4; ++u) {
        SCOPED_TRACE(u);
        store.setGroup(u);
        EXPECT_EQ(store.getGroupName(), core::stringc("TexEnv") + char('0' + u));
        EXPECT_STREQ(store.getEnum("EnvMode"), "Modulate");
        // Within each unit's group there are three subgroups.
        EXPECT_EQ(store.getGroupsCount(), 3u);
        store.pop();
    }
    store.setAttribute(store.findAttribute("AlphaFunc"), "Sometimes", nullptr);
    SFixedGLShaderFragmentState f;
    f.setAlphaFunc(ECF_GREATER);
    f.deserializeAttributes(&store);
    // AlphaFunc is left at ECF_GREATER because the stored name matches no function.
    EXPECT_EQ(f.getAlphaFunc(), ECF_GREATER);  // kept: an unknown name is no function

    SFixedGLShaderVertexState v;
    v.setTexGen(2, ETGT_SPHERE_MAP);
    io::CAttributes vertex(nullptr);
    v.serializeAttributes(&vertex);
    vertex.push("TexGen");
    // Blanks the stored name for unit 2's texture generation.
    vertex.setAttribute(vertex.findAttribute("TexCoord2"), "", nullptr);
    vertex.pop();
    SFixedGLShaderVertexState back;
    back.deserializeAttributes(&vertex);
    EXPECT_EQ(back.getTexGen(2), ETGT_NONE);  // the default stays, not 7
    // With the one changed setting reading back as the default, the whole word is 0, the same as a
    // default vertex state.
    EXPECT_EQ(back.word, 0u);
}
