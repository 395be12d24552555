// Scene files: particle emitter, new-system emitter and force records, and the instances that
// place them on nodes. A spec keeps the record's fields by name; anything left alone is 0.
#pragma once

#include "tools/formats/BresWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formats::bres {

// The classic emitter (144 bytes).
struct SEmitterSpec {
    std::string id;
    int32_t emitterType = 0;                // 0 box, 1 sphere, 2 cylinder
    std::array<float, 3> size = {1, 1, 1};  // radius or length, width, height
    int32_t maxParticles = 100;
    float birthRate = 10, life = 1, lifeVariation = 0, targetSize = 1, sizeVariation = 0;
    float growthTime = 0, fadeTime = 0, speed = 0, speedVariation = 0;
    int32_t directionKind = 0;  // 0 random, 1 vector and variation, 2 variation
    std::array<float, 4> direction = {0, 1, 0, 0};
    uint32_t meshKind = 0;  // 0 built-in shape, 2 a mesh of the file
    int32_t shape = 3;      // 1 cube, 2 crossed squares, 3 and 4 billboards, 7 sphere
    int32_t orientationFlags = 0, orientationMode = 0;
    std::array<float, 6> axes = {1, 0, 0, 0, 1, 0};
    std::string meshNode;  // meshKind 2: the node instancing the mesh
    float animOffset = 0, animOffsetVariation = 0;
    int32_t keyMapping = 0;
    float animLength = 0, animLengthVariation = 0, animScale = 0, animScaleVariation = 0;
    float spinTime = 0, spinVariation = 0, spinPhase = 0, spinPhaseVariation = 0;
    int32_t spinAxisType = 0;
    std::array<float, 4> spinAxis = {0, 0, 1, 0};
};

// The new-system emitter (252 bytes).
struct SPNPSEmitterSpec {
    std::string id;
    int32_t emitterType = 0;
    std::array<float, 3> size = {1, 1, 1};
    float birthRate = 10, birthRateVariation = 0;
    int32_t maxParticles = 100, maxParticlesVariation = 0;
    float life = 1, lifeVariation = 0;
    uint8_t renderKind = 0;  // 0 billboards, 1 a mesh of the file
    uint8_t orientationEnabled = 0, orientationMode = 0, axesInLocalSpace = 0, lockAxis0 = 0, lockAxis1 = 0;
    std::array<float, 6> axes = {1, 0, 0, 0, 1, 0};
    std::string meshNode;
    std::array<float, 3> upVector = {0, 1, 0};
    uint8_t alignUp = 0, keepAlignUp = 0;
    std::array<float, 3> targetSize = {1, 1, 1}, sizeVariation = {0, 0, 0}, sizeScale = {1, 1, 1};
    uint8_t sizeScaleOverLife = 0;
    float speed = 0, speedVariation = 0, speedScale = 1;
    uint8_t speedScaleOverLife = 0;
    std::array<float, 3> direction = {0, 1, 0}, directionVariation = {0, 0, 0};
    uint8_t startAngleType = 1, keepAlignedToMotion = 0;
    float spinPhase = 0, spinPhaseVariation = 0, spinSpeed = 0, spinSpeedVariation = 0, spinScale = 1;
    uint8_t spinScaleOverLife = 0, spinAxisType = 0, spinAxisInLocalSpace = 0;
    std::array<float, 3> spinAxis = {0, 0, 1}, spinAxisVariation = {0, 0, 0}, spinPivot = {0, 0, 0};
    float motionRandom = 0, motionRandomVariation = 0, motionRandomScale = 1;
    uint8_t motionRandomScaleOverLife = 0;
    uint8_t cells = 1, randomCell = 0;  // cells across and down (written twice)
};

// A force: kind 0 gravity {strength, decay, type}, 1 wind {strength, decay, type, turbulence,
// frequency, scale}, 2 deflector {bounce, variation, chaos, friction, inherit velocity, width,
// length}; the type word is an integer.
struct SForceSpec {
    std::string id;
    uint32_t kind = 0;
    std::vector<float> values;
    int32_t type = 0;
};

void addEmitters(Writer& w, const std::vector<SEmitterSpec>& emitters);
void addPNPSEmitters(Writer& w, const std::vector<SPNPSEmitterSpec>& emitters);
void addForces(Writer& w, const std::vector<SForceSpec>& forces);

// One instance on a node. kind 9 emitter, 10 new-system emitter (with material indices and the
// ids of the nodes whose forces act on it), 12 force.
struct SInstanceSpec {
    uint32_t kind = 0;
    std::string id;
    std::vector<int32_t> materials;
    std::vector<std::string> forceNodes;
    int32_t renderingLayer = 0;
};
// Sets the node's instance list (replacing any it had).
void addInstances(Writer& w, uint32_t node, const std::vector<SInstanceSpec>& instances);

}  // namespace formats::bres
