#pragma once
// Reads the fields of an emitter record in place: 32-bit words and bytes at fixed offsets, and
// runs of floats behind 4-byte references, which resolve only when they lie inside the file.

#include "engine/collada/CResFile.h"
#include "engine/core/vector3d.h"

#include <cstdint>
#include <cstring>

namespace pravik::collada {

struct SParticleRecordReader {
    const unsigned char* record;
    CResFile* file;

    int32_t i32(unsigned offset) const
    {
        int32_t v;
        std::memcpy(&v, record + offset, 4);
        return v;
    }
    float f32(unsigned offset) const
    {
        float v;
        std::memcpy(&v, record + offset, 4);
        return v;
    }
    uint8_t u8(unsigned offset) const { return record[offset]; }
    core::vector3d<float> vec(unsigned offset) const { return {f32(offset), f32(offset + 4), f32(offset + 8)}; }
    // N floats behind the reference at offset, or null.
    template <unsigned N>
    const float* floats(unsigned offset) const
    {
        struct Run {
            float f[N];
        };
        const Run* run = file ? file->as<Run>(uint32_t(i32(offset))) : nullptr;
        return run ? run->f : nullptr;
    }
    // N bytes behind the reference at offset, or null.
    template <unsigned N>
    const unsigned char* bytes(unsigned offset) const
    {
        struct Run {
            unsigned char b[N];
        };
        const Run* run = file ? file->as<Run>(uint32_t(i32(offset))) : nullptr;
        return run ? run->b : nullptr;
    }
};

// The emitter type at 8 and its sizes at 12, laid out alike in both kinds of emitter record.
template <class System>
void mapEmitterShape(System& s, const SParticleRecordReader& r)
{
    const int type = r.i32(8);
    s.setParameter("EmitterType", type);
    if (const float* size = r.floats<3>(12)) {
        s.setParameter("RadiusLength", size[0]);
        if (type == 0) {
            s.setParameter("Width", size[1]);
            s.setParameter("Height", size[2]);
        } else if (type == 2) {
            s.setParameter("Height", size[1]);
        }
    }
}

}  // namespace pravik::collada
