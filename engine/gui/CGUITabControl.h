#pragma once
// The tab control and its pages. A caption is as wide as its text in the skin's default font
// plus the extra width (20); the row starts 2 px in from the left. When the captions do not fit,
// two arrow buttons at the row's right end scroll it by one tab. A page read from a file takes
// its place by "TabNumber" (past 1,023 it is appended instead, so a file cannot make a huge list).

#include "engine/gui/IGUITabControl.h"

#include <vector>

namespace pravik::gui {

class IGUIButton;

class CGUITab : public IGUITab {
public:
    CGUITab(int number, IGUIEnvironment* environment, IGUIElement* parent, const core::rect<int>& rectangle, int id);

    int getNumber() const override { return m_number; }
    virtual void setNumber(int number) { m_number = number; }
    void setDrawBackground(bool draw) override { m_drawBackground = draw; }
    void setBackgroundColor(video::SColor color) override { m_backColor = color; }
    bool isDrawingBackground() const override { return m_drawBackground; }
    video::SColor getBackgroundColor() const override { return m_backColor; }
    void setTextColor(video::SColor color) override { m_textColor = color; }
    video::SColor getTextColor() const override { return m_textColor; }

    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    int m_number;
    bool m_drawBackground = false;
    video::SColor m_backColor{0, 0, 0, 0};
    video::SColor m_textColor;
};

class CGUITabControl : public IGUITabControl {
public:
    CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, const core::rect<int>& rectangle,
                   bool fillBackground = true, bool border = true, int id = -1);
    ~CGUITabControl() override;

    IGUITab* addTab(const wchar_t* caption, int id = -1) override;
    virtual void addTab(CGUITab* tab);
    int getTabCount() const override { return int(m_tabs.size()); }
    IGUITab* getTab(int index) const override;
    bool setActiveTab(int index) override;
    bool setActiveTab(IGUIElement* tab) override;
    int getActiveTab() const override { return m_activeTab; }
    void setTabHeight(int height) override;
    int getTabHeight() const override { return m_tabHeight; }
    void setTabVerticalAlignment(EGUI_ALIGNMENT alignment) override;
    EGUI_ALIGNMENT getTabVerticalAlignment() const override { return m_verticalAlignment; }
    void setTabExtraWidth(int width) override;
    int getTabExtraWidth() const override { return m_tabExtraWidth; }

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void removeChild(IGUIElement* child) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    bool selectTab(core::position2d<int> p);
    bool needScrollControl(int startIndex = 0, bool withScrollControl = false);
    void recalculateScrollBar();
    void scrollLeft();
    void scrollRight();

    bool isScrollControlShown() const { return m_scrollControl; }
    int getFirstShownTab() const { return m_currentScrollTabIndex; }
    IGUIButton* getUpButton() const { return m_upButton; }
    IGUIButton* getDownButton() const { return m_downButton; }

private:
    int captionWidth(const CGUITab* tab) const;

    std::vector<CGUITab*> m_tabs;
    int m_activeTab = -1;
    bool m_border;
    bool m_fillBackground;
    bool m_scrollControl = false;
    int m_tabHeight = 0;
    EGUI_ALIGNMENT m_verticalAlignment = EGUIA_UPPERLEFT;
    IGUIButton* m_upButton = nullptr;    // scrolls left
    IGUIButton* m_downButton = nullptr;  // scrolls right
    int m_scrollControlWidth = 0;
    int m_currentScrollTabIndex = 0;
    int m_tabExtraWidth = 20;
};

}  // namespace pravik::gui
