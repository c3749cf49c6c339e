/*
 * Drops a message without trace while no record is loaded, because the switch it obeys lives in
 * that record.
 */
#include "GameLog.h"

#include <string>

#include "base/Log.h"
#include "base/Text.h"
#include "core/Initialization.h"

namespace quobble {

void GameLog::Tagged(std::string_view tag, std::string_view message) {
    if (!Initialization::data || !Initialization::data->settings.showLogs) return;
    qb::Log::Info(qb::Concat("<b>(", tag, ")</b> ", message));
}

}  // namespace quobble
