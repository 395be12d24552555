// Particle system and force nodes built from scene files: record mapping, shared and private
// index buffers, the bake, force binding by name, and hostile records.

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CPravikNewParticleSystemSceneNode.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/particle_system/CForceSceneNode.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "tools/formats/BresAnimation.h"
#include "tools/formats/BresParticles.h"

#include <cstddef>
#include <cstring>

namespace pravik::collada {
namespace {

using namespace formats::bres;
using vec3 = core::vector3d<float>;

// Turns a small SScene description into a scene file, loads it through CColladaDatabase into a
// fixture whose scene manager owns each root, and checks the particle system and force nodes that
// result. particleScene places one node per emitter, classic emitters first, and a node "F"
// holding every force. Each emitter instance names "F", so the systems pick up its forces.
// Optional float animations all target "E0". TearDown deletes the class-wide shared index buffers
// of both particle node kinds before stopping the fixture, so shared quad counts start from zero
// in each test. The tests cover record-to-parameter mapping, shared and per-node index data, force
// binding and removal, over-life curve binding, and malformed records that must still build.
struct SScene {
    std::vector<SEmitterSpec> emitters;
    std::vector<SPNPSEmitterSpec> pnps;
    std::vector<SForceSpec> forces;
    bool material = true;
    std::vector<std::string> curves{};  // float animations of these ids, keyed over 0..1000
};

// Node "E<i>" per emitter (classic first), node "F" holding every force, all under "Root".
std::string particleScene(const SScene& s)
{
    Writer w;
    // The effect and material are optional, so a scene can be built with systems that have no
    // material, as the malformed-record test does.
    if (s.material) {
        addEffects(w, {{"Plain", {{"Default", {SPassSpec{}}}}, {}}});
        SMaterialSpec m;
        m.id = "Spark";
        m.effect = 0;
        m.effectUrl = "#Plain";
        addMaterials(w, {m});
    }
    if (!s.emitters.empty())
        addEmitters(w, s.emitters);
    if (!s.pnps.empty())
        addPNPSEmitters(w, s.pnps);
    if (!s.forces.empty())
        addForces(w, s.forces);
    std::vector<SNodeSpec> children;
    const size_t count = s.emitters.size() + s.pnps.size();
    for (size_t i = 0; i < count; ++i)
        children.push_back({"E" + std::to_string(i), {}});
    children.push_back({"F", {}});
    // The returned nodes are indexed in order: Root is 0, the emitter nodes are 1..count, and "F"
    // is 1 + count. For example, with two emitters F is node 3.
    const auto nodes = addVisualScene(w, "Scene", {{"Root", children}});
    std::vector<int32_t> materials;
    if (s.material)
        materials = {0};
    for (size_t i = 0; i < count; ++i) {
        const bool classic = i < s.emitters.size();
        // Instance kind 9 is classic and kind 10 is the new system. A new-system emitter's index
        // is shifted by the classic count: with 3 classic emitters and 1 new one, i = 3 picks
        // pnps[0].
        SInstanceSpec instance{
            classic ? 9u : 10u, classic ? s.emitters[i].id : s.pnps[i - s.emitters.size()].id, materials, {"F"}, 0};
        addInstances(w, nodes[1 + i], {instance});
    }
    std::vector<SInstanceSpec> forces;
    for (const SForceSpec& f : s.forces)
        forces.push_back({12u, f.id, {}, {}, 0});
    if (!forces.empty())
        addInstances(w, nodes[1 + count], forces);
    // Without curves the file has no animation section at all.
    if (s.curves.empty())
        return w.finish();
    SAnimationsSpec animations;
    animations.end = 1000;
    animations.clips = {{"life", 0, 1000}};
    // There are two keys, at 0 and 1000 ms, each with three floats. Every requested animation id
    // targets "E0" and shares the single segment spanning 0 to 1000 ms.
    std::vector<SKeyArraySpec> arrays = {keyArray(std::vector<int32_t>{0, 1000}),
                                         keyArray(std::vector<float>{1, 1, 1, 3, 3, 3})};
    for (const std::string& id : s.curves) {
        SAnimationSpec a;
        a.target = "E0";
        a.id = id;
        animations.animations.push_back(a);
    }
    animations.segments = {{0, 1000, keyData(arrays)}};
    return finishAnimated(w, animations);
}

class ParticleSceneFileTest : public test::SceneFileFixture {
protected:
    // Shared buffers are deleted before stop(), and this runs after every test, including one that
    // failed partway.
    void TearDown() override
    {
        CParticleSystemSceneNode::deleteSharedBuffer();
        CPravikNewParticleSystemSceneNode::deleteSharedBuffer();
        stop();
    }
    // The files counter gives each build its own file name, so several builds in one test do not
    // overwrite each other. The root is attached to the scene manager, its creation reference is
    // dropped, and its absolute transforms are updated before the test reads them. Returns null if
    // the scene cannot be constructed.
    CRootSceneNode* build(const SScene& s)
    {
        CColladaDatabase db(write("particles" + std::to_string(files++) + ".bdae", particleScene(s)).c_str());
        CRootSceneNode* root = db.constructScene(driver.get());
        if (!root)
            return nullptr;
        sceneManager->getRootSceneNode()->addChild(root);
        root->drop();
        root->updateAbsolutePosition(true);
        return root;
    }
    // The static_cast has no check of its own. It relies on getSceneNodesFromType returning only
    // nodes of the requested type.
    template <class T>
    std::vector<T*> nodes(CRootSceneNode* root, scene::E_SCENE_NODE_TYPE type)
    {
        std::vector<scene::ISceneNode*> found;
        root->getSceneNodesFromType(type, found);
        std::vector<T*> out;
        for (auto* n : found)
            out.push_back(static_cast<T*>(n));
        return out;
    }
    int files = 0;
};

// A classic emitter at 100 particles per second with life 2. Direction kind 2 turns the 0.25 into
// DirectionVariation and leaves Direction at zero. An animation scale of 0 in the record is read
// back as a multiplier of 1.
SEmitterSpec fountain(const std::string& id, int maxParticles = 50)
{
    SEmitterSpec e;
    e.id = id;
    e.maxParticles = maxParticles;
    e.birthRate = 100;
    e.life = 2;
    e.directionKind = 2;
    e.direction = {0, 0.25f, 0, 0};
    e.animScale = 0;
    return e;
}

TEST_F(ParticleSceneFileTest, ClassicRecordBecomesParameters)
{
    SEmitterSpec e = fountain("Fountain");
    e.speed = 4;
    e.emitterType = 2;
    e.size = {0.5f, 7.f, 3.f};
    CRootSceneNode* root = build({{e}, {}, {}});
    ASSERT_NE(root, nullptr);
    auto found = nodes<CParticleSystemSceneNode>(root, ESNT_DAE_PARTICLE_SYSTEM);
    ASSERT_EQ(found.size(), 1u);
    CParticleSystemSceneNode* node = found[0];
    EXPECT_STREQ(node->getUID(), "Fountain");
    // The lookup by "fountain" finds the node whose UID is "Fountain", so getParticleSystem
    // ignores case.
    EXPECT_EQ(root->getParticleSystem("fountain"), node);
    EXPECT_EQ(node->getMaterialCount(), 1u);
    EXPECT_EQ(*node->parameter<float>("BirthRate"), 100.f);
    EXPECT_EQ(*node->parameter<float>("Speed"), 4.f);
    EXPECT_EQ(*node->parameter<float>("AnimScaleMultiplier"), 1.f);  // 0 in the record
    EXPECT_EQ(*node->parameter<vec3>("Direction"), vec3(0, 0, 0));   // kind 2 leaves it
    EXPECT_EQ(*node->parameter<float>("DirectionVariation"), 0.25f);
    EXPECT_EQ(*node->parameter<int>("EmitterType"), 2);
    // With emitter type 2, size.x becomes RadiusLength and size.y becomes Height.
    EXPECT_EQ(*node->parameter<float>("RadiusLength"), 0.5f);
    EXPECT_EQ(*node->parameter<float>("Height"), 7.f);
    EXPECT_EQ(node->getParticleSystemParameter("NoSuchThing"), nullptr);
    EXPECT_TRUE(node->isBillboard());

    node->onAnimate(0);
    EXPECT_EQ(node->getParticleCount(), 0u);
    // The call at 0 ms creates nothing. 100 ms at 100 per second gives 10 particles, and all 10
    // are drawn.
    node->onAnimate(100);
    EXPECT_EQ(node->getParticleCount(), 10u);
    EXPECT_EQ(node->getDrawCount(), 10u);
    node->remove();
    EXPECT_EQ(root->getParticleSystem("Fountain"), nullptr);  // left the root's list when destroyed
}

// Classic billboard systems share one mesh and one index buffer, sized for the largest
// maxParticles seen so far: 500 here, then 800 after the next build.
TEST_F(ParticleSceneFileTest, BillboardQuadIndicesAreSharedAndOnlyGrow)
{
    CRootSceneNode* root = build({{fountain("A", 500), fountain("B", 100)}, {}, {}});
    ASSERT_NE(root, nullptr);
    auto found = nodes<CParticleSystemSceneNode>(root, ESNT_DAE_PARTICLE_SYSTEM);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->getParticleMesh(), found[1]->getParticleMesh());
    EXPECT_EQ(CParticleSystemSceneNode::getSharedQuads(), 500u);
    const auto indices = CParticleSystemSceneNode::getSharedIndices();
    ASSERT_TRUE(indices);
    // At least 12 bytes per quad are needed: 6 unsigned short indices for two triangles.
    EXPECT_GE(indices->getSize(), 500u * 12);
    const auto* q = static_cast<const unsigned short*>(indices->getData());
    // Quad 499 starts at vertex 4 * 499 = 1996 and uses triangles (0, 1, 2) and (0, 2, 3) of its
    // four vertices.
    EXPECT_EQ(std::vector<unsigned short>(q + 6 * 499, q + 6 * 500),
              (std::vector<unsigned short>{1996, 1997, 1998, 1996, 1998, 1999}));

    build({{fountain("C", 800)}, {}, {}});
    EXPECT_EQ(CParticleSystemSceneNode::getSharedQuads(), 800u);
    build({{fountain("D", 0)}, {}, {}});  // no limit: the 16,384 quads 16-bit indices address
    // 16384 quads is 65536 vertices.
    EXPECT_EQ(CParticleSystemSceneNode::getSharedQuads(), 16384u);
    EXPECT_EQ(CPravikNewParticleSystemSceneNode::getSharedQuads(), 0u);  // each system has its own
}

// A mesh whose node cannot be found leaves a new-system emitter with no mesh and no draws. A
// classic built-in cube with maxParticles 10 keeps 10 copies of the cube's indices.
TEST_F(ParticleSceneFileTest, MeshParticlesGetOneIndexCopyPerParticle)
{
    SPNPSEmitterSpec e;
    e.id = "Cubes";
    e.renderKind = 1;
    e.meshNode = "Missing";  // no such geometry: no particle mesh, nothing drawn
    CRootSceneNode* root = build({{}, {e}, {}});
    ASSERT_NE(root, nullptr);
    auto found = nodes<CPravikNewParticleSystemSceneNode>(root, ESNT_DAE_NEW_PARTICLE_SYSTEM);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0]->getParticleMesh());
    found[0]->onAnimate(0);
    found[0]->onAnimate(500);
    EXPECT_EQ(found[0]->getDrawCount(), 0u);

    SEmitterSpec cube = fountain("Cube", 10);
    cube.shape = 1;  // built-in cube of size 1
    root = build({{cube}, {}, {}});
    auto classic = nodes<CParticleSystemSceneNode>(root, ESNT_DAE_PARTICLE_SYSTEM);
    ASSERT_EQ(classic.size(), 1u);
    ASSERT_TRUE(classic[0]->getParticleMesh());
    EXPECT_FALSE(classic[0]->isBillboard());
    EXPECT_EQ(classic[0]->getIndexCopies(), 10u);
}

TEST_F(ParticleSceneFileTest, ForcesBindByNodeNameAndLeaveWhenDestroyed)
{
    // Each force spec gives an id, a force kind (0 gravity, 1 wind, 2 deflector, going by the
    // casts below) and its parameter list.
    SScene s{{fountain("Spray")}, {}, {}};
    s.forces = {{"Pull", 0, {1.f, 0.f}, 1},
                {"Breeze", 1, {0.5f, 0.f, 0.f, 2.f, 0.f}, 0},
                {"Plate", 2, {0.5f, 0, 0, 0, 0, 4, 4}}};
    CRootSceneNode* root = build(s);
    ASSERT_NE(root, nullptr);
    auto systems = nodes<CParticleSystemSceneNode>(root, ESNT_DAE_PARTICLE_SYSTEM);
    auto forces = nodes<particle_system::CForceSceneNode>(root, ESNT_DAE_FORCE);
    ASSERT_EQ(systems.size(), 1u);
    ASSERT_EQ(forces.size(), 3u);
    auto* gravity = dynamic_cast<particle_system::CGravityForceSceneNode*>(forces[0]);
    auto* wind = dynamic_cast<particle_system::CWindForceSceneNode*>(forces[1]);
    auto* plate = dynamic_cast<particle_system::CDeflectorForceSceneNode*>(forces[2]);
    // Force nodes come back in instance order: gravity, wind, then deflector.
    ASSERT_TRUE(gravity && wind && plate);
    EXPECT_EQ(gravity->Parameters.Type, 1);
    EXPECT_EQ(wind->Parameters.Frequency, 2.f);
    EXPECT_EQ(plate->Parameters.Length, 4.f);
    EXPECT_EQ(plate->getBoundingBox(), core::aabbox3d<float>(-1, -1, -1, 1, 1, 1));

    // The reference dynamic_cast throws if the system is not a PForcesModel, which ends the test.
    // All three forces are bound because the emitter's instance names "F".
    auto& bound = dynamic_cast<ps::PForcesModel<ps::SParticle>&>(*systems[0]->getSystem());
    ASSERT_EQ(bound.Forces.size(), 3u);
    systems[0]->onAnimate(0);
    systems[0]->onAnimate(50);  // forces act, ordered by priority (the deflector last)
    EXPECT_EQ(bound.Forces.back()->Priority, 1);

    gravity->remove();  // the node goes first: its proxy goes with it
    EXPECT_EQ(bound.Forces.size(), 2u);
    systems[0]->remove();  // the system goes first: the remaining force nodes forget it
    wind->remove();
    plate->remove();
}

TEST_F(ParticleSceneFileTest, NewRecordMappingAndCurves)
{
    SPNPSEmitterSpec e;
    e.id = "Sheet";
    // A single cells value of 4 sets both texture subdivisions below.
    e.cells = 4;
    e.sizeScaleOverLife = 1;
    e.sizeScale = {9, 9, 9};
    e.speedScale = 3;
    e.maxParticles = 10;
    CRootSceneNode* root = build({{}, {e}, {}});
    auto found = nodes<CPravikNewParticleSystemSceneNode>(root, ESNT_DAE_NEW_PARTICLE_SYSTEM);
    ASSERT_EQ(found.size(), 1u);
    auto* node = found[0];
    EXPECT_EQ(*node->parameter<int>("TextureSubDiviseH"), 4);
    EXPECT_EQ(*node->parameter<int>("TextureSubDiviseV"), 4);
    EXPECT_EQ(*node->parameter<vec3>("SizeScale"), vec3(0, 0, 0));  // the curve flag keeps the default
    EXPECT_EQ(*node->parameter<float>("SpeedScale"), 3.f);
    EXPECT_EQ(*node->parameter<vec3>("UpVector"), vec3(0, 0, 0));              // billboards keep the model default
    EXPECT_FALSE(node->hasOverLifeCurve(IParticleSystemParameters::ES_SIZE));  // no animation of that name
    // The system reads the node's own absolute transformation through a pointer, not a copy.
    EXPECT_EQ(node->getSystem()->getWorldMatrixPtr(), &node->getAbsoluteTransformation());
}

TEST_F(ParticleSceneFileTest, AnyNonZeroOrientationByteTurnsTheOrientationOn)
{
    // Byte values from 0 to 0xFF cover both sides of the sign bit. Every non-zero value must turn
    // on both alignment to motion and the lock on axis 1.
    for (uint8_t enabled : {uint8_t(0), uint8_t(1), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)}) {
        SCOPED_TRACE(int(enabled));
        SPNPSEmitterSpec e;
        e.id = "Sheet";
        e.maxParticles = 10;
        e.orientationEnabled = enabled;
        e.orientationMode = 0;
        CRootSceneNode* root = build({{}, {e}, {}});
        auto found = nodes<CPravikNewParticleSystemSceneNode>(root, ESNT_DAE_NEW_PARTICLE_SYSTEM);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_NE(found[0]->getSystem(), nullptr);
        EXPECT_EQ(found[0]->getSystem()->AlignToMotion, enabled != 0);
        EXPECT_EQ(found[0]->getSystem()->AxisLocked[1], enabled != 0);
        // Each root is detached so that the next iteration finds only the system it just built.
        sceneManager->getRootSceneNode()->removeChild(root);
    }
}

TEST_F(ParticleSceneFileTest, OverLifeCurvesBindByTheirNameOnlyWithTheirFlag)
{
    const struct {
        const char* why;
        int flag;
        std::vector<std::string> curves;
        bool bound;
    } kCases[] = {
        {"flag and curve", 1, {"Sheet_particle_size_scale"}, true},
        {"curve without its flag", 0, {"Sheet_particle_size_scale"}, false},
        {"flag with another system's curve", 1, {"Other_particle_size_scale"}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        SPNPSEmitterSpec e;
        e.id = "Sheet";
        e.maxParticles = 10;
        e.sizeScaleOverLife = uint8_t(c.flag);
        SScene scene{{}, {e}, {}};
        scene.curves = c.curves;
        CRootSceneNode* root = build(scene);
        ASSERT_NE(root, nullptr);
        auto found = nodes<CPravikNewParticleSystemSceneNode>(root, ESNT_DAE_NEW_PARTICLE_SYSTEM);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->hasOverLifeCurve(IParticleSystemParameters::ES_SIZE), c.bound);
        EXPECT_FALSE(found[0]->hasOverLifeCurve(IParticleSystemParameters::ES_SPEED));
        // Removing the root keeps later iterations from finding this iteration's system.
        root->remove();
    }
}

TEST_F(ParticleSceneFileTest, HostileRecordsBuildSafely)
{
    // The largest int32 for maxParticles, together with a huge birth rate and life and an unknown
    // emitter type, must still build.
    SEmitterSpec huge = fountain("Huge", 2147483647);
    huge.birthRate = 1e30f;
    huge.emitterType = 77;
    huge.life = 1e9f;
    // This covers a negative particle limit with an unknown shape, and a mesh kind with no mesh
    // node name.
    SEmitterSpec negative = fountain("Negative", -5);
    negative.shape = 99;
    SEmitterSpec shapeless = fountain("Shapeless");
    shapeless.meshKind = 2;
    shapeless.meshNode = "";
    // A new-system emitter with zero cells and a negative limit whose variation is the largest
    // int32.
    SPNPSEmitterSpec cells;
    cells.id = "Cells";
    cells.cells = 0;
    cells.maxParticles = -100;
    cells.maxParticlesVariation = 2147483647;
    cells.birthRate = 1e30f;
    cells.life = 5;
    // The force "Odd" is a deflector with no parameters, and no material is written.
    SScene s{{huge, negative, shapeless}, {cells}, {{"Odd", 2, {}}}};
    s.material = false;
    CRootSceneNode* root = build(s);
    ASSERT_NE(root, nullptr);
    // Six animation steps at 0, 100, ..., 500 ms.
    for (unsigned t = 0; t <= 500; t += 100)
        root->onAnimate(t);
    std::vector<scene::ISceneNode*> all;
    root->getSceneNodesFromType(ESNT_DAE_PARTICLE_SYSTEM, all);
    root->getSceneNodesFromType(ESNT_DAE_NEW_PARTICLE_SYSTEM, all);
    // Both searches append to the same vector: 3 classic systems plus 1 new one.
    ASSERT_EQ(all.size(), 4u);
    for (scene::ISceneNode* n : all) {
        auto* ps = static_cast<IParticleSystemSceneNode*>(n);
        EXPECT_LE(ps->getParticleCount(), 65536u);
        EXPECT_TRUE(n->onRegisterSceneNode());  // without a material nothing is registered
    }
}

}  // namespace
}  // namespace pravik::collada
