#ifndef AUTOCUT_CONFIG_LINKED_LIBRARY_H
#define AUTOCUT_CONFIG_LINKED_LIBRARY_H

#include "autocut_library.h"

namespace autocut::config {

// The library's eleven exports as the planner and the runner take them,
// bound to the library this one is linked with, not loaded at run time: the
// loader would look for a file of its own, and a host has already loaded
// the one it links.
const support::AutocutLibrary& LinkedLibrary();

}  // namespace autocut::config

#endif
