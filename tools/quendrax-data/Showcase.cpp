/*
 * Writes the showcase's pictures and its scene file into a DataFolder. addShowcase encodes each
 * picture as PNG, stores it and records a contact-sheet row numbered by order. It then builds the
 * scene node by node: placed() fills the name, id, position, identity rotation, scale and
 * visibility common to all. Each node then adds its own attributes, animators and user data, and
 * the scene is stored as Showcase/nodes.xml. Positions come from ShowcaseLayout, and picture paths
 * in the nodes repeat the paths stored earlier, so both must change together.
 */
#include "Showcase.h"

#include "tools/formats/Canvas.h"
#include "tools/formats/SceneXmlWriter.h"
#include "tools/formats/TextRaster.h"

#include <cmath>
#include <string>

namespace qdata {

namespace {

using formats::Canvas;
using formats::Rgba;
using formats::scenexml::Attributes;
using formats::scenexml::Node;
using L = ShowcaseLayout;

// Side of each sky box face in pixels.
constexpr int kSky = 64;

// Grey levels: a flat base with one round hill whose top is the summit.
Canvas heightMap()
{
    // The hill's centre comes from kSummit: 200 / 4 = 50 and 256 / 4 = 64 give pixel (128 - 50,
    // 64) = (78, 64). There the grey is 20 + 235 = 255; far away it falls to 20, and at 14 px out
    // (d2 = 200) to about 106.
    const int S = L::kHeightMapSize;
    Canvas c(S, S);
    // Vertex (r, c) samples image column S - 1 - r and row c; grid r = x / scale.
    const float sr = L::kSummit[0] / L::kTerrainScale[0], sc = L::kSummit[2] / L::kTerrainScale[2];
    // The column is mirrored because grid row r samples column S - 1 - r.
    const float px = float(S - 1) - sr, py = sc;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float d2 = (float(x) - px) * (float(x) - px) + (float(y) - py) * (float(y) - py);
            const float v = 20.f + 235.f * std::exp(-d2 / 200.f);
            // fmin caps at 255 before the narrowing to uint8_t.
            const auto g = uint8_t(std::lround(std::fmin(v, 255.f)));
            c.set(x, y, Rgba(g, g, g));
        }
    return c;
}

Canvas grass()
{
    Canvas c(32, 32, Rgba(60, 140, 50));
    // Sets a lighter green wherever (7x + 13y) is a multiple of 11, a fixed scatter that repeats
    // across the 32 px tile.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x * 7 + y * 13) % 11 == 0)
                c.set(x, y, Rgba(80, 165, 60));
    return c;
}

// addShowcase passes sun for the back face and ground for the bottom face.
Canvas skyFace(bool sun, bool ground)
{
    Canvas c(kSky, kSky);
    if (ground)
        c.fill(Rgba(70, 90, 60));
    else
        c.verticalGradient(0, 0, kSky, kSky, Rgba(40, 90, 200), Rgba(150, 190, 240));
    if (sun)
        c.fillCircle(kSky / 2.f, kSky / 3.f, 8.f, Rgba(255, 235, 120));
    return c;
}

Canvas tile(int k)
{
    const unsigned rgb = kShowcaseTileColours[k];
    // The shifts and uint8_t casts take the red, green and blue bytes of 0xRRGGBB.
    const Rgba colour(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    Canvas c(64, 64, colour);
    const formats::Typeface face(formats::dejaVuSans(true));
    // The digit stays inside the middle, so the tile's edges keep its colour alone.
    if (face.ok())
        face.drawCentred(c, std::string(1, char('0' + k)), 32.f, 32.f, 28, Rgba(255, 255, 255));
    return c;
}

Node placed(const std::string& type, const std::string& name, const float* at, const float* scale = nullptr)
{
    // `one` lives until the return, so pointing scale at it is fine inside the call.
    const float one[3] = {1, 1, 1};
    if (!scale)
        scale = one;
    Node n;
    n.type = type;
    // Every node gets id -1, the identity quaternion and visibility on.
    n.attributes.text("Name", name).integer("Id", -1).vec3("Position", at[0], at[1], at[2]);
    n.attributes.quat("Rotation", 0, 0, 0, 1).vec3("Scale", scale[0], scale[1], scale[2]).flag("Visible", true);
    return n;
}

Node placed(const std::string& type, const std::string& name, const float* at, float size)
{
    // The same value on all three axes.
    const float scale[3] = {size, size, size};
    return placed(type, name, at, scale);
}

// Numbered animator items are named by their prefix and one character whose code is the number.
std::string numbered(const char* prefix, int number) { return prefix + std::string(1, char(number)); }

// One module of the picture's size, one default fmodule and one frame with count 1.
SpriteEntry sheetRow(int row, const std::string& path, int w, int h)
{
    SpriteEntry e;
    e.pack = "Showcase";
    e.row = row;
    e.path = path;
    e.images = {path};
    formats::sprites::Module m;
    m.w = w;
    m.h = h;
    e.sprite.modules = {m};
    formats::sprites::FModule fm;
    e.sprite.fmodules = {fm};
    formats::sprites::Frame f;
    f.count = 1;
    e.sprite.frames = {f};
    return e;
}

}  // namespace

std::vector<SpriteEntry> addShowcase(DataFolder& folder)
{
    std::vector<SpriteEntry> rows;
    // The row number is the count before the push: height 0, grass 1, sky faces 2 to 7, tiles 8 to
    // 11.
    auto picture = [&](const std::string& path, const Canvas& c) {
        folder.put(path, c.encode(".png"));
        rows.push_back(sheetRow(int(rows.size()), path, c.width(), c.height()));
    };
    picture("Showcase/height.png", heightMap());
    picture("Showcase/grass.png", grass());
    const char* faces[6] = {"top", "bottom", "left", "right", "front", "back"};
    for (int f = 0; f < 6; ++f)
        picture(std::string("Showcase/sky_") + faces[f] + ".png", skyFace(f == 5, f == 1));
    for (int k = 0; k < 4; ++k)
        picture("Showcase/tile" + std::to_string(k) + ".png", tile(k));

    formats::scenexml::Scene scene;
    scene.attributes.text("Name", "showcase").integer("Id", -1);

    const float origin[3] = {0, 0, 0};
    // The heightmap and texture paths below must match the pictures stored above.
    Node terrain = placed("terrain", "Terrain", origin, L::kTerrainScale);
    terrain.attributes.text("Heightmap", "Showcase/height.png").number("TextureScale1", 1).number("TextureScale2", 1);
    terrain.userData.text("Texture", "Showcase/grass.png");
    scene.nodes.push_back(terrain);

    Node sky = placed("skyBox", "Sky", origin);
    for (int f = 0; f < 6; ++f) {
        std::string key = faces[f];
        // Upper-cases the first letter, so "top" becomes the key "Top".
        key[0] = char(key[0] - 'a' + 'A');
        sky.userData.text(key, std::string("Showcase/sky_") + faces[f] + ".png");
    }
    scene.nodes.push_back(sky);

    const float pulsePlace[3] = {280, 150, 286};
    Node pulse = placed("animatedMesh", "Pulse", pulsePlace);
    // 0.008 frames a millisecond over 8 frames makes one pulse cycle a second.
    pulse.attributes.text("Mesh", "").flag("Looping", true).number("FramesPerSecond", 0.008);  // frames a millisecond
    pulse.userData.integer("Frames", 8).number("Radius", 6).number("Pulse", 0.4).text("MeshName", "Showcase/pulse");
    scene.nodes.push_back(pulse);

    Node circling = placed("sphere", "Circling", L::kCircleCentre);
    circling.animator("flyCircle", Attributes()
                                       .vec3("Center", L::kCircleCentre[0], L::kCircleCentre[1], L::kCircleCentre[2])
                                       .number("Radius", L::kCircleRadius)
                                       .number("Speed", 0.002)
                                       .vec3("Direction", 0, 1, 0));
    circling.userData.text("Texture", "");  // vertex colours
    scene.nodes.push_back(circling);

    const float straightPlace[3] = {300, 170, 230};
    Node straight = placed("cube", "Straight", straightPlace, 6.f);
    // Start equals the node's position; it covers 60 units along z in 2000 ms, then loops.
    straight.animator("flyStraight", Attributes()
                                         .vec3("Start", 300, 170, 230)
                                         .vec3("End", 300, 170, 290)
                                         .integer("TimeForWay", 2000)
                                         .flag("Loop", true));
    straight.userData.text("Texture", "Showcase/tile1.png");
    scene.nodes.push_back(straight);

    const float splinePlace[3] = {260, 120, 256};
    Node spline = placed("sphere", "Spline", splinePlace);
    spline.animator("followSpline", Attributes()
                                        .number("Speed", 1)
                                        .number("Tightness", 0.5)
                                        .vec3(numbered("Point", 1), 260, 120, 236)
                                        .vec3(numbered("Point", 2), 260, 140, 256)
                                        .vec3(numbered("Point", 3), 260, 120, 276));
    spline.userData.text("Texture", "");
    scene.nodes.push_back(spline);

    const float spinPlace[3] = {320, 115, 286};
    Node spin = placed("cube", "Spinning", spinPlace, 8.f);
    // The animator adds its quaternion as it stands every 10 ms, so a small pure turn keeps the
    // cube near its size for the seconds the pictures cover.
    spin.animator("rotation", Attributes().quat("Rotation", 0, 0.002, 0, 0));
    spin.userData.text("Texture", "Showcase/tile2.png");
    scene.nodes.push_back(spin);

    Node flip = placed("cube", "FlipBook", L::kFlipBookCube, 8.f);
    Attributes textures;
    // Four textures at 250 ms each make a one-second cycle, showing tile k from k × 250 ms.
    textures.integer("TimePerFrame", 250).flag("Loop", true);
    for (int k = 0; k < 4; ++k)
        textures.add("texture", numbered("Texture", k + 1), "Showcase/tile" + std::to_string(k) + ".png");
    flip.animator("texture", textures);
    flip.userData.text("Texture", "Showcase/tile0.png");
    scene.nodes.push_back(flip);

    // The summit's grey is 255: the terrain's height there is 255 x the vertical scale.
    const float labelAt[3] = {L::kSummit[0], 255.f * L::kTerrainScale[1] + L::kLabelLift, L::kSummit[2]};
    Node label = placed("text", "Summit", labelAt);
    label.userData.text("Text", "Summit")
        .color("Color", 255, kShowcaseLabelColour >> 16, (kShowcaseLabelColour >> 8) & 0xff,
               kShowcaseLabelColour & 0xff)
        .text("Font", "");
    scene.nodes.push_back(label);

    // Text in the world: a line of the built-in font facing the camera, shrinking with distance.
    Node sign = placed("billboardText", "Sign", L::kSign);
    sign.userData.text("Font", "")
        .text("Text", "Quendrax")
        .number("Width", L::kSignSize[0])
        .number("Height", L::kSignSize[1]);
    sign.userData.color("Color", 255, kShowcaseSignColour >> 16, (kShowcaseSignColour >> 8) & 0xff,
                        kShowcaseSignColour & 0xff);
    scene.nodes.push_back(sign);

    // The ball starts at grid (105, 105), which samples pixel (23, 105), far from the hill, so the
    // grey is about 20 and the ground is about 8. It therefore falls about 52 units under the
    // small downward gravity, stopping on the Terrain world.
    Node ball = placed("sphere", "Ball", L::kBallStart);
    ball.animator("collisionResponse", Attributes()
                                           .vec3("Radius", L::kBallRadius, L::kBallRadius, L::kBallRadius)
                                           .vec3("Gravity", 0, -0.0002, 0)
                                           .vec3("Translation", 0, 0, 0)
                                           .flag("AnimateCameraTarget", false));
    ball.userData.text("World", "Terrain").text("Texture", "");
    scene.nodes.push_back(ball);

    // The camera starts 70 units along +x from the target it orbits.
    const float cameraAt[3] = {L::kOrbitTarget[0] + 70, L::kOrbitTarget[1], L::kOrbitTarget[2]};
    Node camera = placed("cameraMaya", "Orbit", cameraAt);
    camera.attributes.vec3("Target", L::kOrbitTarget[0], L::kOrbitTarget[1], L::kOrbitTarget[2]);
    // Fovy is in radians: 1.2566 is 72 degrees; the aspect is 600 wide to 1024 tall.
    camera.attributes.vec3("UpVector", 0, 1, 0).number("Fovy", 1.2566370964).number("Aspect", 600.0 / 1024.0);
    camera.attributes.number("ZNear", 1).number("ZFar", 3000);
    scene.nodes.push_back(camera);

    // Stored last, after every node is added.
    folder.put("Showcase/nodes.xml", scene.bytes());
    return rows;
}

}  // namespace qdata
