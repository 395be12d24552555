/*
 * Turns an input script into ScriptEvents, one per line of the form "FRAME COMMAND ARGS", skipping
 * blank and '#' lines. parse splits each line into words, reads the frame, checks frames never go
 * backwards, and has parseCommand fill the event from the fixed-count command table or the free
 * forms test, keydown, keyup and pad. The first bad line stops parsing with an error naming its
 * line; load reads a file whole and hands its text to parse.
 */
#include "platform/InputScript.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <cstdlib>

namespace platform {

namespace {

// Spaces, tabs and carriage returns all separate words: "  5\ttouch 0 10 20\r" gives five words, a
// blank line none.
std::vector<std::string_view> split(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        const size_t begin = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            ++at;
        if (at > begin)
            words.push_back(line.substr(begin, at - begin));
    }
    return words;
}

// The whole word must be the number: "12x" and "+3" fail, while "-1" reads for a signed type.
template <typename T>
bool number(std::string_view word, T& out)
{
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool force(std::string_view word, double& out)
{
    // from_chars for double is not in every library; strtod on a copy is.
    const std::string copy(word);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // strtod needs a terminated string, hence the copy; empty text, trailing characters,
    // infinities and NaN are refused.
    return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(out);
}

// args counts the words after the command's name.
struct Command {
    const char* name;
    ScriptEvent::Kind kind;
    size_t args;
};

constexpr Command kCommands[] = {
    {"touch", ScriptEvent::Kind::Touch, 3},
    {"move", ScriptEvent::Kind::Move, 3},
    {"release", ScriptEvent::Kind::Release, 3},
    {"key", ScriptEvent::Kind::Key, 1},
    {"pause", ScriptEvent::Kind::Pause, 0},
    {"resume", ScriptEvent::Kind::Resume, 0},
    {"keyboard", ScriptEvent::Kind::KeyboardShown, 1},
    {"accel", ScriptEvent::Kind::Accel, 3},
    {"shot", ScriptEvent::Kind::Shot, 1},
    {"exit", ScriptEvent::Kind::Exit, 0},
    {"close", ScriptEvent::Kind::Close, 0},
};

// "pad plug [stick]", "pad unplug", "pad BUTTON down|up", "pad AXIS VALUE" (SDL's names).
std::string parsePad(const std::vector<std::string_view>& w, ScriptEvent& ev)
{
    ev.kind = ScriptEvent::Kind::Pad;
    // words holds the pad's arguments joined by single spaces, filled before they are checked.
    for (size_t i = 2; i < w.size(); ++i)
        ev.words += (i > 2 ? " " : "") + std::string(w[i]);
    if (w.size() == 3 && (w[2] == "plug" || w[2] == "unplug"))
        return {};
    if (w.size() == 4 && w[2] == "plug" && w[3] == "stick")
        return {};
    if (w.size() == 4) {
        const std::string name(w[2]);
        if (SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID &&
            (w[3] == "down" || w[3] == "up"))
            return {};
        int value = 0;
        // An axis value must fit a signed 16-bit range, -32768 to 32767.
        if (SDL_GameControllerGetAxisFromString(name.c_str()) != SDL_CONTROLLER_AXIS_INVALID && number(w[3], value) &&
            value >= -32768 && value <= 32767)
            return {};
    }
    return "pad takes plug [stick], unplug, a button and down or up, or an axis and a value";
}

// Fills ev from the words after the frame; an empty answer means the line is good.
std::string parseCommand(const std::vector<std::string_view>& w, ScriptEvent& ev)
{
    const Command* cmd = nullptr;
    // Names are distinct, so at most one entry matches.
    for (const auto& c : kCommands)
        if (w[1] == c.name)
            cmd = &c;
    if (!cmd && w[1] == "test") {
        if (w.size() < 3)
            return "test needs words";
        ev.kind = ScriptEvent::Kind::Test;
        for (size_t i = 2; i < w.size(); ++i)
            ev.words += (i > 2 ? " " : "") + std::string(w[i]);
        return {};
    }
    if (!cmd && (w[1] == "keydown" || w[1] == "keyup")) {
        if (w.size() != 3)
            return std::string(w[1]) + " takes a key's name";
        ev.kind = ScriptEvent::Kind::DeviceKey;
        // id is 1 for a press, 0 for a release; the name must be one SDL knows.
        ev.id = w[1] == "keydown" ? 1 : 0;
        ev.words = std::string(w[2]);
        if (SDL_GetKeyFromName(ev.words.c_str()) == SDLK_UNKNOWN)
            return "no key is called \"" + ev.words + "\"";
        return {};
    }
    if (!cmd && w[1] == "pad")
        return parsePad(w, ev);
    if (!cmd)
        return "unknown command \"" + std::string(w[1]) + "\"";
    // parse guarantees two words, so this cannot underflow; "10 touch 0 5" has two arguments where
    // three are needed.
    if (w.size() - 2 != cmd->args)
        return std::string(cmd->name) + " takes " + std::to_string(cmd->args) + " argument(s)";
    ev.kind = cmd->kind;
    switch (cmd->kind) {
    case ScriptEvent::Kind::Touch:
    case ScriptEvent::Kind::Move:
    case ScriptEvent::Kind::Release:
        // Negative touch ids are refused; positions may be any int.
        if (!number(w[2], ev.id) || ev.id < 0)
            return "bad touch id \"" + std::string(w[2]) + "\"";
        if (!number(w[3], ev.x) || !number(w[4], ev.y))
            return "bad position";
        return {};
    // A key code may be any int, negative included.
    case ScriptEvent::Kind::Key: return number(w[2], ev.id) ? "" : "bad key code \"" + std::string(w[2]) + "\"";
    case ScriptEvent::Kind::KeyboardShown:
        // The table's kind stands for both; "hidden" swaps it.
        if (w[2] == "hidden")
            ev.kind = ScriptEvent::Kind::KeyboardHidden;
        else if (w[2] != "shown")
            return "keyboard takes shown or hidden";
        return {};
    case ScriptEvent::Kind::Accel:
        for (int i = 0; i < 3; ++i)
            if (!force(w[2 + size_t(i)], ev.force[i]))
                return "bad force \"" + std::string(w[2 + size_t(i)]) + "\"";
        return {};
    case ScriptEvent::Kind::Shot:
        ev.path = std::string(w[2]);
        // ".png" alone is refused, "a.png" accepted; the check is case-sensitive.
        if (ev.path.size() < 5 || ev.path.compare(ev.path.size() - 4, 4, ".png") != 0)
            return "shot needs a path ending in .png";
        return {};
    // pause, resume, exit and close carry nothing beyond their kind.
    default: return {};
    }
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string& error)
{
    InputScript script;
    size_t lineNo = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        // A last line without a newline is still read, and the loop ends when text runs out.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        const auto w = split(line);
        // A word is never empty, so w[0][0] exists; only a first word starting with '#' marks a
        // comment, so "5 #x" is parsed.
        if (w.empty() || w[0][0] == '#')
            continue;
        // Returns std::nullopt, which converts to the empty optional the function returns.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        ScriptEvent ev;
        if (!number(w[0], ev.frame))
            return fail("bad frame number \"" + std::string(w[0]) + "\"");
        if (w.size() < 2)
            return fail("missing command");
        // Equal frames are allowed and keep the file's order.
        if (!script.m_events.empty() && ev.frame < script.m_events.back().frame)
            return fail("frame " + std::to_string(ev.frame) + " comes after frame " +
                        std::to_string(script.m_events.back().frame));
        if (std::string why = parseCommand(w, ev); !why.empty())
            return fail(why);
        script.m_events.push_back(std::move(ev));
    }
    // Text with no commands gives an empty script, not an error.
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    // read() turns a failing read (a folder opens, then fails with EISDIR) into badbit; the
    // stream buffer's iterator would throw it instead.
    char chunk[65536];
    // A short last read sets eof but still appends its gcount bytes before the loop stops.
    while (in && (in.read(chunk, sizeof chunk), in.gcount() > 0))
        text.append(chunk, size_t(in.gcount()));
    // A missing file fails to open; a folder opens, then its read sets badbit.
    if (!in.is_open() || in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return parse(text, error);
}

}  // namespace platform
