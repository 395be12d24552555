// The environment's creators of widgets: each makes its element under the parent (the root for
// null), applies its extras and returns it borrowed, kept by the parent.

#include "engine/gui/CGUIButton.h"
#include "engine/gui/CGUICheckBox.h"
#include "engine/gui/CGUIComboBox.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/CGUIImage.h"
#include "engine/gui/CGUIInOutFader.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/gui/CGUIScrollBar.h"
#include "engine/gui/CGUISpinBox.h"
#include "engine/gui/IGUIFont.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

namespace pravik::gui {

namespace {
// The creation reference goes to the tree: the parent keeps the element.
template <class T>
T* attached(T* element)
{
    // Dropping right after construction leaves the parent's reference as the only one. A caller
    // that keeps the pointer past the element's removal must grab it, as the file dialog does with
    // its buttons and list.
    element->drop();
    return element;
}
}  // namespace

IGUIButton* CGUIEnvironment::addButton(const core::rect<int>& rectangle, IGUIElement* parent, int id,
                                       const wchar_t* text, const wchar_t* toolTipText)
{
    // A null parent makes the environment itself the parent, so the button sits at the root of the
    // tree. Text and tooltip are set only when given.
    auto* b = new CGUIButton(this, parent ? parent : this, id, rectangle, false);
    if (text) b->setText(text);
    if (toolTipText) b->setToolTipText(toolTipText);
    return attached(b);
}

IGUIScrollBar* CGUIEnvironment::addScrollBar(bool horizontal, const core::rect<int>& rectangle, IGUIElement* parent,
                                             int id)
{
    return attached(new CGUIScrollBar(horizontal, this, parent ? parent : this, id, rectangle, false));
}

IGUIImage* CGUIEnvironment::addImage(const boost::intrusive_ptr<video::ITexture>& image, core::position2d<int> pos,
                                     bool useAlphaChannel, IGUIElement* parent, int id, const wchar_t* text)
{
    // The rectangle starts empty at pos and grows by the texture's size. Example: a 64 x 32
    // texture at (10, 20) gives (10, 20)-(74, 52). Without an image it stays zero-sized at pos.
    core::rect<int> r(pos, pos);
    if (image) r.LowerRightCorner += core::position2d<int>(image->getWidth(), image->getHeight());
    auto* i = new CGUIImage(this, parent ? parent : this, id, r);
    if (text) i->setText(text);
    if (useAlphaChannel) i->setUseAlphaChannel(true);
    if (image) i->setImage(image);
    return attached(i);
}

IGUIImage* CGUIEnvironment::addImage(const core::rect<int>& rectangle, IGUIElement* parent, int id, const wchar_t* text)
{
    auto* i = new CGUIImage(this, parent ? parent : this, id, rectangle);
    if (text) i->setText(text);
    return attached(i);
}

IGUICheckBox* CGUIEnvironment::addCheckBox(bool checked, const core::rect<int>& rectangle, IGUIElement* parent, int id,
                                           const wchar_t* text)
{
    auto* c = new CGUICheckBox(checked, this, parent ? parent : this, id, rectangle);
    if (text) c->setText(text);
    return attached(c);
}

IGUIListBox* CGUIEnvironment::addListBox(const core::rect<int>& rectangle, IGUIElement* parent, int id,
                                         bool drawBackground)
{
    auto* l = new CGUIListBox(this, parent ? parent : this, id, rectangle, true, drawBackground, false);
    // Icons come from the skin's sprite bank. Without one, the built-in font's bank is used when
    // that font is a bitmap font; otherwise the list gets no bank.
    if (m_skin && m_skin->getSpriteBank()) {
        l->setSpriteBank(m_skin->getSpriteBank());
    } else if (IGUIFont* builtIn = getBuiltInFont(); builtIn && builtIn->getType() == EGFT_BITMAP) {
        // The cast relies on the EGFT_BITMAP check in the condition just above.
        l->setSpriteBank(static_cast<IGUIFontBitmap*>(builtIn)->getSpriteBank());
    }
    return attached(l);
}

IGUIEditBox* CGUIEnvironment::addEditBox(const wchar_t* text, const core::rect<int>& rectangle, bool border,
                                         IGUIElement* parent, int id)
{
    return attached(new CGUIEditBox(text, border, this, parent ? parent : this, id, rectangle));
}

IGUISpinBox* CGUIEnvironment::addSpinBox(const wchar_t* text, const core::rect<int>& rectangle, IGUIElement* parent,
                                         int id)
{
    return attached(new CGUISpinBox(text, this, parent ? parent : this, id, rectangle));
}

IGUIInOutFader* CGUIEnvironment::addInOutFader(const core::rect<int>* rectangle, IGUIElement* parent, int id)
{
    // An explicit rectangle wins. Without one the fader covers the whole current render target.
    // With neither, it is zero-sized at the origin.
    core::rect<int> r(0, 0, 0, 0);
    if (rectangle) r = *rectangle;
    else if (m_driver && m_driver->getCurrentRenderTarget())
        r = core::rect<int>(core::position2d<int>(0, 0), m_driver->getCurrentRenderTarget()->getSize());
    return attached(new CGUIInOutFader(this, parent ? parent : this, id, r));
}

IGUIComboBox* CGUIEnvironment::addComboBox(const core::rect<int>& rectangle, IGUIElement* parent, int id)
{
    return attached(new CGUIComboBox(this, parent ? parent : this, id, rectangle));
}

}  // namespace pravik::gui
