// The Controls screen's keys and pad: a panel over the hub listing each action the player can
// move (left, right, serve/fire, pause, back) with its two keys and its pad button. A cell pressed
// waits for the next key or pad button, which takes that place (and leaves any other); Escape
// while waiting keeps the old one. Reset puts back the defaults once the player says Yes to its
// question (No, the focus's first answer, or Escape keeps them); Done (Escape) closes the panel.
// The bindings live in the platform's settings file, saved at each change. Keys and buttons are
// named as players know them, from the string tables; a key taken from another action says so.
#include "game/screens/KeysPanel.h"

#include "game/controller/CAIGame.h"
#include "game/controller/KeyFocus.h"
#include "game/draw/FittedLabel.h"
#include "game/draw/GameText.h"
#include "game/draw/UiPalette.h"
#include "game/screens/WrappedText.h"

#include "base/KeyWords.h"
#include "framework/AppPlaybook.h"
#include "framework/DrawnText.h"
#include "framework/GameKeys.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "framework/ViDuz.h"
#include "platform/Input.h"

#include <string>

namespace keys_panel {

namespace {

constexpr int kActions = 5, kColumns = 3;
constexpr int kCellSlot = 20, kResetSlot = kCellSlot + kActions * kColumns;
static_assert(kDoneSlot == kResetSlot + 1 && kNoSlot == kDoneSlot + 1);
constexpr int kYesSlot = kNoSlot + 1;
constexpr int kEscape = 27;  // SDL's key code of Escape
constexpr int kActionText[kActions] = {683, 684, 685, 686, 687};
constexpr int kTitle = 682, kReset = 688, kDone = 689, kPressKey = 690, kPressButton = 691, kKeysHead = 692,
              kPadHead = 693;

constexpr int kTakenFromAnother = 1124;
constexpr int kResetQuestion = 1399, kYesText = 206, kNoText = 207;

bool s_open = false;
int s_waiting = -1;     // the cell waiting for a key, or -1
bool s_asking = false;  // Reset's question is up: its Yes and No are the only buttons

struct Box {
    int x, y, w, h;
};

void SayBinding(int action, int column, const Box& b);

Box Cell(int action, int column)
{
    const int x = column == 0 ? 232 : column == 1 ? 342 : 452;
    return {x, 300 + action * 86, column == 2 ? 110 : 100, 64};
}

Box ResetBox() { return {40, Screen_Height() - 110, 220, 80}; }
Box DoneBox() { return {Screen_Width() - 260, Screen_Height() - 110, 240, 80}; }
Box QuestionBox() { return {40, 380, Screen_Width() - 80, 260}; }
Box YesBox() { return {70, 540, 220, 72}; }
Box NoBox() { return {Screen_Width() - 290, 540, 220, 72}; }

void Add(int slot, const Box& b)
{
    CAIGame::Touch_Add_Button(kLayer, slot, 0, CAITouchObj::RECT, b.x, b.y, b.w, b.h, -1, GAME_KEY_CONFIRM, 0);
}

void Say(const wchar_t* text, int x, int y)
{
    if (CAISprite* font = CAIGame::_sprites[7]; font && text)
        font->DrawString(const_cast<wchar_t*>(text), x, y, 3, COLOR_NONE);
}

void Say(const std::string& ascii, int x, int y) { Say(drawn_text::FromUtf8(ascii).c_str(), x, y); }

// A name in its cell: a long one ("Steuerkreuz rechts") made smaller or put on two lines.
void Fit(const wchar_t* text, const Box& b) { fitted_label::Draw(CAIGame::_sprites[7], text, b.x, b.y, b.w, b.h); }

void SayBinding(int action, int column, const Box& b)
{
    const std::string name = BindingName(action, column);
    const bool pad = column == 2;
    if (const int id = base::key_words::WordId(pad, name)) {
        Fit(game_text::Text(id), b);
        return;
    }
    const char* letter = pad ? base::key_words::PadLetter(name) : nullptr;
    Fit(drawn_text::FromUtf8(letter ? letter : name.empty() ? "-" : name).c_str(), b);
}

// The cells' rims are a quiet blue, and the cell in focus is lit: yellow is the focus's alone, as
// on every other screen.
constexpr unsigned kRim = 0xFF5B6E96u, kLit = 0xFF6F8FDAu;

bool Focused(const Box& b)
{
    int x, y, w, h;
    return keyfocus::Shown() && keyfocus::Region(x, y, w, h) && x == b.x && y == b.y && w == b.w && h == b.h;
}

void Panel(const Box& b, unsigned fill)
{
    ViDuz::SetColorRGBA(kRim);
    ViDuz::FillRect(b.x - 3, b.y - 3, b.w + 6, b.h + 6);
    ViDuz::SetColorRGBA(Focused(b) ? kLit : fill);
    ViDuz::FillRect(b.x, b.y, b.w, b.h);
}

// The question opened or closed: the buttons under it go, and the focus starts again on the
// screen's first (No, or Done).
void Ask(bool asking)
{
    s_asking = asking;
    CAIGame::Touch_RemoveAllObj();
    keyfocus::FocusFirst();
}

void Answer(bool yes)
{
    Ask(false);
    Trace("keys reset %s", yes ? "yes" : "no");
    if (yes)
        ResetBindings();
    CAIGame::SND_PlaySFXSound(yes ? SND_MENU_CONFIRM : SND_MENU_BACK);
}

}  // namespace

int FocusSlot() { return s_asking ? kNoSlot : kDoneSlot; }

bool Key(int sym, bool down)
{
    if (!s_open || s_waiting >= 0 || !down)
        return false;
    if (s_asking && sym == platform::KEYCODE_ESCAPE) {
        Answer(false);
        return true;
    }
    // Down from the table's last row goes to Done, which changes nothing, never to Reset.
    int x = 0, y = 0, w = 0, h = 0;
    if (s_asking || sym != platform::KEYCODE_DOWN || !keyfocus::Region(x, y, w, h))
        return false;
    for (int c = 0; c < kColumns; ++c) {
        const Box b = Cell(kActions - 1, c);
        if (x == b.x && y == b.y && w == b.w && h == b.h) {
            const Box done = DoneBox();
            keyfocus::MoveTo(done.x, done.y, done.w, done.h);
            return true;
        }
    }
    return false;
}

void Open()
{
    s_open = true;
    s_waiting = -1;
    s_asking = false;
    CAIGame::Touch_RemoveAllObj();
    keyfocus::FocusFirst();  // on Done, not on the cell nearest the button that opened it
}

bool IsOpen() { return s_open; }

void Close()
{
    if (s_waiting >= 0)
        StopBindingCapture();
    s_open = false;
    s_waiting = -1;
    s_asking = false;
    CAIGame::Touch_RemoveAllObj();
    keyfocus::FocusFirst();
}

bool Update()
{
    using G = CAIGame;
    if (!s_open)
        return false;
    if (s_waiting >= 0) {
        bool pad = false;
        int code = 0;
        if (TakeBindingCapture(pad, code)) {
            const int action = s_waiting / kColumns, column = s_waiting % kColumns;
            if ((column == 2) == pad && !(!pad && code == kEscape)) {
                int heldBefore = 0, heldAfter = 0;
                for (int a = 0; a < kActions; ++a)
                    for (int c = 0; c < kColumns; ++c)
                        heldBefore += BindingName(a, c).empty() ? 0 : 1;
                const bool emptyBefore = BindingName(action, column).empty();
                Bind(action, column, code);
                for (int a = 0; a < kActions; ++a)
                    for (int c = 0; c < kColumns; ++c)
                        heldAfter += BindingName(a, c).empty() ? 0 : 1;
                // A place emptied elsewhere: the key or button left another action, which is said.
                if (heldAfter < heldBefore + (emptyBefore ? 1 : 0))
                    G::ShowNotice(kTakenFromAnother);
            }
            s_waiting = -1;
            G::SND_PlaySFXSound(SND_MENU_CONFIRM);
            G::ResetKey();
        }
        return true;
    }
    if (s_asking) {
        // No first: the answer the focus starts on.
        Add(kNoSlot, NoBox());
        Add(kYesSlot, YesBox());
    } else {
        for (int a = 0; a < kActions; ++a)
            for (int c = 0; c < kColumns; ++c)
                Add(kCellSlot + a * kColumns + c, Cell(a, c));
        Add(kResetSlot, ResetBox());
        Add(kDoneSlot, DoneBox());
    }
    if (!G::WasKeyReleased(GAME_KEY_CONFIRM) || !G::s_curObj)
        return true;
    G::ResetAKey(GAME_KEY_CONFIRM);
    const int slot = G::s_curObj->m_slot;
    if (s_asking) {
        if (slot == kYesSlot || slot == kNoSlot)
            Answer(slot == kYesSlot);
    } else if (slot >= kCellSlot && slot < kResetSlot) {
        s_waiting = slot - kCellSlot;
        StartBindingCapture();
        G::SND_PlaySFXSound(SND_MENU_CONFIRM);
    } else if (slot == kResetSlot) {
        Ask(true);
        Trace("keys reset asks");
        G::SND_PlaySFXSound(SND_MENU_CONFIRM);
    } else if (slot == kDoneSlot) {
        G::SND_PlaySFXSound(SND_MENU_BACK);
        Close();
    }
    return true;
}

void Paint()
{
    using G = CAIGame;
    if (!s_open)
        return;
    const int W = Screen_Width(), H = Screen_Height();
    ViDuz::SetClip(0, 0, W, H);
    ViDuz::SetColorRGBA(0xE0101830u);
    ViDuz::FillRect(0, 0, W, H);
    Say(game_text::Text(kTitle), W / 2, 200);
    if (s_asking) {
        // The question alone under the title: the table's words would show through its panel.
        const Box q = QuestionBox();
        Panel(q, 0xF0101830u);
        if (const wchar_t* text = game_text::Text(kResetQuestion))
            wrapped_text::DrawWrapped(CAIGame::_sprites[7], text, q.w - 48, q.x + 24, q.y + 24, 0);
        for (const auto& [b, t] : {std::pair{YesBox(), kYesText}, std::pair{NoBox(), kNoText}}) {
            Panel(b, ui_palette::kButton);
            Fit(game_text::Text(t), b);
        }
        G::PaintLinkNotice();
        return;
    }
    Say(game_text::Text(kKeysHead), 342, 270);
    Say(game_text::Text(kPadHead), 507, 270);
    for (int a = 0; a < kActions; ++a) {
        Fit(game_text::Text(kActionText[a]), {10, Cell(a, 0).y, 220, 64});
        for (int c = 0; c < kColumns; ++c) {
            const Box b = Cell(a, c);
            const bool waiting = s_waiting == a * kColumns + c;
            Panel(b, waiting ? ui_palette::kButtonOn : ui_palette::kButton);
            if (waiting)
                Say(std::string("?"), b.x + b.w / 2, b.y + b.h / 2);
            else
                SayBinding(a, c, b);
        }
    }
    const Box reset = ResetBox(), done = DoneBox();
    Panel(reset, ui_palette::kGreen);
    Say(game_text::Text(kReset), reset.x + reset.w / 2, reset.y + reset.h / 2);
    Panel(done, ui_palette::kGreen);
    Say(game_text::Text(kDone), done.x + done.w / 2, done.y + done.h / 2);
    if (s_waiting >= 0)
        Say(game_text::Text(s_waiting % kColumns == 2 ? kPressButton : kPressKey), W / 2, 760);
    G::PaintLinkNotice();
}

}  // namespace keys_panel
