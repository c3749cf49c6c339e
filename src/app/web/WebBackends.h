#pragma once

#include "app/CommandLine.h"
#include "engine/Platform.h"

namespace quobble {

// The browser's platform, made by its one factory: the page's canvas as the display with canvas video, Web Audio,
// the page's pointer and keys (left out when scripted: the runner brings the script's input), the browser's fetch,
// notifications kept in the store, the local ad network with the engine's own videos and the analytics file as on the
// desktop, a recording URL opener for a scripted session (a player's opens addresses in a new tab), and for a player
// the page's own text input over the name field. The store must be open already (the notifications live in it); the
// page keeps its folder in IndexedDB from here on.
struct WebBackends {
    static qb::Platform Browser(const Options& options, bool scripted);
};

}  // namespace quobble
