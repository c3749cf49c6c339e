#pragma once

#include <string>

namespace qb {

// Scene changes requested by the game; they happen at the end of the current frame.
class Scenes {
public:
    static void Load(std::string name);
    static void Reload();
    static const std::string& ActiveName();
};

class Application {
public:
    static void Quit();
    static bool IsQuitting();
};

}  // namespace qb
