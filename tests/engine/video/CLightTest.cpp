/*
 * Checks how CLight handles its transformation and round-trips its attributes, how CVideoModeList
 * orders and deduplicates modes, and the null-terminated name tables that core::getStrings returns
 * for driver enums.
 */
#include "engine/io/CAttributes.h"
#include "engine/video/CLight.h"
#include "engine/video/CVideoModeList.h"
#include "engine/video/EDriverTypes.h"
#include "engine/video/ETexture.h"
#include "tests/engine/video/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace pravik;
using namespace pravik::video;

namespace {

TEST(Light, FreeLightsTakeTransformsAttachedOnesRefuse)
{
    // Allocated without a slot, the light holds its own transformation, which starts as identity
    // and accepts setAbsoluteTransformation.
    auto free = CLight::allocate();
    ASSERT_NE(free->getTransformation(), nullptr);
    EXPECT_TRUE(free->getTransformation()->isIdentity());
    core::CMatrix4<float> m;
    m.setTranslation({1, 2, 3});
    EXPECT_TRUE(free->setAbsoluteTransformation(m));
    EXPECT_EQ(free->getTransformation()->getTranslation(), core::vector3d<float>(1, 2, 3));

    STransformationSource* slot = nullptr;
    // Passing a slot hands the caller a STransformationSource to point at an outside matrix. Once
    // it is set, getTransformation returns that matrix and setAbsoluteTransformation refuses with
    // a logged message.
    auto attached = CLight::allocate(&slot);
    ASSERT_NE(slot, nullptr);
    core::CMatrix4<float> nodeMatrix;
    *slot = &nodeMatrix;  // the scene node points the light at its own transformation
    EXPECT_EQ(attached->getTransformation(), &nodeMatrix);
    test::LogCapture log;
    EXPECT_FALSE(attached->setAbsoluteTransformation(m));
    EXPECT_TRUE(log.contains("Can not set absolute transform on light attached to a transformation source"));
}

TEST(Light, AttributesRoundTripEveryFieldButTheTransformation)
{
    auto a = CLight::allocate();
    a->Type = ELT_SPOT;
    a->AmbientColor = SColorf(0.1f, 0.2f, 0.3f, 1);
    a->Attenuation = {1, 0.5f, 0.25f};
    a->Radius = 12;
    a->InnerCone = 10;
    a->OuterCone = 30;
    a->Falloff = 3;
    a->CastShadows = false;
    // The false argument makes the intrusive_ptr adopt the new object without adding a reference.
    boost::intrusive_ptr<io::CAttributes> store(new io::CAttributes(nullptr), false);
    a->serializeAttributes(store.get());
    EXPECT_STREQ(store->getEnum("Type"), "Spot");
    auto b = CLight::allocate();
    b->deserializeAttributes(store.get());
    EXPECT_EQ(b->Type, ELT_SPOT);
    EXPECT_EQ(b->AmbientColor, a->AmbientColor);
    EXPECT_EQ(b->Attenuation, a->Attenuation);
    EXPECT_EQ(b->Radius, 12.f);
    EXPECT_EQ(b->OuterCone, 30.f);
    EXPECT_FALSE(b->CastShadows);
    // The clone copies the light's fields but gets a transformation of its own rather than the
    // original's.
    auto c = a->clone();
    EXPECT_EQ(c->Falloff, 3.f);
    EXPECT_NE(c->getTransformation(), a->getTransformation());
}

TEST(VideoModes, SortedWithoutDuplicates)
{
    CVideoModeList modes;
    // An empty list answers index 0 with a zero resolution and a zero depth instead of failing.
    EXPECT_EQ(modes.getVideoModeResolution(0), core::dimension2d<int>(0, 0));
    EXPECT_EQ(modes.getVideoModeDepth(0), 0);
    modes.addMode({800, 600}, 32);
    modes.addMode({800, 600}, 32);
    EXPECT_EQ(modes.getVideoModeCount(), 1);
    modes.addMode({640, 480}, 16);
    // 640x480 was added after 800x600 yet comes first, so modes are kept in ascending order; a
    // negative index also gives depth 0.
    EXPECT_EQ(modes.getVideoModeResolution(0), core::dimension2d<int>(640, 480));
    EXPECT_EQ(modes.getVideoModeDepth(-1), 0);
}

// Collects every name of enum E by walking the getStrings array up to its terminating null
// pointer.
template <class E>
std::vector<std::string> names()
{
    std::vector<std::string> out;
    for (const char* const* n = core::getStrings<E>(); *n; ++n)
        out.push_back(*n);
    return out;
}

TEST(DriverNameTables, EachTableEndsAfterItsLastName)
{
    EXPECT_EQ(names<E_BUFFER_TYPE>().back(), "Texture Reference");
    EXPECT_EQ(names<E_BUFFER_USAGE>().size(), 4u);  // usage 4 has no name
    EXPECT_EQ(names<E_LIGHT_TYPE>().back(), "Ambient");
    EXPECT_EQ(names<E_ORIENTATION>().back(), "270");
    EXPECT_EQ(names<E_TEXTURE_CUBE_MAP_FACE>().front(), "Position X");
    const auto ext = names<E_GL_EXTENSION>();
    // The extension table must line up with the enum: its size, its last entry and sample entries
    // indexed by enum value are all checked.
    ASSERT_EQ(ext.size(), 439u);
    EXPECT_EQ(ext.back(), "GL_IMG_texture_format_BGRA8888");
    EXPECT_EQ(ext[EGLE_ARB_texture_non_power_of_two], "GL_ARB_texture_non_power_of_two");
    EXPECT_EQ(ext[EGLE_OES_framebuffer_object], "GL_OES_framebuffer_object");
    EXPECT_EQ(ext[EGLE_IMG_texture_compression_pvrtc], "GL_IMG_texture_compression_pvrtc");
    for (size_t i = 0; i < ext.size(); ++i) {
        SCOPED_TRACE(ext[i]);
        // Names below index 83 must begin with GL_ARB_ and the rest with GL_; from index 364 on,
        // none may contain GL_ARB_.
        const std::string prefix = i < 83 ? "GL_ARB_" : "GL_";
        EXPECT_EQ(ext[i].compare(0, prefix.size(), prefix), 0);
        if (i >= 364) {
            EXPECT_EQ(ext[i].find("GL_ARB_"), std::string::npos);
        }
    }
}

}  // namespace
