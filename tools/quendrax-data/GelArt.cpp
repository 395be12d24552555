#include "GelArt.h"

#include "Art.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qdata {

namespace {

using sprites::FModule;

enum { kTentacleMarker = 67, kLeftEye = 68, kRightEye = 69, kMaskMarker = 70 };
const Rgba kJelly(90, 200, 110, 200), kBone(236, 228, 204), kTentacle(70, 170, 95, 220);
constexpr int kBodyW = 150, kBodyH = 104;
constexpr int kMaskW = 120, kMaskH = 46, kMaskY = -20;  // the mask's centre above the body's
constexpr int kRootY = 32;                              // tentacle roots, under the body's rim

// The jelly: a dome with a glossy top, wider and sagging as it is pulled (`sag` 0-1), smaller
// as it loses tentacles (`shrink`).
Canvas jelly(float sag, float shrink, uint8_t alpha = 200)
{
    Canvas c(kBodyW, kBodyH + 30);
    const float cx = kBodyW / 2.0f, cy = kBodyH / 2.0f;
    const float rx = (kBodyW / 2.0f - 3) * (1 - shrink), ry = (kBodyH / 2.0f - 3) * (1 - shrink * 0.6f);
    const Rgba body = kJelly.withAlpha(alpha);
    c.fillShape(
        0, 0, float(c.width()), float(c.height()),
        [&](float x, float y) {
            const float dy = y - cy;
            // The lower half hangs lower as it sags.
            const float ryHere = dy > 0 ? ry * (0.75f + sag * 0.45f) : ry;
            const float nx = (x - cx) / rx, ny = dy / ryHere;
            return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ryHere);
        },
        [&](float, float y) {
            return Rgba::mix(body, kJelly.shade(0.35f).withAlpha(alpha), std::clamp(y / float(kBodyH), 0.0f, 1.0f));
        });
    c.fillCircle(cx - rx * 0.45f, cy - ry * 0.55f, ry * 0.18f, palette::kWhite.withAlpha(140));
    c.fillCircle(cx - rx * 0.25f, cy - ry * 0.7f, ry * 0.08f, palette::kWhite.withAlpha(160));
    // Bubbles inside.
    for (int k = 0; k < 5; ++k)
        c.strokeCircle(cx + rx * (-0.6f + 0.3f * float(k)), cy + ry * (0.25f + 0.08f * float(k % 2)),
                       3.0f + float(k % 3), 1.5f, palette::kWhite.withAlpha(90));
    return c;
}

// One mask part: 0 left, 1 centre, 2 right; whole or badly cracked.
Canvas maskPart(int part, bool cracked, bool open = false)
{
    const int w = kMaskW / 3 + 4, h = kMaskH;
    Canvas c(w, h);
    const Rgba bone = cracked ? kBone.shade(0.25f) : kBone;
    c.fillRoundedRect(1, 1, float(w - 2), float(h - 2), part == 1 ? 6 : 12, bone);
    c.strokeRoundedRect(1, 1, float(w - 2), float(h - 2), part == 1 ? 6 : 12, 2, palette::kInk.withAlpha(200));
    if (part == 1) {  // the centre: a nose ridge and a mouth slot
        c.line(w / 2.0f, 6, w / 2.0f, h * 0.5f, 3, kBone.shade(0.35f));
        if (open)
            c.fillRoundedRect(w * 0.2f, h * 0.62f, w * 0.6f, h * 0.3f, 4, palette::kInk);
        else
            c.line(w * 0.25f, h * 0.78f, w * 0.75f, h * 0.78f, 3, palette::kInk);
    } else {  // a side: an eye hole and a painted stripe
        c.fillCircle(w / 2.0f, h * 0.45f, 9, palette::kInk.withAlpha(230));
        c.line(w * 0.15f, h * 0.85f, w * 0.85f, h * 0.85f, 3, palette::kRed.withAlpha(200));
    }
    if (cracked) {
        c.line(w * 0.2f, 2, w * 0.5f, h * 0.5f, 2.5f, palette::kInk);
        c.line(w * 0.5f, h * 0.5f, w * 0.35f, h - 2.0f, 2.5f, palette::kInk);
        c.line(w * 0.5f, h * 0.5f, w * 0.85f, h * 0.6f, 2.0f, palette::kInk);
    }
    return c;
}

Canvas crack(bool heavy)
{
    const int w = kMaskW / 3, h = kMaskH;
    Canvas c(w, h);
    c.line(w * 0.75f, 3, w * 0.45f, h * 0.45f, 3, palette::kInk);
    c.line(w * 0.45f, h * 0.45f, w * 0.6f, h * 0.7f, 3, palette::kInk);
    c.line(w * 0.45f, h * 0.3f, w * 0.2f, h * 0.2f, 2.5f, palette::kInk);
    if (heavy) {
        c.line(w * 0.45f, h * 0.45f, w * 0.08f, h * 0.55f, 3.5f, palette::kInk);
        c.line(w * 0.6f, h * 0.7f, w * 0.4f, h - 3.0f, 3.5f, palette::kInk);
        c.line(w * 0.15f, 4, w * 0.35f, h * 0.3f, 3.5f, palette::kInk);
        c.line(w * 0.75f, 3, w * 0.95f, h * 0.25f, 3, palette::kInk);
    }
    return c;
}

Canvas shards()
{
    Canvas c(50, 40);
    for (int k = 0; k < 6; ++k) {
        const float x = 6 + 7.0f * float(k), y = 8 + 5.0f * float(k % 3);
        c.fillPolygon({{x, y}, {x + 7, y + 2}, {x + 3, y + 8}}, kBone.shade(0.1f * float(k % 3)));
    }
    return c;
}

enum class Eye { Open, Down, Squint, Angry, Wide };

Canvas eye(Eye look, int side)
{
    Canvas c(24, 24);
    if (look == Eye::Squint) {
        c.line(4, 12 - side * 3.0f, 20, 12 + side * 3.0f, 3, palette::kInk);
        return c;
    }
    const float r = look == Eye::Wide ? 10 : 8;
    c.fillCircle(12, 12, r, palette::kWhite);
    const float py = look == Eye::Down ? 16 : 12;
    c.fillCircle(12 + (look == Eye::Angry ? -side * 2.0f : 0), py, look == Eye::Wide ? 3 : 4, palette::kInk);
    if (look == Eye::Angry)
        c.line(2, 4 + side * 4.0f, 22, 4 - side * 4.0f, 3, palette::kInk);
    return c;
}

// A tentacle hanging from its root at the top centre: `length` px, swaying by `sway`, snapped
// for the torn look.
Canvas tentacle(float length, float sway, bool torn = false, bool tense = false)
{
    const int w = 36, h = int(length) + 12;
    Canvas c(w, h);
    const float cx = w / 2.0f;
    const int steps = 8;
    for (int k = 0; k < steps; ++k) {
        const float t0 = float(k) / steps, t1 = float(k + 1) / steps;
        const float x0 = cx + sway * t0 * t0, x1 = cx + sway * t1 * t1;
        const float thick = (tense ? 6 : 10) * (1 - t0 * 0.6f);
        c.line(x0, 2 + t0 * length, x1, 2 + t1 * length, thick, kTentacle);
    }
    if (torn)
        c.fillCircle(cx + sway, length, 6, kTentacle.shade(0.3f));
    else
        c.fillCircle(cx + sway, 2 + length, 4, kTentacle.shade(0.15f));
    return c;
}

Canvas insideBall()
{
    Canvas c(28, 28);
    c.fillCircle(14, 14, 13, kJelly.withAlpha(110));
    c.strokeCircle(14, 14, 12, 2, palette::kWhite.withAlpha(120));
    return c;
}

FModule at(int module, int x, int y)
{
    FModule f;
    f.index = module;
    f.x = x;
    f.y = y;
    return f;
}

}  // namespace

void makeGel(SpriteMaker& m)
{
    m.reserveMarkers({kTentacleMarker, kLeftEye, kRightEye, kMaskMarker});

    // Bodies: the plain jelly and its wobble, the jelly forming, and per tentacles torn (0-4) the
    // jelly at rest and pulled down in three steps.
    auto bodyModule = [&](const Canvas& c) { return std::make_pair(m.module(c), c.height()); };
    const auto plain = bodyModule(jelly(0, 0)), wobble = bodyModule(jelly(0.12f, 0.02f));
    const auto forming = bodyModule(jelly(0, 0.45f, 90));
    std::vector<std::pair<int, int>> rest, pulled;
    for (int n = 0; n < 5; ++n) {
        rest.push_back(bodyModule(jelly(0, 0.05f * float(n))));
        for (int s = 1; s <= 3; ++s)
            pulled.push_back(bodyModule(jelly(0.25f * float(s), 0.05f * float(n))));
    }
    // Markers in every body frame: the roots spread evenly over the body's width, right to left.
    auto bodyFrame = [&](std::pair<int, int> body, int sag) {
        std::vector<FModule> fms{at(body.first, -kBodyW / 2, -kBodyH / 2)};
        for (int j = 0; j < 5; ++j)
            fms.push_back(at(kTentacleMarker, kBodyW / 2 - kBodyW / 10 - j * kBodyW / 5, kRootY + sag));
        fms.push_back(at(kLeftEye, -kMaskW / 3, kMaskY - 4));
        fms.push_back(at(kRightEye, kMaskW / 3, kMaskY - 4));
        fms.push_back(at(kMaskMarker, 0, kMaskY));
        return m.frame(fms);
    };
    const int fPlain = bodyFrame(plain, 0), fWobble = bodyFrame(wobble, 2), fForming = bodyFrame(forming, 0);
    std::vector<int> fRest, fPulled;
    for (int n = 0; n < 5; ++n) {
        fRest.push_back(bodyFrame(rest[size_t(n)], 0));
        for (int s = 0; s < 3; ++s)
            fPulled.push_back(bodyFrame(pulled[size_t(n * 3 + s)], 6 * (s + 1)));
    }

    // The mask: each part whole or cracked, the centre also open to drop; a broken part is not drawn.
    int parts[3][2];
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 2; ++k)
            parts[p][k] = m.module(maskPart(p, k == 1));
    const int centreOpen = m.module(maskPart(1, false, true));
    const int glowing = m.module(maskPart(1, false, true).scaled(kMaskW / 3 + 8, kMaskH + 4));
    const int shard = m.module(shards());
    const int partW = kMaskW / 3 + 4;
    auto maskFrame = [&](int left, int centre, int right, bool open) {  // states 0 whole, 1 cracked, 2 broken
        std::vector<FModule> fms{at(kMaskMarker, 0, 0)};
        const int state[3] = {left, centre, right};
        for (int p = 0; p < 3; ++p) {
            if (state[p] == 2)
                continue;
            const int module = p == 1 && open && state[p] == 0 ? centreOpen : parts[p][state[p]];
            fms.push_back(at(module, -partW / 2 + (p - 1) * (partW - 4), -kMaskH / 2));
        }
        return m.frame(fms);
    };
    auto shardFrame = [&](int x) { return m.frame({at(kMaskMarker, 0, 0), at(shard, x - 25, -20)}); };

    // Eyes: left and right of each look.
    int eyes[5][2];
    for (int k = 0; k < 5; ++k)
        for (int side = 0; side < 2; ++side) {
            Canvas c = eye(Eye(k), side ? 1 : -1);
            eyes[k][side] = m.pictureFrame(c, 12, 12);
        }
    const int noEye = m.frame({});

    // Tentacles.
    std::vector<int> sway, stretch;
    for (float s : {-6.0f, 0.0f, 6.0f, 0.0f}) {
        Canvas c = tentacle(46, s);
        sway.push_back(m.pictureFrame(c, 18, 2));
    }
    for (int k = 0; k < 6; ++k) {
        Canvas c = tentacle(46 + 26.0f * float(k), 0, false, k > 2);
        stretch.push_back(m.pictureFrame(c, 18, 2));
    }
    Canvas snappedC = tentacle(20, 0, true), stumpC = tentacle(10, 0, true), twitchC = tentacle(12, 4, true);
    const int snapped = m.pictureFrame(snappedC, 18, 2), stump = m.pictureFrame(stumpC, 18, 2),
              twitch = m.pictureFrame(twitchC, 18, 2);
    std::vector<int> tense;
    for (float s : {-3.0f, 3.0f}) {
        Canvas c = tentacle(60, s, false, true);
        tense.push_back(m.pictureFrame(c, 18, 2));
    }

    // Frame 189 (the mask's offset) and 209 (the collision box) are the plain body.
    m.ensureFrames(189, fPlain);
    bodyFrame(plain, 0);
    m.ensureFrames(209, fPlain);
    bodyFrame(plain, 0);
    m.ensureFrames(535, fPlain);
    const int light = m.module(crack(false)), heavy = m.module(crack(true));
    const int third = kMaskW / 3;
    for (int p : {0, 2, 1}) {  // 535-537 left, 538-540 right, 541-543 centre
        const int x = (p - 1) * (partW - 4) - third / 2;
        m.frame({at(light, x, -kMaskH / 2)});
        m.frame({at(heavy, x, -kMaskH / 2)});
        m.frame({});
    }
    const int ball = m.module(insideBall());
    m.frame({at(ball, -14, -14)});  // 544

    // Animations, in the numbers the game plays.
    std::vector<std::vector<int>> anims(84, std::vector<int>{fPlain});
    std::vector<int> times(84, 3);
    anims[0] = {fPlain};
    anims[1] = sway;                                // tentacle hanging, looped
    anims[2] = stretch;                             // tentacle stretching, stood by the pull
    anims[3] = {fPlain, fPlain, fWobble, fWobble};  // body, looped
    // Mask base 4 (standing) and 6 (dropping) raised by the parts' states.
    const int raise[3][3] = {{0, 6, 24}, {3, 9, 27}, {12, 18, 36}};
    for (int l = 0; l < 3; ++l)
        for (int r = 0; r < 3; ++r)
            for (int centre = 0; centre < (l == 2 && r == 2 ? 2 : 1); ++centre) {
                const int k = l == 2 && r == 2 ? (centre ? 39 : 36) : raise[l][r];
                anims[size_t(4 + k)] = {maskFrame(l, centre, r, false)};
                anims[size_t(6 + k)] = {maskFrame(l, centre, r, true), maskFrame(l, centre, r, true),
                                        maskFrame(l, centre, r, false)};
            }
    // Eyes 46-55: pairs (left, right) of open, down, squint, wide, angry.
    const int eyeOf[5] = {0, 1, 2, 4, 3};
    for (int k = 0; k < 5; ++k) {
        anims[size_t(46 + 2 * k)] = {eyes[eyeOf[k]][0], eyes[eyeOf[k]][0], eyes[2][0]};
        anims[size_t(47 + 2 * k)] = {eyes[eyeOf[k]][1], eyes[eyeOf[k]][1], eyes[2][1]};
        if (k != 0)
            anims[size_t(46 + 2 * k)] = {eyes[eyeOf[k]][0]}, anims[size_t(47 + 2 * k)] = {eyes[eyeOf[k]][1]};
    }
    // Body pulled (56-60) and at rest (61-65) by tentacles torn.
    for (int n = 0; n < 5; ++n) {
        anims[size_t(56 + n)] = {fPulled[size_t(n * 3)], fPulled[size_t(n * 3 + 1)], fPulled[size_t(n * 3 + 2)]};
        anims[size_t(61 + n)] = {fRest[size_t(n)], fRest[size_t(n)], fWobble};
    }
    // Mask parts breaking: left (66, 67, 70 by the right part), right (68, 69, 71 by the left),
    // the centre (72).
    anims[66] = {shardFrame(-partW), maskFrame(2, 0, 0, false)};
    anims[67] = {shardFrame(-partW), maskFrame(2, 0, 1, false)};
    anims[70] = {shardFrame(-partW), maskFrame(2, 0, 2, false)};
    anims[68] = {shardFrame(partW), maskFrame(0, 0, 2, false)};
    anims[69] = {shardFrame(partW), maskFrame(1, 0, 2, false)};
    anims[71] = {shardFrame(partW), maskFrame(2, 0, 2, false)};
    anims[72] = {shardFrame(0), shardFrame(0), m.frame({at(kMaskMarker, 0, 0)})};
    for (int k : {66, 67, 68, 69, 70, 71, 72})
        times[size_t(k)] = 5;
    anims[73] = {snapped, snapped, stump};  // tentacle torn off
    anims[74] = {stump};                    // its stump, looped
    anims[75] = {stump, twitch};            // the stump in front, looped
    anims[76] = {fForming, noEye};          // body and eyes forming
    anims[79] = tense;                      // pulled, looped
    anims[82] = {m.frame({at(kMaskMarker, 0, 0), at(glowing, -(kMaskW / 3 + 8) / 2, -(kMaskH + 4) / 2)}),
                 maskFrame(0, 0, 0, false)};  // the intro's mask
    anims[83] = {maskFrame(0, 0, 0, false)};
    for (size_t a = 0; a < anims.size(); ++a)
        m.anim(anims[a], times[a]);
    m.ensureFrames(545, fPlain);
    m.ensureModules(71);
}

}  // namespace qdata
