#pragma once
// The player's keys and pad buttons for the actions that can be changed: move left and right,
// serve/fire, pause and back. Two keys and one pad button an action, kept as a small text file in
// the settings folder ("keys.cfg"): one line an action, "NAME|KEY|KEY|BUTTON" with SDL's names.
// A missing file means the defaults; a damaged line is named once and keeps its defaults.

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include <string>

namespace platform {

enum class Action { Left, Right, Serve, Pause, Back, Count };
constexpr int kActionCount = int(Action::Count);

struct KeyBindings {
    SDL_Keycode keys[kActionCount][2];
    SDL_GameControllerButton pads[kActionCount];

    static KeyBindings defaults();
    // The action a key or a button stands for, or Count.
    Action forKey(SDL_Keycode key) const;
    Action forPad(int button) const;
    // Outside a level the menu keys keep their menu meaning whatever is bound to them: the arrows
    // move (Left, Right; Up and Down are Count, the callers' own), Enter and the pad's A press,
    // Escape, AC Back and the pad's B and Back go back; any other key is its binding.
    Action forMenuKey(SDL_Keycode key) const;
    Action forMenuPad(int button) const;
};

const char* actionName(Action action);  // "left", "right", "serve", "pause", "back"

// The bindings in force (the file's, read once on first use) and changes to them, saved at once.
KeyBindings bindings();
void setBindings(const KeyBindings& bindings);
void resetBindings();

// The Controls screen: columns 0 and 1 are an action's keys, 2 its pad button. A name is SDL's
// ("Left", "Return", "dpleft"), empty for none. Binding a key or button takes it from any other
// place it held; the change is saved at once.
std::string bindingName(int action, int column);
void bind(int action, int column, int code);

// Reads and writes one file; false and one line naming the file when it cannot be read.
bool readBindings(const std::string& path, KeyBindings& out);
bool writeBindings(const std::string& path, const KeyBindings& bindings);

}  // namespace platform
