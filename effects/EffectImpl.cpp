/*
 * Loads an effect file through the host's file system, parses it and builds one tree of emitters
 * per emitter entry. Entries of the other kind name scenes, which are built later, once the
 * instance is shown or reset and no SceneHold is alive. The instance then acts as one handle:
 * placement, visibility, scale and pause are stored and forwarded to m_nodes, the top-level scene
 * roots and emitters. m_emitters holds a reference to every emitter, sub-emitters included. Scenes
 * built late take the stored placement, and emitters the file puts at a node of a scene move there
 * and leave m_nodes.
 */
#include "effects/EffectImpl.h"

#include "effects/IAffector.h"
#include "effects/IEmitter.h"
#include "effects/ParticleDesc.h"
#include "effects/ZuduvaHost.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ITimelineController.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

using pravik::core::vector3d;
using pravik::scene::ISceneNode;

namespace {

// Node types are compared with getType as four-character codes.
constexpr unsigned kSceneRootType = pravik::scene::makeNodeTypeCode('d', 'a', 'e', 'r');
constexpr unsigned kEmitterType = pravik::scene::makeNodeTypeCode('e', 'm', 'i', 't');

// A key at frame 0 replaces the track's default, and a later key at a frame already used replaces
// the earlier one, as addKeyData does.
template <typename T>
void load(CKeyData<T>& track, const beff::STrack<T>& t)
{
    track.setLoop(t.loop);
    for (const auto& k : t.keys)
        track.addKeyData({k.first, k.second});
}

bool isEmitter(const ISceneNode* n) { return unsigned(n->getType()) == kEmitterType; }
bool isSceneRoot(const ISceneNode* n) { return unsigned(n->getType()) == kSceneRootType; }

}  // namespace

// Record types 0 to 3 map to gravity, acceleration, random and vortex affectors; any other type
// yields null. The acceleration affector takes the strength track as its factor, and the vortex
// takes the direction track as its axis.
IAffector* makeAffector(const beff::SAffector& r)
{
    switch (r.type) {
    case 0: {
        auto* a = new AffectorGravity(r.id);
        load(a->m_strength, r.strength);
        load(a->m_direction, r.direction);
        return a;
    }
    case 1: {
        auto* a = new AffectorAcc(r.id);
        load(a->m_factor, r.strength);
        return a;
    }
    case 2: {
        auto* a = new AffectorRandom(r.id);
        a->m_strengthX = r.strengths[0];
        a->m_strengthY = r.strengths[1];
        a->m_strengthZ = r.strengths[2];
        a->m_interval = r.interval;
        return a;
    }
    case 3: {
        auto* a = new AffectorVortex(r.id);
        load(a->m_strength, r.strength);
        load(a->m_axis, r.direction);
        a->m_mode = r.mode;
        return a;
    }
    default: return nullptr;
    }
}

void applyEmitterRecord(IEmitter& e, const beff::SEmitter& r)
{
    const auto& b = r.block;
    e.m_shape = b[0];
    e.m_faceCamera = b[1] > 0;
    // Bit 0 of b[2] selects local space, bit 1 orientation and bit 2 parent space; b[1], b[8] and
    // b[9] count as true only when positive.
    e.m_localSpace = (b[2] & 1) != 0;
    e.m_orient = (b[2] & 2) != 0;
    e.m_parentSpace = (b[2] & 4) != 0;
    e.m_lifetime = b[4];
    e.m_startDelay = b[5];
    e.m_emitInterval = b[6];
    e.m_endWithEmitter = b[8] > 0;
    e.m_targetMode = b[9] > 0;
    e.m_radialSpeedVariation = b[10];
    e.m_directedSpeedVariation = b[11];
    load(e.m_radiusX, r.radius[0]);
    load(e.m_radiusY, r.radius[1]);
    load(e.m_radiusZ, r.radius[2]);
    load(e.m_shellThickness, r.shellThickness);
    load(e.m_rotationX, r.rotation[0]);
    load(e.m_rotationY, r.rotation[1]);
    load(e.m_rotationZ, r.rotation[2]);
    load(e.m_offsetX, r.offset[0]);
    load(e.m_offsetY, r.offset[1]);
    load(e.m_offsetZ, r.offset[2]);
    load(e.m_burstCount, r.burstCount);
    load(e.m_radialSpeed, r.radialSpeed);
    load(e.m_directedSpeed, r.directedSpeed);
    load(e.m_spreadAngle, r.spreadAngle);
    load(e.m_direction, r.direction);

    ParticleDesc& d = *e.GetParticleDesc();
    const beff::SParticle& p = r.particle;
    d.m_particleType = p.kind;
    d.m_life = p.life;
    d.m_lifeVariation = p.lifeVariation;
    d.m_sizeVariation = p.sizeVariation;
    d.m_uniformSize = p.uniformSize > 0;
    d.m_angleX = p.angleX;
    d.m_angleVariationX = p.angleVariationX;
    d.m_angleY = p.angleY;
    d.m_angleVariationY = p.angleVariationY;
    d.m_angleZ = p.angleZ;
    d.m_angleVariationZ = p.angleVariationZ;
    d.m_spinVariationX = p.spinVariationX;
    d.m_spinVariationY = p.spinVariationY;
    d.m_spinVariationZ = p.spinVariationZ;
    d.SetBlendType(p.blend, false);
    d.m_anchorX = p.anchorX;
    d.m_anchorY = p.anchorY;
    d.m_uvRotation = p.uvRotation;
    d.m_flipU = p.flipU;
    d.m_flipV = p.flipV;
    d.SetTextureName(p.texture.c_str(), true);
    load(d.m_red, p.colour[0]);
    load(d.m_green, p.colour[1]);
    load(d.m_blue, p.colour[2]);
    load(d.m_alpha, p.colour[3]);
    // The seven tracks take p.sizes in this order: width, height, spin on X, Y and Z, then width
    // scale and height scale.
    CKeyData<float>* sizes[7] = {&d.m_width, &d.m_height,     &d.m_spinX,      &d.m_spinY,
                                 &d.m_spinZ, &d.m_widthScale, &d.m_heightScale};
    for (int i = 0; i < 7; ++i)
        load(*sizes[i], p.sizes[size_t(i)]);
    for (const auto& a : r.affectors)
        e.AddAffector(makeAffector(a));
}

EffectImpl::~EffectImpl()
{
    // Only scene roots are released here; the emitters built from the file are also in m_emitters,
    // and the loop below releases them.
    for (ISceneNode* n : m_nodes)
        if (isSceneRoot(n)) {
            n->remove();
            n->drop();
        }
    for (IEmitter* e : m_emitters) {
        e->remove();
        e->drop();
    }
}

namespace {

// Each refused or unreadable effect file is named once a run, however many slots load it.
void refuse(const char* path, const std::string& why)
{
    // Keyed by the path string, so a file is reported on its first failure only.
    static std::set<std::string> named;
    if (named.insert(path).second)
        std::fprintf(stderr, "quendrax: %s: %s\n", path, why.c_str());
}

// Shapes the library does not know emit nothing; each such emitter is named once at load.
void nameUnknownShapes(const char* path, const beff::SEmitter& e, std::size_t entry)
{
    // Shapes 0 to 3 are known. Children are checked recursively and reported under the index of
    // their top-level entry.
    if (e.block[0] < 0 || e.block[0] > 3)
        std::fprintf(stderr, "quendrax: %s: entry %zu: emitter shape %d is unknown and emits nothing\n", path, entry,
                     int(e.block[0]));
    for (const beff::SEmitter& child : e.children)
        nameUnknownShapes(path, child, entry);
}

}  // namespace

int EffectImpl::LoadEffect(const char* path)
{
    IZuduvaHost* host = ZuduvaGetHost();
    pravik::io::IFileSystem* fs = host ? host->getFileSystem() : nullptr;
    // Without a host, a file system or a path, nothing is reported and 0 is returned.
    pravik::io::IReadFile* file = fs && path ? fs->createAndOpenFile(path) : nullptr;
    if (!file) {
        if (fs && path)
            refuse(path, "cannot be opened");
        return 0;
    }
    const std::int32_t size = file->getSize();
    // A negative size gives an empty buffer; got is then 0, so the size check fails. A size of 0
    // reads nothing and goes on to parsing.
    std::vector<std::uint8_t> bytes(size_t(std::max<std::int32_t>(size, 0)));
    const std::int32_t got = bytes.empty() ? 0 : file->read(bytes.data(), std::uint32_t(bytes.size()));
    file->drop();
    if (got != size) {
        refuse(path, "cannot be read whole");
        return 0;
    }
    beff::SFile description;
    std::string error;
    const bool parsed = beff::parse(bytes.data(), bytes.size(), description, error);
    std::vector<std::uint8_t>().swap(bytes);  // the description and the file are not held together past here
    if (!parsed) {
        refuse(path, error);
        return 0;
    }
    static std::set<std::string> looked;  // each file's shapes are named at its first load
    if (looked.insert(path).second)
        for (std::size_t i = 0; i < description.entries.size(); ++i)
            if (description.entries[i].kind == 0)
                nameUnknownShapes(path, *description.entries[i].emitter, i);
    Build(description);
    // Naming one emitter's budget names the whole instance, since its emitters share one budget.
    // The front of m_emitters is the first emitter finished: the innermost first child of the
    // first emitter entry.
    if (!m_emitters.empty())
        m_emitters.front()->NameBudget(path);
    SetName(path);
    return 1;
}

namespace {
// The number of live SceneHold objects; while it is above zero, buildScenes returns and leaves the
// scenes pending.
int g_sceneHolds = 0;
}

EffectImpl::SceneHold::SceneHold() { ++g_sceneHolds; }
EffectImpl::SceneHold::~SceneHold() { --g_sceneHolds; }

void EffectImpl::Build(const beff::SFile& file)
{
    IZuduvaHost* host = ZuduvaGetHost();
    pravik::scene::CSceneManager* smgr = host ? host->getSceneManager() : nullptr;
    ISceneNode* root = smgr ? smgr->getRootSceneNode() : nullptr;
    std::unordered_map<std::string, std::uint32_t> paths;
    int lastScene = -1;
    for (const beff::SEntry& entry : file.entries) {
        if (entry.kind != 0) {
            // Each scene path is stored once, and every scene entry keeps the index of its path.
            const auto [at, added] = paths.emplace(entry.scenePath, std::uint32_t(m_scenePaths.size()));
            if (added)
                m_scenePaths.push_back(entry.scenePath);
            lastScene = int(m_sceneEntries.size());
            m_order.push_back(std::int32_t(m_sceneEntries.size()));
            m_sceneEntries.push_back(at->second);
            continue;
        }
        IEmitter* e = buildEmitter(*entry.emitter, nullptr, true);
        const bool top = root && e->getParent() == root;
        if (top)
            m_nodes.push_back(e);
        // m_order keeps file order. A scene entry is stored as its index in m_sceneEntries and an
        // emitter entry as -1 minus its index in m_waiting, so entries emitter, scene, emitter
        // give -1, 0, -2.
        m_order.push_back(-1 - std::int32_t(m_waiting.size()));
        // An emitter looks for its node only in the last scene entry before it; before any scene
        // entry its node id stays empty.
        m_waiting.push_back({e, lastScene >= 0 ? entry.emitter->nodeId : std::string(), lastScene, top});
    }
    m_pendingScenes = !m_sceneEntries.empty();
    // With no scenes nothing waits, and m_nodes already holds the top-level emitters.
    if (!m_pendingScenes) {
        m_order.clear();
        m_waiting.clear();
    }
}

void EffectImpl::buildScenes()
{
    if (!m_pendingScenes || g_sceneHolds > 0)
        return;
    // Cleared before building, so the scenes are built at most once per instance.
    m_pendingScenes = false;
    IZuduvaHost* host = ZuduvaGetHost();
    pravik::scene::CSceneManager* smgr = host ? host->getSceneManager() : nullptr;
    ISceneNode* parent = m_parent ? m_parent : smgr ? smgr->getRootSceneNode() : nullptr;
    // A scene that cannot be built is tried once: a file may name it many times over.
    std::vector<char> unbuilt(m_scenePaths.size(), 0);
    std::vector<ISceneNode*> scenes(m_sceneEntries.size(), nullptr);
    for (std::size_t i = 0; i < m_sceneEntries.size(); ++i) {
        const std::uint32_t path = m_sceneEntries[i];
        // Each entry builds its own scene; a path that failed once is skipped for the rest.
        if (!host || unbuilt[path])
            continue;
        scenes[i] = host->constructScene(m_scenePaths[path].c_str());
        unbuilt[path] = scenes[i] == nullptr;
    }
    // The nodes again in file order, the scenes where the instance has been placed meanwhile.
    std::vector<ISceneNode*> nodes;
    for (const std::int32_t o : m_order) {
        if (o >= 0) {
            ISceneNode* scene = scenes[std::size_t(o)];
            if (!scene)
                continue;
            if (parent)
                parent->addChild(scene);
            // These are the stored values, so setters called before the build still apply.
            scene->setPosition(m_position);
            scene->setRotation(m_rotation);
            scene->setScale(m_sceneScale);
            scene->setVisible(m_visible);
            nodes.push_back(scene);  // our reference
            continue;
        }
        const SWaiting& w = m_waiting[std::size_t(-1 - o)];
        ISceneNode* scene = w.scene >= 0 ? scenes[std::size_t(w.scene)] : nullptr;
        ISceneNode* at = scene && !w.nodeId.empty() ? scene->getSceneNodeFromUID(w.nodeId.c_str()) : nullptr;
        if (at) {
            // It sits at its node from now on, outside the instance's placement, visibility and pause.
            at->addChild(w.emitter);
            w.emitter->setPosition(vector3d<float>());
            w.emitter->setRotation(pravik::core::quaternion(0.f, 0.f, 0.f, 1.f));
            w.emitter->setVisible(true);
            w.emitter->SetPaused(false);
        } else if (w.top) {
            nodes.push_back(w.emitter);
        }
    }
    m_nodes.swap(nodes);
    // Swapping with empty vectors releases the bookkeeping's memory, not only its contents.
    std::vector<std::int32_t>().swap(m_order);
    std::vector<std::uint32_t>().swap(m_sceneEntries);
    std::vector<std::string>().swap(m_scenePaths);
    std::vector<SWaiting>().swap(m_waiting);
}

IEmitter* EffectImpl::buildEmitter(const beff::SEmitter& record, ISceneNode* scene, bool topLevel)
{
    IEmitter* e = new IEmitter(this);
    // Build passes no scene, so on that path an emitter is never attached here.
    if (topLevel && scene && !record.nodeId.empty()) {
        ISceneNode* at = scene->getSceneNodeFromUID(record.nodeId.c_str());
        if (at)
            at->addChild(e);
    }
    applyEmitterRecord(*e, record);
    for (const beff::SEmitter& child : record.children)
        e->addChild(buildEmitter(child, nullptr, false));
    m_emitters.push_back(e);  // children before their parent; ours holds the reference
    return e;
}

void EffectImpl::SetName(const char* name)
{
    // m_hasName tells a null name from an empty one.
    m_hasName = name != nullptr;
    m_name = name ? name : "";
}

void EffectImpl::SetPosition(const vector3d<float>& p)
{
    // Stored so that scenes built later get the same value.
    m_position = p;
    for (ISceneNode* n : m_nodes)
        n->setPosition(p);
}

void EffectImpl::SetRotate(const pravik::core::quaternion& q)
{
    m_rotation = q;
    for (ISceneNode* n : m_nodes)
        n->setRotation(q);
}

vector3d<float> EffectImpl::GetPosition() const
{
    // Read from the first node; with no nodes the defaults are the origin, unit scale, identity
    // rotation and an empty box.
    return m_nodes.empty() ? vector3d<float>() : m_nodes[0]->getPosition();
}
vector3d<float> EffectImpl::GetScale() const
{
    return m_nodes.empty() ? vector3d<float>(1.f, 1.f, 1.f) : m_nodes[0]->getScale();
}
pravik::core::quaternion EffectImpl::GetRotate() const
{
    return m_nodes.empty() ? pravik::core::quaternion(0.f, 0.f, 0.f, 1.f) : m_nodes[0]->getRotation();
}
pravik::core::aabbox3d<float> EffectImpl::GetBBox() const
{
    return m_nodes.empty() ? pravik::core::aabbox3d<float>(0, 0, 0, 0, 0, 0) : m_nodes[0]->getTransformedBoundingBox();
}
vector3d<float> EffectImpl::GetAbsolutePosition() const
{
    return m_nodes.empty() ? vector3d<float>() : m_nodes[0]->getAbsolutePosition();
}

void EffectImpl::SetVisible(bool v)
{
    // Showing builds pending scenes first. buildScenes gave them the old m_visible, so the loop
    // below sets the new visibility on them too.
    if (v)
        buildScenes();
    m_visible = v;
    for (ISceneNode* n : m_nodes)
        n->setVisible(v);
}

void EffectImpl::SetScale(const vector3d<float>& v)
{
    m_sceneScale = v;
    // Only scene roots take the full vector; emitters take the mean of its components.
    for (ISceneNode* n : m_nodes)
        if (isSceneRoot(n))
            n->setScale(v);
    const float s = (v.X + v.Y + v.Z) * 0.3333333f;
    // A zero mean is ignored, and m_scale is only ever set here to a nonzero mean.
    if (s == 0.f)
        return;
    // Emitters are rescaled by the ratio to the last mean applied. Going from (2, 2, 2), mean
    // 1.9999998, to (1, 1, 1), mean 0.9999999, gives a factor of 0.5. An unchanged mean rescales
    // nothing.
    if (s != m_scale) {
        ProcessScale(s / m_scale);
        m_scale = s;
    }
}

void EffectImpl::ProcessScale(float factor)
{
    for (IEmitter* e : m_emitters) {
        e->Scale(factor);
        e->setScale(vector3d<float>(1.f, 1.f, 1.f));
    }
}

void EffectImpl::ResetAll()
{
    buildScenes();
    for (IEmitter* e : m_emitters)
        e->reset();
    // Scene animations start again from time 0.
    for (ISceneNode* n : m_nodes) {
        if (!isSceneRoot(n))
            continue;
        for (pravik::scene::ISceneNodeAnimator* a : n->getAnimators())
            if (pravik::scene::ITimelineController* t = a ? a->getTimelineCtrl() : nullptr)
                t->setRange(0, t->getRangeEnd(), true);
    }
}

void EffectImpl::Pause()
{
    // Sub-emitters are not in m_nodes and are left untouched here.
    m_paused = true;
    for (ISceneNode* n : m_nodes)
        if (isEmitter(n))
            static_cast<IEmitter*>(n)->SetPaused(true);
}

void EffectImpl::Resume()
{
    m_paused = false;
    for (ISceneNode* n : m_nodes)
        if (isEmitter(n))
            static_cast<IEmitter*>(n)->SetPaused(false);
}

bool EffectImpl::IsFinished() const
{
    // Every emitter that is not a sub-emitter counts, those under scene nodes included.
    for (IEmitter* e : m_emitters) {
        // Sub-emitters are skipped because their parent is an emitter; with no emitters at all the
        // effect counts as finished.
        const ISceneNode* parent = e->getParent();
        if (parent && isEmitter(parent))
            continue;
        if (!e->IsFinished())
            return false;
    }
    return true;
}

bool EffectImpl::IsLoop() const
{
    // A negative lifetime marks an emitter as looping.
    return std::any_of(m_emitters.begin(), m_emitters.end(), [](const IEmitter* e) { return e->m_lifetime < 0; });
}

void EffectImpl::AttachToNode(ISceneNode* node)
{
    if (!node)
        return;
    // Kept so that scenes built later are placed under this node too.
    m_parent = node;
    for (ISceneNode* n : m_nodes)
        node->addChild(n);
}

void EffectImpl::AddNode(ISceneNode* node)
{
    if (node) {
        // The list holds a reference of its own from here on.
        node->grab();
        m_nodes.push_back(node);
    }
}

void EffectImpl::AddEmitter(IEmitter* emitter)
{
    if (emitter) {
        emitter->grab();
        m_emitters.push_back(emitter);
    }
}

void EffectImpl::SetStripeColor(const pravik::video::SColor& c)
{
    for (ISceneNode* n : m_nodes)
        if (isEmitter(n)) {
            ParticleDesc& d = *static_cast<IEmitter*>(n)->GetParticleDesc();
            // Only particle type 6 on top-level emitters is recoloured; the frame-0 key of each
            // colour track is replaced.
            if (d.m_particleType != 6)
                continue;
            d.m_alpha.addKeyData({0, int(c.getAlpha())});
            d.m_red.addKeyData({0, int(c.getRed())});
            d.m_green.addKeyData({0, int(c.getGreen())});
            d.m_blue.addKeyData({0, int(c.getBlue())});
        }
}

bool EffectImpl::GetIntersectionWithLine(const vector3d<float>& start, const vector3d<float>& direction,
                                         vector3d<float>& out) const
{
    // The line is a segment 10000 times direction long, so the length of direction sets how far it
    // reaches.
    const vector3d<float> end = start + direction * 10000.f;
    for (ISceneNode* n : m_nodes) {
        const pravik::core::aabbox3d<float>& box = n->getTransformedBoundingBox();
        const float s[3] = {start.X, start.Y, start.Z}, t[3] = {end.X, end.Y, end.Z};
        const float lo[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
        const float hi[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
        float enter = 0.f, exit = 1.f;
        bool hit = true;
        for (int i = 0; i < 3 && hit; ++i) {
            // Per axis, the segment's parameter range inside the box's slab is intersected with
            // [0, 1]. For example, x running from 0 to 10 against a box from 2 to 4 gives 0.2 to
            // 0.4.
            if ((s[i] < lo[i] && t[i] < lo[i]) || (s[i] > hi[i] && t[i] > hi[i])) {
                hit = false;
                break;
            }
            const float d = t[i] - s[i];
            // No change on this axis means the segment lies inside the slab, since the test above
            // has ruled out both sides.
            if (d == 0.f)
                continue;
            float a = (lo[i] - s[i]) / d, b = (hi[i] - s[i]) / d;
            if (a > b)
                std::swap(a, b);
            enter = std::max(enter, std::clamp(a, 0.f, 1.f));
            exit = std::min(exit, std::clamp(b, 0.f, 1.f));
            if (enter > exit)
                hit = false;
        }
        if (hit) {
            // The answer is the position of the first node crossed, not the point where the line
            // enters its box.
            out = n->getPosition();
            return true;
        }
    }
    return false;
}
