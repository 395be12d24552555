#pragma once
// The skin record of a skin controller, and the checked view of it that skinning reads.
// The record is shared by every mesh built from the controller; the view holds spans into
// the image, made only after every count, index and range was checked against the file.

#include "engine/res/ResTypes.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pravik::video {
class IBuffer;
}

namespace pravik::collada {

class CResFile;

struct SSkin {
    uint32_t unused00;
    res::Ptr<float> inverseBindMatrices;  // 16 floats a joint
    uint32_t unused08[2];
    float bindShape[16];
    uint32_t unused50[8];
    res::String source;  // "#" and a geometry or controller id
    uint32_t jointCount;
    uint32_t jointIds;  // jointCount string references
    uint32_t unused7C;
    uint32_t skinData;  // (N + 1) * 4 bytes a vertex: 4 joint bytes, N f32 weights
    uint32_t unused84[2];
    uint32_t jointBoxCount;      // non-zero: boxes present
    res::Ptr<float> jointBoxes;  // 6 floats a joint, in the joint's space
    uint32_t runtimeBuffer;
    uint8_t influences;  // N
    uint8_t unused99[3];
};
static_assert(offsetof(SSkin, bindShape) == 0x10 && offsetof(SSkin, source) == 0x70 &&
              offsetof(SSkin, skinData) == 0x80 && offsetof(SSkin, jointBoxCount) == 0x8C &&
              offsetof(SSkin, influences) == 0x98 && sizeof(SSkin) == 0x9C);

constexpr unsigned kMaxSkinInfluences = 4;

struct SSkinView {
    const float* bindShape = nullptr;            // 16 floats
    std::span<const float> inverseBindMatrices;  // 16 a joint
    std::vector<const char*> jointIds;           // one a joint
    std::span<const float> jointBoxes;           // 6 a joint, or empty
    const unsigned char* skinData = nullptr;     // vertexCount records
    unsigned vertexCount = 0;
    unsigned influences = 0;  // N
    const char* source = "";  // the url without "#"
    // Where the vertex buffer over skinData lives: the file's side table under bufferRef, so
    // every mesh built from the record shares it, or the view itself without a file.
    CResFile* file = nullptr;
    uint32_t bufferRef = 0;
    mutable boost::intrusive_ptr<video::IBuffer> ownBuffer;

    unsigned jointCount() const { return unsigned(jointIds.size()); }
    unsigned stride() const { return (influences + 1) * 4; }
    boost::intrusive_ptr<video::IBuffer>& dataBuffer() const;
};

// The view of a skin for a source of vertexCount vertices; false (the reason logged with the
// file's name) when N is above 4, a joint index reaches past the joints, the source is
// missing, or any array does not fit the file.
bool makeSkinView(const CResFile& file, const SSkin& skin, unsigned vertexCount, SSkinView& out);

// The same checks over plain memory (the joint ids as given); the failure reason in `why`.
bool checkSkinView(const SSkinView& view, const char*& why);

}  // namespace pravik::collada
