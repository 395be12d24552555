// Widgets drawn by a GL ES device into a 600x1024 llvmpipe pbuffer, probed against the default
// skin's colours blended over the background.

#include "tests/engine/gui/WidgetPixelsSupport.h"

namespace test::gui {
namespace {

TEST_F(WidgetPixels, ImagesScaledUnscaledAndPlaceholder)
{
    // Its centre (70, 45) is probed for the dark-shadow colour blended over the background.
    env->addImage({20, 20, 120, 70});  // no texture
    IGUIImage* scaled = env->addImage({20, 100, 220, 200});
    // Stretched over 200 x 100, the texture's red half covers x 20..119 and its blue half x
    // 120..219. The four probes below check near each corner.
    scaled->setImage(tile());
    scaled->setScaleImage(true);
    IGUIImage* plain = env->addImage({300, 100, 340, 300});  // narrower than the texture: clipped
    plain->setImage(tile());
    const Shot shot = draw();

    EXPECT_TRUE(near(shot.at(70, 45), over(skin->getColor(EGDC_3D_DARK_SHADOW))));
    EXPECT_TRUE(near(shot.at(25, 105), SColor(255, 0, 0, 255)));
    EXPECT_TRUE(near(shot.at(115, 195), SColor(255, 0, 0, 255)));
    EXPECT_TRUE(near(shot.at(125, 105), SColor(0, 0, 255, 255)));
    EXPECT_TRUE(near(shot.at(215, 195), SColor(0, 0, 255, 255)));
    // Unscaled: 64 x 32 from the corner, cut at the element's right edge.
    EXPECT_TRUE(near(shot.at(336, 110), SColor(0, 0, 255, 255)));
    // x 345 is right of the 40-pixel element, and y 135 is below the texture's 32 rows (100..131),
    // so both probes show the background.
    EXPECT_TRUE(near(shot.at(345, 110), Background));
    EXPECT_TRUE(near(shot.at(310, 135), Background));
    // The blue half reaches x 332..339 before the cut, so 8 columns by 32 rows gives the upper
    // bound of 256.
    const int blue = shot.count([](SColor c) { return near(c, SColor(0, 0, 255, 255)); }, {300, 100, 400, 140});
    EXPECT_GE(blue, 7 * 32);  // the column at the colour edge may be filtered
    EXPECT_LE(blue, 8 * 32);
}

TEST_F(WidgetPixels, PressedImageMovesOnePixel)
{
    auto* up = static_cast<CGUIButton*>(env->addButton({100, 100, 200, 200}));
    // The border is turned off so only the image's pixels land in the button's area.
    up->setDrawBorder(false);
    up->setImage(tile());
    auto* down = static_cast<CGUIButton*>(env->addButton({300, 100, 400, 200}));
    down->setDrawBorder(false);
    down->setImage(tile());
    down->setPressed(true);
    EXPECT_EQ(down->getPressedImage(), down->getImage());  // the pressed picture follows the first
    EXPECT_EQ(down->getPressedImageRect(), core::rect<int>(0, 0, 64, 32));
    const Shot shot = draw();
    auto red = [](SColor c) { return near(c, SColor(255, 0, 0, 255)); };
    const auto a = shot.span(red, {100, 100, 200, 200});
    const auto b = shot.span(red, {300, 100, 400, 200});
    // The 64-pixel image is centred in the 100-pixel button: 100 + (100 - 64) / 2 = 118.
    EXPECT_NEAR(a.first, 150 - 32, 1);
    // The pressed button sits 200 pixels further right, so equal placement would give b.first -
    // 200 == a.first. The extra 1 is the pressed shift.
    EXPECT_EQ(b.first - 200, a.first + 1);
    // Vertically: the first red row.
    auto firstRow = [&](int x0) {
        for (int y = 100; y < 200; ++y)
            if (red(shot.at(x0 + 40, y)))
                return y;
        return -1;
    };
    EXPECT_EQ(firstRow(300), firstRow(100) + 1);
}

TEST_F(WidgetPixels, CheckIconOnlyWhenChecked)
{
    env->addCheckBox(true, {20, 20, 220, 50});
    env->addCheckBox(false, {20, 100, 220, 130});
    const Shot shot = draw();
    const int s = skin->getSize(EGDS_CHECK_BOX_WIDTH);
    // The box is a square of side s centred in the 30-pixel-tall element. box1 and box2 stay 2
    // pixels inside its left, top and right edges, so the frame's own lines are not counted.
    const int top1 = 20 + (30 - s) / 2, top2 = 100 + (30 - s) / 2;
    const core::rect<int> box1(22, top1 + 2, 20 + s - 2, top1 + s - 2), box2(22, top2 + 2, 20 + s - 2, top2 + s - 2);
    EXPECT_GT(shot.count(dark, box1), 4);
    EXPECT_EQ(shot.count(dark, box2), 0);
    // This is the centre of the empty box.
    const SColor inside = shot.at(20 + s / 2, top2 + s / 2);
    EXPECT_FALSE(near(inside, Background, 20));  // the box's pane, lighter than the background
    EXPECT_FALSE(dark(inside));
}

TEST_F(WidgetPixels, ScrollBarThumbAndTray)
{
    IGUIScrollBar* bar = env->addScrollBar(false, {100, 100, 120, 200});
    // The two tray probes sit 10 pixels outside the thumb on each side.
    bar->setPos(50);
    const Shot shot = draw();
    const SColor tray = over(skin->getColor(EGDC_SCROLLBAR));
    EXPECT_TRUE(near(shot.at(110, 130), tray));   // between the up button and the thumb
    EXPECT_TRUE(near(shot.at(110, 170), tray));   // between the thumb and the down button
    EXPECT_FALSE(near(shot.at(110, 150), tray));  // the thumb: top + 40 .. top + 60
    // These probes sit 2 pixels inside each thumb edge, so a thumb off by a few pixels fails.
    EXPECT_FALSE(near(shot.at(110, 142), tray));
    EXPECT_FALSE(near(shot.at(110, 158), tray));
}

TEST_F(WidgetPixels, SelectedRowAndOpenCombo)
{
    IGUIListBox* list = env->addListBox({20, 20, 220, 120}, nullptr, -1, true);
    for (const wchar_t* item : {L"one", L"two", L"three"})
        list->addItem(item);
    list->setSelected(1);
    // This is the row height the probes assume for both the list and the combo's menu: the
    // built-in font's height plus 4.
    const int rowH = env->getBuiltInFont()->getDimension(L"A").Height + 4;
    auto* combo = static_cast<CGUIComboBox*>(env->addComboBox({300, 20, 500, 50}));
    for (const wchar_t* item : {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"})
        combo->addItem(item);
    combo->openCloseMenu();
    const Shot shot = draw();

    const SColor pane = over(skin->getColor(EGDC_3D_HIGHLIGHT));
    // The highlight is blended over the list pane, not over the background.
    const SColor lit = over(skin->getColor(EGDC_HIGHLIGHT), pane);
    // This is the centre of the second row, which holds the selected item two.
    EXPECT_TRUE(near(shot.at(200, 20 + rowH + rowH / 2), lit));
    EXPECT_TRUE(near(shot.at(200, 20 + rowH / 2), pane));
    EXPECT_TRUE(near(shot.at(200, 20 + 2 * rowH + rowH / 2), pane));
    // The open list: five rows below the box, its first row (the selection) lit.
    EXPECT_TRUE(near(shot.at(400, 50 + rowH / 2), lit));
    EXPECT_TRUE(near(shot.at(400, 50 + 4 * rowH + rowH / 2), pane));
    // Three pixels below where a sixth row would start, the frame is back to the background.
    EXPECT_TRUE(near(shot.at(400, 50 + 5 * rowH + 3), Background));
}

TEST_F(WidgetPixels, PasswordMaskAndBlinkingCursor)
{
    const SColor ink(0, 0, 0, 255);
    auto* box = static_cast<CGUIEditBox*>(env->addEditBox(L"secret", {20, 20, 300, 50}, false));
    // Black override ink makes the text count as dark.
    box->setOverrideColor(ink);
    box->setPasswordBox(true);
    IGUIFont* font = env->getBuiltInFont();
    const Shot masked = draw();
    const auto inked = masked.span(dark, {20, 20, 300, 50});
    // The first inked column is the box's own left edge.
    EXPECT_EQ(inked.first, 20);
    // Six mask characters stand for the six letters of secret, within 2 pixels.
    EXPECT_NEAR(inked.second - inked.first, font->getDimension(L"******").Width, 2);

    // The cursor shows for the first 350 ms of every 700.
    box->setPasswordBox(false);
    // With empty text, the cursor is the only thing that can be dark in x 20..39.
    box->setText(L"");
    env->setFocus(box);
    const struct {
        unsigned ms;
        bool on;
    } times[] = {{0, true}, {349, true}, {350, false}, {699, false}, {700, true}, {1049, true}, {1050, false}};
    for (const auto& t : times) {
        SCOPED_TRACE(t.ms);
        os::Timer::setTime(t.ms);
        const Shot shot = draw();
        EXPECT_EQ(shot.count(dark, {20, 20, 40, 50}) > 0, t.on);
    }
}

TEST_F(WidgetPixels, FaderFill)
{
    const core::rect<int> r(100, 100, 300, 300);
    IGUIInOutFader* fader = env->addInOutFader(&r);
    fader->setColor(SColor(0, 0, 255, 255));
    // The fade starts at 1000 and lasts 1000 ms.
    os::Timer::setTime(1000);
    fader->fadeOut(1000);
    os::Timer::setTime(1500);
    const Shot half = draw();
    // Half-way, at 1500, the fill has alpha 127, which over() turns into about (100, 100, 227).
    EXPECT_TRUE(near(half.at(200, 200), over(SColor(0, 0, 255, 127))));
    os::Timer::setTime(2500);
    const Shot full = draw();
    // At 2500 the fade is past its end and the fill is fully opaque.
    EXPECT_TRUE(near(full.at(200, 200), SColor(0, 0, 255, 255)));
    // x 310 is outside the fader's rectangle.
    EXPECT_TRUE(near(full.at(310, 200), Background));
}

}  // namespace
}  // namespace test::gui
