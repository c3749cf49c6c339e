#include "engine/Display.h"

#include "input/Input.h"

namespace qb {

void Display::BeginFrame(InputBackend& input) {
    input.Advance();
}

}  // namespace qb
