/*
 * Draws the game's loose textures and stores each one, encoded, under a fixed path in the data
 * folder. The images are the ball glows, the touch marker, the lock line, the sunburst, the
 * backdrop with its two light beams, a wheel, a loading picture for each language and the loading
 * brick. The helpers glow and beam build radial and cone-shaped alpha gradients pixel by pixel.
 * Each loading picture shows text 1077 of its language, so addTextures compiles all nine
 * languages' texts.
 */
#include "Textures.h"

#include "Art.h"
#include "Translations.h"

#include <cmath>

namespace qdata {

namespace {

Canvas glow(int size, Rgba colour)
{
    Canvas c(size, size);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // d is the pixel centre's distance from the canvas centre, scaled so that 0 is the
            // middle and 1 is the inscribed circle's edge. Corners lie beyond 1.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            const float a = std::max(0.0f, 1 - d);
            // Squaring the alpha fades it fast. At d = 0.5, a = 0.5 gives alpha 255 * 0.25 = 63.
            // Beyond the circle a is clamped to 0.
            c.set(x, y, colour.withAlpha(uint8_t(255 * a * a)));
        }
    return c;
}

Canvas beam(int w, int h, bool left)
{
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A cone widening downwards from the middle of the top row, leaning to its side: a
            // textured line puts the top row at its base, the middle of the row on the base point.
            const float t = float(y) / float(h);
            // The cone's axis drifts by 15% of the width from top to bottom. For w = 512, the left
            // beam's bottom row is centred near x = 179 and the right beam's near x = 333.
            const float centre = left ? w * (0.5f - 0.15f * t) : w * (0.5f + 0.15f * t);
            // The half-width grows from 6 px at the top to about 6 + 179 = 185 px at the bottom of
            // a 512-wide canvas.
            const float half = 6 + t * w * 0.35f;
            // Brightness falls linearly from the axis to the cone's edge. It also dims from full
            // at the top to 40% at the bottom, with a peak alpha of 160.
            const float a = std::max(0.0f, 1 - std::abs(x - centre) / half) * (1 - t * 0.6f);
            c.set(x, y, palette::kCream.withAlpha(uint8_t(160 * a)));
        }
    return c;
}

struct LoadingWord {
    const char* code;
    const char* text;
    bool cjk;
};

}  // namespace

void addTextures(DataFolder& folder)
{
    const struct {
        const char* name;
        Rgba colour;
    } shines[] = {{"SmallBall", palette::kCream}, {"CannonBall", palette::kSteel}, {"FrostBall", palette::kCyan},
                  {"FireBall", palette::kOrange}, {"CrazyBall", palette::kGreen},  {"BigBall", palette::kYellow}};
    for (const auto& s : shines)
        folder.put(std::string("SFX/BallShine_") + s.name + ".tga", glow(128, s.colour).encode(".tga"));

    Canvas touch(64, 64);
    touch.strokeCircle(32, 32, 28, 5, palette::kCyan.withAlpha(220));
    touch.fillCircle(32, 32, 8, palette::kCream.withAlpha(200));
    folder.put("SFX/touch_point.tga", touch.encode(".tga"));

    Canvas lock(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            lock.set(x, y, palette::kRed.shade(0.3f).withAlpha(uint8_t(255 * (1 - std::abs(y - 15.5f) / 16))));
    folder.put("SFX/lockline.tga", lock.encode(".tga"));

    Canvas sun(256, 256);
    for (int i = 0; i < 12; ++i) {
        // Twelve rays 30 degrees apart. Each is a thin triangle from the centre out to radius 128,
        // spanning a +-0.1 radian spread.
        const float a = float(M_PI) * float(i) / 6;
        sun.fillPolygon({{128, 128},
                         {128 + 128 * std::cos(a - 0.1f), 128 + 128 * std::sin(a - 0.1f)},
                         {128 + 128 * std::cos(a + 0.1f), 128 + 128 * std::sin(a + 0.1f)}},
                        palette::kYellow.withAlpha(60));
    }
    // The cream glow is laid over the rays, so the centre stays bright while the rays show past
    // it.
    sun.draw(glow(256, palette::kCream), 0, 0);
    folder.put("SFX/sunlight.tga", sun.encode(".tga"));

    // Every single texture is square, a power of two a side: what every driver takes.
    Canvas backdrop(512, 512);
    drawBackground(backdrop, 3);
    folder.put("SFX/background.tga", backdrop.encode(".tga"));
    folder.put("SFX/background_lightL.tga", beam(512, 512, true).encode(".tga"));
    folder.put("SFX/background_lightR.tga", beam(512, 512, false).encode(".tga"));

    Canvas wheel(128, 128);
    wheel.fillPolygon(formats::starPoints(64, 64, 62, 30, 8), palette::kYellow.withAlpha(200));
    wheel.shadedDisc(64, 64, 28, palette::kOrange);
    folder.put("11_P/bg_BP_boy11.tga", wheel.encode(".tga"));

    // Languages 0-8 in order; each picture carries its language's "Loading" (text 1077).
    LoadingWord words[] = {{"en", "", false}, {"fr", "", false}, {"de", "", false},
                           {"it", "", false}, {"sp", "", false}, {"sr", "", true},
                           {"jp", "", true},  {"kr", "", true},  {"br", "", false}};
    // The strings live here, so the c_str pointers stored in words stay valid through the drawing
    // loop below.
    std::string loading[9];
    for (int l = 0; l < 9; ++l) {
        // Text 1077 is read from each compiled table; languages without a PO file fall back to the
        // English text.
        loading[l] = languageTexts(l).texts[1077];
        words[l].text = loading[l].c_str();
    }
    for (const LoadingWord& w : words) {
        Canvas c(256, 256);  // the word along the top; the rest stays clear
        const formats::Typeface& face = w.cjk ? cjk() : bold();
        // The dark copy, drawn first and 2 px lower right, is the cream word's shadow.
        face.drawCentred(c, w.text, 130, 34, 40, palette::kInk.withAlpha(200), 240);
        face.drawCentred(c, w.text, 128, 32, 40, palette::kCream, 240);
        folder.put(std::string("15_P/loading_") + w.code + ".tga", c.encode(".tga"));
    }
    Canvas brick(256, 256);
    drawBrick(brick, 8, 8, 240, 112, palette::kOrange, BrickMark::None);
    bold().drawCentred(brick, "Quendrax", 128, 64, 36, palette::kCream, 200);
    folder.put("15_P/loading_brick_big.png", brick.encode(".png"));
}

}  // namespace qdata
