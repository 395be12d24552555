#pragma once
// Where the player's files live, chosen once at start-up by the program (program/Places.h) and
// asked for by any layer that reads or writes one: the window settings and key bindings sit in
// the config folder ($XDG_CONFIG_HOME/quendrax/ installed, <run folder>/data/ in a run folder).

#include <string>

namespace platform {

// The config folder: absolute, ending in a slash; empty means nothing is kept.
void setConfigFolder(const std::string& folder);
std::string configFolder();
// "<config folder>NAME", or empty while no config folder is set.
std::string configFile(const std::string& name);

}  // namespace platform
