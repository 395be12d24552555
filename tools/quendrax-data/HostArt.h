#pragma once
// The seven hosts, one a location, each in the dress of its place and greeting the player with a
// smile: the picture that slides in beside the story text.

#include "tools/formats/Canvas.h"

namespace qdata {

constexpr int kHostWidth = 300, kHostHeight = 520;

// Host h (0-6) standing on the picture's bottom edge.
formats::Canvas hostPicture(int host);

}  // namespace qdata
