#include "InLevelArt.h"

#include "Art.h"

namespace qdata {

SLevelCompleteArt makeLevelCompleteArt(SpriteMaker& m)
{
    SLevelCompleteArt art;
    // The panel colour runs from the tally's purple into black, crossed by faint diagonal bands.
    Canvas background(600, 1024);
    background.verticalGradient(0, 0, 600, 1024, Rgba(79, 25, 69), Rgba(0, 0, 0));
    for (int band = -1024; band < 600; band += 96)
        background.line(float(band), 1024, float(band + 1024), 0, 18, palette::kCream.withAlpha(14));
    art.background = m.module(background, 1);  // beside the menu background, out of the small pieces' atlas

    Canvas bossBand(600, 110);
    bossBand.verticalGradient(0, 0, 600, 110, palette::kRed.shade(-0.3f), palette::kRed.shade(-0.7f).withAlpha(0));
    drawIcon(bossBand, 20, 20, 60, Icon::Skull, palette::kCream.withAlpha(160));
    drawIcon(bossBand, 520, 20, 60, Icon::Skull, palette::kCream.withAlpha(160));
    art.bossBand = m.module(bossBand);

    // The high-score panel: its top at y 280 of the screen; stars at x 18, 66, 114 (y 319), the
    // old score at the right from x 609 of the logical width, the label centred at y 360.
    Canvas panel(600, 120);
    drawPanel(panel, 4, 4, 592, 112, palette::kNight, palette::kYellow);
    panel.fillRoundedRect(8, 24, 146, 56, 14, palette::kInk.withAlpha(200));  // behind the three stars
    art.scorePanel = m.module(panel);
    return art;
}

}  // namespace qdata
