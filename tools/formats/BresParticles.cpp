/*
 * Writes classic emitter, new-system emitter, force and node-instance records into a BRES image
 * through Writer. Each add function makes a vector of fixed-size records at its SCollada field,
 * then fills every record at its start address; variable parts such as size arrays, shape blocks
 * and force parameters are allocated separately and linked with w.ptr. Force and instance fields
 * are placed by offsetof on the record types, emitter fields by literal byte offsets, and offsets
 * not written are left to Writer.
 */
#include "tools/formats/BresParticles.h"

#include "engine/collada/SColladaRecords.h"

#include <cstddef>

namespace formats::bres {

using namespace pravik::collada;

namespace {

// Record only fixes the stride; the callback writes the fields, and the third spec lands at first
// plus twice sizeof(Record).
template <class Record, class Spec, class Write>
void records(Writer& w, uint32_t at, const std::vector<Spec>& specs, Write&& write)
{
    const uint32_t first = w.newVec(at, uint32_t(specs.size()), sizeof(Record));
    for (size_t i = 0; i < specs.size(); ++i)
        write(first + uint32_t(i * sizeof(Record)), specs[i]);
}

// Answers the address of the new block so the caller can point a record field at it.
uint32_t floats(Writer& w, const float* v, uint32_t n)
{
    const uint32_t at = w.alloc(4 * n);
    for (uint32_t i = 0; i < n; ++i)
        w.f32(at + 4 * i, v[i]);
    return at;
}

// Writes inline at the given address, unlike floats, which allocates a separate block.
void vec3(Writer& w, uint32_t at, const std::array<float, 3>& v)
{
    for (uint32_t i = 0; i < 3; ++i)
        w.f32(at + 4 * i, v[i]);
}

}  // namespace

void addEmitters(Writer& w, const std::vector<SEmitterSpec>& emitters)
{
    // Fields run to 144 bytes; the words at 16, 20, 28, 36 and 88 are not written here.
    records<SEmitter>(w, offsetof(SCollada, emitters), emitters, [&w](uint32_t at, const SEmitterSpec& e) {
        w.str(at, e.id);
        w.s32(at + 8, e.emitterType);
        // Size, direction and spin axis are stored out of line, as pointers to separate float
        // blocks.
        w.ptr(at + 12, floats(w, e.size.data(), 3));
        w.s32(at + 24, e.maxParticles);
        w.f32(at + 32, e.birthRate);
        w.f32(at + 40, e.life);
        w.f32(at + 44, e.lifeVariation);
        w.f32(at + 48, e.targetSize);
        w.f32(at + 52, e.sizeVariation);
        w.f32(at + 56, e.growthTime);
        w.f32(at + 60, e.fadeTime);
        w.f32(at + 64, e.speed);
        w.f32(at + 68, e.speedVariation);
        w.s32(at + 72, e.directionKind);
        w.ptr(at + 76, floats(w, e.direction.data(), 4));
        w.u32(at + 80, e.meshKind);
        // meshKind 2 points at a target record naming the node with a leading '#'; any other kind
        // gets a 36-byte block of shape, two orientation words and six axis floats.
        if (e.meshKind == 2) {
            const uint32_t target = w.alloc(sizeof(SEmitterMeshTarget));
            w.str(target, "#" + e.meshNode);
            w.ptr(at + 84, target);
        } else {
            const uint32_t shape = w.alloc(36);
            w.s32(shape, e.shape);
            w.s32(shape + 4, e.orientationFlags);
            w.s32(shape + 8, e.orientationMode);
            for (uint32_t i = 0; i < 6; ++i)
                w.f32(shape + 12 + 4 * i, e.axes[i]);
            w.ptr(at + 84, shape);
        }
        w.f32(at + 92, e.animOffset);
        w.f32(at + 96, e.animOffsetVariation);
        w.s32(at + 100, e.keyMapping);
        w.f32(at + 104, e.animLength);
        w.f32(at + 108, e.animLengthVariation);
        w.f32(at + 112, e.animScale);
        w.f32(at + 116, e.animScaleVariation);
        w.f32(at + 120, e.spinTime);
        w.f32(at + 124, e.spinVariation);
        w.f32(at + 128, e.spinPhase);
        w.f32(at + 132, e.spinPhaseVariation);
        w.s32(at + 136, e.spinAxisType);
        w.ptr(at + 140, floats(w, e.spinAxis.data(), 4));
    });
}

void addPNPSEmitters(Writer& w, const std::vector<SPNPSEmitterSpec>& emitters)
{
    // Size is a pointed-to block, while the other vectors are written inline by vec3; most flags
    // are single bytes.
    records<SPNPSEmitter>(w, offsetof(SCollada, pnpsEmitters), emitters, [&w](uint32_t at, const SPNPSEmitterSpec& e) {
        w.str(at, e.id);
        w.s32(at + 8, e.emitterType);
        w.ptr(at + 12, floats(w, e.size.data(), 3));
        w.f32(at + 16, e.birthRate);
        w.f32(at + 20, e.birthRateVariation);
        w.s32(at + 24, e.maxParticles);
        w.s32(at + 28, e.maxParticlesVariation);
        w.f32(at + 32, e.life);
        w.f32(at + 36, e.lifeVariation);
        w.u8(at + 40, e.renderKind);
        // renderKind 1 gets a 60-byte mesh target: the node name, the up vector at 4, flag bytes
        // at 52 and 53. Any other kind gets a 32-byte block of five flag bytes and six axis floats
        // from 8.
        if (e.renderKind == 1) {
            const uint32_t target = w.alloc(60);
            w.str(target, "#" + e.meshNode);
            vec3(w, target + 4, e.upVector);
            w.u8(target + 52, e.alignUp);
            w.u8(target + 53, e.keepAlignUp);
            w.ptr(at + 44, target);
        } else {
            const uint32_t block = w.alloc(32);
            w.u8(block, e.orientationEnabled);
            w.u8(block + 1, e.orientationMode);
            w.u8(block + 2, e.axesInLocalSpace);
            w.u8(block + 3, e.lockAxis0);
            w.u8(block + 4, e.lockAxis1);
            for (uint32_t i = 0; i < 6; ++i)
                w.f32(block + 8 + 4 * i, e.axes[i]);
            w.ptr(at + 44, block);
        }
        vec3(w, at + 48, e.targetSize);
        vec3(w, at + 60, e.sizeVariation);
        vec3(w, at + 72, e.sizeScale);
        w.u8(at + 84, e.sizeScaleOverLife);
        w.f32(at + 88, e.speed);
        w.f32(at + 92, e.speedVariation);
        w.f32(at + 96, e.speedScale);
        w.u8(at + 100, e.speedScaleOverLife);
        vec3(w, at + 104, e.direction);
        vec3(w, at + 116, e.directionVariation);
        w.u8(at + 128, e.startAngleType);
        w.u8(at + 129, e.keepAlignedToMotion);
        w.f32(at + 132, e.spinPhase);
        w.f32(at + 136, e.spinPhaseVariation);
        w.f32(at + 140, e.spinSpeed);
        w.f32(at + 144, e.spinSpeedVariation);
        w.f32(at + 148, e.spinScale);
        w.u8(at + 152, e.spinScaleOverLife);
        w.u8(at + 156, e.spinAxisType);
        w.u8(at + 157, e.spinAxisInLocalSpace);
        vec3(w, at + 160, e.spinAxis);
        vec3(w, at + 172, e.spinAxisVariation);
        vec3(w, at + 184, e.spinPivot);
        w.f32(at + 200, e.motionRandom);
        w.f32(at + 204, e.motionRandomVariation);
        w.f32(at + 208, e.motionRandomScale);
        w.u8(at + 212, e.motionRandomScaleOverLife);
        // The same count fills both bytes, so across and down are always equal.
        w.u8(at + 216, e.cells);
        w.u8(at + 217, e.cells);
        w.u8(at + 218, e.randomCell);
    });
}

void addForces(Writer& w, const std::vector<SForceSpec>& forces)
{
    records<SForce>(w, offsetof(SCollada, forces), forces, [&w](uint32_t at, const SForceSpec& f) {
        w.str(at + offsetof(SForce, id), f.id);
        w.u32(at + offsetof(SForce, kind), f.kind);
        // Gravity takes 3 words, wind 6, and any other kind 7.
        const uint32_t words = f.kind == 0 ? 3 : f.kind == 1 ? 6 : 7;
        const uint32_t block = w.alloc(4 * words);
        // v counts the spec values used; for every kind but 2, word 2 holds the integer type and
        // uses none. Wind with values a to e gives a, b, type, c, d, e; missing values become 0
        // and extra ones are ignored.
        for (uint32_t i = 0, v = 0; i < words; ++i) {
            if (f.kind != 2 && i == 2) {
                w.s32(block + 8, f.type);
                continue;
            }
            w.f32(block + 4 * i, v < f.values.size() ? f.values[v] : 0.f);
            ++v;
        }
        w.ptr(at + offsetof(SForce, parameters), block);
    });
}

void addInstances(Writer& w, uint32_t node, const std::vector<SInstanceSpec>& instances)
{
    // Each entry is a kind word followed by a pointer to its own SInstance, allocated next.
    const uint32_t entries =
        w.newVec(node + offsetof(SNode, instances), uint32_t(instances.size()), sizeof(SInstanceEntry));
    for (size_t i = 0; i < instances.size(); ++i) {
        const SInstanceSpec& s = instances[i];
        const uint32_t entry = entries + uint32_t(i * sizeof(SInstanceEntry));
        w.u32(entry, s.kind);
        const uint32_t instance = w.alloc(sizeof(SInstance));
        w.ptr(entry + 4, instance);
        w.str(instance + offsetof(SInstance, url), "#" + s.id);
        // A force instance gets only its url; other kinds also get the rendering layer, material
        // bindings and any force-node names.
        if (s.kind == EIK_FORCE)
            continue;
        w.s32(instance + offsetof(SInstance, renderingLayer), s.renderingLayer);
        const uint32_t bindings = w.newVec(instance + offsetof(SInstance, materials), uint32_t(s.materials.size()),
                                           sizeof(SInstanceMaterial));
        // Only materialIndex is set in each binding.
        for (size_t k = 0; k < s.materials.size(); ++k)
            w.s32(bindings + uint32_t(k * sizeof(SInstanceMaterial)) + offsetof(SInstanceMaterial, materialIndex),
                  s.materials[k]);
        // Names sit in an 8-byte vector holder of 4-byte string slots, each prefixed with '#';
        // with none, the nodeNames pointer is not written.
        if (!s.forceNodes.empty()) {
            const uint32_t list = w.alloc(8);
            const uint32_t names = w.newVec(list, uint32_t(s.forceNodes.size()), 4);
            for (size_t k = 0; k < s.forceNodes.size(); ++k)
                w.str(names + uint32_t(4 * k), "#" + s.forceNodes[k]);
            w.ptr(instance + offsetof(SInstance, nodeNames), list);
        }
    }
}

}  // namespace formats::bres
