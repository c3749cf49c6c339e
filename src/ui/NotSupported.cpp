/*
 * Registers the window and lets scene messages open it through OpenWindow.
 */
#include "ui/NotSupported.h"

namespace quobble {

void NotSupported::Describe(qb::Schema<NotSupported>& s) {
    s.Message("OpenWindow", &NotSupported::OpenWindow);
}

QB_REGISTER(NotSupported);

}  // namespace quobble
