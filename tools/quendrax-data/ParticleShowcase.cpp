#include "ParticleShowcase.h"

#include "tools/formats/BresAnimation.h"
#include "tools/formats/BresParticles.h"
#include "tools/formats/Canvas.h"

#include "engine/collada/SColladaRecords.h"
#include "engine/video/gl/SFixedGLShaderState.h"
#include "engine/video/material/ERenderStateEnums.h"
#include "engine/video/material/EShaderParameterType.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <cstddef>
#include <string>

namespace qdata {

namespace {

using namespace formats::bres;
using formats::Canvas;
using formats::Rgba;
using pravik::collada::SNode;

SPassSpec blendedPass()
{
    SPassSpec pass;
    pass.blendFactors = uint8_t(pravik::video::EBF_SRC_ALPHA | pravik::video::EBF_ONE_MINUS_SRC_ALPHA << 4);
    pass.wordB = unsigned(pravik::video::ECF_LEQUAL) << 12 | 1u << 19 | 1u << 22;  // blended, depth test, no writes
    return pass;
}

// An unlit, alpha-blended effect showing vertex colours (material 0) and, with `sheet`, one
// modulating that picture beside the scene file (material 1).
void sparkMaterial(Writer& w, const char* sheet = nullptr)
{
    std::vector<SEffectSpec> effects = {{"Spark", {{"Default", {blendedPass()}}}, {}}};
    std::vector<SMaterialSpec> materials(1);
    materials[0].id = "SparkMaterial";
    materials[0].effect = 0;
    materials[0].effectUrl = "#Spark";
    if (sheet) {
        pravik::video::SFixedGLShaderFragmentState fs;
        fs.setActiveUnitCount(1);
        fs.texEnv[0].setEnvMode(pravik::video::ETEM_MODULATE);
        SPassSpec pass = blendedPass();
        pass.fragmentState.assign(reinterpret_cast<const char*>(&fs), sizeof fs);
        pass.binds = {SBindSpec{pravik::video::ESPT_TEXTURE, false, 0, 0, 0, ""}};
        SParamSpec texture;
        texture.name = "Texture";
        texture.type = pravik::collada::EPT_SAMPLER2D;
        texture.parameterType = pravik::video::ESPT_TEXTURE;
        texture.images = {-1};
        effects.push_back({"Sheet", {{"Default", {pass}}}, {texture}});
        addImages(w, {{"SheetImage", sheet, 0}});
        SParamSpec bound = texture;
        bound.images = {0};
        materials.push_back({"SheetMaterial", 1, "#Sheet", "", {bound}});
    }
    addEffects(w, effects);
    addMaterials(w, materials);
}

// Eight cells, 4 across and 2 down, each a soft disc of its own colour.
// The sparkles' places are written in units of about a star; the menu's effect scales its scene
// by 2 only, so the scene's top node spreads them over a few dozen pixels.
constexpr float kSparkleScale = 20.f;

std::string sheetImage()
{
    const Rgba colours[8] = {Rgba(255, 60, 60, 255),  Rgba(60, 255, 60, 255),  Rgba(60, 60, 255, 255),
                             Rgba(255, 255, 60, 255), Rgba(255, 60, 255, 255), Rgba(60, 255, 255, 255),
                             Rgba(255, 150, 40, 255), Rgba(255, 255, 255, 255)};
    Canvas c(128, 64);
    for (int cell = 0; cell < 8; ++cell)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f) / 16.f;
                if (d >= 1.f)
                    continue;
                Rgba p = colours[cell];
                p.a = uint8_t(255.f * std::min(1.f, (1.f - d) * 3.f));
                c.set(32 * (cell % 4) + x, 32 * (cell / 4) + y, p);
            }
    return c.encode(".tga");
}

void place(Writer& w, uint32_t node, float x, float y, float z)
{
    w.f32(node + offsetof(SNode, position), x);
    w.f32(node + offsetof(SNode, position) + 4, y);
    w.f32(node + offsetof(SNode, position) + 8, z);
}

// Turns the node so that its z axis (a deflector's normal) points up.
void faceUp(Writer& w, uint32_t node)
{
    const float h = std::sqrt(0.5f);
    w.f32(node + offsetof(SNode, rotation), -h);
    w.f32(node + offsetof(SNode, rotation) + 12, h);
}

std::string particlesScene()
{
    Writer w;
    sparkMaterial(w, "particle_sheet.tga");
    SEmitterSpec fountain;
    fountain.id = "Fountain";
    fountain.maxParticles = 300;
    fountain.birthRate = 120;
    fountain.life = 2.5f;
    fountain.speed = 14;
    fountain.speedVariation = 0.2f;
    fountain.directionKind = 1;
    fountain.direction = {0, 1, 0, 0.15f};
    fountain.targetSize = 0.6f;
    fountain.shape = 1;  // cubes
    fountain.size = {0.5f, 0.5f, 0.5f};
    fountain.spinTime = 1.f;
    addEmitters(w, {fountain});
    SPNPSEmitterSpec spray;
    spray.id = "Spray";
    spray.maxParticles = 200;
    spray.birthRate = 60;
    spray.life = 3;
    spray.speed = 6;
    spray.direction = {0, 1, 0};
    spray.directionVariation = {0.4f, 0, 0.4f};
    spray.targetSize = {0.8f, 0.8f, 0.8f};
    spray.cells = 4;  // both counts come from one byte: 4 x 4 cells, of which the sheet's 4 x 2 fill the top half
    spray.sizeScaleOverLife = 1;  // sprites swell over their life: the curve below
    spray.motionRandom = 2;
    addPNPSEmitters(w, {spray});
    addForces(w, {{"Pull", 0, {0.012f, 0.f}, 1},
                  {"Gust", 1, {0.15f, 0.f, 4.f, 2.f, 1.f}, 1},  // radial: blows toward +x
                  {"Plate", 2, {0.6f, 0.2f, 0.f, 0.3f, 0.f, 24.f, 24.f}}});
    const auto nodes = addVisualScene(
        w, "Showcase",
        {{"Stage", {{"FountainNode", {}}, {"SprayNode", {}}, {"Gravity", {}}, {"Wind", {}}, {"Deflector", {}}}}});
    place(w, nodes[1], -6, 0, 0);
    place(w, nodes[2], 6, 0, 0);
    place(w, nodes[3], -6, -60, 0);
    place(w, nodes[4], 30, 0, 0);
    place(w, nodes[5], -6, -2, 0);
    faceUp(w, nodes[5]);
    addInstances(w, nodes[1], {{9, "Fountain", {0}, {"Gravity", "Deflector"}, 0}});
    addInstances(w, nodes[2], {{10, "Spray", {1}, {"Wind"}, 0}});
    addInstances(w, nodes[3], {{12, "Pull", {}, {}, 0}});
    addInstances(w, nodes[4], {{12, "Gust", {}, {}, 0}});
    addInstances(w, nodes[5], {{12, "Plate", {}, {}, 0}});
    // The spray's size over its life, by the system's uid: half size at birth, one and a half at death.
    SAnimationsSpec life;
    life.end = 1000;
    life.clips = {{"life", 0, 1000}};
    SAnimationSpec size;
    size.target = "SprayNode";
    size.id = "Spray_particle_size_scale";
    life.animations = {size};
    life.segments = {{0, 1000,
                      keyData({keyArray(std::vector<int32_t>{0, 1000}),
                               keyArray(std::vector<float>{0.5f, 0.5f, 0.5f, 1.5f, 1.5f, 1.5f})})}};
    return finishAnimated(w, life);
}

// A four-pointed star in the sparkles' pink, which neither the menu's sky nor its glows show.
std::string starImage()
{
    Canvas c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = std::fabs(float(x) - 15.5f) / 16.f, dy = std::fabs(float(y) - 15.5f) / 16.f;
            const float star = 1.f - std::sqrt(dx) - std::sqrt(dy);  // concave arms along both axes
            if (star <= 0.f)
                continue;
            c.set(x, y, Rgba(255, 110, 235, uint8_t(255.f * std::min(1.f, star * 4.f))));
        }
    return c.encode(".tga");
}

void scaleNode(Writer& w, uint32_t node, float s)
{
    for (int i = 0; i < 3; ++i)
        w.f32(node + offsetof(SNode, scale) + 4 * uint32_t(i), s);
}

std::string sparkleScene()
{
    Writer w;
    sparkMaterial(w, "menu_star.tga");
    SPNPSEmitterSpec stars;
    stars.id = "Stars";
    stars.maxParticles = 40;
    stars.birthRate = 16;
    stars.life = 2.5f;
    stars.speed = 0.4f;
    stars.direction = {0, 1, 0};
    stars.directionVariation = {1, 0.3f, 1};
    stars.size = {1.f, 2.5f, 1.f};
    stars.targetSize = {20.f, 20.f, 20.f};  // particle sizes are world units: the node scale leaves them
    stars.sizeVariation = {5.f, 5.f, 5.f};
    stars.spinSpeed = 90;
    stars.startAngleType = 0;
    SEmitterSpec twinkles;  // a classic system: small bright points that rise and fade
    twinkles.id = "Twinkles";
    twinkles.maxParticles = 30;
    twinkles.birthRate = 20;
    twinkles.life = 1.2f;
    twinkles.speed = 0.5f;
    twinkles.directionKind = 1;
    twinkles.direction = {0, 1, 0, 0.5f};
    twinkles.targetSize = 12.f;
    twinkles.fadeTime = 0.6f;
    twinkles.size = {1.f, 2.5f, 1.f};
    addEmitters(w, {twinkles});
    addPNPSEmitters(w, {stars});
    addForces(w, {{"Breeze", 1, {0.0004f, 0.f, 0.5f, 1.f, 1.f}, 0}});
    const auto nodes =
        addVisualScene(w, "Sparkle", {{"Sparkles", {{"StarNode", {}}, {"TwinkleNode", {}}, {"BreezeNode", {}}}}});
    scaleNode(w, nodes[0], kSparkleScale);
    place(w, nodes[3], 10, 0, 0);
    addInstances(w, nodes[1], {{10, "Stars", {1}, {"BreezeNode"}, 0}});
    addInstances(w, nodes[2], {{9, "Twinkles", {1}, {"BreezeNode"}, 0}});
    addInstances(w, nodes[3], {{12, "Breeze", {}, {}, 0}});
    return w.finish();
}

// Standard particle nodes: a point fountain and a box of rising sparks with four affectors. A node
// reads a missing scale as 0, which would flatten the start velocities its particles turn by. The
// standard node animates its particles but draws none of them, so a tiled pedestal under each
// emitter shows where they stand.
// A tiled cube standing under an emitter at (x, 0, 0).
std::string pedestal(const std::string& name, int x, const std::string& texture)
{
    std::string node = R"(	<node type="cube">
		<attributes>
			<string name="Name" value="@NAME" />
			<vector3d name="Position" value="@X, -3, 0" />
			<quaternion name="Rotation" value="0, 0, 0, 1" />
			<vector3d name="Scale" value="4, 4, 4" />
			<bool name="Visible" value="true" />
		</attributes>
		<userData>
			<attributes>
				<string name="Texture" value="@TEXTURE" />
			</attributes>
		</userData>
	</node>
)";
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"@NAME", name}, {"@X", std::to_string(x)}, {"@TEXTURE", texture}})
        node.replace(node.find(key), key.size(), value);
    return node;
}

std::string particlesXml()
{
    return R"(<?xml version="1.0"?>
<vuv_scene>
	<node type="particleSystem">
		<attributes>
			<string name="Name" value="PointFountain" />
			<vector3d name="Position" value="-10.000000, 0.000000, 0.000000" />
			<quaternion name="Rotation" value="0, 0, 0, 1" />
			<vector3d name="Scale" value="1.000000, 1.000000, 1.000000" />
			<bool name="Visible" value="true" />
			<bool name="GlobalParticles" value="true" />
			<float name="ParticleWidth" value="2.000000" />
			<float name="ParticleHeight" value="2.000000" />
			<enum name="Emitter" value="Point" />
			<vector3d name="Direction" value="0.000000, 0.020000, 0.000000" />
			<int name="MinParticlesPerSecond" value="20" />
			<int name="MaxParticlesPerSecond" value="40" />
			<color name="MinStartColor" value="ff4080ff" />
			<color name="MaxStartColor" value="ffffffff" />
			<int name="MinLifeTime" value="800" />
			<int name="MaxLifeTime" value="1600" />
			<int name="MaxAngleDegrees" value="25" />
			<enum name="Affector" value="Gravity" />
			<vector3d name="Gravity" value="0.000000, -0.010000, 0.000000" />
			<float name="TimeForceLost" value="900.000000" />
			<enum name="Affector" value="FadeOut" />
			<color name="TargetColor" value="00000000" />
			<float name="FadeOutTime" value="600.000000" />
		</attributes>
	</node>
	<node type="particleSystem">
		<attributes>
			<string name="Name" value="SparkBox" />
			<vector3d name="Position" value="10.000000, 0.000000, 0.000000" />
			<quaternion name="Rotation" value="0, 0, 0, 1" />
			<vector3d name="Scale" value="1.000000, 1.000000, 1.000000" />
			<bool name="Visible" value="true" />
			<bool name="GlobalParticles" value="true" />
			<float name="ParticleWidth" value="1.000000" />
			<float name="ParticleHeight" value="1.000000" />
			<enum name="Emitter" value="Box" />
			<vector3d name="Box" value="3.000000, 1.000000, 3.000000" />
			<vector3d name="Direction" value="0.000000, 0.010000, 0.000000" />
			<int name="MinParticlesPerSecond" value="30" />
			<int name="MaxParticlesPerSecond" value="60" />
			<color name="MinStartColor" value="ffffc040" />
			<color name="MaxStartColor" value="ffffffff" />
			<int name="MinLifeTime" value="1000" />
			<int name="MaxLifeTime" value="2000" />
			<int name="MaxAngleDegrees" value="10" />
			<enum name="Affector" value="Size" />
			<float name="TargetSize" value="1.500000" />
			<float name="Variation" value="0.200000" />
			<float name="GrowForTime" value="200.000000" />
			<float name="FadeForTime" value="400.000000" />
			<enum name="Affector" value="Spin" />
			<float name="SpinTime" value="800.000000" />
			<float name="Variation" value="0.100000" />
		</attributes>
	</node>
)" + pedestal("FountainPedestal", -10, "Showcase/tile1.png") +
           pedestal("SparkPedestal", 10, "Showcase/tile2.png") + R"(</vuv_scene>
)";
}

}  // namespace

void addParticleShowcase(DataFolder& folder)
{
    folder.put("Showcase/particles.bdae", particlesScene());
    folder.put("Showcase/particle_sheet.tga", sheetImage());
    folder.put("Showcase/particles.xml", particlesXml());
    folder.put("SFX/menu_sparkle.bdae", sparkleScene());
    folder.put("SFX/menu_star.tga", starImage());
}

}  // namespace qdata
