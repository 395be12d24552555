// The colour select and file open dialogs over a 640 x 480 root. The file dialog's entries come
// from a file system whose lists and directory changes are stand-ins, so no test moves the
// process's working directory.

#include "tests/engine/gui/WidgetTestSupport.h"

#include "engine/gui/CGUIColorSelectDialog.h"
#include "engine/gui/CGUIFileOpenDialog.h"
#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/gui/IGUIScrollBar.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/io/IFileList.h"
#include "engine/video/image/CImage.h"

namespace test::gui {
namespace {

class Dialogs : public WidgetTest {
protected:
    // Sizing the root fixes the centred rectangles the tests expect.
    Dialogs() { env->setRelativePosition({0, 0, 640, 480}); }
};

TEST_F(Dialogs, ColourDialogCentresAndSharesItsRing)
{
    auto* first = static_cast<CGUIColorSelectDialog*>(env->addColorSelectDialog(L"Colour", true));
    // A 350 x 300 dialog centred in 640 x 480 sits at (640 - 350) / 2 = 145 and (480 - 300) / 2 =
    // 90.
    EXPECT_EQ(first->getAbsoluteRect(), core::rect<int>(145, 90, 495, 390));
    // Passing true wraps the dialog in a modal screen.
    EXPECT_EQ(first->getParent()->getType(), EGUIET_MODAL_SCREEN);
    ASSERT_TRUE(first->getRingTexture());
    EXPECT_EQ(first->getBattery().size(), 7u);
    EXPECT_EQ(first->getChildren().back(), first->getButton(1));  // OK is last

    auto* second = static_cast<CGUIColorSelectDialog*>(env->addColorSelectDialog(L"Again", false));
    // A second dialog reuses the first dialog's ring texture instead of making its own.
    EXPECT_EQ(second->getRingTexture(), first->getRingTexture());
}

TEST_F(Dialogs, RingHuesAroundTheCentre)
{
    const boost::intrusive_ptr<video::CImage> ring = CGUIColorSelectDialog::makeColorRing(128);
    EXPECT_EQ(ring->getReferenceCount(), 1);  // held by this pointer alone, so it goes with it
    // On the 128 px ring, centred at (64, 64), hues are probed 45 px from the centre: (64, 19)
    // above, (109, 64) right and (19, 64) left. Closer in and outside the ring, the pixel is grey
    // with alpha 0.
    const struct {
        const char* why;
        unsigned x, y;
        video::SColor color;
    } kPixels[] = {
        {"45 above", 64, 19, {255, 0, 0, 255}},     {"45 right", 109, 64, {127, 255, 0, 255}},
        {"45 left", 19, 64, {127, 0, 255, 255}},    {"29 above: the fill", 64, 35, {128, 128, 128, 0}},
        {"the centre", 64, 64, {128, 128, 128, 0}}, {"outside", 2, 2, {128, 128, 128, 0}},
    };
    for (const auto& p : kPixels) {
        SCOPED_TRACE(p.why);
        const video::SColor c = ring->getPixel(p.x, p.y);
        EXPECT_EQ(c.r, p.color.r);
        EXPECT_EQ(c.g, p.color.g);
        EXPECT_EQ(c.b, p.color.b);
        EXPECT_EQ(c.a, p.color.a);
    }
    EXPECT_LT(ring->getPixel(64, 33).a, 200);  // 31 away: inside the inner ramp
    EXPECT_GT(ring->getPixel(64, 33).a, 0);
}

TEST_F(Dialogs, ColourRowsShowTheirBarAndTheButtonsAnswer)
{
    auto* dialog = static_cast<CGUIColorSelectDialog*>(env->addColorSelectDialog(L"Colour", false));
    dialog->setName("colour");
    // Entry 4 is the row whose bar runs to 360.
    const auto& hue = dialog->getBattery()[4];
    EXPECT_EQ(hue.bar->getMax(), 360);
    hue.bar->setPos(200);
    // The scroll event is posted by hand. The dialog answers it by writing the bar's position into
    // that row's edit box, while the first row's edit box keeps 0.
    EXPECT_TRUE(dialog->onEvent(makeGUIEvent(hue.bar, nullptr, EGUIE_SCROLL_BAR_CHANGED)));
    EXPECT_STREQ(hue.edit->getText(), L"200");
    EXPECT_STREQ(dialog->getBattery()[0].edit->getText(), L"0");

    const struct {
        int button;
        const char* event;
    } kButtons[] = {{1, "colour FILE_SELECTED"}, {2, "colour DIALOG_CANCELLED"}, {0, "colour DIALOG_CANCELLED"}};
    for (const auto& b : kButtons) {
        SCOPED_TRACE(b.event);
        auto* d = static_cast<CGUIColorSelectDialog*>(env->addColorSelectDialog(L"Colour", true));
        d->setName("colour");
        const core::rect<int> r = d->getButton(b.button)->getAbsoluteRect();
        // take empties the log so that only this click's event is compared.
        user.take();
        click(r.getCenter().X, r.getCenter().Y);
        EXPECT_EQ(user.take(), (Log{b.event}));
        // The modal dialog leaves together with its modal screen, so the root holds only the
        // non-modal dialog added first.
        EXPECT_EQ(env->getRootGUIElement()->getChildren().size(), 1u);  // the first dialog alone
    }
}

TEST_F(Dialogs, DragStopsAtTheParentsEdge)
{
    IGUIElement* dialog = env->addColorSelectDialog(L"Colour", false);
    // A press at (150, 95) followed by a move of (10, 5) takes the dialog from (145, 90) to (155,
    // 95).
    env->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, 150, 95));
    env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 160, 100));
    EXPECT_EQ(dialog->getAbsoluteRect().UpperLeftCorner, core::position2d<int>(155, 95));
    env->postEventFromUser(mouse(EMIE_MOUSE_MOVED, 640, 100));  // the root's last column
    // A move that would carry the dialog past the edge is dropped whole rather than shortened, so
    // the corner stays at (155, 95) instead of x = 640 - 350 = 290.
    EXPECT_EQ(dialog->getAbsoluteRect().UpperLeftCorner, core::position2d<int>(155, 95));
}

// A directory of two files and a folder; entering the folder only counts.
class FakeList : public io::IFileList {
public:
    uint32_t getFileCount() const override { return 3; }
    // Any index past 2 gives null.
    const char* getFileName(uint32_t i) const override { return i < 3 ? kNames[i] : nullptr; }
    const char* getFullFileName(uint32_t i) override { return i < 3 ? kFull[i] : nullptr; }
    // Only "sub" is a directory.
    bool isDirectory(uint32_t i) const override { return i == 2; }

private:
    static constexpr const char* kNames[] = {"a.txt", "b.txt", "sub"};
    static constexpr const char* kFull[] = {"/d/a.txt", "/d/b.txt", "/d/sub"};
};

class FakeFileSystem : public io::CFileSystem {
public:
    // The list is newly created on every call.
    io::IFileList* createFileList() const override { return new FakeList(); }
    bool changeWorkingDirectoryTo(const char* dir) override
    {
        // The directory is recorded and success is reported, so the process's directory never
        // changes.
        entered.push_back(dir);
        return true;
    }
    const char* getWorkingDirectory() override { return "/d"; }
    std::vector<std::string> entered;
};

// An environment of its own over the stand-in file system.
class FileDialogs : public WidgetTest {
protected:
    FileDialogs() : files(new FakeFileSystem())
    {
        // The second environment has the same root size and the same user log as the first.
        env2 = new CGUIEnvironment(files.get(), driver, nullptr);
        env2->setRelativePosition({0, 0, 640, 480});
        env2->setUserEventReceiver(&user);
    }
    // The environment is dropped in the body; files is released after it, as members go after the
    // destructor body.
    ~FileDialogs() override { env2->drop(); }
    void click2(int x, int y)
    {
        env2->postEventFromUser(mouse(EMIE_LMOUSE_PRESSED_DOWN, x, y));
        env2->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, x, y));
    }
    boost::intrusive_ptr<FakeFileSystem> files;
    CGUIEnvironment* env2 = nullptr;
};

TEST_F(FileDialogs, FilesAreChosenAndDirectoriesEntered)
{
    auto* dialog = static_cast<CGUIFileOpenDialog*>(env2->addFileOpenDialog(L"Open", true));
    dialog->setName("open");
    // A 350 x 250 dialog in 640 x 480 sits at 145 and (480 - 250) / 2 = 115.
    EXPECT_EQ(dialog->getAbsoluteRect(), core::rect<int>(145, 115, 495, 365));
    IGUIListBox* box = dialog->getFileBox();
    ASSERT_EQ(box->getItemCount(), 3u);
    EXPECT_STREQ(box->getListItem(2), L"sub");
    // Before any file is chosen, the name text shows the working directory.
    EXPECT_STREQ(dialog->getFileNameText()->getText(), L"/d");

    // OK without a file leaves the dialog; its button's click goes on.
    dialog->getButton(1)->setName("ok");
    const core::rect<int> ok = dialog->getButton(1)->getAbsoluteRect();
    click2(ok.getCenter().X, ok.getCenter().Y);
    EXPECT_EQ(user.take(), (Log{"ok BUTTON_CLICKED"}));
    // The dialog is still in place under its modal screen.
    EXPECT_EQ(dialog->getParent()->getType(), EGUIET_MODAL_SCREEN);

    // The list's own events, as its clicks send them.
    box->setSelected(1);
    dialog->onEvent(makeGUIEvent(box, nullptr, EGUIE_LIST_BOX_CHANGED));
    // Selecting a file sets the file name to its full path.
    EXPECT_STREQ(dialog->getFileName(), L"/d/b.txt");
    box->setSelected(2);
    dialog->onEvent(makeGUIEvent(box, nullptr, EGUIE_LIST_BOX_CHANGED));
    // Selecting the directory clears the file name.
    EXPECT_STREQ(dialog->getFileName(), L"");
    dialog->onEvent(makeGUIEvent(box, nullptr, EGUIE_LIST_BOX_SELECTED_AGAIN));
    // Selecting the directory again enters it, by its short name.
    EXPECT_EQ(files->entered, (std::vector<std::string>{"sub"}));
    box->setSelected(0);
    // Selecting a file again is absorbed, and its full path becomes the file name.
    EXPECT_TRUE(dialog->onEvent(makeGUIEvent(box, nullptr, EGUIE_LIST_BOX_SELECTED_AGAIN)));
    EXPECT_STREQ(dialog->getFileName(), L"/d/a.txt");

    // The wheel goes to the list; a list that takes nothing hands it back once.
    SEvent turn = wheel(300, 200, -1.f);
    EXPECT_TRUE(dialog->onEvent(turn));
    box->setEnabled(false);
    // Once the list is disabled, the wheel comes back unhandled.
    EXPECT_FALSE(dialog->onEvent(turn));
    box->setEnabled(true);

    user.take();
    click2(ok.getCenter().X, ok.getCenter().Y);
    // Now that a file is named, OK reports FILE_SELECTED, and the dialog leaves with its modal
    // screen.
    EXPECT_EQ(user.take(), (Log{"open FILE_SELECTED"}));
    EXPECT_TRUE(env2->getRootGUIElement()->getChildren().empty());
}

TEST_F(FileDialogs, CloseAndCancelReportACancellation)
{
    // Each pass adds a new dialog, because the previous one removed itself.
    for (int which : {0, 2}) {
        SCOPED_TRACE(which);
        auto* dialog = static_cast<CGUIFileOpenDialog*>(env2->addFileOpenDialog(L"Open", true));
        dialog->setName("open");
        const core::rect<int> r = dialog->getButton(which)->getAbsoluteRect();
        click2(r.getCenter().X, r.getCenter().Y);
        EXPECT_EQ(user.take(), (Log{"open DIALOG_CANCELLED"}));
        EXPECT_TRUE(env2->getRootGUIElement()->getChildren().empty());
    }
}

}  // namespace
}  // namespace test::gui
