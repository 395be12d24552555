/*
 * Builds two skinned and morphed scenes in the engine's binary format with a Writer and stores
 * them with their textures. Each scene function writes materials and images first, then
 * geometries, then controllers (skins and one morph). Next comes the visual scene, whose returned
 * node offsets receive positions, joint scopes and controller instances. Last, a Loop of keyframed
 * z turns and morph weights is handed to finishAnimated for the file's bytes. Meshes are flat
 * lists of (x, y, 0, u, v). Skins give each vertex two joint influences, with inverse binds that
 * only translate from the joint's rest point. addSkinningShowcase writes six swatch pictures as
 * PNG with contact-sheet rows, then the two scene files.
 */
#include "SkinningShowcase.h"

#include "tools/formats/BresAnimation.h"
#include "tools/formats/BresWriter.h"
#include "tools/formats/Canvas.h"

#include "engine/collada/SColladaRecords.h"
#include "engine/video/gl/SFixedGLShaderState.h"
#include "engine/video/material/EShaderParameterType.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <string>

namespace qdata {

namespace {

using namespace formats::bres;
using formats::Canvas;
using formats::Rgba;
using pravik::collada::SNode;
using L = SkinningLayout;

constexpr float kDegree = std::numbers::pi_v<float> / 180.f;

Rgba rgb(unsigned c) { return Rgba(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)); }

// A flat colour with a lighter border, so a texture shows which way it lies.
Canvas swatch(unsigned colour)
{
    Canvas c(32, 32, rgb(colour));
    const Rgba base = rgb(colour);
    // Each channel rises by 40 and is capped: 0xE0 (224) would reach 264 and becomes 255.
    const Rgba light(uint8_t(std::min(255, base.r + 40)), uint8_t(std::min(255, base.g + 40)),
                     uint8_t(std::min(255, base.b + 40)));
    // The light stripes are only on the top and bottom edges, so a turned texture shows it.
    c.fillRect(0, 0, 32, 2, light);
    c.fillRect(0, 30, 32, 2, light);
    return c;
}

std::string floats(const std::vector<float>& values)
{
    // Copies the floats' raw bytes in the host's byte order.
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
}

// Vertices of (x, y, 0, u, v) and triangles.
struct Mesh {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    // Five floats per vertex.
    unsigned count() const { return unsigned(vertices.size() / 5); }
    void add(float x, float y, float u, float v) { vertices.insert(vertices.end(), {x, y, 0, u, v}); }
};

SGeometrySpec geometry(const std::string& id, const Mesh& m)
{
    SGeometrySpec g;
    g.id = id;
    // 20 bytes is five 4-byte floats; the attributes sit at byte 0 (x, y, z) and byte 12 (u, v).
    g.stride = 20;
    g.vertexCount = m.count();
    g.attributes = {{0, 6, 3}, {12, 6, 2}};
    g.vertices = floats(m.vertices);
    SMeshBufferSpec b;
    b.texCoords[0] = 1;
    b.highestIndex = m.count() - 1;
    b.indices = m.indices;
    g.buffers = {b};
    // The bounds start at ±1e9 so the first vertex sets them; z is 0 on both sides because the
    // meshes are flat.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (unsigned v = 0; v < m.count(); ++v)
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], m.vertices[5 * v + k]);
            hi[k] = std::max(hi[k], m.vertices[5 * v + k]);
        }
    const float box[6] = {lo[0], lo[1], 0, hi[0], hi[1], 0};
    std::memcpy(g.box, box, sizeof box);
    return g;
}

// A strip of rows of two vertices (x0 and x1) at the given heights, along y; or along x
// with `alongX` (then the rows lie at those x, from y0 to y1).
Mesh strip(const std::vector<float>& at, float from, float to, bool alongX)
{
    Mesh m;
    for (size_t r = 0; r < at.size(); ++r) {
        // t runs 0 to 1 over the rows: 9 rows give 0, 0.125, …, 1.
        const float t = float(r) / float(at.size() - 1);
        if (alongX) {
            m.add(at[r], from, t, 0);
            m.add(at[r], to, t, 1);
        } else {
            m.add(from, at[r], 0, t);
            m.add(to, at[r], 1, t);
        }
        if (r) {
            // Row r - 1 holds vertices a and a + 1, row r holds a + 2 and a + 3; the two triangles
            // fill the quad between them.
            const uint32_t a = uint32_t(2 * r - 2);
            m.indices.insert(m.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    return m;
}

// A fan around a centre, the rim at radius r(angle).
template <class Radius>
Mesh fan(float cx, float cy, unsigned rim, Radius radius)
{
    Mesh m;
    m.add(cx, cy, 0.5f, 0.5f);
    for (unsigned k = 0; k < rim; ++k) {
        // The angle starts at a quarter turn, so the first rim vertex is straight up; u and v
        // follow on a circle of radius 0.45 around the texture centre.
        const float a = 2 * std::numbers::pi_v<float> * float(k) / float(rim) + std::numbers::pi_v<float> / 2;
        const float r = radius(k);
        m.add(cx + r * std::cos(a), cy + r * std::sin(a), 0.5f + 0.45f * std::cos(a), 0.5f + 0.45f * std::sin(a));
        // (k + 1) % rim closes the fan by joining the last rim vertex back to vertex 1.
        m.indices.insert(m.indices.end(), {0u, 1 + k, 1 + (k + 1) % rim});
    }
    return m;
}

Mesh star(float outer, float inner)
{
    // Ten rim vertices alternating outer (even k) and inner give a five-pointed star with a point
    // up.
    return fan(0, 0, 10, [=](unsigned k) { return k % 2 ? inner : outer; });
}

Mesh flower(float r)
{
    return fan(0, 0, 48, [=](unsigned k) {
        const float a = 2 * std::numbers::pi_v<float> * float(k) / 48.f;
        // |cos 4a| peaks eight times a turn, so the radius swings between 0.55 r and r: 0.88 to
        // 1.6 for r = 1.6.
        return r * (0.55f + 0.45f * std::fabs(std::cos(4 * a)));  // eight petals
    });
}

// Two influences a vertex (N = 2): joint indices and weights, the ones in use first.
struct Influence {
    // Joint indices into the skin's joint list; an unused second slot has weight 0.
    uint8_t j0, j1;
    float w0, w1;
};
std::string skinData(const std::vector<Influence>& v)
{
    std::string out;
    for (const Influence& i : v) {
        // Each vertex takes four joint bytes (the last two zero) and then its two weights.
        const char joints[4] = {char(i.j0), char(i.j1), 0, 0};
        out += std::string(joints, 4) + floats({i.w0, i.w1});
    }
    return out;
}

// Column-major 4 × 4, with the translation in elements 12 to 14.
std::vector<float> translation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

SSkinSpec skin(const std::string& id, const std::string& source, const std::vector<std::string>& joints,
               const std::vector<std::array<float, 2>>& jointsAt, const std::vector<Influence>& influences)
{
    SSkinSpec s;
    s.id = id;
    s.source = source;
    s.joints = joints;
    for (const auto& at : jointsAt)
        s.inverseBinds.push_back(translation(-at[0], -at[1], 0));
    // Must match the two influences per vertex that skinData writes.
    s.influences = 2;
    s.skinData = skinData(influences);
    return s;
}

// One unlit textured effect; material k shows image k. Without depth the materials draw over
// whatever is there, as the menu's effects do over the menu's pictures.
void texturedMaterials(Writer& w, const std::vector<std::pair<std::string, std::string>>& materialImages,
                       bool depth = true)
{
    pravik::video::SFixedGLShaderFragmentState fs;
    fs.setActiveUnitCount(1);
    // One texture unit in replace mode: the texture's colour shows unlit.
    fs.texEnv[0].setEnvMode(pravik::video::ETEM_REPLACE);
    SPassSpec pass;
    pass.fragmentState.assign(reinterpret_cast<const char*>(&fs), sizeof fs);
    pass.binds = {SBindSpec{pravik::video::ESPT_TEXTURE, false, 0, 0, 0, ""}};
    if (!depth)
        pass.wordB = 3u << 12;  // "LessEqual" kept, test and writes off
    SParamSpec texture;
    texture.name = "Texture";
    texture.type = pravik::collada::EPT_SAMPLER2D;
    texture.parameterType = pravik::video::ESPT_TEXTURE;
    // The effect's parameter names image 0; each material below copies it and binds its own image
    // k.
    texture.images = {0};
    addEffects(w, {{"Unlit Textured", {{"Default", {pass}}}, {texture}}});
    std::vector<SImageSpec> images;
    std::vector<SMaterialSpec> materials;
    for (size_t k = 0; k < materialImages.size(); ++k) {
        images.push_back({materialImages[k].first + "Image", materialImages[k].second, 0});
        SParamSpec bound = texture;
        bound.images = {int32_t(k)};
        // Each material points at the effect by its id "Unlit Textured".
        materials.push_back({materialImages[k].first, 0, "#Unlit Textured", "", {bound}});
    }
    addImages(w, images);
    addMaterials(w, materials);
}

std::array<float, 4> turnZ(float degrees)
{
    // A quaternion (x, y, z, w) turning about z by half the angle: 90 degrees gives (0, 0, 0.707,
    // 0.707).
    const float h = 0.5f * degrees * kDegree;
    return {0, 0, std::sin(h), std::cos(h)};
}

void place(Writer& w, uint32_t node, const float* at, const char* scope = nullptr)
{
    for (int k = 0; k < 3; ++k)
        w.f32(node + offsetof(SNode, position) + 4 * k, at[k]);
    if (scope)
        w.str(node + offsetof(SNode, scopeId), scope);
}

// Keys at 0, 1000 and 2000 ms of a 2 s loop; the animations index the arrays.
struct Loop {
    std::vector<SAnimationSpec> animations;
    // Array 0 is the shared key times.
    std::vector<SKeyArraySpec> arrays = {keyArray(std::vector<int32_t>{0, 1000, 2000})};

    void turn(const std::string& node, float from, float mid)
    {
        std::vector<float> q;
        // The keys are from, mid, from, so the end of the loop matches its start.
        for (float a : {from, mid, from})
            for (float c : turnZ(a))
                q.push_back(c);
        arrays.push_back(keyArray(q));
        // arrays.size() - 1 is the index of the values just pushed.
        animations.push_back({node, 5, 1, 4, 0, 6, 4, uint32_t(arrays.size() - 1)});
    }
    // target: the morph's target number from 0.
    void weight(const std::string& morph, uint32_t target, float from, float mid)
    {
        arrays.push_back(keyArray(std::vector<float>{from, mid, from}));
        // target picks which morph weight the keys drive.
        animations.push_back({morph, 14, 1, 4, 0, 6, 1, uint32_t(arrays.size() - 1), target});
    }
    std::string finish(Writer& w)
    {
        SAnimationsSpec spec;
        spec.animations = animations;
        spec.clips = {{"loop", 0, 2000}};
        spec.end = 2000;
        // One segment over the whole loop carries every key array.
        spec.segments = {{0, 2000, keyData(arrays)}};
        return finishAnimated(w, spec);
    }
};

std::string skinningScene()
{
    Writer w;
    texturedMaterials(w, {{"ArmMaterial", "skin_arm.png"},
                          {"StarMaterial", "skin_star.png"},
                          {"HeadMaterial", "skin_head.png"},
                          {"BodyMaterial", "skin_body.png"}});

    // The arm: 9 rows along x; joints at 0, 2, 4, 6; a joint's row halves between two bones.
    std::vector<Influence> arm;
    // k = min(x / 2, 3). Odd rows and the ends follow joint k alone; even inner rows split between
    // joints k - 1 and k. So x = 2 gives joints 0 and 1 at 0.5 each, x = 7 gives joint 3, and x =
    // 8 gives min(4, 3) = 3.
    for (int x = 0; x <= 8; ++x) {
        const uint8_t k = uint8_t(std::min(x / 2, 3));
        const Influence i =
            x % 2 || x == 0 || x == 8 ? Influence{k, 0, 1, 0} : Influence{uint8_t(k - 1), k, 0.5f, 0.5f};
        // Each row has two vertices in the strip, so each influence is pushed twice.
        arm.push_back(i);
        arm.push_back(i);
    }
    const Mesh star0 = star(3, 1.4f);
    auto square = [](float cx, float cy, float hx, float hy) {
        Mesh m;
        m.add(cx - hx, cy - hy, 0, 0);
        m.add(cx + hx, cy - hy, 1, 0);
        m.add(cx + hx, cy + hy, 1, 1);
        m.add(cx - hx, cy + hy, 0, 1);
        m.indices = {0, 1, 2, 0, 2, 3};
        return m;
    };
    // An eight-sided round head and a square head, both centred at (0, 6), above the bodies
    // centred at (0, 2).
    const Mesh headRound = fan(0, 6, 8, [](unsigned) { return 1.6f; });
    const Mesh headSquare = square(0, 6, 1.4f, 1.4f);
    const Mesh bodyWide = square(0, 2, 2.5f, 2), bodyNarrow = square(0, 2, 1.5f, 2);
    // Geometry indices matter: the morph names its targets by them (1 and 2).
    addGeometries(
        w, {geometry("StarBase", star0), geometry("StarSmall", star(1.5f, 0.9f)), geometry("StarLarge", star(5, 2.2f)),
            geometry("Arm", strip({0, 1, 2, 3, 4, 5, 6, 7, 8}, -0.5f, 0.5f, true)), geometry("HeadRound", headRound),
            geometry("HeadSquare", headSquare), geometry("BodyWide", bodyWide), geometry("BodyNarrow", bodyNarrow)});
    // Every vertex follows joint j at weight 1.
    auto onJoint = [](const Mesh& m, uint8_t j) { return std::vector<Influence>(m.count(), Influence{j, 0, 1, 0}); };
    const std::vector<std::string> figureJoints = {"fig0", "fig1"};
    // fig1 sits 4 above fig0, matching the neck offset placed on the Neck node.
    const std::vector<std::array<float, 2>> figureAt = {{0, 0}, {0, 4}};
    SMorphSpec morph;
    morph.id = "StarMorph";
    morph.base = "StarBase";
    morph.method = 0;
    // Targets 1 and 2 are StarSmall and StarLarge. Weights (1, 0) start fully small; the loop
    // swaps them to large at 1000 ms and back.
    morph.targets = {1, 2};
    morph.weights = {1, 0};
    addControllers(w,
                   {skin("ArmSkin", "Arm", {"arm0", "arm1", "arm2", "arm3"}, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}, arm),
                    skin("HeadRoundSkin", "HeadRound", figureJoints, figureAt, onJoint(headRound, 1)),
                    skin("HeadSquareSkin", "HeadSquare", figureJoints, figureAt, onJoint(headSquare, 1)),
                    skin("BodyWideSkin", "BodyWide", figureJoints, figureAt, onJoint(bodyWide, 0)),
                    skin("BodyNarrowSkin", "BodyNarrow", figureJoints, figureAt, onJoint(bodyNarrow, 0))},
                   {morph});

    const SNodeSpec hand{"Hand", {}}, wrist{"Wrist", {hand}}, elbow{"Elbow", {wrist}}, shoulder{"Shoulder", {elbow}};
    const SNodeSpec hips{"Hips", {SNodeSpec{"Neck", {}}}};
    const auto nodes = addVisualScene(
        w, "Skinning", {shoulder, SNodeSpec{"ArmHolder", {}}, SNodeSpec{"Star", {}}, hips, SNodeSpec{"Figure", {}}});
    // Pre-order: Shoulder, Elbow, Wrist, Hand, ArmHolder, Star, Hips, Neck, Figure.
    const float bone[3] = {2, 0, 0}, neck[3] = {0, 4, 0};
    // The child bones each sit 2 along x, so the joints land at 0, 2, 4 and 6 from kArmRoot, where
    // the inverse binds expect them.
    place(w, nodes[0], L::kArmRoot, "arm0");
    place(w, nodes[1], bone, "arm1");
    place(w, nodes[2], bone, "arm2");
    place(w, nodes[3], bone, "arm3");
    // The skin instance on ArmHolder uses material 0, ArmMaterial; the star uses 1, and the
    // figure's parts use 2 and 3.
    addControllerInstance(w, nodes[4], "ArmSkin", {0});
    place(w, nodes[5], L::kStar);
    addControllerInstance(w, nodes[5], "StarMorph", {1});
    place(w, nodes[6], L::kFigure, "fig0");
    place(w, nodes[7], neck, "fig1");
    // Figure gets two parts, Head and Body, each with a default skin and two skins to choose from.
    addModularSkinInstance(w, nodes[8],
                           {{"Head", "HeadRoundSkin", {{"HeadRoundSkin", {2}}, {"HeadSquareSkin", {2}}}},
                            {"Body", "BodyWideSkin", {{"BodyWideSkin", {3}}, {"BodyNarrowSkin", {3}}}}});

    Loop loop;
    // Elbow, Wrist and Hand each bend by kBendDegrees at 1000 ms, and the bends add up along the
    // chain; Shoulder stays still.
    for (const char* joint : {"Elbow", "Wrist", "Hand"})
        loop.turn(joint, 0, L::kBendDegrees);
    loop.weight("StarMorph", 0, 1, 0);
    loop.weight("StarMorph", 1, 0, 1);
    return loop.finish(w);
}

std::string ribbonScene()
{
    Writer w;
    // Without depth, both materials draw over whatever is already there.
    texturedMaterials(w, {{"RibbonMaterial", "menu_ribbon.png"}, {"FlowerMaterial", "menu_flower.png"}}, false);
    // Rows every 2 up to 8; joints at 0, 3 and 6. The ribbon stands beside the effect's point,
    // where the menu's glow (drawn after the scene, additive) leaves the sky dark.
    std::vector<Influence> ribbon;
    for (int y = 0; y <= 8; y += 2) {
        // y 0 and 4 follow joints 0 and 1 alone, y 8 joint 2; y 2 and 6 split evenly between
        // neighbouring joints.
        const Influence i = y == 0   ? Influence{0, 0, 1, 0}
                            : y == 2 ? Influence{0, 1, 0.5f, 0.5f}
                            : y == 4 ? Influence{1, 0, 1, 0}
                            : y == 6 ? Influence{1, 2, 0.5f, 0.5f}
                                     : Influence{2, 0, 1, 0};
        ribbon.push_back(i);
        ribbon.push_back(i);
    }
    addGeometries(
        w, {geometry("FlowerBase", flower(1.6f)), geometry("FlowerClosed", flower(0.8f)),
            geometry("FlowerOpen", flower(2.4f)), geometry("Ribbon", strip({0, 2, 4, 6, 8}, -1.5f, 1.5f, false))});
    SMorphSpec morph;
    morph.id = "FlowerMorph";
    morph.base = "FlowerBase";
    morph.targets = {1, 2};
    morph.weights = {1, 0};
    addControllers(w, {skin("RibbonSkin", "Ribbon", {"rib0", "rib1", "rib2"}, {{0, 0}, {0, 3}, {0, 6}}, ribbon)},
                   {morph});
    const SNodeSpec top{"RibbonTop", {}}, mid{"RibbonMid", {top}}, root{"RibbonRoot", {mid}};
    const auto nodes = addVisualScene(w, "MenuRibbon", {root, SNodeSpec{"RibbonHolder", {}}, SNodeSpec{"Flower", {}}});
    // Each ribbon bone sits 3 above its parent; the flower sits 4 to the left and 3 up.
    const float up[3] = {0, 3, 0}, flowerAt[3] = {-4, 3, 0};
    place(w, nodes[0], L::kRibbonRoot, "rib0");
    place(w, nodes[1], up, "rib1");
    place(w, nodes[2], up, "rib2");
    addControllerInstance(w, nodes[3], "RibbonSkin", {0});
    place(w, nodes[4], flowerAt);
    addControllerInstance(w, nodes[4], "FlowerMorph", {1});
    Loop loop;
    // The root sways from -8 to 8 degrees and back; mid and top sway ±15, adding up toward the
    // tip.
    loop.turn("RibbonRoot", -8, 8);
    loop.turn("RibbonMid", -15, 15);
    loop.turn("RibbonTop", -15, 15);
    loop.weight("FlowerMorph", 0, 1, 0);
    loop.weight("FlowerMorph", 1, 0, 1);
    return loop.finish(w);
}

// The same row shape as the showcase's, in the "Skinning" pack.
SpriteEntry sheetRow(int row, const std::string& path, int w, int h)
{
    SpriteEntry e;
    e.pack = "Skinning";
    e.row = row;
    e.path = path;
    e.images = {path};
    formats::sprites::Module m;
    m.w = w;
    m.h = h;
    e.sprite.modules = {m};
    e.sprite.fmodules = {formats::sprites::FModule{}};
    formats::sprites::Frame f;
    f.count = 1;
    e.sprite.frames = {f};
    return e;
}

// Coloured petals: the menu's glows are added over the flower, and white petals under them read
// as a burnt-out disc.
Canvas petals()
{
    // A yellow centre disc of radius 6 on the flower colour.
    Canvas c(32, 32, rgb(kMenuFlowerColour));
    c.fillCircle(16, 16, 6, Rgba(250, 210, 60));
    return c;
}

}  // namespace

std::vector<SpriteEntry> addSkinningShowcase(DataFolder& folder)
{
    std::vector<SpriteEntry> rows;
    // Rows are numbered in call order, from 0.
    auto picture = [&](const std::string& path, const Canvas& c) {
        folder.put(path, c.encode(".png"));
        rows.push_back(sheetRow(int(rows.size()), path, c.width(), c.height()));
    };
    picture("Showcase/skin_arm.png", swatch(kSkinningArmColour));
    picture("Showcase/skin_star.png", swatch(kSkinningStarColour));
    picture("Showcase/skin_head.png", swatch(kSkinningHeadColour));
    picture("Showcase/skin_body.png", swatch(kSkinningBodyColour));
    // Each scene names its images without a folder, and the pictures are stored in the same folder
    // as the scene that uses them: Showcase for skinning.bdae, SFX for menu_ribbon.bdae.
    picture("SFX/menu_ribbon.png", swatch(kMenuRibbonColour));
    picture("SFX/menu_flower.png", petals());
    folder.put("Showcase/skinning.bdae", skinningScene());
    folder.put("SFX/menu_ribbon.bdae", ribbonScene());
    return rows;
}

}  // namespace qdata
