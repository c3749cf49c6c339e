/*
 * Opens the notice through a static panel reference that Start takes from its own object, so
 * callers need no instance; until then ShowPanel just logs a warning.
 */
#include "NoInternetConnection.h"

#include "base/Log.h"
#include "scene/SceneObject.h"
#include "ui/MenuState.h"

namespace quobble {

void NoInternetConnection::Describe(qb::Schema<NoInternetConnection>& s) {
    s.Message("ShowPanel", &NoInternetConnection::ShowPanel);
}

void NoInternetConnection::Start() {
    panel = object()->Get<MenuState>();
}

void NoInternetConnection::ShowPanel() {
    if (panel)
        panel->OpenMenu();
    else
        qb::Log::Warning("No internet connection, and no notice panel to say so");
}

QB_REGISTER(NoInternetConnection);

}  // namespace quobble
