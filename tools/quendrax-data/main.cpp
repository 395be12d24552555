// quendrax-data DIR: writes the project's own complete data folder into DIR/app/native/data/, and
// the window's icon as DIR/app/native/icon.png.
// quendrax-data --contact-sheet OUT.png: draws every sprite's frames on one labelled sheet.
// quendrax-data --icon SIZE OUT.png: draws the desktop icon.
// quendrax-data --pot OUT.pot: writes the translators' template from the English table.
// quendrax-data --update-po PODIR: rewrites PODIR/quendrax.pot and brings every PODIR/<lang>.po up to
// date with it, printing how many texts each language still lacks.
// quendrax-data --language-table: prints each string table's count of texts, empty ones, ones
// starting with a language code and ones identical to the English.
// quendrax-data --glyph-tables OUT.cpp: writes framework/GlyphTables.cpp from the built-in translations.
// Everything is generated in code (art, texts, sounds, music) and written through the project's
// writers; the same bytes on every run.

#include "ContactSheet.h"
#include "DataFolder.h"
#include "Effects.h"
#include "ParticleShowcase.h"
#include "SceneFiles.h"
#include "SceneryArt.h"
#include "Showcase.h"
#include "SkinningShowcase.h"
#include "Fonts.h"
#include "Globals.h"
#include "GlyphTableSource.h"
#include "Glyphs.h"
#include "Icon.h"
#include "Po.h"
#include "Texts.h"
#include "InteractiveMusic.h"
#include "Layers.h"
#include "Levels.h"
#include "MenuArt.h"
#include "Sounds.h"
#include "Sprites.h"
#include "Strings.h"
#include "Tables.h"
#include "Textures.h"
#include "Translations.h"

#include "framework/SoundTable.h"
#include "tools/formats/DevConfig.h"
#include "tools/formats/SampleEffects.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Docks draw a window's icon at 32 to 64 pixels, twice that on a dense screen.
constexpr int kWindowIconSize = 128;

// Prints usage to standard error and returns 2, which main passes on as the exit status.
int usage()
{
    std::fprintf(stderr,
                 "usage: quendrax-data DIR                  writes DIR/app/native/data/\n"
                 "       quendrax-data --contact-sheet OUT.png  draws every sprite's frames\n"
                 "       quendrax-data --icon SIZE OUT.png      draws the desktop icon (16 to 1024 px)\n"
                 "       quendrax-data --pot OUT.pot            writes the translation template\n"
                 "       quendrax-data --update-po PODIR        updates the template and merges it into the PO files\n"
                 "       quendrax-data --language-table         prints each language's table against the English\n");
    return 2;
}

// The check comes after the write: an output file that failed to open leaves the stream failed, so
// both open and write errors report here. Callers turn false into exit status 1.
bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "quendrax-data: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A missing or unreadable file yields an empty string rather than an error.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The terminal lines are the program's, added to the template by hand: they stay as they are.
std::vector<std::string> terminalTextsOf(const std::string& pot)
{
    // The template is read before any rewrite, so its hand-added terminal lines carry into the new
    // template.
    return qdata::terminalTexts(qdata::parsePo(readAll(pot), pot));
}

// The order matters: the old template's terminal texts are read, then the template is rewritten.
// After that, each language's PO file is parsed, merged and written back, and the merged text is
// parsed again to count the result. For example, 500 non-empty English texts plus 20 terminal
// lines give 520; with 400 translated and 30 fuzzy, 90 are reported untranslated.
int updatePo(const std::string& dir)
{
    const std::vector<std::string> english = qdata::englishTexts();
    const std::vector<std::string> terminal = terminalTextsOf(dir + "/quendrax.pot");
    if (!writeFile(dir + "/quendrax.pot", qdata::writePot(english, terminal)))
        return 1;
    // Only non-empty English texts and the terminal lines count towards a language's total.
    int shown = 0;
    for (const std::string& t : english)
        shown += t.empty() ? 0 : 1;
    shown += int(terminal.size());
    // Language 0 is English, which has no PO file.
    for (int language = 1; language < 9; ++language) {
        const std::string path = dir + "/" + qdata::poFileName(language);
        const qdata::PoCatalogue old = qdata::parsePo(readAll(path), path);
        for (const std::string& p : old.problems)
            std::fprintf(stderr, "%s\n", p.c_str());
        const std::string merged =
            qdata::mergePo(english, old, old.header.empty() ? qdata::poHeader(language) : old.header, terminal);
        if (!writeFile(path, merged))
            return 1;
        // Counting from the merged bytes reports exactly what was written.
        const qdata::PoCatalogue now = qdata::parsePo(merged, path);
        int done = 0, fuzzy = 0;
        for (const qdata::PoEntry& e : now.entries) {
            fuzzy += e.fuzzy ? 1 : 0;
            done += !e.fuzzy && !e.translation.empty() ? 1 : 0;
        }
        std::printf("%-24s %4d translated, %4d fuzzy, %4d untranslated\n", path.c_str(), done, fuzzy,
                    shown - done - fuzzy);
    }
    return 0;
}

int languageTable()
{
    // The names are in language-number order, 0 to 8.
    static const char* const kNames[9] = {"en", "fr", "de", "it", "es", "zh_CN", "ja", "ko", "pt_BR"};
    std::printf("language  texts  empty  marked  same as English\n");
    for (int language = 0; language < 9; ++language) {
        const qdata::TableSummary t = qdata::summarizeTable(language);
        std::printf("%-8s  %5d  %5d  %6d  %5d (%.1f %%)\n", kNames[language], t.texts, t.empty, t.marked, t.same,
                    t.texts ? 100.0 * t.same / t.texts : 0.0);
    }
    return 0;
}

// The data folder in memory, plus the sprite list that the contact sheet draws.
struct Built {
    qdata::DataFolder folder;
    std::vector<qdata::SpriteEntry> sprites;
};

// The sprite list starts with the fonts' entries and then takes the sprites, showcase and skinning
// entries in that order, which is their order on the contact sheet. Without sounds, the sound
// effects and the interactive music are left out.
Built buildData(bool withSounds)
{
    Built b;
    b.folder.put("AndroidDevConfig.bin", formats::devConfigFile({{"BUILD", "sample data"}, {"DEVICE", "linux"}}));
    const auto t0 = std::chrono::steady_clock::now();
    // Times are measured from t0, so each figure is cumulative: "textures 1.2" then "fonts 1.5"
    // means the fonts took 0.3 s. They print only when QUENDRAX_DATA_TIMES is set in the
    // environment.
    auto lap = [&t0](const char* what) {
        if (std::getenv("QUENDRAX_DATA_TIMES"))
            std::fprintf(stderr, "%s: %.2f s\n", what,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    };
    qdata::addTables(b.folder);
    qdata::addLayers(b.folder);
    qdata::addGlobals(b.folder);
    qdata::addLevels(b.folder);
    qdata::addStrings(b.folder);
    qdata::addGlyphSheets(b.folder);
    qdata::addTextures(b.folder);
    qdata::addMenuTextures(b.folder);
    qdata::addEffects(b.folder);
    qdata::addSceneFiles(b.folder);
    qdata::addParticleShowcase(b.folder);
    lap("textures");
    b.sprites = qdata::addFonts(b.folder);
    lap("fonts");
    const std::vector<qdata::SpriteEntry> more = qdata::addSprites(b.folder);
    lap("sprites");
    b.sprites.insert(b.sprites.end(), more.begin(), more.end());
    const std::vector<qdata::SpriteEntry> showcase = qdata::addShowcase(b.folder);
    b.sprites.insert(b.sprites.end(), showcase.begin(), showcase.end());
    const std::vector<qdata::SpriteEntry> skinning = qdata::addSkinningShowcase(b.folder);
    b.sprites.insert(b.sprites.end(), skinning.begin(), skinning.end());
    if (withSounds) {
        const qdata::SoundReport sounds =
            qdata::addSounds(b.folder, std::vector<std::string>(SOUND_FILE_NAMES, SOUND_FILE_NAMES + SOUND_COUNT));
        qdata::addInteractiveMusic(b.folder);
        // Without mpcenc the run still succeeds: the report only notes that the Musepack effects
        // were left out.
        std::printf("quendrax-data: sounds: %d WAVE, %d Musepack, %d music%s\n", sounds.wave, sounds.musepack,
                    sounds.music, sounds.haveMpcenc ? "" : " (no mpcenc: Musepack effects left out)");
    }
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    // Each option needs an exact argument count. Any other count falls through to the check for a
    // single DIR and then to usage.
    if (argc == 3 && std::strcmp(argv[1], "--contact-sheet") == 0) {
        const Built b = buildData(false);
        const std::string png = qdata::contactSheet(b.folder, b.sprites);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(png.data(), std::streamsize(png.size()));
        // An empty PNG counts as a failure, just like a stream error.
        if (png.empty() || !out) {
            std::fprintf(stderr, "quendrax-data: cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("quendrax-data: %zu sprites on %s\n", b.sprites.size(), argv[2]);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--icon") == 0) {
        // atoi gives 0 for text that is not a number, so such text fails the size range check.
        const int size = std::atoi(argv[2]);
        if (size < 16 || size > 1024)
            return usage();
        const std::string png = qdata::iconPng(size);
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out.write(png.data(), std::streamsize(png.size()));
        if (png.empty() || !out) {
            std::fprintf(stderr, "quendrax-data: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--pot") == 0)
        return writeFile(argv[2], qdata::writePot(qdata::englishTexts(), terminalTextsOf(argv[2]))) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "--update-po") == 0)
        return updatePo(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--language-table") == 0)
        return languageTable();
    if (argc == 3 && std::strcmp(argv[1], "--glyph-tables") == 0) {
        const qdata::GlyphTableSource tables = qdata::glyphTableSource();
        for (const std::string& f : tables.faults)
            std::fprintf(stderr, "quendrax-data: %s\n", f.c_str());
        // Any fault means exit 1 with no file written, because the && skips writeFile.
        return tables.faults.empty() && writeFile(argv[2], tables.source) ? 0 : 1;
    }
    // This also catches an unknown option, since a lone argument starting with '-' is not taken as
    // DIR.
    if (argc != 2 || argv[1][0] == '-')
        return usage();
    const std::string root = std::string(argv[1]) + "/app/native/data";
    Built b;
    // An exception thrown while building becomes a one-line message and exit 1, before anything is
    // written to disk.
    try {
        b = buildData(true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quendrax-data: %s\n", e.what());
        return 1;
    }
    // When the folder cannot be written, the run ends with status 1 and no icon is written.
    if (!b.folder.write(root))
        return 1;
    // The window's icon sits beside the data, where the tablet's app folder kept its own.
    const std::string icon = std::string(argv[1]) + "/app/native/icon.png";
    const std::string iconBytes = qdata::iconPng(kWindowIconSize);
    std::ofstream iconOut(icon, std::ios::binary | std::ios::trunc);
    iconOut.write(iconBytes.data(), std::streamsize(iconBytes.size()));
    if (iconBytes.empty() || !iconOut) {
        std::fprintf(stderr, "quendrax-data: cannot write %s\n", icon.c_str());
        return 1;
    }
    // The time covers the whole run from the start of main, build included.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("quendrax-data: %zu files, %zu bytes in %s (%.2f s)\n", b.folder.files().size(), b.folder.bytes(),
                root.c_str(), seconds);
    return 0;
}
