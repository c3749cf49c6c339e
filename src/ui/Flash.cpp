/*
 * Makes the static Show callable as a message by name.
 */
#include "ui/Flash.h"

namespace quobble {

void Flash::Describe(qb::Schema<Flash>& s) {
    s.Message("Show", &Flash::Show);
}

QB_REGISTER(Flash);

}  // namespace quobble
