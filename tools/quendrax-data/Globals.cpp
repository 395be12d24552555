#include "Globals.h"

#include "BrickCatalogue.h"
#include "Prices.h"

#include "tools/formats/GlobalTablesWriter.h"
#include "tools/formats/PackFolderWriter.h"

namespace qdata {

namespace {

using formats::globals::Record;

constexpr int kItems = 60;
constexpr int kLocations = 7;
constexpr int kSecretLevels = 14;

void put(DataFolder& folder, int row, const std::vector<uint8_t>& bytes)
{
    folder.put(formats::packs::ItemPath("16", row), std::string(bytes.begin(), bytes.end()));
}

// The editor's type of an item: 1 add-on, 2 malus, 0 bonus.
int16_t itemEditorType(int id)
{
    for (int addon : {11, 14, 20, 33, 35, 36, 37})
        if (id == addon)
            return 1;
    for (int malus : {2, 5, 12, 16, 24, 27, 28, 29, 30, 31, 38})
        if (id == malus)
            return 2;
    return 0;
}

std::vector<Record> tables()
{
    std::vector<Record> out = bricks::Records();
    for (int id = 1; id <= kItems; ++id) {
        const int16_t type = itemEditorType(id);
        out.push_back({3, {type, int16_t(id <= 42 ? 1 : 0), int16_t(type == 0 ? 1 : 0)}});
    }
    // Column 3 is the text colour of the HUD's prompts and fade texts over the level: yellow,
    // white, sand or green, the font colours that read on every location's dark backdrop.
    constexpr int16_t kTextColour[kLocations] = {6, 4, 7, 1, 6, 4, 7};
    for (int l = 0; l < kLocations; ++l)
        // Column 5 and column 20 both carry the location's brick palette.
        out.push_back({6, {int16_t(l), 0, 0, kTextColour[l], int16_t(l), int16_t(l), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0,          0, 0, int16_t(l)}});
    // Upgrade prices (Prices.h), and the stars a second and a third level ask.
    for (int u = 0; u < prices::kUpgrades; ++u)
        out.push_back({14,
                       {int16_t(u), 0, 3, int16_t(prices::Upgrade(u, 0)), int16_t(prices::Upgrade(u, 1)),
                        int16_t(prices::Upgrade(u, 2)), 0, int16_t(5 + u), int16_t(10 + u)}});
    // Two secret levels a location, behind the levels its selection's left and right buttons name.
    const int16_t sources[kSecretLevels] = {2, 5, 2, 6, 3, 5, 3, 4, 1, 5, 1, 5, 5, 4};
    for (int s = 0; s < kSecretLevels; ++s)
        out.push_back({15, {int16_t(s / 2), sources[s], int16_t(91 + s), 0}});
    return out;
}

}  // namespace

void addGlobals(DataFolder& folder)
{
    bricks::addBrickCatalogue(folder);
    put(folder, 1, formats::globals::Write(tables()));
}

}  // namespace qdata
