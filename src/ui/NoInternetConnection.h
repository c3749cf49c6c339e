#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"

namespace quobble {

class MenuState;

// The notice shown when something needs the network and it is unreachable.
class NoInternetConnection : public qb::Component {
    QB_COMPONENT(NoInternetConnection)
public:
    static inline qb::SceneRef<MenuState> panel;
    static void Describe(qb::Schema<NoInternetConnection>& s);
    void Start() override;
    static void ShowPanel();
};

}  // namespace quobble
