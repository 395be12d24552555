#include "Effects.h"

#include "effects/BeffFile.h"
#include "tools/formats/BeffWriter.h"
#include "tools/formats/SampleEffects.h"

#include <cstdint>

namespace qdata {

namespace {

// The main menu's second effect also scatters the sparkle scene: stars, twinkles and their breeze.
std::string withSparkles(const std::string& bytes)
{
    beff::SFile file;
    std::string error;
    if (!beff::parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), file, error))
        return bytes;
    beff::SEntry scene;
    scene.kind = 1;
    scene.scenePath = "SFX/menu_sparkle.bdae";
    file.entries.push_back(std::move(scene));
    return formats::effects::writeBeff(file);
}

}  // namespace

void addEffects(DataFolder& folder)
{
    for (auto& [path, bytes] : formats::effects::sampleEffectFiles())
        folder.put(path, path == "SFX/mmenu_02.beff" ? withSparkles(bytes) : std::move(bytes));
}

}  // namespace qdata
