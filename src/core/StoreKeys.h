#pragma once

#include <string>

#include "Data.h"

namespace quobble {

// The store is one flat namespace: the fixed keys of the player's records and the keys built from the record's
// designer names (an achievement's progress, a challenge's completion flag and its "Reward" flag) live side by side,
// so a name that equals another key would make two records share one value.
namespace StoreKeys {

// True when every achievement and challenge name, and every challenge's reward key, differs from the fixed keys and
// from every other such key; otherwise false, with `error` naming the field ("challenges[2].name: ...").
bool CheckNames(const Data& data, std::string& error);

}  // namespace StoreKeys

}  // namespace quobble
