/*
 * Runs one particle emitter as a scene node. The constructor counts it against the budget and
 * attaches it under the host's scene root. onAnimate applies the rotation tracks, then update
 * advances the clock past the start delay and fires bursts. A burst goes from emitByType to an
 * emit_* shape, then emit and GetIdleParticle, which reuses an idle particle or builds a new one
 * in slab storage from takeSlot. Every path that changes the pool outside a pass clears
 * m_blockFresh and m_idleSlotsKnown, so the draw block and the idle list are rebuilt before they
 * are used again.
 */
#include "effects/IEmitter.h"

#include "effects/IAffector.h"
#include "effects/IParticle.h"
#include "effects/ParticleDesc.h"
#include "effects/ParticleStripes.h"
#include "effects/ZuduvaHost.h"
#include "engine/scene/CSceneManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

using pravik::core::vector3d;
using pravik::scene::ISceneNode;

namespace {
constexpr unsigned kEmitTypeCode = pravik::scene::makeNodeTypeCode('e', 'm', 'i', 't');

// Burst sizes from files may be anything: saturate, NaN gives none.
int burstSize(float value)
{
    // Only NaN compares unequal to itself.
    if (!(value == value))
        return 0;
    // float(INT_MAX) rounds up to 2^31, so any value that would overflow the int cast is caught
    // here instead of reaching it.
    if (value >= float(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= float(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}
}  // namespace

IEmitter::IEmitter(EffectImpl* effect) : IEmitter(effect, EffectBudgetOf(effect)) {}

// A null budget is replaced by a fresh one owned by this emitter alone, so m_budget is never null
// afterwards.
IEmitter::IEmitter(EffectImpl* effect, std::shared_ptr<EffectBudget> budget)
    : ISceneNode(-1, vector3d<float>(0.f, 0.f, 0.f), pravik::core::quaternion(0.f, 0.f, 0.f, 1.f),
                 vector3d<float>(1.f, 1.f, 1.f)),
      m_effect(effect), m_budget(budget ? std::move(budget) : std::make_shared<EffectBudget>())
{
    // Balanced by dropEmitter in the destructor.
    m_budget->addEmitter();
    IZuduvaHost* host = ZuduvaGetHost();
    // Without a host or scene manager the emitter stays detached and unmanaged.
    if (pravik::scene::CSceneManager* smgr = host ? host->getSceneManager() : nullptr) {
        setSceneManager(smgr);
        if (ISceneNode* root = smgr->getRootSceneNode())
            root->addChild(this);
    }
    // Owned here and deleted in the destructor.
    m_particleDesc = new ParticleDesc(this);
    setAutomaticCulling(pravik::scene::EAC_FRUSTUM_BOX);
}

IEmitter::~IEmitter()
{
    // Particles are destroyed before m_particleDesc and before the slabs they live in are freed
    // with the members.
    releaseAllParticles();
    for (IAffector* a : m_affectors)
        delete a;
    m_affectors.clear();
    delete m_particleDesc;
    m_particleDesc = nullptr;
    m_budget->dropEmitter();
}

pravik::scene::E_SCENE_NODE_TYPE IEmitter::getType() const { return pravik::scene::E_SCENE_NODE_TYPE(kEmitTypeCode); }

void IEmitter::setPosition(const vector3d<float>& position)
{
    ISceneNode::setPosition(position);
    // A world-space box is measured from the absolute position, so moving the node invalidates it.
    if (!m_localSpace)
        Flags |= pravik::scene::ESNF_BOUNDING_BOX_DIRTY;
}

bool IEmitter::onRegisterSceneNode()
{
    // A hidden emitter is not registered for the frame.
    if (!isVisible())
        return false;
    if (pravik::scene::CSceneManager* smgr = getSceneManager())
        smgr->registerNodeForRendering(this, nullptr, nullptr, pravik::scene::ESNRP_TRANSPARENT, nullptr, 0x7FFFFFFF);
    return true;
}

void IEmitter::onAnimate(unsigned timeMs)
{
    if (!isVisible() || !m_active)
        return;
    if (!m_paused) {
        // m_rotationAngles starts as NaN, which never compares equal, so the first frame always
        // builds the quaternion.
        const float angles[3] = {m_rotationX.getDataAtTime(m_elapsed), m_rotationY.getDataAtTime(m_elapsed),
                                 m_rotationZ.getDataAtTime(m_elapsed)};
        if (!std::equal(angles, angles + 3, m_rotationAngles)) {
            m_rotationFromTracks.set(angles[0], angles[1], angles[2]);
            std::copy(angles, angles + 3, m_rotationAngles);
        }
        // The same rotation again leaves the transformation as it is.
        if (!(getRotation() == m_rotationFromTracks))
            setRotation(m_rotationFromTracks);
    }
    ISceneNode::onAnimate(timeMs);
    m_budget->beginFrame(timeMs);
    // Unsigned subtraction: a clock that went backwards wraps to a huge value and is caught by the
    // 2000 ms test, as is the first frame after m_lastAnimateTime 0. For example, timeMs 50000 on
    // the first frame gives 33.
    unsigned dt = timeMs - m_lastAnimateTime;
    if (dt > 2000)
        dt = 33;
    if (!m_paused)
        update(dt);
    // Recorded even while paused, so resuming does not replay the paused time.
    m_lastAnimateTime = timeMs;
}

bool IEmitter::emitting() const
{
    // A lifetime of -1 emits forever.
    if (m_lifetime == -1)
        return true;
    const float L = float(m_lifetime) * zuduva::kFrameMs;
    const float D = float(m_startDelay) * zuduva::kFrameMs;
    const float t = float(m_elapsed);
    // t equal to L emits nothing. Past L, emission continues only while the last burst time is at
    // or below D, which holds while no burst was made, since kNoEmission lies far below any D.
    return t < L || (t > L && float(m_lastEmitTime) <= D);
}

vector3d<float> IEmitter::boxOrigin() const { return m_localSpace ? vector3d<float>() : getAbsolutePosition(); }

void IEmitter::update(unsigned dt)
{
    if (!isVisible() || !m_active)
        return;
    // The node is hidden, but this call still finishes its pass.
    if (IsFinished())
        setVisible(false);

    const int delayMs = framesToMs(m_startDelay);
    // The overshoot beyond the delay is carried into m_elapsed. With a delay of 3 frames,
    // framesToMs gives 99 ms; 90 + 33 = 123, so m_elapsed gains 24, and the frame ends without
    // emitting.
    if (m_delayElapsed < delayMs) {
        m_delayElapsed += int(dt);
        if (m_delayElapsed > delayMs)
            m_elapsed += m_delayElapsed - delayMs;
        return;
    }
    m_elapsed += int(dt);

    const bool isEmitting = emitting();
    // After reset, m_lastEmitTime is kNoEmission, so the first burst fires at once. An interval of
    // 0 gives a burst on every frame with dt > 0. A negative burst count makes nothing.
    if (isEmitting && m_elapsed - m_lastEmitTime > framesToMs(m_emitInterval)) {
        // A burst never makes more than the pool holds, whatever its track claims.
        const int n = std::min(burstSize(m_burstCount.getDataAtTime(m_elapsed)), int(kMaxParticles));
        for (int i = 0; i < n; ++i) {
            emitByType();
            if (!m_lastParticle)
                break;  // a full pool or a shape that emits nothing: the rest of the burst would make none
        }
        m_lastEmitTime = m_elapsed;
    }

    // Once emission stops, such an emitter idles every particle each frame and skips the pass and
    // the box.
    if (m_endWithEmitter && !isEmitting) {
        endAllParticles();
        return;
    }

    // The box restarts as a small cube each frame and grows by every particle the pass visits.
    m_box = pravik::core::aabbox3d<float>(-0.4f, -0.4f, -0.4f, 0.4f, 0.4f, 0.4f);
    prepareAffectors();

    const int kind = m_particleDesc->m_particleType;
    // The ordered pass keeps neither the draw block nor the idle list, so both are marked stale.
    if (kind == 4 || kind == 5) {
        m_blockFresh = false;
        m_idleSlotsKnown = false;
        if (kind == 4)
            OrderedUpdateParticles<ParticleLineStripe>(dt);
        else
            OrderedUpdateParticles<ParticleLineStripeBillboard>(dt);
    } else {
        const bool processed = updateQuadPool(dt, boxOrigin());
        // With nothing live and nothing left to emit, the emitter deactivates; update and
        // onAnimate then return early until reset.
        if (!processed && !isEmitting)
            m_active = false;
    }
    m_cameraStale = true;
}

template <typename T>
void IEmitter::OrderedUpdateParticles(unsigned ms)
{
    // dynamic_cast drops particles of other types, as in a mixed pool.
    std::vector<T*> live;
    live.reserve(m_particles.size());
    for (IParticle* p : m_particles)
        if (!p->m_idle)
            if (T* t = dynamic_cast<T*>(p))
                live.push_back(t);
    if (live.empty())
        return;
    // Stable sort, so particles that compare equal keep their pool order. The recorded ages are
    // those of the first and last particle after sorting. An empty set leaves both ages unchanged.
    std::stable_sort(live.begin(), live.end(), [](const T* a, const T* b) { return *a < *b; });
    m_stripeOldestAge = live.front()->m_age;
    m_stripeNewestAge = live.back()->m_age;
    const vector3d<float> origin = boxOrigin();
    for (T* p : live) {
        p->update(ms);
        affectAndGrowBox(p, origin, m_box);
    }
}

// Explicit instantiations, because the template body lives in this file.
template void IEmitter::OrderedUpdateParticles<ParticleLineStripe>(unsigned);
template void IEmitter::OrderedUpdateParticles<ParticleLineStripeBillboard>(unsigned);

void IEmitter::reset()
{
    m_delayElapsed = 0;
    m_elapsed = 0;
    // Makes the first burst after the delay fire at once.
    m_lastEmitTime = kNoEmission;
    m_active = true;
    endAllParticles();
}

void IEmitter::endAllParticles()
{
    m_blockFresh = false;
    m_idleSlotsKnown = false;
    // Particles stay pooled for reuse; only their lives end.
    for (IParticle* p : m_particles) {
        p->ownQuad();  // the block is rewritten from the next birth on
        p->m_idle = true;
    }
}

void IEmitter::releaseAllParticles()
{
    // Particles were constructed in slab storage, so they are destroyed explicitly before the
    // slabs are freed. Their count is returned to the budget.
    for (IParticle* p : m_particles)
        p->~IParticle();
    m_budget->dropSlots(int(m_particles.size()));
    m_particles.clear();
    m_slabs.clear();
    m_idleCursor = 0;
    m_poolKind = kNoKind;
    m_blockFresh = false;
    m_idleSlotsKnown = false;
    // The pointer would dangle once the particles are gone.
    m_lastParticle = nullptr;
}

bool IEmitter::IsFinished() const
{
    if (m_lifetime == -1)
        return false;
    // The start delay is counted twice: m_elapsed already excludes it.
    const int frames =
        m_endWithEmitter ? m_lifetime + m_startDelay : m_lifetime + m_startDelay + m_particleDesc->m_life;
    return float(m_elapsed) >= float(frames) * zuduva::kFrameMs;
}

void IEmitter::SetPaused(bool paused)
{
    m_paused = paused;
    // Child emitters are the sub-emitters, so pausing reaches the whole subtree.
    for (ISceneNode* child : getChildren())
        if (IEmitter* e = dynamic_cast<IEmitter*>(child))
            e->SetPaused(paused);
}

int IEmitter::GetAliveParticles() const
{
    int n = 0;
    for (const IParticle* p : m_particles) {
        if (!p->m_idle)
            ++n;
        // Children are counted for idle particles too.
        n += p->GetChildrenParticleCnt();
    }
    return n;
}

// Sizes, offsets and speeds scale; rotations, burst counts and timing do not.
void IEmitter::Scale(float factor)
{
    m_radiusX.scaleValues(factor);
    // For discs the first key of the Y radius is the number of fixed directions.
    if (m_shape != 2 && m_shape != 3)
        m_radiusY.scaleValues(factor);
    m_radiusZ.scaleValues(factor);
    m_offsetX.scaleValues(factor);
    m_offsetY.scaleValues(factor);
    m_offsetZ.scaleValues(factor);
    m_radialSpeed.scaleValues(factor);
    m_directedSpeed.scaleValues(factor);
    m_particleDesc->m_width.scaleValues(factor);
    m_particleDesc->m_height.scaleValues(factor);
    for (IAffector* a : m_affectors)
        a->scale(factor);
}

IEmitter* IEmitter::Clone()
{
    // Returns null once the budget refuses another emitter.
    if (!m_budget->mayClone())
        return nullptr;
    // The constructor attaches the clone under the scene root, and m_active stays false until
    // reset.
    IEmitter* e = new IEmitter(m_effect, m_budget);
    char name[256];
    // snprintf truncates the name to 255 characters.
    std::snprintf(name, sizeof name, "%s_clone", getName());
    e->setName(name);
    e->m_box = m_box;
    for (const IAffector* a : m_affectors)
        e->m_affectors.push_back(a->clone());
    *e->m_particleDesc = *m_particleDesc;
    e->m_shape = m_shape;
    e->m_startDelay = m_startDelay;
    e->m_radiusX.addAll(m_radiusX);
    e->m_radiusY.addAll(m_radiusY);
    e->m_radiusZ.addAll(m_radiusZ);
    e->m_shellThickness.addAll(m_shellThickness);
    e->m_rotationX.addAll(m_rotationX);
    e->m_rotationY.addAll(m_rotationY);
    e->m_rotationZ.addAll(m_rotationZ);
    e->m_offsetX.addAll(m_offsetX);
    e->m_offsetY.addAll(m_offsetY);
    e->m_offsetZ.addAll(m_offsetZ);
    e->m_burstCount.addAll(m_burstCount);
    e->m_radialSpeed.addAll(m_radialSpeed);
    e->m_directedSpeed.addAll(m_directedSpeed);
    e->m_spreadAngle.addAll(m_spreadAngle);
    e->m_direction.addAll(m_direction);
    e->m_faceCamera = m_faceCamera;
    e->m_localSpace = m_localSpace;
    e->m_lifetime = m_lifetime;
    e->m_emitInterval = m_emitInterval;
    e->m_endWithEmitter = m_endWithEmitter;
    e->m_radialSpeedVariation = m_radialSpeedVariation;
    e->m_directedSpeedVariation = m_directedSpeedVariation;
    return e;
}

IParticle* IEmitter::GetIdleParticle()
{
    m_blockFresh = false;  // a new life changes the pool before the next pass
    if (!m_idleSlotsKnown)
        listIdleSlots();
    if (IParticle* p = takeKnownIdle())
        return p;
    // A new particle is built only while the pool is under kMaxParticles, the definition has a
    // nonzero size and the budget grants a slot.
    if (int(m_particles.size()) >= kMaxParticles)
        return nullptr;
    const std::size_t bytes = m_particleDesc->GetParticleSize();
    if (bytes == 0 || !m_budget->takeSlot())
        return nullptr;
    IParticle* p = m_particleDesc->GetParticle(takeSlot(bytes));
    const int kind = m_particleDesc->m_particleType;
    // Once mixed, the kind stays kMixedKinds, because no real kind equals -2. A kind-1 pool
    // receiving a kind-6 particle becomes mixed.
    m_poolKind = m_particles.empty() || m_poolKind == kind ? kind : kMixedKinds;
    m_particles.push_back(p);
    return p;
}

void IEmitter::listIdleSlots()
{
    // Indices ascend, which the lower_bound in takeKnownIdle relies on.
    m_idleSlots.clear();
    for (std::size_t i = 0; i < m_particles.size(); ++i)
        if (m_particles[i]->m_idle)
            m_idleSlots.push_back(int(i));
    m_idleSlotFirst = -1;
    m_idleSlotsTaken = 0;
    m_idleSlotsKnown = true;
}

IParticle* IEmitter::takeKnownIdle()
{
    const int size = int(m_particles.size());
    const int n = int(m_idleSlots.size());
    if (m_idleSlotsTaken == n) {
        // None idle: the search would have come round to where it started.
        m_idleCursor = std::min(m_idleCursor, size);
        return nullptr;
    }
    // Only the first take searches; later takes step through the list cyclically. Example: idle
    // {2,5,9} with cursor 6 gives 9, 2, 5, then null. With cursor 10 and size 12, lower_bound
    // gives 3, which wraps modulo 3 to slot 2.
    if (m_idleSlotFirst < 0) {
        const int from = m_idleCursor >= size ? 0 : m_idleCursor;
        m_idleSlotFirst = int(std::lower_bound(m_idleSlots.begin(), m_idleSlots.end(), from) - m_idleSlots.begin());
    }
    const int slot = m_idleSlots[size_t((m_idleSlotFirst + m_idleSlotsTaken) % n)];
    IParticle* p = m_particles[size_t(slot)];
    ++m_idleSlotsTaken;
    // The next list's search starts from the slot last taken.
    m_idleCursor = slot;
    return p;
}

namespace {
constexpr std::align_val_t kSlabAlignment{64};  // a cache line
}  // namespace

void IEmitter::growBlock(int vertices)
{
    // Capacity only grows; a smaller request changes nothing.
    if (m_vertexCapacity >= vertices)
        return;
    m_vertexCapacity = vertices;
    m_vertexBuffer.resize(size_t(vertices));
}

// Must match the aligned array new used in takeSlot.
void IEmitter::SlabFree::operator()(std::byte* p) const { ::operator delete[](p, kSlabAlignment); }

void* IEmitter::takeSlot(std::size_t bytes)
{
    // Slots start on cache lines, so a particle's hot fields span as few of them as they can.
    bytes = (bytes + 63) & ~std::size_t(63);
    if (m_slabs.empty() || m_slabs.back().size - m_slabs.back().used < bytes) {
        // Blocks double from 8 particles to 64, so a small emitter keeps a small footprint.
        const std::size_t size =
            m_slabs.empty() ? bytes * 8 : std::max(bytes * 8, std::min(m_slabs.back().size * 2, bytes * 64));
        auto* block = static_cast<std::byte*>(::operator new[](size, kSlabAlignment));
        // Each block stays where it is when m_slabs grows, so particle pointers into it remain
        // valid.
        m_slabs.push_back({std::unique_ptr<std::byte[], SlabFree>(block), size, 0});
    }
    Slab& slab = m_slabs.back();
    void* at = slab.bytes.get() + slab.used;
    slab.used += bytes;
    return at;
}

IParticle* IEmitter::emit()
{
    // A refused birth returns null, which ends the burst loop in update.
    if (!m_budget->takeBirth())
        return nullptr;
    IParticle* p = GetIdleParticle();
    if (p)
        p->init(*m_particleDesc);
    return p;
}

void IEmitter::emitByType()
{
    IParticle* p = nullptr;
    switch (m_shape) {
    case 0: p = emit_point(); break;
    case 1: p = emit_sphere(); break;
    case 2:
    case 3: p = emit_disc(); break;
    // An unknown shape leaves m_lastParticle null, which stops the burst at once.
    default: break;
    }
    m_lastParticle = p;
}

void IEmitter::AddAffector(IAffector* affector)
{
    if (affector)
        m_affectors.push_back(affector);
}

IAffector* IEmitter::AddAffector(int kind)
{
    IAffector* a = nullptr;
    // The id is computed before the switch, but an unknown kind adds nothing.
    const int id = GetAvailbleId();
    switch (kind) {
    case 0: a = new AffectorGravity(id); break;
    case 1: a = new AffectorAcc(id); break;
    case 2: a = new AffectorRandom(id); break;
    case 3: a = new AffectorVortex(id); break;
    default: return nullptr;
    }
    m_affectors.push_back(a);
    return a;
}

// The next id is the last affector's id plus one, not the largest id. After removing the last of
// ids 1, 2, 3, the next new affector gets 3 again.
int IEmitter::GetAvailbleId() const { return m_affectors.empty() ? 1 : m_affectors.back()->m_id + 1; }

IAffector* IEmitter::GetAffector(int id) const
{
    for (IAffector* a : m_affectors)
        if (a->m_id == id)
            return a;
    return nullptr;
}

// An unknown id yields null, and the call does nothing.
void IEmitter::RemoveAffector(int id) { RemoveAffector(GetAffector(id)); }

void IEmitter::RemoveAffector(IAffector* affector)
{
    auto it = std::find(m_affectors.begin(), m_affectors.end(), affector);
    // Null pointers and affectors this emitter does not hold are ignored; only an owned affector
    // is deleted.
    if (!affector || it == m_affectors.end())
        return;
    m_affectors.erase(it);
    delete affector;
}

void IEmitter::InitForStripeEffect(ISceneNode* parent)
{
    m_radialSpeed.addKeyData({0, 0.f});
    m_particleDesc->m_particleType = 6;  // directly: the pool is kept
    // The life is 8 frames; the colour is white at alpha 200.
    m_particleDesc->m_life = 8;
    m_particleDesc->m_red.addKeyData({0, 255});
    m_particleDesc->m_green.addKeyData({0, 255});
    m_particleDesc->m_blue.addKeyData({0, 255});
    m_particleDesc->m_alpha.addKeyData({0, 200});
    m_particleDesc->SetBlendType(1, false);
    m_particleDesc->SetTextureName("blade/trail_golden.tga", true);
    // Reparents the emitter from the scene root onto the given node.
    if (parent)
        parent->addChild(this);
}
