#include "app/BuildId.h"

#include "GeneratedBuildId.h"

namespace quobble {

const char* BuildId() {
    return QUOBBLE_BUILD_ID;
}

}  // namespace quobble
