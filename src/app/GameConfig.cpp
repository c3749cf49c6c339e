#include "GameConfig.h"

#include "core/Initialization.h"

namespace quobble {

bool CheckGameConfig(std::string& error) {
    Data record;
    return Initialization::LoadRecord(record, error);
}

}  // namespace quobble
