/*
 * Keeps one process-wide set of bindings behind a mutex. The set starts at the defaults, is read
 * from keys.cfg in the settings folder the first time bindings() is called, and is written back by
 * every setBindings call when a settings folder is known; bind and resetBindings both go through
 * setBindings. readBindings splits each line into four bar-separated fields and applies a line
 * only when SDL recognises its action, key and button names, so a damaged line leaves that action
 * as it was. forKey and forPad search in action order. The menu variants settle the arrows, Enter,
 * Escape and their pad counterparts before they fall back to the bindings.
 */
#include "platform/KeyBindings.h"

#include "base/AtomicFile.h"
#include "base/SmallFile.h"
#include "base/TerminalText.h"
#include "platform/WindowSettings.h"

#include <SDL2/SDL_keyboard.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr const char* kActionNames[kActionCount] = {"left", "right", "serve", "pause", "back"};
// A file larger than this is reported by readSmallFile as TooLarge, and nothing in it is applied.
constexpr size_t kMaxKeysFile = 4096;  // five short lines; anything longer is not ours

// The mutex guards g_keysLoaded and g_keysBindings together.
std::mutex g_keysMutex;
bool g_keysLoaded = false;
// Starting at the defaults means that a missing, unreadable or partly damaged file still leaves a
// full set for every action.
KeyBindings g_keysBindings = KeyBindings::defaults();

std::string keysFilePath()
{
    const std::string folder = video_settings_folder();
    return folder.empty() ? std::string() : folder + "keys.cfg";
}

// The caller must hold g_keysMutex. The flag is set before the read, so a failed read is never
// tried again in this run.
void loadKeysOnce()
{
    if (g_keysLoaded)
        return;
    g_keysLoaded = true;
    const std::string path = keysFilePath();
    if (path.empty())
        return;
    // No file is the usual case and goes without a word; anything else is read and judged.
    struct stat st {};
    // When lstat succeeds, something exists at the path (a link is not followed), so it is read.
    // Any failure other than ENOENT, such as a permission error, is also passed to readBindings so
    // that it prints the reason. Only a plain missing file stays silent.
    if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT)
        readBindings(path, g_keysBindings);
}

// Only spaces and carriage returns are trimmed, so CRLF files and padding around the bars both
// parse. Tabs are kept as part of a field.
std::string_view trimKeyField(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

KeyBindings KeyBindings::defaults()
{
    // Rows follow the order of Action: Left, Right, Serve, Pause, Back. Pause has one key, and its
    // second slot holds SDLK_UNKNOWN, which marks an empty slot.
    return {{{SDLK_LEFT, SDLK_a},
             {SDLK_RIGHT, SDLK_d},
             {SDLK_RETURN, SDLK_SPACE},
             {SDLK_p, SDLK_UNKNOWN},
             {SDLK_ESCAPE, SDLK_AC_BACK}},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,
             SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_B}};
}

Action KeyBindings::forKey(SDL_Keycode key) const
{
    // SDLK_UNKNOWN is rejected first because it marks empty slots. Without this check it would
    // match Pause's empty second key and return Pause.
    if (key == SDLK_UNKNOWN)
        return Action::Count;
    // The first match in action order wins. For example, a key listed on both the left and serve
    // lines of the file yields Left.
    for (int a = 0; a < kActionCount; ++a)
        if (keys[a][0] == key || keys[a][1] == key)
            return Action(a);
    return Action::Count;
}

Action KeyBindings::forPad(int button) const
{
    // SDL_CONTROLLER_BUTTON_INVALID marks an unbound pad slot, so it must never match one.
    if (button == SDL_CONTROLLER_BUTTON_INVALID)
        return Action::Count;
    for (int a = 0; a < kActionCount; ++a)
        if (pads[a] == button)
            return Action(a);
    return Action::Count;
}

Action KeyBindings::forMenuKey(SDL_Keycode key) const
{
    switch (key) {
    case SDLK_LEFT: return Action::Left;
    case SDLK_RIGHT: return Action::Right;
    // Up and Down return Count before the bindings are searched. A player who binds Up to serve
    // therefore still gets Count in menus.
    case SDLK_UP:
    case SDLK_DOWN: return Action::Count;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Action::Serve;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Action::Back;
    // Only keys that are not handled above reach the bindings.
    default: return forKey(key);
    }
}

Action KeyBindings::forMenuPad(int button) const
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Action::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Action::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Action::Count;
    case SDL_CONTROLLER_BUTTON_A: return Action::Serve;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return Action::Back;
    default: return forPad(button);
    }
}

const char* actionName(Action action)
{
    const int a = int(action);
    // Any value outside the table, Count included, gives an empty name rather than reading past
    // kActionNames.
    return a >= 0 && a < kActionCount ? kActionNames[a] : "";
}

KeyBindings bindings()
{
    std::lock_guard lock(g_keysMutex);
    loadKeysOnce();
    // The result is a copy, so callers use it without holding the lock.
    return g_keysBindings;
}

void setBindings(const KeyBindings& b)
{
    std::lock_guard lock(g_keysMutex);
    // Setting the flag here stops a later bindings() call from loading the file over values set in
    // this run.
    g_keysLoaded = true;
    g_keysBindings = b;
    const std::string path = keysFilePath();
    // The write happens under the lock, so concurrent setBindings calls reach the file in the same
    // order they changed memory. A failed write keeps the in-memory set.
    if (!path.empty())
        writeBindings(path, b);
}

void resetBindings() { setBindings(KeyBindings::defaults()); }

std::string bindingName(int action, int column)
{
    // An out-of-range action or column gives an empty name, the same as an unbound slot.
    if (action < 0 || action >= kActionCount || column < 0 || column > 2)
        return {};
    const KeyBindings b = bindings();
    if (column == 2) {
        const char* name = b.pads[action] == SDL_CONTROLLER_BUTTON_INVALID
                               ? nullptr
                               : SDL_GameControllerGetStringForButton(b.pads[action]);
        return name ? name : "";
    }
    const SDL_Keycode key = b.keys[action][column];
    return key == SDLK_UNKNOWN ? std::string() : std::string(SDL_GetKeyName(key));
}

// Does nothing for an out-of-range action or column. Otherwise it works on a copy and saves it
// through setBindings.
void bind(int action, int column, int code)
{
    if (action < 0 || action >= kActionCount || column < 0 || column > 2)
        return;
    KeyBindings b = bindings();
    if (column == 2) {
        // Every other holder of the button loses it first, so a button ends up bound to one
        // action. For example, binding A to Left clears Serve's pad slot.
        for (auto& pad : b.pads)
            if (pad == code)
                pad = SDL_CONTROLLER_BUTTON_INVALID;
        b.pads[action] = SDL_GameControllerButton(code);
    } else {
        // The same applies to keys across both key columns of all actions. For example, binding
        // Space to Left column 0 clears Serve's second key.
        for (auto& keys : b.keys)
            for (SDL_Keycode& key : keys)
                if (key == code)
                    key = SDLK_UNKNOWN;
        b.keys[action][column] = code;
    }
    setBindings(b);
}

bool readBindings(const std::string& path, KeyBindings& out)
{
    std::string text;
    base::ReadFailure failure;
    if (!base::readSmallFile(path, kMaxKeysFile, text, &failure)) {
        std::fprintf(stderr, "quendrax: input: %s\n",
                     (failure.kind == base::ReadFailure::TooLarge
                          ? base::tr("{1} is too long, the default keys stay", {base::terminalText(path)})
                          : base::tr("{1} cannot be read: {2}, the default keys stay",
                                     {base::terminalText(path), failure.reason}))
                         .c_str());
        return false;
    }
    // Lines are parsed into a copy of out, which is assigned back at the end. Actions missing from
    // the file and damaged lines therefore keep the values out already had.
    bool damaged = false;
    KeyBindings b = out;
    std::string_view rest = text;
    while (!rest.empty()) {
        // With no newline left, find gives npos and min turns it into the end of the text, so the
        // last line needs no newline.
        const size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = trimKeyField(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.empty())
            continue;
        std::string_view fields[4];
        int n = 0;
        // Splits on bars into at most four fields. For "left|Left|A", n ends at 3. For five
        // fields, text remains in line after the fourth. Both cases are treated as damage below.
        while (n < 4) {
            const size_t bar = std::min(line.find('|'), line.size());
            fields[n++] = trimKeyField(line.substr(0, bar));
            if (bar == line.size()) {
                line = {};
                break;
            }
            line.remove_prefix(bar + 1);
        }
        int action = -1;
        // Action names are distinct, so at most one matches. An unknown name leaves action at -1.
        for (int a = 0; a < kActionCount; ++a)
            if (fields[0] == kActionNames[a])
                action = a;
        if (n != 4 || !line.empty() || action < 0) {
            damaged = true;
            continue;
        }
        SDL_Keycode keys[2];
        bool ok = true;
        for (int k = 0; k < 2; ++k) {
            // An empty field means unbound. A non-empty field that SDL does not know damages the
            // whole line, and then none of its fields are applied.
            keys[k] = fields[1 + k].empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(std::string(fields[1 + k]).c_str());
            ok = ok && (fields[1 + k].empty() || keys[k] != SDLK_UNKNOWN);
        }
        const SDL_GameControllerButton pad =
            fields[3].empty() ? SDL_CONTROLLER_BUTTON_INVALID
                              : SDL_GameControllerGetButtonFromString(std::string(fields[3]).c_str());
        ok = ok && (fields[3].empty() || pad != SDL_CONTROLLER_BUTTON_INVALID);
        if (!ok) {
            damaged = true;
            continue;
        }
        // A later line for the same action overwrites an earlier one. A key given to two actions
        // is kept in both.
        b.keys[action][0] = keys[0];
        b.keys[action][1] = keys[1];
        b.pads[action] = pad;
    }
    // One message covers the whole file, however many lines are damaged.
    if (damaged)
        std::fprintf(
            stderr, "quendrax: input: %s\n",
            base::tr("{1} has lines that are not keys, those keep their defaults", {base::terminalText(path)}).c_str());
    out = b;
    // The function returns false for any damaged line, even though out still receives the good
    // lines.
    return !damaged;
}

bool writeBindings(const std::string& path, const KeyBindings& b)
{
    std::string text;
    // Writes every action in order as "name|key|key|button", with empty fields for unbound slots.
    // This is the same format readBindings accepts.
    for (int a = 0; a < kActionCount; ++a) {
        const char* pad =
            b.pads[a] == SDL_CONTROLLER_BUTTON_INVALID ? "" : SDL_GameControllerGetStringForButton(b.pads[a]);
        // SDL_GetKeyName's buffer is one: each name is copied before the next is asked for.
        text += kActionNames[a];
        for (int k = 0; k < 2; ++k) {
            text += '|';
            if (b.keys[a][k] != SDLK_UNKNOWN)
                text += SDL_GetKeyName(b.keys[a][k]);
        }
        text += '|';
        text += pad ? pad : "";
        text += '\n';
    }
    base::WriteFailure failure;
    // The atomic write either replaces the file as a whole or leaves the old one in place.
    if (base::writeFileAtomically(path, text, &failure))
        return true;
    // The flag is shared by all calls, so only the first failure in a run is printed. Later
    // failures still return false.
    static std::atomic<bool> said{false};  // a folder that stays unwritable is named once
    if (!said.exchange(true))
        std::fprintf(stderr, "quendrax: input: %s\n",
                     base::tr("{1} cannot be written: {2}; the keys last only this run",
                              {base::terminalText(path), base::systemReason(failure.error)})
                         .c_str());
    return false;
}

}  // namespace platform
