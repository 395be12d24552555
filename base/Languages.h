#pragma once
// The languages the player asks for, read from the environment as gettext reads it: the game's
// texts and the terminal's lines pick from the same list, so both speak the same language.

#include <string>
#include <vector>

namespace base {

// Most wanted first: the colon list of LANGUAGE ("pt_BR:fr"), unless the locale is C or POSIX,
// then the locale's own language ("de_DE"); each without its codeset or modifier.
std::vector<std::string> locale_languages();

}  // namespace base
