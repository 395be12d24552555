#pragma once
// A rigid transformation as a dual quaternion: the real part rotates, the dual part is half
// the translation times the rotation. Eight floats: real x, y, z, w, then dual x, y, z, w.

namespace pravik::core {

struct dual_quaternion {
    float real[4] = {0, 0, 0, 1};
    float dual[4] = {0, 0, 0, 0};
};

}  // namespace pravik::core
