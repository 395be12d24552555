// The signboard's three bricks, as the menus' captions stand on them: the width of each brick's
// face inside its bevels (the bricks are 222, 242 and 250 wide). A caption wider than its face
// runs over the brick's edges.
#pragma once

namespace sign_faces {

constexpr int kBricks = 3;
constexpr int kFaceWidth[kBricks] = {166, 186, 194};

}  // namespace sign_faces
