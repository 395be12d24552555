// The emitter's pass over a pool of one-quad kinds (0-3 and 6): each live particle's update,
// the affectors on it, the local box, and its quad in the draw buffer. Billboards of a plain
// emitter take a step with everything they share read once, touch only the first cache line of
// their record and write their quad once, straight into the draw buffer; every other pool goes
// through the particles' own update and has its quads copied there while they are still in the
// first cache level. The pass also lists the idle slots it meets, so that births take them
// without searching the pool again.
#include "effects/IAffector.h"
#include "effects/IEmitter.h"
#include "effects/IParticle.h"
#include "effects/ParticleDesc.h"
#include "effects/ParticleKinds.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using pravik::core::vector3d;

void IEmitter::prepareAffectors()
{
    m_affectSteps.clear();
    for (IAffector* a : m_affectors) {
        if (!a->m_enabled)
            continue;
        a->update(m_elapsed, this);
        SAffectStep step{SAffectStep::Call, {}, 0.f, a};
        if (a->m_type == 0 && static_cast<AffectorGravity*>(a)->constantPull(step.pull))
            step.kind = SAffectStep::Pull;
        else if (a->m_type == 1 && static_cast<AffectorAcc*>(a)->m_factor.getKeyCount() == 1) {
            step.kind = SAffectStep::Factor;
            step.factor = static_cast<AffectorAcc*>(a)->m_factor.getFirstValue();
        }
        m_affectSteps.push_back(step);
    }
    m_affine.clear();
    m_allAffine = true;
    for (const SAffectStep& step : m_affectSteps) {
        if (step.kind == SAffectStep::Call) {
            m_allAffine = false;
            break;
        }
        // Adding nothing or scaling by one leaves the velocity as it is.
        m_affine.push_back(step.kind == SAffectStep::Pull ? SAffine{step.pull, 1.f} : SAffine{{}, step.factor});
    }
}

namespace {
[[gnu::always_inline]] inline void affect(const std::vector<IEmitter::SAffectStep>& steps, IParticle* p)
{
    for (const IEmitter::SAffectStep& s : steps) {
        switch (s.kind) {
        case IEmitter::SAffectStep::Pull: p->m_velocity += s.pull; break;
        case IEmitter::SAffectStep::Factor: p->m_velocity *= s.factor; break;
        case IEmitter::SAffectStep::Call: s.affector->affect(p); break;
        }
    }
}

[[gnu::always_inline]] inline void affectAndGrow(const std::vector<IEmitter::SAffectStep>& steps, IParticle* p,
                                                 const vector3d<float>& origin, pravik::core::aabbox3d<float>& box)
{
    affect(steps, p);
    box.addInternalPoint(p->m_position - origin);
}
}  // namespace

void IEmitter::affectAndGrowBox(IParticle* p, const vector3d<float>& origin, pravik::core::aabbox3d<float>& box) const
{
    affectAndGrow(m_affectSteps, p, origin, box);
}

bool IEmitter::updateQuadPool(unsigned dt, const vector3d<float>& origin)
{
    const size_t count = m_particles.size();
    const int kind = m_poolKind;
    const bool oneQuad = kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 6;
    if (oneQuad)
        growBlock(4 * int(count));
    // Survivors fill the block backward from the end of the pool's share, so the newest pool
    // slot comes first, as render hands them over.
    M3DXVertex_XYZDT* const end = oneQuad ? m_vertexBuffer.data() + 4 * count : nullptr;
    M3DXVertex_XYZDT* at = end;
    m_idleSlots.clear();
    m_idleSlotFirst = -1;
    m_idleSlotsTaken = 0;
    m_idleSlotsKnown = true;
    auto keep = [this, &at](const IParticle* p, size_t i) {
        if (p->m_idle)
            m_idleSlots.push_back(int(i));
        else if (at) {
            at -= 4;
            std::memcpy(at, &p->getVertex(0), 4 * sizeof(M3DXVertex_XYZDT));
        }
    };

    size_t first = 0;
    while (first < count && m_particles[first]->m_idle)
        m_idleSlots.push_back(int(first++));
    if (first == count) {
        m_blockFresh = oneQuad;
        m_blockFirst = 4 * int(count);
        m_blockQuads = 0;
        return false;
    }

    // The box grows in a local copy: stores through particles cannot then touch it.
    pravik::core::aabbox3d<float> box = m_box;
    const bool plainBillboards = kind == 0 && !m_targetMode && getChildren().empty();
    if (plainBillboards && refreshCameraBasis(*this, true)) {
        const SBillboardPass pass(*this);
        M3DXVertex_XYZDT* const block = m_vertexBuffer.data();
        int quad = int(count);  // survivors take the quads below it
        // Everything the loop keeps is a local of the loop, so that stores through particles
        // cannot make the compiler reload it.
        auto run = [&](auto plain, auto affect) {
            int q = quad;
            // The box's edges as four-lane values: two instructions a particle, not a dozen.
            Lanes lo = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z, 0.f};
            Lanes hi = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z, 0.f};
            const Lanes o = {origin.X, origin.Y, origin.Z, 0.f};
            const SBillboardPass shared = pass;
            const unsigned ms = dt;
            const size_t from = first, n = count;
            M3DXVertex_XYZDT* const quads = block;
            IParticle* const* const pool = m_particles.data();
            for (size_t i = from; i < n; ++i) {
                if (i + kHotPrefetchAhead < n)
                    prefetchParticle(pool[i + kHotPrefetchAhead], 1);
                auto* p = static_cast<ParticleBillboard*>(pool[i]);
                if (p->m_idle) {
                    m_idleSlots.push_back(int(i));
                    continue;
                }
                const bool lives = p->step<decltype(plain)::value>(ms, shared, quads + 4 * (q - 1), q - 1);
                affect(p);
                const Lanes at = Lanes{p->m_position.X, p->m_position.Y, p->m_position.Z, 0.f} - o;
                hi = hi < at ? at : hi;  // std::max(hi, at) lane by lane: a NaN leaves the edge
                lo = at < lo ? at : lo;  // std::min(lo, at)
                if (lives)
                    --q;
                else
                    m_idleSlots.push_back(int(i));
            }
            quad = q;
            box.MinEdge.set(lo[0], lo[1], lo[2]);
            box.MaxEdge.set(hi[0], hi[1], hi[2]);
        };
        auto affectWith = [&](auto plain) {
            const bool pullThenFactor = m_affectSteps.size() == 2 && m_affectSteps[0].kind == SAffectStep::Pull &&
                                        m_affectSteps[1].kind == SAffectStep::Factor;
            if (pullThenFactor) {  // gravity and drag, the usual pair
                const vector3d<float> pull = m_affectSteps[0].pull;
                const float factor = m_affectSteps[1].factor;
                run(plain, [pull, factor](IParticle* p) { p->m_velocity = (p->m_velocity + pull) * factor; });
            } else if (m_allAffine) {
                const SAffine* const affine = m_affine.data();
                const size_t steps = m_affine.size();
                run(plain, [affine, steps](IParticle* p) {
                    vector3d<float> v = p->m_velocity;
                    for (size_t k = 0; k < steps; ++k)
                        v = (v + affine[k].pull) * affine[k].factor;
                    p->m_velocity = v;
                });
            } else {
                run(plain, [this](IParticle* p) { affect(m_affectSteps, p); });
            }
        };
        if (pass.plain)
            affectWith(std::true_type());
        else
            affectWith(std::false_type());
        at = block + 4 * quad;
    } else {
        for (size_t i = first; i < count; ++i) {
            if (i + kPrefetchAhead < count)
                prefetchParticle(m_particles[i + kPrefetchAhead], 3);
            IParticle* p = m_particles[i];
            if (p->m_idle) {
                m_idleSlots.push_back(int(i));
                continue;
            }
            p->update(dt);
            affectAndGrow(m_affectSteps, p, origin, box);
            keep(p, i);
        }
    }
    m_box = box;
    m_blockFresh = oneQuad;
    if (oneQuad) {
        m_blockFirst = int(at - m_vertexBuffer.data());
        m_blockQuads = int(end - at) / 4;
    }
    return true;
}
