/*
 * Feeds a script's desktop key and gamepad lines into the game's input. Keys become SDL key
 * events. With the SDL video backend they join SDL's queue for the window to pump; otherwise a
 * headless SdlInput for a 600x1024 picture, made on first use, handles them. Pad lines plug,
 * unplug or drive one SDL virtual joystick, kept in file-level state: either a game controller or
 * a plain stick. poll drains SDL's events into the headless input and ends its frame once per
 * frame number.
 */
#include "platform/ScriptDevices.h"

#include "platform/InputScript.h"
#include "platform/SdlInput.h"
#include "platform/VideoBackend.h"
#include "platform/WindowSettings.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string_view>

namespace platform {

namespace {

constexpr int kScriptPictureW = 600, kScriptPictureH = 1024;

std::unique_ptr<SdlInput> g_scriptInput;  // headless only: a window has its own
bool g_scriptPadsReady = false;
bool g_scriptPadsFailed = false;
SDL_Joystick* g_scriptPad = nullptr;
int g_scriptPadIndex = -1;
bool g_scriptPadIsStick = false;
// UINT64_MAX, so the first poll ends a frame whatever its number.
uint64_t g_scriptLastFrame = UINT64_MAX;

// Windowed means the current video backend is named "sdl"; without a backend, input goes headless.
bool scriptWindowed()
{
    const VideoBackend* video = Video::current();
    return video && std::string_view(video->name()) == "sdl";
}

SdlInput& scriptInput(EventHub& hub)
{
    if (!g_scriptInput) {
        g_scriptInput = std::make_unique<SdlInput>(hub, kScriptPictureW, kScriptPictureH);
        g_scriptInput->setWindow(kScriptPictureW, kScriptPictureH);
    }
    return *g_scriptInput;
}

void deliverScriptKey(SDL_Event& e, EventHub& hub)
{
    if (scriptWindowed())
        SDL_PushEvent(&e);
    else
        scriptInput(hub).handle(e);
}

// Starts SDL's game-controller subsystem and loads the pad mappings from the settings folder,
// once. A failure is remembered, so it is reported once and not retried.
bool scriptPadsReady()
{
    if (g_scriptPadsReady || g_scriptPadsFailed)
        return g_scriptPadsReady;
    SdlInput::takeMappingsFileHint();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "quendrax: input: the script's gamepad cannot be made: %s\n", SDL_GetError());
        g_scriptPadsFailed = true;
        return false;
    }
    SdlInput::loadPadMappings(video_settings_folder());
    g_scriptPadsReady = true;
    return true;
}

void plugScriptPad(bool stick)
{
    // One pad at a time: a plug while one is in place does nothing.
    if (g_scriptPad || !scriptPadsReady())
        return;
    if (stick) {
        // A stick has 2 axes, 4 buttons and no hats, of unknown type.
        g_scriptPadIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    } else {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Quendrax script pad";
        g_scriptPadIndex = SDL_JoystickAttachVirtualEx(&desc);
    }
    // An attach failure leaves a negative index, so nothing is opened and the line reports SDL's
    // error.
    g_scriptPad = g_scriptPadIndex >= 0 ? SDL_JoystickOpen(g_scriptPadIndex) : nullptr;
    g_scriptPadIsStick = stick;
    if (!g_scriptPad)
        std::fprintf(stderr, "quendrax: input: the script's gamepad cannot be plugged: %s\n", SDL_GetError());
}

void unplugScriptPad()
{
    if (!g_scriptPad)
        return;
    // The instance id is read before closing, and the device index to detach is found again by
    // that id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(g_scriptPad);
    SDL_JoystickClose(g_scriptPad);
    g_scriptPad = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id)
            SDL_JoystickDetachVirtual(i);
}

void scriptPadLine(const std::string& words)
{
    std::istringstream in(words);
    std::string what, arg;
    in >> what >> arg;
    if (what == "plug")
        return plugScriptPad(arg == "stick");
    if (what == "unplug")
        return unplugScriptPad();
    // Button and axis lines that come before a plug are dropped.
    if (!g_scriptPad)
        return;
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(what.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID) {
        // A stick without a mapping has its A and B as its first two buttons.
        const int index = !g_scriptPadIsStick                 ? int(button)
                          : button == SDL_CONTROLLER_BUTTON_A ? 0
                          : button == SDL_CONTROLLER_BUTTON_B ? 1
                                                              : -1;
        if (index >= 0)
            SDL_JoystickSetVirtualButton(g_scriptPad, index, arg == "down" ? SDL_PRESSED : SDL_RELEASED);
        return;
    }
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(what.c_str());
    // A stick takes only the left stick's two axes. An unknown name gives
    // SDL_CONTROLLER_AXIS_INVALID (-1), which either pad ignores.
    const int index = !g_scriptPadIsStick ? int(axis) : axis <= SDL_CONTROLLER_AXIS_LEFTY ? int(axis) : -1;
    if (index >= 0)
        SDL_JoystickSetVirtualAxis(g_scriptPad, index, Sint16(std::stoi(arg)));
}

}  // namespace

void scriptdevices::event(const ScriptEvent& ev, EventHub& hub)
{
    if (ev.kind == ScriptEvent::Kind::Pad) {
        scriptPadLine(ev.words);
        return;
    }
    if (ev.kind != ScriptEvent::Kind::DeviceKey)
        return;
    SDL_Event e{};
    // A non-zero id means a key press, zero its release.
    e.type = ev.id ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = ev.id ? SDL_PRESSED : SDL_RELEASED;
    // The key is looked up by SDL's key name, and its scancode follows from that key.
    e.key.keysym.sym = SDL_GetKeyFromName(ev.words.c_str());
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    deliverScriptKey(e, hub);
}

void scriptdevices::poll(EventHub& hub, uint64_t frame)
{
    if (scriptWindowed())
        return;  // the window pumps SDL and ends its frames itself
    // SDL's queue is drained only once the gamepad subsystem has started here.
    if (g_scriptPadsReady) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            scriptInput(hub).handle(e);
    }
    // endFrame runs once per frame number, however many times the pump calls poll in that frame.
    if (g_scriptInput && frame != g_scriptLastFrame) {
        g_scriptLastFrame = frame;
        g_scriptInput->endFrame();
    }
}

}  // namespace platform
