#include "Effects.h"

#include "effects/BeffFile.h"
#include "tools/formats/BeffWriter.h"
#include "tools/formats/SampleEffects.h"

#include <algorithm>
#include <cstdint>

namespace qdata {

namespace {

// The menu's glows are added over the sky three times enlarged, several at one place (the first
// four effects crowd the left edge): at full strength their overlap burns to a white disc that
// hides the flower, the ribbon and the sky. Faint and small, an overlap of all of them stays a haze.
void soften(beff::SEmitter& e)
{
    const int life = std::max(1, e.particle.life);
    const bool core = e.particle.texture == "glow.tga";
    e.particle.colour[3] = formats::effects::ramp(core ? 40 : 70, life, 0);
    if (core)
        for (int k : {0, 1})
            for (auto& key : e.particle.sizes[size_t(k)].keys)
                key.second *= 0.5f;
}

// The main menu's effects: their glows softened; the second also scatters the sparkle scene
// (stars, twinkles and their breeze).
std::string menuEffect(const std::string& bytes, bool sparkles)
{
    beff::SFile file;
    std::string error;
    if (!beff::parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), file, error))
        return bytes;
    for (beff::SEntry& entry : file.entries)
        if (entry.kind == 0)
            soften(*entry.emitter);
    if (sparkles) {
        beff::SEntry scene;
        scene.kind = 1;
        scene.scenePath = "SFX/menu_sparkle.bdae";
        file.entries.push_back(std::move(scene));
    }
    return formats::effects::writeBeff(file);
}

}  // namespace

void addEffects(DataFolder& folder)
{
    for (auto& [path, bytes] : formats::effects::sampleEffectFiles()) {
        const bool first = path == "SFX/mmenu_01.beff", second = path == "SFX/mmenu_02.beff";
        folder.put(path, first || second ? menuEffect(bytes, second) : std::move(bytes));
    }
}

}  // namespace qdata
