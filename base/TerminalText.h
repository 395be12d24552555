#pragma once
// A path or a player's word on its way to the terminal: a file name may hold an escape sequence
// or a newline, which printed raw would drive the terminal or forge a line. Control characters,
// bytes that are not UTF-8 and the backslash come out as \xHH (\\ for the backslash); the rest
// stays as it is, so an ordinary path reads unchanged.

#include <string>
#include <initializer_list>
#include <string_view>

namespace base {

std::string terminalText(std::string_view text);

}  // namespace base

namespace base {

// The program's own lines in the player's language, from the gettext catalogue "quendrax" of
// po/<lang>.po (entries with msgctxt "terminal"). `exe` is the running program's path: an installed
// one reads <prefix>/share/locale, one in the build tree the build's locale/ folder. Call once,
// first thing in main, before any thread: it may set LANGUAGE.
void startTerminalLanguage(const std::string& exe);

// The terminal's lines in `language` from now on, whatever the environment asks: a catalogue's
// name ("fr", "pt_BR"), or "en" for the English. For a line the game itself would show in its
// own language (the one its save chose). Before any thread, as startTerminalLanguage.
void setTerminalLanguage(const std::string& language);

// The catalogue's folder for a program at `exe`.
std::string terminalLocaleFolder(const std::string& exe);

// The system's reason for `error` (strerror's) in the player's language and script.
std::string systemReason(int error);

// Marks a line kept in a constant and translated where it is printed.
constexpr const char* trLater(const char* english) { return english; }

// The translation of `english`, or `english` itself where there is none.
std::string tr(const char* english);
// The same with {1}..{9} replaced by args[0]..args[8]: a translation may move them.
std::string tr(const char* english, std::initializer_list<std::string_view> args);

// Game text `id` (msgctxt "<id>") of the string tables as the catalogue has it, `english` without one.
std::string gameText(int id, const char* english);

}  // namespace base
