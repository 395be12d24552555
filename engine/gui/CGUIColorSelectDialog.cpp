/*
 * Builds a colour dialog sized 350 by 300 through centredIn. It holds a close, an OK and a Cancel
 * button, a hue ring image, and seven rows from kTemplate, each with labels, an edit box and a
 * scroll bar. The ring texture is cached under kRingName: it is reused if the texture manager has
 * it, and otherwise drawn into a CImage and added. Moving a bar writes its position plus the row's
 * low bound into that row's edit box. The three buttons report to the parent and remove the
 * dialog, and a left drag moves it. Every button, the ring image and each row's edit and bar are
 * dropped in the destructor.
 */
#include "engine/gui/CGUIColorSelectDialog.h"

#include "engine/gui/CGUIFileOpenDialog.h"
#include "engine/gui/CGUIWindow.h"
#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIImage.h"
#include "engine/gui/IGUIScrollBar.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/ScopedDriverOption.h"
#include "engine/video/image/CImage.h"

#include <cmath>
#include <cwchar>
#include <numbers>

namespace pravik::gui {

namespace {

// Texture name under which the ring is shared between dialogs.
constexpr const char* kRingName = "#colorring";

// One row each: left label, starting text, unit label, position and value range; the bar's maximum
// is high-low, e.g. 360 for H.
const struct {
    const wchar_t* before;
    const wchar_t* text;
    const wchar_t* after;
    int x, y, low, high;
} kTemplate[] = {{L"A:", L"0", nullptr, 20, 165, 0, 255},    {L"R:", L"0", nullptr, 20, 205, 0, 255},
                 {L"G:", L"0", nullptr, 20, 230, 0, 255},    {L"B:", L"0", nullptr, 20, 255, 0, 255},
                 {L"H:", L"0", L"\u00b0", 180, 205, 0, 360}, {L"S:", L"0", L"%", 180, 230, 0, 100},
                 {L"L:", L"0", L"%", 180, 255, 0, 100}};

// One channel of a fully saturated colour of half lightness at the hue h (radians).
float hueChannel(float h)
{
    // Wraps h into [0, 2π]. It then rises 0→1 over the first sixth, holds 1 until π, falls back
    // over the next sixth and is 0 after that; e.g. h=π/6 gives 0.5.
    constexpr float pi = std::numbers::pi_v<float>;
    while (h < 0.f) h += 2.f * pi;
    while (h > 2.f * pi) h -= 2.f * pi;
    if (h < pi / 3.f) return h / (pi / 3.f);
    if (h < pi) return 1.f;
    if (h < 4.f * pi / 3.f) return (4.f * pi / 3.f - h) / (pi / 3.f);
    return 0.f;
}

}  // namespace

boost::intrusive_ptr<video::CImage> CGUIColorSelectDialog::makeColorRing(int size)
{
    // Images start at count 0: the pointer's own reference is the only one, so it frees the image.
    boost::intrusive_ptr<video::CImage> image(
        new video::CImage(video::EPF_A8R8G8B8, core::dimension2d<int>(size, size)));
    // Background for every pixel the ring leaves out.
    image->fill(video::SColor(128, 128, 128, 0));
    constexpr float pi = std::numbers::pi_v<float>;
    // Radius with a 4-pixel margin, e.g. size 128 gives R=60.
    const int R = size / 2 - 4;
    for (int y = -R; y <= R; ++y) {
        for (int x = -R; x <= R; ++x) {
            // Pixels outside the circle are skipped. The centre is skipped too, because the angle
            // below divides by r.
            if (x * x + y * y >= R * R || (x == 0 && y == 0)) continue;
            const float r = std::sqrt(float(x * x + y * y));
            const float q = r / float(R);
            // Only the outer half of the radius is coloured, so the ring spans q from 0.5 to 1.
            if (q < 0.5f) continue;
            // acos gives the angle from the negative x axis in [0, π]. The lower half is mirrored
            // to cover a full turn, and the result is then turned by a quarter turn.
            float hue = std::acos(float(-x) / r);
            if (y > 0) hue = 2.f * pi - hue;
            hue -= pi / 2.f;
            int alpha = 255;
            // Alpha fades at both edges: q=0.5 gives 0, q=0.55 gives 255 (0.05×5100), q=0.95 gives
            // 255 and q=1 would give 0; the clamp keeps it in 0..255.
            if (q <= 0.55f) alpha = int((q - 0.5f) * 5100.f);
            if (q >= 0.95f) alpha = int(255.f - (q - 0.95f) * 5100.f);
            // The three colour components use the same curve, each shifted by a third of a turn.
            const video::SColor color(
                std::uint8_t(hueChannel(hue + 2.f * pi / 3.f) * 255.f), std::uint8_t(hueChannel(hue) * 255.f),
                std::uint8_t(hueChannel(hue - 2.f * pi / 3.f) * 255.f), std::uint8_t(std::clamp(alpha, 0, 255)));
            // Offsets -R..R into the image, e.g. for size 128, x=-60 lands on column 4 and x=60 on
            // column 124.
            image->setPixel(unsigned(4 + R + x), unsigned(4 + R + y), color);
        }
    }
    return image;
}

void CGUIColorSelectDialog::buildColorRing(int size)
{
    video::IVideoDriver* driver = m_environment->getVideoDriver();
    video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    // Without a driver or texture manager no ring texture exists, and the image is then added with
    // none.
    if (!textures) return;
    const boost::intrusive_ptr<video::CImage> image = makeColorRing(size);
    // The guard lives until the function returns, so it covers the addTexture call.
    const video::ScopedDriverOption noMipmaps(driver, video::EVDO_MIPMAPS);
    m_ringTexture = textures->addTexture(kRingName, image, true);
}

CGUIColorSelectDialog::CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
                                             int id)
    : IGUIColorSelectDialog(environment, parent, id, centredIn(parent, 350, 300))
{
    setText(title);
    if (!m_environment) return;
    IGUISkin* skin = m_environment->getSkin();
    // Without a skin the title-bar button is 15 pixels square.
    const int W = 350, b = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : 15;
    m_closeButton = addTitleBarButton(m_environment, this, {W - 4 - b, 3, W - 4, 3 + b}, EGDT_WINDOW_CLOSE, L"Close",
                                      EGDI_WINDOW_CLOSE);
    // Each button is a sub-element and is grabbed, so the dialog keeps its own reference until the
    // destructor.
    auto button = [&](const core::rect<int>& r, EGUI_DEFAULT_TEXT text, const wchar_t* fallback) {
        IGUIButton* bt = m_environment->addButton(r, this, -1, skin ? skin->getDefaultText(text) : fallback);
        bt->setSubElement(true);
        bt->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        bt->grab();
        return bt;
    };
    m_okButton = button({W - 80, 30, W - 10, 50}, EGDT_MESSAGE_BOX_OKAY, L"OK");
    m_cancelButton = button({W - 80, 55, W - 10, 75}, EGDT_MESSAGE_BOX_CANCEL, L"Cancel");

    video::IVideoDriver* driver = m_environment->getVideoDriver();
    if (video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr)
        m_ringTexture = textures->getTexture(kRingName);
    // The ring is built once at 128 pixels and then found by name.
    if (!m_ringTexture) buildColorRing(128);
    m_ringImage = m_environment->addImage(m_ringTexture, {20, 20}, true, this, -1, nullptr);
    m_ringImage->setSubElement(true);
    m_ringImage->grab();

    for (const auto& row : kTemplate) {
        const int x = row.x, y = row.y;
        auto label = [&](const wchar_t* text, int left) {
            IGUIStaticText* t =
                m_environment->addStaticText(text, {left, y, left + 15, y + 20}, false, false, this, -1, false);
            t->setSubElement(true);
        };
        if (row.before) label(row.before, x);
        // The unit label sits at x+52, just right of the edit box (x+15 to x+50); the bar follows
        // from x+70 to x+130.
        if (row.after) label(row.after, x + 52);
        SBatteryItem item{};
        item.edit = m_environment->addEditBox(row.text, {x + 15, y, x + 50, y + 20}, true, this, -1);
        item.edit->setSubElement(true);
        item.edit->grab();
        item.bar = m_environment->addScrollBar(true, {x + 70, y + 4, x + 130, y + 16}, this, -1);
        item.bar->setSubElement(true);
        // The bar runs from 0 to high-low, and a row's value is the position plus low.
        item.bar->setMax(row.high - row.low);
        item.bar->setSmallStep(1);
        item.bar->grab();
        m_battery.push_back(item);
    }
    // OK is brought forward last, so it ends up frontmost, with Cancel just behind it.
    bringToFront(m_cancelButton);
    bringToFront(m_okButton);
}

CGUIColorSelectDialog::~CGUIColorSelectDialog()
{
    for (IGUIElement* e : {static_cast<IGUIElement*>(m_closeButton), static_cast<IGUIElement*>(m_okButton),
                           static_cast<IGUIElement*>(m_cancelButton), static_cast<IGUIElement*>(m_ringImage)})
        if (e) e->drop();
    for (SBatteryItem& item : m_battery) {
        item.edit->drop();
        item.bar->drop();
    }
}

IGUIButton* CGUIColorSelectDialog::getButton(int which) const
{
    // 0 is close, 1 is OK, 2 is Cancel; any other value gives null.
    return which == 0 ? m_closeButton : which == 1 ? m_okButton : which == 2 ? m_cancelButton : nullptr;
}

bool CGUIColorSelectDialog::onEvent(const SEvent& event)
{
    if (!isEnabled()) return IGUIElement::onEvent(event);
    if (event.EventType == EET_GUI_EVENT) {
        IGUIElement* caller = event.GUIEvent.Caller;
        switch (event.GUIEvent.EventType) {
        case EGUIE_BUTTON_CLICKED:
            if (caller && (caller == m_closeButton || caller == m_cancelButton || caller == m_okButton)) {
                // Holding a reference across remove keeps the dialog alive until the handler is
                // done with it.
                grab();
                // OK reports EGUIE_FILE_SELECTED, while close and Cancel both report
                // EGUIE_DIALOG_CANCELLED.
                sendToParent(this, caller == m_okButton ? EGUIE_FILE_SELECTED : EGUIE_DIALOG_CANCELLED);
                remove();
                drop();
                return true;
            }
            break;
        case EGUIE_SCROLL_BAR_CHANGED:
            // Rows were added in kTemplate order, so index i matches the template row; e.g. the H
            // bar at 90 writes "90".
            for (size_t i = 0; i < m_battery.size(); ++i) {
                if (m_battery[i].bar != caller) continue;
                wchar_t text[16];
                std::swprintf(text, 16, L"%d", m_battery[i].bar->getPos() + kTemplate[i].low);
                m_battery[i].edit->setText(text);
            }
            // Scroll events are consumed even when no row's bar sent them.
            return true;
        // Losing focus ends any drag.
        case EGUIE_FOCUS_LOST: m_dragging = false; break;
        default: break;
        }
    } else if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const core::position2d<int> p(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN:
            m_dragPoint = p;
            m_dragging = true;
            m_environment->setFocus(this);
            return true;
        case EMIE_LMOUSE_LEFT_UP:
            m_dragging = false;
            m_environment->removeFocus(this);
            return true;
        case EMIE_MOUSE_MOVED:
            if (!m_dragging) break;
            // Outside the parent's drag area the move is skipped and m_dragPoint is kept, so the
            // next accepted move covers the whole distance since the last one.
            if (!(m_parent && outsideDragArea(m_parent->getAbsoluteRect(), p))) {
                move(p - m_dragPoint);
                m_dragPoint = p;
            }
            return true;
        default: break;
        }
    }
    return IGUIElement::onEvent(event);
}

void CGUIColorSelectDialog::draw()
{
    if (!isVisible()) return;
    // The frame and title are drawn first, then the children on top.
    drawDialogFrame(this, m_text.c_str());
    IGUIElement::draw();
}

}  // namespace pravik::gui
