// quendrax-tool render FILE.xml|FILE.bdae --png OUT [--time MS] [--size W,H]
//     [--camera X,Y,Z:TX,TY,TZ] [--events FILE]
// Loads a scene into a headless OpenGL ES engine, steps the engine clock and the scene 16 ms a
// frame (drawing each frame) up to MS, writes the last frame as a PNG and prints one node a line
// in pre-order: depth, type code, name, world box, then the words its kind adds (RenderHooks.h).
// Events lines: "MS move X Y", "MS press|release left|middle|right", "MS key CODE down|up"; each
// goes to the engine before the first frame at or after MS, the pointer through the cursor.

#include "RenderHooks.h"
#include "Tool.h"
#include "EngineOutput.h"

#include "engine/IDevice.h"
#include "engine/SEvent.h"
#include "engine/gui/ICursorControl.h"
#include "engine/io/IAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CCameraSceneNode.h"
#include "engine/collada/CSceneNode.h"
#include "engine/collada/IParticleSystemSceneNode.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/os/Timer.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ISceneUserDataSerializer.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/gl/CSurfacelessContext.h"
#include "engine/video/gl/GLDispatch.h"
#include "tools/formats/PngWriter.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The device's GUI environment for the current render, read by hooks through tool::renderGui; null
// until run creates the device.
pravik::gui::IGUIEnvironment* g_gui = nullptr;
}

pravik::gui::IGUIEnvironment* tool::renderGui() { return g_gui; }

namespace {

using namespace pravik;
namespace fs = std::filesystem;

// --time 100 steps 16, 32, 48, 64, 80 and 96 ms, then a final 4 ms frame to reach exactly 100.
constexpr unsigned kFrameMs = 16;
constexpr unsigned kMaxTimeMs = 3600000;  // an hour of frames is plenty for any picture

// The engine's timer reads its time from here, so scene time moves only when the frame step sets
// it to now × 1000.
std::uint64_t g_microseconds = 0;  // the engine's clock while the command runs
std::uint64_t scriptedClock() { return g_microseconds; }

// Installs the scripted clock and sets engine time to 0 when constructed; the destructor clears
// the time source again, so any return from run after this point undoes it.
struct ScriptedClock {
    ScriptedClock()
    {
        g_microseconds = 0;
        os::Timer::setTimeSource(scriptedClock);
        os::Timer::initTimer();
        os::Timer::setTime(0);
    }
    ~ScriptedClock() { os::Timer::setTimeSource(nullptr); }
};

bool parseVector(const std::string& text, core::vector3d<float>& v)
{
    char tail = 0;
    // The trailing %c catches extra text: "1,2,3" converts 3 fields and is accepted, "1,2,3x"
    // converts 4 and "1,2" converts 2, so both are refused.
    return std::sscanf(text.c_str(), "%f,%f,%f%c", &v.X, &v.Y, &v.Z, &tail) == 3;
}

// One timed line of an events file, kept in time order and posted to the device when the frame
// clock reaches timeMs.
struct SInputEvent {
    unsigned timeMs = 0;
    bool move = false;  // the pointer moves to X, Y first
    int x = 0, y = 0;
    // Value-initialized so any field a branch does not set is zero.
    SEvent event{};
};

// One line of an events file, or false.
bool parseEvent(const std::string& line, SInputEvent& out)
{
    std::istringstream in(line);
    long long ms = -1;
    std::string word, a, b;
    // Read as long long so negative or oversized times are refused before the cast to unsigned;
    // the cap matches the one on --time.
    if (!(in >> ms >> word) || ms < 0 || ms > kMaxTimeMs)
        return false;
    out.timeMs = unsigned(ms);
    // Mouse input by default; the key branch replaces the type.
    out.event.EventType = EET_MOUSE_INPUT_EVENT;
    if (word == "move") {
        long long x = 0, y = 0;
        // Coordinates outside ±100000 are refused before being narrowed to int.
        if (!(in >> x >> y) || x < -100000 || x > 100000 || y < -100000 || y > 100000)
            return false;
        out.move = true;
        out.x = int(x);
        out.y = int(y);
        out.event.MouseInput.Event = EMIE_MOUSE_MOVED;
    } else if (word == "press" || word == "release") {
        if (!(in >> a))
            return false;
        const bool down = word == "press";
        if (a == "left")
            out.event.MouseInput.Event = down ? EMIE_LMOUSE_PRESSED_DOWN : EMIE_LMOUSE_LEFT_UP;
        else if (a == "right")
            out.event.MouseInput.Event = down ? EMIE_RMOUSE_PRESSED_DOWN : EMIE_RMOUSE_LEFT_UP;
        else if (a == "middle")
            out.event.MouseInput.Event = down ? EMIE_MMOUSE_PRESSED_DOWN : EMIE_MMOUSE_LEFT_UP;
        else
            return false;
    } else if (word == "key") {
        long long code = -1;
        // Key codes are range-checked to 0..255 before being cast to EKEY_CODE, and the state word
        // must be exactly down or up.
        if (!(in >> code >> b) || code < 0 || code > 255 || (b != "down" && b != "up"))
            return false;
        out.event.EventType = EET_KEY_INPUT_EVENT;
        out.event.KeyInput.Char = 0;
        out.event.KeyInput.Key = EKEY_CODE(code);
        out.event.KeyInput.PressedDown = b == "down";
        out.event.KeyInput.Shift = false;
        out.event.KeyInput.Control = false;
    } else {
        return false;
    }
    std::string rest;
    // Any word left on the line refuses it: "100 key 32 down now" is not an event line.
    return !(in >> rest);
}

// Fills events from the file in time order; on any bad line it stops and puts path:line into
// reason.
bool readEvents(const std::string& path, std::vector<SInputEvent>& events, std::string& reason)
{
    std::ifstream in(path);
    if (!in) {
        reason = path + ": cannot be read";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A line of only spaces, tabs or CR is skipped, and so is one whose very first character
        // is '#'; line numbers still count skipped lines.
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#')
            continue;
        // Drops the CR of a CRLF line ending so the last word compares equal to "down" or "up".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        SInputEvent e;
        if (!parseEvent(line, e)) {
            reason = path + ":" + std::to_string(number) + ": not an event line";
            return false;
        }
        events.push_back(e);
    }
    // Stable, so events with the same time keep their file order; the frame loop depends on this
    // order because it posts events by advancing a single index.
    std::stable_sort(events.begin(), events.end(),
                     [](const SInputEvent& l, const SInputEvent& r) { return l.timeMs < r.timeMs; });
    return true;
}

// Hands each node's user data to the rows of its kind.
class UserDataReader : public scene::ISceneUserDataSerializer {
public:
    // Given to loadScene. For each node that has user data, it calls the userData hook of every
    // registered kind, first those for ESNT_ANY and then those for the node's own type.
    explicit UserDataReader(scene::CSceneManager& manager) : m_manager(manager) {}
    void nodeLoaded(scene::ISceneNode*) override {}
    void userDataLoaded(scene::ISceneNode* node, const io::IAttributes* data) override
    {
        if (!node || !data)
            return;
        for (const scene::E_SCENE_NODE_TYPE type : {scene::ESNT_ANY, node->getType()})
            for (const tool::RenderNodeKind* k = tool::renderNodeKinds(); k; k = k->next)
                if (k->type == type && k->userData)
                    k->userData(m_manager, *node, *data);
    }
    // Returns nullptr, so this reader gives the engine no user data of its own.
    io::IAttributes* createUserDataFor(scene::ISceneNode*) override { return nullptr; }

private:
    scene::CSceneManager& m_manager;
};

// Builds four characters from the type, lowest byte first, with unprintable bytes shown as '?':
// 0x44434241 gives "ABCD".
std::string typeCode(unsigned t)
{
    std::string code;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = (t >> (8 * i)) & 0xff;
        code += c >= 0x20 && c < 0x7f ? char(c) : '?';
    }
    return code;
}

// Appends one tab-separated line per node in pre-order, with the words of every matching kind
// after it; recursion stops below depth 256. A line longer than 511 characters is cut short by
// snprintf.
void list(scene::CSceneManager& manager, scene::ISceneNode* node, int depth, std::string& out)
{
    if (depth > 256)
        return;
    const core::aabbox3d<float>& b = node->getTransformedBoundingBox();
    char line[512];
    std::snprintf(line, sizeof line, "%d\t%s\t%s\t%g,%g,%g:%g,%g,%g", depth, typeCode(node->getType()).c_str(),
                  node->getName(), b.MinEdge.X, b.MinEdge.Y, b.MinEdge.Z, b.MaxEdge.X, b.MaxEdge.Y, b.MaxEdge.Z);
    out += line;
    for (const scene::E_SCENE_NODE_TYPE type : {scene::ESNT_ANY, node->getType()})
        for (const tool::RenderNodeKind* k = tool::renderNodeKinds(); k; k = k->next)
            if (k->type == type && k->words) {
                const std::string words = k->words(manager, *node);
                if (!words.empty())
                    out += "\t" + words;
            }
    out += "\n";
    for (scene::ISceneNode* child : node->getChildren())
        list(manager, child, depth + 1, out);
}

// Nodes that only group, place, light or watch: their boxes say nothing of what is drawn.
bool framesNothing(scene::E_SCENE_NODE_TYPE type)
{
    for (const scene::E_SCENE_NODE_TYPE t :
         {scene::ESNT_CAMERA, scene::ESNT_CAMERA_MAYA, scene::ESNT_CAMERA_FPS, collada::ESNT_DAE_CAMERA,
          scene::ESNT_LIGHT, scene::ESNT_SKY_BOX, scene::ESNT_EMPTY, scene::ESNT_DUMMY_TRANSFORMATION,
          collada::ESNT_DAE_NODE, collada::ESNT_DAE_ROOT, collada::ESNT_DAE_FORCE})
        if (type == t)
            return true;
    return false;
}

// A box with a non-finite coordinate, or one beyond ±1e6, is left out of the scene box so that it
// cannot push the framing camera far away.
bool bounded(const core::aabbox3d<float>& b)
{
    constexpr float kFar = 1e6f;
    for (const float v : {b.MinEdge.X, b.MinEdge.Y, b.MinEdge.Z, b.MaxEdge.X, b.MaxEdge.Y, b.MaxEdge.Z})
        if (!std::isfinite(v) || std::fabs(v) > kFar)
            return false;
    return true;
}

// The world box of what every visible node under `node` draws (a standard particle system's own
// particles), grown into `box`; false when nothing had one.
bool sceneBox(scene::ISceneNode* node, core::aabbox3d<float>& box, bool& any, int depth = 0)
{
    // An invisible node hides its whole subtree from the box; the depth limit matches the one in
    // list.
    if (depth > 256 || !node->isVisible())
        return any;
    // The first bounded box replaces `box` rather than joining it, so the default-constructed box
    // never takes part in the union.
    auto grow = [&](const core::aabbox3d<float>& b) {
        if (!bounded(b))
            return;
        if (any)
            box.addInternalBox(b);
        else
            box = b;
        any = true;
    };
    // Depth 0 is the scene root itself, which contributes no box.
    if (depth > 0 && !framesNothing(node->getType())) {
        grow(node->getTransformedBoundingBox());
        // Each particle joins as a zero-size box. Local-space particles go through the node's
        // absolute transform; global ones are already in world space.
        if (auto* system = dynamic_cast<scene::CParticleSystemSceneNode*>(node)) {
            const core::CMatrix4<float>& m = node->getAbsoluteTransformation();
            for (const scene::SParticle& p : system->getParticles()) {
                core::vector3d<float> at = p.position;
                if (!system->getParticlesAreGlobal())
                    m.transformVect(at);
                grow(core::aabbox3d<float>(at, at));
            }
        }
    }
    for (scene::ISceneNode* child : node->getChildren())
        sceneBox(child, box, any, depth + 1);
    return any;
}

// A camera a little above the front of the box, far enough back that the box's bounding sphere
// fits the narrower of the two fields of view.
void frameBox(scene::CCameraSceneNode& camera, const core::aabbox3d<float>& box, float aspect)
{
    const core::vector3d<float> centre = (box.MinEdge + box.MaxEdge) * 0.5f;
    // The radius is at least 1, so a single point or an empty box still gets a usable distance.
    const float radius = std::max((box.MaxEdge - centre).getLength(), 1.0f);
    const float fovy = camera.getFOV();
    // The horizontal field follows from tan(fovx/2) = tan(fovy/2) × aspect. For a 600×1024 image
    // (aspect ≈ 0.586) and fovy = 90°, fovx ≈ 60.7°, which is the narrower field.
    const float fovx = 2.0f * std::atan(std::tan(fovy / 2.0f) * aspect);
    // The bounding sphere fits the half-angle when distance = radius / sin(half-angle), plus 5%
    // margin: radius 10 with a half-angle of 30.4° gives ≈ 20.8.
    const float distance = radius / std::sin(std::min(fovy, fovx) / 2.0f) * 1.05f;
    // Looks from the -Z side, a little above the centre.
    core::vector3d<float> back(0.0f, 0.35f, -1.0f);
    back.normalize();
    camera.setPosition(centre + back * distance);
    camera.setTarget(centre);
    // Near and far lie 1.5 radii either side of the centre, so the sphere falls inside them. The
    // floor of 1% of the distance keeps near positive when the radius is large: with distance 20.8
    // and radius 10, near is 5.8 and far is 35.8.
    camera.setNearValue(std::max(distance - radius * 1.5f, distance * 0.01f));
    camera.setFarValue(distance + radius * 1.5f);
    camera.updateAbsolutePosition();
}

// Reads the current framebuffer as RGBA and writes it as a PNG to path; returns false if encoding
// gives nothing or the file cannot be written.
bool writeFrame(int width, int height, const std::string& path)
{
    std::vector<std::uint8_t> pixels(size_t(width) * size_t(height) * 4);
    video::g_gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<std::uint8_t> rows(pixels.size());
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y)  // GL reads bottom row first
        std::copy_n(&pixels[size_t(height - 1 - y) * stride], stride, &rows[size_t(y) * stride]);
    // Every alpha byte is set to 255, so the PNG is opaque whatever alpha the framebuffer holds.
    for (size_t i = 3; i < rows.size(); i += 4)
        rows[i] = 255;
    const std::vector<std::uint8_t> png = formats::images::PngRGBA(width, height, rows);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return !png.empty() && bool(file);
}

struct SOptions {
    std::string file, png, camera, events;
    long long timeMs = 0;
    // Without --size the image is 600×1024; without --time only the frame at 0 ms is drawn.
    int width = 600, height = 1024;
};

// The node list is built in `out` and printed by render only on success, so a failed run writes
// nothing to stdout.
int run(std::span<char* const> args, std::string& out)
{
    const char* kUsage =
        "usage: render FILE.xml|FILE.bdae --png OUT [--time MS] [--size W,H] [--camera X,Y,Z:TX,TY,TZ] "
        "[--events FILE]";
    if (args.empty())
        return tool::fail("render", kUsage);
    SOptions o;
    o.file = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string a = args[i];
        // Every option takes a value, so an option given last without one is refused.
        if (i + 1 >= args.size())
            return tool::fail("render", kUsage);
        const std::string v = args[++i];
        char tail = 0;
        if (a == "--png")
            o.png = v;
        else if (a == "--camera")
            o.camera = v;
        else if (a == "--events")
            o.events = v;
        else if (a == "--time") {
            // The %c tail refuses trailing text such as "100ms".
            if (std::sscanf(v.c_str(), "%lld%c", &o.timeMs, &tail) != 1 || o.timeMs < 0 || o.timeMs > kMaxTimeMs)
                return tool::fail("render", "--time wants milliseconds from 0 to 3600000");
        } else if (a == "--size") {
            if (std::sscanf(v.c_str(), "%d,%d%c", &o.width, &o.height, &tail) != 2 || o.width < 1 || o.height < 1 ||
                o.width > 4096 || o.height > 4096)
                return tool::fail("render", "--size wants W,H from 1 to 4096");
        } else {
            return tool::fail("render", kUsage);
        }
    }
    if (o.png.empty())
        return tool::fail("render", kUsage);
    std::error_code ec;
    // Against the directory the command started in: loading the scene moves the working directory.
    const fs::path png = fs::absolute(o.png, ec);
    core::vector3d<float> eye, target;
    if (!o.camera.empty()) {
        const size_t colon = o.camera.find(':');
        if (colon == std::string::npos || !parseVector(o.camera.substr(0, colon), eye) ||
            !parseVector(o.camera.substr(colon + 1), target))
            return tool::fail("render", "--camera wants X,Y,Z:TX,TY,TZ");
    }
    std::vector<SInputEvent> events;
    std::string reason;
    if (!o.events.empty() && !readEvents(o.events, events, reason))
        return tool::fail("render", reason);
    // Checked before the engine is created, so a missing file fails without a GL context.
    if (!fs::is_regular_file(o.file, ec))
        return tool::fail("render", o.file + ": no such file");
    const fs::path file = fs::absolute(o.file, ec);
    // .bdae files are built through the collada database; any other file goes through the scene
    // manager's loader with the user-data reader.
    const bool bdae = file.extension() == ".bdae";

    // Engine error text collected here becomes the failure reason when a scene does not load.
    // These objects are destroyed in reverse order on every return.
    tool::FirstEngineError errors;
    tool::QuietStdout quiet;
    ScriptedClock clock;
    // The context outlives the device, whose driver releases its GL objects in it.
    video::CSurfacelessContext context(o.width, o.height);
    if (!context.ok())
        return tool::fail("render", "no headless OpenGL ES context");
    SCreationParameters parameters;
    parameters.DriverType = video::EDT_OGLES1;
    parameters.WindowSize = {o.width, o.height};
    // The false argument adopts the reference createDeviceEx returns without adding one. Declared
    // after the context, the device is released before it.
    const boost::intrusive_ptr<IDevice> device(createDeviceEx(parameters), false);
    scene::CSceneManager* manager = device ? device->getSceneManager() : nullptr;
    video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    if (!manager || !driver)
        return tool::fail("render", "the engine cannot be created");
    g_gui = device->getGUIEnvironment();
    if (auto* gl = dynamic_cast<video::COpenGLESDriver*>(driver))
        gl->setSubmitDraws(true);
    driver->setOption(video::EVDO_MIPMAPS, false);
    driver->setOption(video::EVDO_MERGE_DRAWS, false);  // each draw straight to GL, as drawn
    driver->setClearColor(video::SColor(0, 0, 0, 255));
    // Names in the scene resolve against the data folder it lives in: the nearest folder up
    // that holds the built-in material types, else the scene's own folder.
    io::IFileSystem* files = device->getFileSystem().get();
    fs::path root = file.parent_path();
    // Walks from the scene's folder upward, for example /d/levels/a/scene.xml with
    // /d/DefaultEffects.bdae gives root /d. It stops at the filesystem root, whose parent_path is
    // itself.
    for (fs::path up = root; !up.empty(); up = up.parent_path()) {
        if (fs::is_regular_file(up / "DefaultEffects.bdae", ec)) {
            root = up;
            break;
        }
        if (up == up.root_path())
            break;
    }
    const std::string base = root.string() + "/";
    files->changeWorkingDirectoryTo(base.c_str());
    files->addFolderFileArchive(base.c_str(), true, false);
    // The scene's own folder is searched as well when it is not the root, so names beside the
    // scene still resolve.
    if (root != file.parent_path())
        files->addFolderFileArchive((file.parent_path().string() + "/").c_str(), true, false);

    if (bdae) {
        collada::CRootSceneNode* root =
            collada::CColladaDatabase::constructScene(driver, file.string().c_str(), nullptr);
        if (!root)
            return tool::fail("render",
                              file.string() + ": " + (errors.text().empty() ? "not a scene file" : errors.text()));
        manager->getRootSceneNode()->addChild(root);
        root->drop();
    } else {
        UserDataReader reader(*manager);
        if (!manager->loadScene(file.string().c_str(), &reader))
            return tool::fail("render",
                              file.string() + ": " + (errors.text().empty() ? "not a scene file" : errors.text()));
    }
    if (!o.camera.empty()) {
        auto* camera = static_cast<scene::CCameraSceneNode*>(manager->addSceneNode("camera"));
        camera->setPosition(eye);
        camera->setTarget(target);
        // Aspect ratio from the output size, so the view is not stretched.
        camera->setAspectRatio(float(o.width) / float(o.height));
    }
    gui::ICursorControl* cursor = device->getCursorControl();

    size_t nextEvent = 0;
    unsigned now = 0;
    // Advances scene time by step ms, posts every event due by the new time, updates the scene by
    // the same step and draws. An event at 20 ms with frames at 0, 16 and 32 ms goes in with the
    // 32 ms frame.
    auto frame = [&](unsigned step) {
        now += step;
        g_microseconds = std::uint64_t(now) * 1000;
        os::Timer::tick();
        ++os::Timer::TickCount;  // a new frame for the batch code
        for (; nextEvent < events.size() && events[nextEvent].timeMs <= now; ++nextEvent) {
            SInputEvent& e = events[nextEvent];
            if (e.event.EventType == EET_MOUSE_INPUT_EVENT) {
                if (e.move && cursor)
                    cursor->setPosition(e.x, e.y);
                // A press without a move uses the cursor's current position; with no cursor the
                // event's own x and y are used.
                const core::position2d<int> at = cursor ? cursor->getPosition() : core::position2d<int>(e.x, e.y);
                e.event.MouseInput.X = at.X;
                e.event.MouseInput.Y = at.Y;
                e.event.MouseInput.Wheel = 0;
            }
            device->postEventFromUser(e.event);
        }
        manager->update(float(step));
        driver->beginScene();
        driver->clearBuffers(3);
        manager->drawAll();
        driver->endScene();  // flushes merged draws
    };
    // The first frame is drawn at 0 ms and posts events due at 0, even when --time is 0.
    frame(0);
    while (now < unsigned(o.timeMs))
        frame(std::min(kFrameMs, unsigned(o.timeMs) - now));
    // Neither the file nor the command placed a camera: one that frames what the scene holds at
    // this time, and the frame drawn again through it (no time passes).
    core::aabbox3d<float> box;
    bool any = false;
    // If no node has a bounded box, no camera is added and the frame is written as last drawn.
    if (!manager->getActiveCamera() && sceneBox(manager->getRootSceneNode(), box, any)) {
        auto* camera = static_cast<scene::CCameraSceneNode*>(manager->addSceneNode("camera"));
        if (camera) {
            camera->setAspectRatio(float(o.width) / float(o.height));
            frameBox(*camera, box, float(o.width) / float(o.height));
            manager->setActiveCamera(camera);
            // A zero step redraws through the new camera without advancing time; every event is
            // already posted by now.
            frame(0);
        }
    }
    // Uses the path made absolute before loading, since loading moves the working directory.
    if (!writeFrame(o.width, o.height, png.string()))
        return tool::fail("render", o.png + ": cannot be written");
    // The list reflects the scene at the final time, after any added camera.
    list(*manager, manager->getRootSceneNode(), 0, out);
    return 0;
}

int render(std::span<char* const> args)
{
    std::string out;
    const int status = run(args, out);
    // Output is printed only on success; a failure has already reported its reason on stderr.
    if (status == 0)
        std::fwrite(out.data(), 1, out.size(), stdout);
    return status;
}

const tool::ToolCommand renderCommand(
    "render", "FILE.xml|FILE.bdae --png OUT [--time MS] [--size W,H] [--camera X,Y,Z:TX,TY,TZ] [--events FILE]",
    render);

}  // namespace
