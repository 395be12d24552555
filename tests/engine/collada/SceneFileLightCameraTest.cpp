// Lights and cameras from their records: the worked examples as tables.

#include "engine/collada/CCameraSceneNode.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CLightSceneNode.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "tools/formats/BresWriter.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace pravik::collada {
namespace {

using formats::bres::Writer;

// Shares SceneFileFixture, which supplies write() for placing test files and the driver that the
// mesh tests build with.
class SceneFileLightCameraTest : public test::SceneFileFixture {};

TEST_F(SceneFileLightCameraTest, LightColoursTypesAndParameters)
{
    Writer w;
    // Writes four light records into the file's lights vector. As this test lays them out, each
    // record holds the id string at offset 0, the kind at 8, the packed colour at 12, a float at
    // 16 and a parameter-block pointer at 20.
    const uint32_t lights = w.newVec(offsetof(SCollada, lights), 4, sizeof(SLight));
    // Kinds 1, 0 and 2 come out as point, ambient and spot lights. Kind 7 is none of these, so
    // light 3 keeps CLight's default type and diffuse colour, although its specular still takes
    // the record colour.
    const uint32_t kinds[] = {1, 0, 2, 7};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t at = lights + i * sizeof(SLight);
        w.str(at, "L" + std::to_string(i));
        w.u32(at + 8, kinds[i]);
        w.u32(at + 12, 0xFF0080FFu);  // red 255, green 128, blue 0, alpha 255
        w.f32(at + 16, 1.f);
    }
    // The parameter block holds five floats, 2, 3, 4, 5 and 6. Light 2 is expected to read them as
    // attenuation (2, 3, 4), outer cone 5 and falloff 6.
    const uint32_t spot = w.alloc(20);
    for (uint32_t k = 0; k < 5; ++k)
        w.f32(spot + 4 * k, float(k + 2));
    // Only the spot light gets the block, at offset 20 of its record. The other lights keep a null
    // pointer there, which is why light 0 keeps the default attenuation.
    w.ptr(lights + 2 * sizeof(SLight) + 20, spot);
    CColladaDatabase db(write("lights.bdae", w.finish()).c_str());
    // For the ambient kind the record colour goes into the ambient colour, and diffuse and
    // specular are all zero. For the point and spot kinds it goes into diffuse and specular, and
    // ambient stays at CLight's default. Green 128 becomes 128 / 255, about 0.50196.
    const struct {
        int index;
        video::E_LIGHT_TYPE type;
        video::SColorf diffuse, specular, ambient;
    } cases[] = {
        {0, video::ELT_POINT, {1, 128 / 255.f, 0, 1}, {1, 128 / 255.f, 0, 1}, video::CLight().AmbientColor},
        {1, video::ELT_AMBIENT, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 128 / 255.f, 0, 1}},
        {2, video::ELT_SPOT, {1, 128 / 255.f, 0, 1}, {1, 128 / 255.f, 0, 1}, video::CLight().AmbientColor},
        {3, video::CLight().Type, video::CLight().DiffuseColor, {1, 128 / 255.f, 0, 1}, video::CLight().AmbientColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // new gives the node one reference, which the drop at the end of each iteration releases.
        auto* node = new CLightSceneNode(db, db.getLight(c.index));
        const video::CLight& l = *node->getLight();
        EXPECT_EQ(node->getType(), scene::ESNT_LIGHT);
        EXPECT_STREQ(node->getUID(), ("L" + std::to_string(c.index)).c_str());
        EXPECT_EQ(l.Type, c.type);
        // Each of the three colours is compared channel by channel, within 1e-5, because 128 / 255
        // is not exact in float.
        for (const auto& [got, want] :
             {std::pair{l.DiffuseColor, c.diffuse}, {l.SpecularColor, c.specular}, {l.AmbientColor, c.ambient}}) {
            EXPECT_NEAR(got.r, want.r, 1e-5f);
            EXPECT_NEAR(got.g, want.g, 1e-5f);
            EXPECT_NEAR(got.b, want.b, 1e-5f);
            EXPECT_NEAR(got.a, want.a, 1e-5f);
        }
        if (c.index == 2) {
            EXPECT_EQ(l.Attenuation, core::vector3d<float>(2, 3, 4));
            EXPECT_EQ(l.OuterCone, 5.f);
            EXPECT_EQ(l.Falloff, 6.f);
        }
        if (c.index == 0) {
            EXPECT_EQ(l.Attenuation, video::CLight().Attenuation);
        }  // no parameter block
        node->drop();
    }
}

TEST_F(SceneFileLightCameraTest, CameraProjectionAndUpAxis)
{
    // Kind 0 is perspective and kind 1 orthographic. Up axis 1 gives +Y and 2 gives +Z, and 7
    // falls back to +Y. A value of -1 in fov or mag marks it as not checked. The 60 degrees acts
    // as the horizontal angle: at aspect 2 the expected vertical angle is 2·atan(tan 30° / 2),
    // about 0.562 radians. The orthographic size 10 at aspect 2 gives magnification 10 / 2 = 5.
    const struct {
        const char* why;
        uint32_t kind, upAxis;
        float size, aspect;
        float fov, mag;
        core::vector3d<float> up;
    } cases[] = {
        {"60 degrees at aspect 1", 0, 1, 60, 1, std::numbers::pi_v<float> / 3, -1, {0, 1, 0}},
        {"60 degrees at aspect 2",
         0,
         2,
         60,
         2,
         2 * std::atan(std::tan(std::numbers::pi_v<float> / 6) / 2),
         -1,
         {0, 0, 1}},
        {"orthographic half-width 10 at aspect 2", 1, 7, 10, 2, -1, 5, {0, 1, 0}},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Writer w;
        // The up axis lives in the file header, so each case writes a whole file of its own.
        w.u32(offsetof(SCollada, upAxis), c.upAxis);
        const uint32_t camera = w.newVec(offsetof(SCollada, cameras), 1, sizeof(SCamera));
        w.str(camera, "Cam");
        // The camera record holds the kind at 4, the size at 8, the aspect at 12, the near plane
        // at 16 and the far plane at 20, with a string at 24 left empty.
        w.u32(camera + 4, c.kind);
        w.f32(camera + 8, c.size);
        w.f32(camera + 12, c.aspect);
        w.f32(camera + 16, 1);
        w.f32(camera + 20, 100);
        w.str(camera + 24, "");
        // i numbers the files so that no case reads a file written by an earlier one.
        CColladaDatabase db(write("camera" + std::to_string(i++) + ".bdae", w.finish()).c_str());
        auto* node = new CCameraSceneNode(db, db.getCamera(0));
        EXPECT_STREQ(node->getUID(), "Cam");
        EXPECT_EQ(node->getType(), ESNT_DAE_CAMERA);
        EXPECT_EQ(node->getUpVector(), c.up);
        if (c.fov > 0) {
            EXPECT_NEAR(node->getFOV(), c.fov, 1e-6f);
        }
        if (c.mag > 0) {
            EXPECT_TRUE(node->isOrthogonal());
            EXPECT_FLOAT_EQ(node->getMAG(), c.mag);
            // An orthographic half-width of 10 gives 1 / 10 = 0.1 in the first projection element.
            EXPECT_NEAR(node->getProjectionMatrix()[0], 0.1f, 1e-6f);
        }
        // Near and far are checked in every case, whatever the kind, against the 1 and 100 written
        // at offsets 16 and 20.
        EXPECT_EQ(node->getNearValue(), 1.f);
        EXPECT_EQ(node->getFarValue(), 100.f);
        node->drop();
    }
}

}  // namespace
}  // namespace pravik::collada
