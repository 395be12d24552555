#include "LockonArt.h"

#include "Art.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace qdata {

namespace {

constexpr int kSize = 76;              // body canvas
constexpr float kRadius = 32;          // body disc
constexpr float kCore = 25;            // the collision disc: the body inside its studs
constexpr int kEyeW = 14, kEyeH = 12;  // every eye module and eyelid frame
constexpr int kMarkerEye1 = 26, kMarkerEye0 = 27, kMarkerHeart = 28;
// Marker places relative to the body's centre: the eye modules' top-left corners and the heart.
constexpr int kEye0X = -16, kEye1X = 2, kEyeY = -15, kHeartY = 11;

enum class Pose { Calm, Spin, Spit, Rebuild, Asleep, Hurt, Angry, Dying };

const Rgba kSkin(120, 70, 190);

// The body: violet disc, a ring of studs that turns with the spin phase, a round window on the
// chest where the heart beats, and a mouth by pose. The eyes are not drawn here.
Canvas body(Pose pose, int phase, float scale)
{
    Canvas c(kSize, kSize);
    const float cx = kSize / 2.0f, cy = kSize / 2.0f, r = kRadius * scale;
    Rgba skin = kSkin;
    if (pose == Pose::Angry)
        skin = Rgba::mix(kSkin, palette::kRed, phase ? 0.55f : 0.4f);
    else if (pose == Pose::Hurt)
        skin = palette::kWhite;
    else if (pose == Pose::Dying)
        skin = palette::kSteel.withAlpha(uint8_t(phase ? 120 : 200));
    else if (pose == Pose::Rebuild)
        skin = Rgba::mix(kSkin, palette::kCyan, 0.35f);
    c.fillCircle(cx, cy, r + 2, palette::kInk.withAlpha(200));
    c.shadedDisc(cx, cy, r, skin);
    // Studs round the rim: a spin pose turns them by a third of their spacing each frame.
    const float turn = pose == Pose::Spin ? float(phase) * 6.2832f / 24.0f : 0.0f;
    for (int k = 0; k < 8; ++k) {
        const float a = turn + float(k) * 6.2832f / 8.0f;
        c.fillCircle(cx + std::cos(a) * r * 0.82f, cy + std::sin(a) * r * 0.82f, r * 0.08f,
                     pose == Pose::Spin ? palette::kYellow : skin.shade(0.35f));
    }
    if (pose == Pose::Spin)  // motion streaks
        for (int k = 0; k < 3; ++k) {
            const float a = turn + float(k) * 2.094f;
            c.line(cx + std::cos(a) * r * 0.95f, cy + std::sin(a) * r * 0.95f, cx + std::cos(a + 0.6f) * r * 0.95f,
                   cy + std::sin(a + 0.6f) * r * 0.95f, 3.0f, palette::kCream.withAlpha(160));
        }
    // The heart's window.
    c.fillCircle(cx, cy + kHeartY, r * 0.3f, palette::kInk.withAlpha(220));
    c.strokeCircle(cx, cy + kHeartY, r * 0.3f, 2.5f, skin.shade(0.4f));
    // Brows and mouth by pose.
    const float ey = cy + kEyeY - 4;
    if (pose == Pose::Angry || pose == Pose::Hurt)
        for (int side : {-1, 1})
            c.line(cx + side * 16.0f, ey - 3, cx + side * 4.0f, ey + 2, 2.5f, palette::kInk);
    if (pose == Pose::Asleep)
        for (int k = 0; k < 3; ++k)  // Zz above the head
            c.line(cx + 12 + k * 5.0f, cy - r + 4 - k * 4.0f, cx + 16 + k * 5.0f, cy - r + 4 - k * 4.0f, 1.5f,
                   palette::kCream);
    if (pose == Pose::Spit) {
        c.fillCircle(cx, cy + r * 0.72f, r * 0.16f, palette::kInk);
        c.fillCircle(cx, cy + r * 0.74f, r * 0.08f, palette::kPink);
    }
    return c;
}

// The heart, centred at its marker; `beat` 0 small to 2 big.
Canvas heart(int beat)
{
    Canvas c(20, 20);
    const int size = 10 + 3 * beat;
    drawIcon(c, 10 - size / 2, 10 - size / 2, size, Icon::Heart,
             beat == 2 ? palette::kRed.shade(-0.2f) : palette::kRed);
    return c;
}

// Eye pieces, all kEyeW x kEyeH: the white, its rim, the four pupils, the lid.
Canvas eyeWhite()
{
    Canvas c(kEyeW, kEyeH);
    c.fillRoundedRect(1, 1, kEyeW - 2, kEyeH - 2, (kEyeH - 2) / 2.0f, palette::kWhite);
    return c;
}

Canvas eyeRim()
{
    Canvas c(kEyeW, kEyeH);
    c.fillCircle(kEyeW / 2.0f, kEyeH / 2.0f, 4.0f, palette::kCyan.shade(0.2f));
    return c;
}

Canvas pupil(int kind)  // 0 round, 1 small (dizzy), 2 wide, 3 angry slit
{
    Canvas c(kEyeW, kEyeH);
    const float cx = kEyeW / 2.0f, cy = kEyeH / 2.0f;
    switch (kind) {
    case 0: c.fillCircle(cx, cy, 2.5f, palette::kInk); break;
    case 1: c.fillCircle(cx, cy, 1.5f, palette::kInk); break;
    case 2: c.fillCircle(cx, cy, 3.5f, palette::kInk); break;
    default: c.fillRoundedRect(cx - 1, cy - 4.5f, 2, 9, 1, palette::kRed.shade(0.4f)); break;
    }
    c.fillCircle(cx + 1, cy - 1, 0.8f, palette::kWhite);
    return c;
}

Canvas eyelid(float shut)
{
    Canvas c(kEyeW, kEyeH);
    if (shut > 0)
        c.fillRoundedRect(0, 0, kEyeW, kEyeH * shut, 3, kSkin.shade(0.15f));
    return c;
}

}  // namespace

void makeLockon(SpriteMaker& m)
{
    m.reserveMarkers({kMarkerEye1, kMarkerEye0, kMarkerHeart});
    // Modules 0-15: bodies, the collision disc and the hearts.
    const int calm = m.module(body(Pose::Calm, 0, 1.0f));
    int spin[3];
    for (int k = 0; k < 3; ++k)
        spin[k] = m.module(body(Pose::Spin, k, 1.0f));
    const int spit = m.module(body(Pose::Spit, 0, 1.0f));
    const int rebuild = m.module(body(Pose::Rebuild, 0, 1.0f));
    const int asleep = m.module(body(Pose::Asleep, 0, 1.0f));
    const int hurt = m.module(body(Pose::Hurt, 0, 1.0f));
    const int angry[2] = {m.module(body(Pose::Angry, 0, 1.0f)), m.module(body(Pose::Angry, 1, 1.0f))};
    const int dying[2] = {m.module(body(Pose::Dying, 0, 0.85f)), m.module(body(Pose::Dying, 1, 0.6f))};
    Canvas disc(int(kCore * 2), int(kCore * 2));
    disc.fillCircle(kCore, kCore, kCore, kSkin.withAlpha(60));
    const int collision = m.module(disc);
    int hearts[3];
    for (int b = 0; b < 3; ++b)
        hearts[b] = m.module(heart(b));
    // Modules 16-21: the eye whites and the pupils the game paints by number.
    if (m.module(eyeWhite()) != 16)
        throw std::logic_error("the Lockon's eye modules must start at 16");
    m.module(eyeRim());  // 17
    for (int k = 0; k < 4; ++k)
        m.module(pupil(k));  // 18-21
    int lids[3];
    for (int k = 0; k < 3; ++k)
        lids[k] = m.module(eyelid(0.5f * float(k)));  // 22-24
    m.ensureModules(29);

    auto bodyFrame = [&](int module) {
        std::vector<formats::sprites::FModule> fms(4);
        fms[0].index = module;
        fms[0].x = -kSize / 2;
        fms[0].y = -kSize / 2;
        fms[1].index = kMarkerEye0, fms[1].x = kEye0X, fms[1].y = kEyeY;
        fms[2].index = kMarkerEye1, fms[2].x = kEye1X, fms[2].y = kEyeY;
        fms[3].index = kMarkerHeart, fms[3].x = 0, fms[3].y = kHeartY;
        return m.frame(fms);
    };
    const int fCalm = bodyFrame(calm);  // 0
    int fSpin[3];
    for (int k = 0; k < 3; ++k)
        fSpin[k] = bodyFrame(spin[k]);                                 // 1-3
    const int fSpit = bodyFrame(spit);                                 // 4
    const int fRebuild = bodyFrame(rebuild);                           // 5
    const int fAsleep = bodyFrame(asleep);                             // 6
    const int fHurt = bodyFrame(hurt);                                 // 7
    const int fAngry[2] = {bodyFrame(angry[0]), bodyFrame(angry[1])};  // 8-9
    const int fDying[2] = {bodyFrame(dying[0]), bodyFrame(dying[1])};  // 10-11
    int fHeart[3];
    for (int b = 0; b < 3; ++b)
        fHeart[b] = m.moduleFrame(hearts[b], 10, 10);  // 12-14
    int fLid[3];
    for (int k = 0; k < 3; ++k)
        fLid[k] = m.moduleFrame(lids[k], 0, 0);
    m.ensureFrames(22, fCalm);
    m.moduleFrame(collision, int(kCore), int(kCore));  // 22: the collision disc

    m.anim({fCalm, fCalm}, 4);                  // 0 idle
    m.anim({fSpin[0], fSpin[1], fSpin[2]}, 1);  // 1 spinning
    m.anim({fSpit, fSpit, fCalm}, 3);           // 2 spitting
    m.anim({fRebuild, fCalm}, 3);               // 3 rebuilding
    m.anim({fAsleep, fAsleep, fCalm}, 8);       // 4 asleep
    m.anim({fHurt, fCalm, fHurt, fCalm}, 2);    // 5 hurt
    m.anim({fCalm}, 4);                         // 6 (unused)
    for (int a = 0; a < 5; ++a)                 // 7-11 the heart, faster as life goes
        m.anim({fHeart[0], fHeart[1], fHeart[2], fHeart[1]}, 6 - a);
    m.anim({fDying[0], fDying[1]}, 6);                                                             // 12 dying
    m.anim({fLid[0], fLid[0], fLid[0], fLid[0], fLid[0], fLid[0], fLid[1], fLid[2], fLid[1]}, 3);  // 13 blinking
    m.anim({fAngry[0], fAngry[1]}, 2);                                                             // 14 angry
}

}  // namespace qdata
