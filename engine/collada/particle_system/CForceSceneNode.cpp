/*
 * Builds gravity, wind and deflector force nodes from a scene file's force record. Each
 * constructor points its parameter block's Transform at the node's AbsoluteTransformation. When
 * the record's parameter words fit the resource file, it also fills the remaining fields from
 * them. bind wraps that block in a proxy, with the particle type and force template picked by the
 * overload, and adds it to the particle system's forces, then records the system in m_bound. The
 * destructor walks m_bound so each system removes this node's forces, while forget drops a system
 * that is destroyed first. The attribute methods copy the values to and from named attributes.
 */
#include "engine/collada/particle_system/CForceSceneNode.h"

#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CPravikNewParticleSystemSceneNode.h"
#include "engine/collada/CResFile.h"
#include "engine/io/IAttributes.h"

#include <algorithm>
#include <cstring>

namespace pravik::collada::particle_system {

namespace {

// Every force node reports this fixed 2-unit cube around its origin as its bounds; render draws
// nothing.
const core::aabbox3d<float> kForceBox(-1, -1, -1, 1, 1, 1);

// The record's parameter block as N 32-bit words, or null when it does not fit the file.
template <unsigned N>
const uint32_t* block(const CColladaDatabase& db, SForce* record)
{
    // The struct gives as<> a type whose size is N words, 12 bytes for N = 3, so the whole block
    // is looked up at once.
    struct Words {
        uint32_t w[N];
    };
    CResFile* file = db.getResFile();
    // A missing file or a null record also yields null, and the constructors then keep the
    // parameters' default values.
    const Words* words = file && record ? file->as<Words>(record->parameters.ref) : nullptr;
    return words ? words->w : nullptr;
}

// The word's bits are copied into the float rather than numerically converted, so the record must
// store float bit patterns; memcpy avoids reading a uint32_t through a float pointer.
float asFloat(uint32_t w)
{
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// P picks the particle type and F the force template. The proxy is given the block's address, not
// a copy, so later edits to Parameters reach it. Nothing is added when the node or its inner
// system is null.
template <class P, template <class> class F, class Node, class Parameters>
void bindTo(Node* system, const Parameters* parameters, int priority)
{
    if (system && system->getSystem()) system->getSystem()->addPForce(new ps::PForceProxy<P, F>(parameters, priority));
}

}  // namespace

// The id -1 is passed to ISceneNode. The database is held by value and the record by pointer.
// m_block stays null until a derived constructor sets it.
CForceSceneNode::CForceSceneNode(const CColladaDatabase& db, SForce* record)
    : ISceneNode(-1), m_database(db), m_record(record)
{
}

// Moving the list out first means that if removeForce calls back into forget, it edits the emptied
// member rather than the vector being walked.
CForceSceneNode::~CForceSceneNode()
{
    // Take back every proxy still bound: the systems would read this node's block after it.
    const std::vector<IParticleSystemSceneNode*> bound = std::move(m_bound);
    for (IParticleSystemSceneNode* system : bound) system->removeForce(this);
}

const core::aabbox3d<float>& CForceSceneNode::getBoundingBox() const { return kForceBox; }

// The base overloads add no proxy and record no system, so binding a plain CForceSceneNode leaves
// the system unchanged.
void CForceSceneNode::bind(CParticleSystemSceneNode*) {}
void CForceSceneNode::bind(CPravikNewParticleSystemSceneNode*) {}

// Duplicates are kept, one entry per bind, so two binds lead to two removeForce calls in the
// destructor.
void CForceSceneNode::bound(IParticleSystemSceneNode* system)
{
    m_bound.push_back(system);
    system->noteForce(this);
}

// The erase-remove drops every entry for that system, duplicates included; a system that is not
// listed leaves the list unchanged.
void CForceSceneNode::forget(IParticleSystemSceneNode* system)
{
    m_bound.erase(std::remove(m_bound.begin(), m_bound.end(), system), m_bound.end());
}

// ---- Gravity: strength, decay, type.

CGravityForceSceneNode::CGravityForceSceneNode(const CColladaDatabase& db, SForce* record) : CForceSceneNode(db, record)
{
    // Transform points into this node, so proxies follow later moves of the node without
    // rebinding.
    Parameters.Transform = &AbsoluteTransformation;
    m_block = &Parameters;
    // Word 2 is taken as an integer value, not as float bits, unlike words 0 and 1.
    if (const uint32_t* w = block<3>(db, record)) {
        Parameters.Strength = asFloat(w[0]);
        Parameters.Decay = asFloat(w[1]);
        Parameters.Type = int(w[2]);
    }
}

// The base attributes are written even when out is null; only this node's three values need out.
void CGravityForceSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    if (!out) return;
    out->addFloat("decay", Parameters.Decay);
    out->addFloat("strength", Parameters.Strength);
    out->addInt("type", Parameters.Type);
}

// Only decay and strength are read back; Type keeps whatever value the record or an earlier call
// gave it.
void CGravityForceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    if (!in) return;
    Parameters.Decay = in->getFloat("decay");
    Parameters.Strength = in->getFloat("strength");
}

// The test repeats bindTo's condition, so a system is recorded only when a proxy was really added
// to it.
void CGravityForceSceneNode::bind(CParticleSystemSceneNode* system)
{
    bindTo<ps::SParticle, ps::PGravity>(system, &Parameters, 0);
    if (system && system->getSystem()) bound(system);
}
void CGravityForceSceneNode::bind(CPravikNewParticleSystemSceneNode* system)
{
    bindTo<ps::PNPSParticle, ps::PGravity>(system, &Parameters, 0);
    if (system && system->getSystem()) bound(system);
}

// ---- Wind: the record holds strength, decay, type, turbulence, frequency, scale.

CWindForceSceneNode::CWindForceSceneNode(const CColladaDatabase& db, SForce* record) : CForceSceneNode(db, record)
{
    Parameters.Transform = &AbsoluteTransformation;
    m_block = &Parameters;
    // Six words are needed; with fewer available the wind keeps its defaults for all six fields.
    if (const uint32_t* w = block<6>(db, record)) {
        Parameters.Strength = asFloat(w[0]);
        Parameters.Decay = asFloat(w[1]);
        Parameters.Type = int(w[2]);
        Parameters.Turbulence = asFloat(w[3]);
        Parameters.Frequency = asFloat(w[4]);
        Parameters.Scale = asFloat(w[5]);
    }
}

// Five float values are written.
void CWindForceSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    if (!out) return;
    out->addFloat("strength", Parameters.Strength);
    out->addFloat("decay", Parameters.Decay);
    out->addFloat("turbulence", Parameters.Turbulence);
    out->addFloat("frequency", Parameters.Frequency);
    out->addFloat("scale", Parameters.Scale);
}

void CWindForceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    if (!in) return;
    Parameters.Strength = in->getFloat("strength");
    Parameters.Decay = in->getFloat("decay");
    Parameters.Turbulence = in->getFloat("turbulence");
    Parameters.Frequency = in->getFloat("frequency");
    Parameters.Scale = in->getFloat("scale");
}

// Wind proxies get priority 0, like gravity.
void CWindForceSceneNode::bind(CParticleSystemSceneNode* system)
{
    bindTo<ps::SParticle, ps::PWind>(system, &Parameters, 0);
    if (system && system->getSystem()) bound(system);
}
void CWindForceSceneNode::bind(CPravikNewParticleSystemSceneNode* system)
{
    bindTo<ps::PNPSParticle, ps::PWind>(system, &Parameters, 0);
    if (system && system->getSystem()) bound(system);
}

// ---- Deflector: bounce, variation, chaos, friction, inheritVelocity, width, length.

CDeflectorForceSceneNode::CDeflectorForceSceneNode(const CColladaDatabase& db, SForce* record)
    : CForceSceneNode(db, record)
{
    Parameters.Transform = &AbsoluteTransformation;
    m_block = &Parameters;
    if (const uint32_t* w = block<7>(db, record)) {
        // The table's order matches the record's word order and kDeflectorNames, so index i names
        // one field throughout.
        float* fields[7] = {&Parameters.Bounce,          &Parameters.Variation, &Parameters.Chaos, &Parameters.Friction,
                            &Parameters.InheritVelocity, &Parameters.Width,     &Parameters.Length};
        for (int i = 0; i < 7; ++i) *fields[i] = asFloat(w[i]);
    }
}

namespace {
// The names are index-aligned with the field tables in the constructor and in
// deserializeAttributes; reorder all three together.
const char* const kDeflectorNames[7] = {"bounce",          "variation", "chaos", "friction",
                                        "inheritVelocity", "width",     "length"};
}

void CDeflectorForceSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    if (!out) return;
    const float values[7] = {Parameters.Bounce,          Parameters.Variation, Parameters.Chaos, Parameters.Friction,
                             Parameters.InheritVelocity, Parameters.Width,     Parameters.Length};
    for (int i = 0; i < 7; ++i) out->addFloat(kDeflectorNames[i], values[i]);
}

void CDeflectorForceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    if (!in) return;
    float* fields[7] = {&Parameters.Bounce,          &Parameters.Variation, &Parameters.Chaos, &Parameters.Friction,
                        &Parameters.InheritVelocity, &Parameters.Width,     &Parameters.Length};
    for (int i = 0; i < 7; ++i) *fields[i] = in->getFloat(kDeflectorNames[i]);
}

// Deflector proxies are added with priority 1, where gravity and wind use 0.
void CDeflectorForceSceneNode::bind(CParticleSystemSceneNode* system)
{
    bindTo<ps::SParticle, ps::PDeflector>(system, &Parameters, 1);
    if (system && system->getSystem()) bound(system);
}
void CDeflectorForceSceneNode::bind(CPravikNewParticleSystemSceneNode* system)
{
    bindTo<ps::PNPSParticle, ps::PDeflector>(system, &Parameters, 1);
    if (system && system->getSystem()) bound(system);
}

}  // namespace pravik::collada::particle_system
