#include "GameLog.h"

#include <string>

#include "Log.h"
#include "core/Initialization.h"

void GameLog::Tagged(std::string_view tag, std::string_view message) {
    if (!Initialization::data || !Initialization::data->settings.showLogs) return;
    qb::Log::Info("<b>(" + std::string(tag) + ")</b> " + std::string(message));
}
