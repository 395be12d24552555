// The painter's cuts (quads drawn unblended where their texels are opaque, the clear parts of
// blended quads and particles left out) can be turned off: set from QUENDRAX_PLAIN_PAINT=1 at
// start-up, or by a benchmark that times both paints side by side.
#pragma once

extern bool g_plainPaint;
