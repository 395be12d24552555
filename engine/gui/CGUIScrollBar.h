#pragma once
// The scroll bar. Along the bar, t is its thickness and L its length: the arrow buttons are t
// square at both ends and the thumb is t long, so the thumb's centre travels L - 3t. A press in
// the tray steps toward the pointer one large step per draw, at most every 200 ms of real time.

#include "engine/gui/IGUIScrollBar.h"

namespace pravik::gui {

class IGUIButton;

class CGUIScrollBar : public IGUIScrollBar {
public:
    CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent, int id,
                  const core::rect<int>& rectangle, bool noClip = false);
    ~CGUIScrollBar() override;

    void setMax(int max) override;
    int getMax() const override { return m_max; }
    void setSmallStep(int step) override { m_smallStep = step < 1 ? 10 : step; }
    int getSmallStep() const override { return m_smallStep; }
    void setLargeStep(int step) override { m_largeStep = step < 1 ? 50 : step; }
    int getLargeStep() const override { return m_largeStep; }
    int getPos() const override { return m_pos; }
    void setPos(int pos) override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void updateAbsolutePosition() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    bool isHorizontal() const { return m_horizontal; }
    IGUIButton* getUpButton() const { return m_upButton; }
    IGUIButton* getDownButton() const { return m_downButton; }
    int getDrawPos() const { return m_drawPos; }
    int getDrawHeight() const { return m_drawHeight; }
    bool isDragging() const { return m_dragging; }
    const core::rect<int>& getSliderRect() const { return m_sliderRect; }
    // The position that puts the thumb's centre under the point; not clamped.
    int getPosFromMousePos(int x, int y) const;

private:
    void refreshControls();
    void updateThumb();
    int thickness() const;
    int length() const;
    void sendChanged();

    IGUIButton* m_upButton = nullptr;
    IGUIButton* m_downButton = nullptr;
    core::rect<int> m_sliderRect{0, 0, 0, 0};
    bool m_dragging = false;
    bool m_horizontal;
    bool m_draggedBySlider = false;
    bool m_trayClick = false;
    int m_pos = 0;
    int m_drawPos = 0;
    int m_drawHeight = 0;
    int m_max = 100;
    int m_smallStep = 10;
    int m_largeStep = 50;
    int m_desiredPos = 0;
    unsigned m_lastChange = 0;
};

}  // namespace pravik::gui
