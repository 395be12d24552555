// Tilt steering of the rackets in level play. Two device angles (90 degrees: held flat on that
// axis) become either a point on the screen the rackets move toward (position mode) or a push
// they follow (offset mode); 15 degrees reach the limit. A racket within 6 pixels of its aim
// keeps its target, so a steady hand does not make it jitter.
#include <algorithm>
#include <cmath>

#include "framework/CPhoneDevice.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"

namespace {

// Distance in pixels, or offset units in offset mode, at or below which a racket's tilt direction
// is set to 0 and its target is left as it was.
constexpr int kDeadBand = 6;

// Maps an angle's size to 0..1 and stops at 15 degrees: 7.5 gives 0.5, and both -30 and 30 give 1.
double Fraction(double degrees) { return std::min(std::fabs(degrees), 15.0) / 15.0; }

// Zero yields -1, but every caller first checks that the value is beyond the dead band, so zero
// never arrives here.
int Sign(double v) { return v > 0 ? 1 : -1; }

}  // namespace

// Writes only the coordinate of the chosen axis. An angle of 0 aims at the middle of the span, and
// a positive angle moves the aim toward the left or top edge. Example: width 640 and 7.5 degrees
// give t 0.5 and half 320, so X = 320 - 160 = 160.
void CAIGame::GetPosFromAngle(double degrees, bool horizontal, pravik::core::vector2d<float>& out)
{
    const double t = Fraction(degrees);
    if (horizontal) {
        const double half = Screen_Width() / 2.0;
        out.X = float(degrees >= 0 ? half - t * half : half + t * half);
    } else {
        const int top = Display_Border_Top();
        // The vertical span leaves out the top border, so Y runs from the border down to the
        // screen height.
        const double half = (Screen_Height() - top) / 2.0;
        out.Y = float(top + (degrees >= 0 ? half - t * half : half + t * half));
    }
}

void CAIGame::GetOffsetFromAngle(double degrees, bool horizontal, pravik::core::vector2d<float>& out)
{
    const double t = Fraction(degrees);
    const double half = horizontal ? Screen_Width() / 2.0 : (Screen_Height() - Display_Border_Top()) / 2.0;
    // The offset is at most half of half the span, with the sign opposite to the angle. Example:
    // width 640 and 15 degrees give -160. The clamp to ±half therefore never cuts the value.
    const double offset = std::clamp(degrees >= 0 ? -t * half / 2 : t * half / 2, -half, half);
    (horizontal ? out.X : out.Y) = float(offset);
}

void CAIGame::UpdateTiltSteering()
{
    // The 90 defaults stand when no device instance exists, so both axes are skipped and v stays
    // (0, 0).
    double a = 90, b = 90, c = 90;
    if (CPhoneDevice* device = CPhoneDevice::m_pInstance)
        device->GetAngle(a, b, c);
    const int W = Screen_Width(), H = Screen_Height(), top = Display_Border_Top();
    const bool offsetMode = m_nGyroscopeMode == 1;
    pravik::core::vector2d<float> v(0, 0);
    if (offsetMode) {
        // The vertical axis uses 90 - b while the horizontal uses a - 90, so their signs are
        // opposite.
        if (a != 90)
            GetOffsetFromAngle(a - 90, true, v);
        if (b != 90)
            GetOffsetFromAngle(90 - b, false, v);
    } else {
        if (a != 90)
            GetPosFromAngle(a - 90, true, v);
        if (b != 90)
            GetPosFromAngle(90 - b, false, v);
        v.X = std::clamp(v.X, 0.0f, float(W - 1));
        v.Y = std::clamp(v.Y, float(top), float(H - 1));
    }
    // m_pos is shared by every racket this frame. It is the aim point in position mode and the
    // push in offset mode.
    m_pos[0] = int(v.X);
    m_pos[1] = int(v.Y);

    for (CAIRacket* racket : _rackets) {
        if (!racket || !racket->IsEnabled() || racket->IsPongRacket())
            continue;
        if (racket->IsAutomaticMoving() || IsInCinematic()) {
            // A racket that moves by itself, or any racket during a cinematic, gets a zero move
            // and keeps its old tilt target.
            racket->MoveRacket(0, 0);
            continue;
        }
        // Racket and camera positions carry 8 fraction bits. Shifting by 8 gives world pixels, and
        // the borders turn them into screen pixels.
        double sx = (racket->GetRacketPosX() >> 8) - (s_cameraX >> 8) + Display_Border_Left();
        double sy = (racket->GetRacketPosY() >> 8) - (s_cameraY >> 8) + top;
        const bool inverted = racket->IsInvertedControls();
        if (offsetMode) {
            const int dx = inverted ? -m_pos[0] : m_pos[0], dy = inverted ? -m_pos[1] : m_pos[1];
            racket->m_tiltDirX = std::abs(dx) > kDeadBand ? Sign(dx) : 0;
            // The target is the racket's own screen point plus a fifth of the push, and 0.12 of it
            // vertically. Example: dx 100 moves the target 20 pixels.
            if (std::abs(dx) > kDeadBand)
                sx += 0.2 * dx;
            racket->m_tiltDirY = std::abs(dy) > kDeadBand ? Sign(dy) : 0;
            if (std::abs(dy) > kDeadBand)
                sy += 0.2 * dy * 0.6;
            racket->m_tiltX = int(sx);
            racket->m_tiltY = int(sy);
            continue;
        }
        int tx = m_pos[0], ty = m_pos[1];
        // Inverted controls mirror the aim. The vertical mirror uses the span below the top
        // border.
        if (inverted) {
            tx = W - tx;
            ty = (H - top) - ty;
        }
        // Toward the point without passing it; the vertical step grows with the square of the distance.
        const double dx = std::fabs(sx - tx);
        // The step is a fifth of the gap with a minimum of 1, and it never passes the aim.
        // Example: a gap of 50 gives a 10-pixel step.
        if (dx > kDeadBand) {
            const double step = std::max(1.0, 0.2 * dx);
            racket->m_tiltDirX = tx < sx ? -1 : tx > sx ? 1 : 0;
            sx = tx < sx ? std::max(double(tx), sx - step) : std::min(double(tx), sx + step);
            racket->m_tiltX = int(sx);
        } else {
            racket->m_tiltDirX = 0;
        }
        const double dy = std::fabs(sy - ty);
        if (dy > kDeadBand) {
            // The step is 0.0004 times the gap squared, with a minimum of 1. A gap of 100 gives 4,
            // and a gap of 50 gives 1.
            const double step = std::max(1.0, 0.2 * dy * dy * 0.002);
            racket->m_tiltDirY = ty < sy ? -1 : ty > sy ? 1 : 0;
            sy = ty < sy ? std::max(double(ty), sy - step) : std::min(double(ty), sy + step);
            racket->m_tiltY = int(sy);
        } else {
            racket->m_tiltDirY = 0;
        }
    }
}
