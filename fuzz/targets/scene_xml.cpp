// XML scenes of every node kind and animator the engine's factories make: the scene is read,
// animated and drawn on the null driver for a few frames, and every node's box, every terrain's
// grid and indices, and every animator's attributes are used. Input: the scene text, then
// optionally "\n--map--\n" and the bytes of "map.tga", a height map the scene may name beside
// the fixed ones ("one.tga" 1 x 1, "small.tga" 3 x 3, "wide.tga" 4096 x 1, "big.tga" 129 x 129).

#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzReaders.h"
#include "engine/scene/CParticleSystemSceneNode.h"

#include "engine/IDevice.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/io/IAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SceneXmlWriter.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace pravik;
namespace xml = formats::scenexml;

// Splits the input: the text before its first occurrence is the scene, and everything after it
// becomes map.tga. The marker is nine characters, but sizeof also counts the terminating null, so
// the skip at the split subtracts 1.
const char kMapMark[] = "\n--map--\n";

// Builds an uncompressed true-colour TGA: type 2 at byte 2, little-endian width and height at
// bytes 12 to 15, 24 bits per pixel, and descriptor 0x20 (top-left origin). It is followed by
// width*height pixels of three equal grey bytes, and only the low 16 bits of each size are stored.
// For example, tga(4096, 1, 10) stores 0 and 16 as the width bytes and is 18 + 12288 bytes long.
std::string tga(int width, int height, unsigned char grey) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = char(width & 0xff), t[13] = char(width >> 8), t[14] = char(height & 0xff), t[15] = char(height >> 8);
    t[16] = 24;
    t[17] = 0x20;
    // Multiplied in size_t so large maps cannot overflow int; big.tga gets 129*129*3 = 49923 pixel
    // bytes.
    t.append(size_t(width) * size_t(height) * 3, char(grey));
    return t;
}

// The height maps of the whole run (the input's own "map.tga" is written afresh each time).
struct Maps {
    // Runs once, on the first input, so these four files stay on disk for every later input.
    Maps() {
        fuzz::quiet();
        dir.write("one.tga", tga(1, 1, 200));
        dir.write("small.tga", tga(3, 3, 90));
        dir.write("wide.tga", tga(4096, 1, 10));
        dir.write("big.tga", tga(129, 129, 40));
    }
    // The scene's height-map names resolve against this directory, because the target makes it the
    // working directory.
    test::TempDir dir;
};

// A function-local static, built on first use, so the temporary directory lives as long as the
// process.
Maps& maps() {
    static Maps m;
    return m;
}

// Walks the loaded tree depth first from the node given, reading what each node and its animators
// expose.
void useNode(scene::CSceneManager& manager, scene::ISceneNode* node, int depth) {
    if (depth > 300) std::abort();  // deeper than a file's nesting can make
    // Summing the box forces it to be computed and read in full.
    fuzz::sum(&node->getTransformedBoundingBox(), sizeof(core::aabbox3d<float>));
    if (auto* terrain = dynamic_cast<scene::CTerrainSceneNode*>(node)) {
        const auto buffer = terrain->getRenderBuffer();
        const auto& p = buffer->PrimitiveStream;
        if (p.IndexBuffer && p.IndexBuffer->getData()) {
            // For example, 1536 indices of 2 bytes need 3072 bytes; a count larger than the buffer
            // can hold aborts before anything is read.
            const size_t bytes = size_t(terrain->getIndexCount()) * video::CPrimitiveStream::getIndexSize(p.IndexType);
            if (bytes > p.IndexBuffer->getSize()) std::abort();
            fuzz::sum(p.IndexBuffer->getData(), bytes);
        }
        const int S = terrain->getTerrainData().Size;
        const auto& vertices = buffer->VertexStreams->begin()->buffer;
        // A terrain of size S must hold S*S vertices of at least 12 bytes: 129 gives 16641
        // vertices, or 199692 bytes.
        if (S > 0 && (!vertices || vertices->getSize() < size_t(S) * size_t(S) * 12)) std::abort();
        if (vertices && vertices->getData()) fuzz::sum(vertices->getData(), vertices->getSize());
        // Samples the diagonal from -1, one step outside the grid, in steps of 7. S = 129 gives 19
        // samples (-1, 6, ..., 125), while S = 3 and S = 0 give only -1.
        for (int x = -1; x <= S; x += 7) {
            const float h = terrain->getHeight(float(x), float(x));
            fuzz::sum(&h, sizeof h);
        }
        std::vector<unsigned> indices;
        terrain->getIndicesForPatch(indices, 0, 0, 0);
        // Only summed when non-empty, since data() of an empty vector need not point anywhere.
        if (!indices.empty()) fuzz::sum(indices.data(), indices.size() * sizeof(unsigned));
    }
    // One attributes object serves every animator of the node and is released by drop after the
    // loop.
    io::IAttributes* attributes = manager.getFileSystem()->createEmptyAttributes(manager.getVideoDriver());
    for (scene::ISceneNodeAnimator* a : node->getAnimators()) {
        // Cleared first, so the count covers only the current animator's attributes.
        attributes->clear();
        a->serializeAttributes(attributes);
        for (int i = 0; i < int(attributes->getAttributeCount()); ++i) {
            const core::stringc text = attributes->getString(i);
            fuzz::sum(text.c_str(), text.size());
        }
    }
    attributes->drop();
    // A standard particle node runs a few steps: its emitter and affectors as the file set them.
    if (auto* particles = dynamic_cast<scene::CParticleSystemSceneNode*>(node)) {
        // Five steps at times 1, 1001, 2001, 3001 and 4001.
        for (unsigned t = 1; t <= 4001; t += 1000) particles->doParticleSystem(t);
        for (const scene::SParticle& p : particles->getParticles()) fuzz::sum(&p, sizeof p);
    }
    // Children come after the node itself, one level deeper each time, so the depth check counts
    // nesting.
    for (scene::ISceneNode* child : node->getChildren()) useNode(manager, child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Maps& m = maps();
    std::string input(reinterpret_cast<const char*>(data), size);
    // Only the first marker splits; any later one stays inside the map bytes.
    const size_t mark = input.find(kMapMark);
    if (mark != std::string::npos) {
        m.dir.write("map.tga", input.substr(mark + sizeof kMapMark - 1));
        input.resize(mark);
    } else {
        // Without a marker, map.tga is emptied, so a map from an earlier input cannot reach this
        // scene.
        m.dir.write("map.tga", "");
    }
    // A device of its own: no mesh, picture or node of an earlier input is cached in it.
    const boost::intrusive_ptr<IDevice> device = fuzz::nullDevice();
    // The trailing slash lets names such as "big.tga" join directly onto the directory.
    const std::string base = m.dir.path().string() + "/";
    device->getFileSystem()->changeWorkingDirectoryTo(base.c_str());
    scene::CSceneManager* manager = device->getSceneManager();
    // The file reads straight from input, which outlives it because both end with this call.
    io::CMemoryReadFile file(input.data(), int32_t(input.size()), "fuzz.xml", false);
    manager->loadScene(&file);
    // Four updates of 16 and four draws run the animators and rendering before the walk, so the
    // walk sees the tree as they left it.
    for (int frame = 0; frame < 4; ++frame) {
        manager->update(16.f);
        manager->drawAll();
    }
    useNode(*manager, manager->getRootSceneNode(), 0);
    // Removes every node before the device is released.
    manager->clear();
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    std::vector<std::string> out;
    // Gives every seed node the same name, transform and visibility attributes.
    auto node = [](const char* type, const char* name) {
        xml::Node n;
        n.type = type;
        n.attributes.text("Name", name).vec3("Position", 1, 2, 3).quat("Rotation", 0, 0, 0, 1).vec3("Scale", 1, 1, 1);
        n.attributes.flag("Visible", true);
        return n;
    };
    {
        xml::Scene s;
        // One node of each of these twelve types, all at the top level.
        for (const char* type : {"cube", "sphere", "text", "skyBox", "mesh", "light", "empty", "dummyTransformation",
                                 "billBoard", "animatedMesh", "shadowVolume", "particleSystem"})
            s.nodes.push_back(node(type, type));
        xml::Node terrain = node("terrain", "terrain");
        // big.tga is the 129 x 129 map, and a texture scale of 0 is an edge value.
        terrain.attributes.text("Heightmap", "big.tga").number("TextureScale1", 2).number("TextureScale2", 0);
        xml::Node ball = node("sphere", "ball");
        ball.animator("collisionResponse", xml::Attributes().vec3("Radius", 5, 5, 5).vec3("Gravity", 0, -1, 0));
        ball.animator("flyCircle",
                      xml::Attributes().vec3("Center", 0, 0, 0).number("Radius", 10).number("Speed", 0.01));
        ball.animator("flyStraight",
                      xml::Attributes().vec3("Start", 0, 0, 0).vec3("End", 9, 9, 9).integer("TimeForWay", 0));
        ball.animator("rotation", xml::Attributes().quat("Rotation", 0, 1, 0, 1));
        ball.animator("deletion", xml::Attributes().integer("Time", 30));
        xml::Attributes spline, flip;
        spline.number("Speed", 1).number("Tightness", 0.5);
        flip.integer("TimePerFrame", 0).flag("Loop", true);
        // 300 spline points and 300 texture frames, all on the ball's animators.
        for (int k = 1; k <= 300; ++k) {
            // Item k is named by its prefix and the character of code k: past 255 names repeat.
            spline.vec3("Point" + std::string(1, char(k)), k, 0, -k);
            flip.add("texture", "Texture" + std::string(1, char(k)), "small.tga");
        }
        ball.animator("followSpline", spline).animator("texture", flip);
        terrain.children.push_back(ball);
        s.nodes.push_back(terrain);
        // A camera with both camera animators on it.
        xml::Node fps = node("cameraFPS", "fps");
        fps.attributes.vec3("Target", 60, 0, 60)
            .vec3("UpVector", 0, 1, 0)
            .number("Fovy", 1.2)
            .number("ZNear", 1)
            .number("ZFar", 1000);
        fps.animator("cameraFPS", {}).animator("cameraMaya", {});
        s.nodes.push_back(fps);
        out.push_back(s.bytes());
    }
    {
        // Standard particle nodes: a box emitter and four affectors; a point emitter whose
        // affectors follow a type that is skipped.
        xml::Scene s;
        xml::Node box = node("particleSystem", "sparks");
        box.attributes.flag("GlobalParticles", true).number("ParticleWidth", 2).number("ParticleHeight", 2);
        box.attributes.add("enum", "Emitter", "Box").vec3("Box", 3, 1, 3).vec3("Direction", 0, 0.01, 0);
        box.attributes.integer("MinParticlesPerSecond", 50).integer("MaxParticlesPerSecond", 200);
        box.attributes.color("MinStartColor", 255, 255, 0, 0).color("MaxStartColor", 255, 255, 255, 255);
        box.attributes.integer("MinLifeTime", 500).integer("MaxLifeTime", 3000).integer("MaxAngleDegrees", 30);
        box.attributes.add("enum", "Affector", "FadeOut").color("TargetColor", 0, 0, 0, 0).number("FadeOutTime", 700);
        box.attributes.add("enum", "Affector", "Gravity").vec3("Gravity", 0, -0.01, 0).number("TimeForceLost", 0);
        box.attributes.add("enum", "Affector", "Size")
            .number("TargetSize", 3)
            .number("Variation", 0.005)
            .number("GrowForTime", 100)
            .number("FadeForTime", 0);
        box.attributes.add("enum", "Affector", "Spin").number("SpinTime", 0).number("Variation", 0.5);
        xml::Node point = node("particleSystem", "fountain");
        point.attributes.add("enum", "Emitter", "Point")
            .vec3("Direction", 0, 0, 0)
            .integer("MaxParticlesPerSecond", 900);
        point.attributes.add("enum", "Affector", "Rotate").add("enum", "Affector", "Spin").number("SpinTime", 250);
        s.nodes = {box, point};
        out.push_back(s.bytes());
    }
    // One terrain seed per map; "missing.tga" is never written, so its load has no file to read.
    for (const char* map : {"one.tga", "wide.tga", "small.tga", "map.tga", "missing.tga"}) {
        xml::Scene s;
        xml::Node terrain = node("terrain", "t");
        terrain.attributes.text("Heightmap", map);
        xml::Node camera = node("cameraMaya", "c");
        camera.attributes.vec3("Target", 1, 0, 1)
            .vec3("UpVector", 0, 1, 0)
            .number("Fovy", 1)
            .number("ZNear", 1)
            .number("ZFar", 100);
        s.nodes = {terrain, camera};
        // Only the map.tga seed carries the marker and a 9 x 9 map after its scene.
        out.push_back(s.bytes() + (std::strcmp(map, "map.tga") == 0 ? kMapMark + tga(9, 9, 77) : std::string()));
    }
    return out;
}
