#pragma once

#include <memory>

#include "core/Data.h"
#include "scene/Component.h"

namespace quobble {

// The start-up object: loads the designers' record when its scene is created and initialises advertising.
class Initialization : public qb::Component {
    QB_COMPONENT(Initialization)
public:
    void Awake() override;

    // The loaded record; empty when "Data/Data" could not be read as one.
    static inline std::shared_ptr<const Data> data;

    static bool IsConnected();
    static void InitializeAdMob();
    // Reads "Data/Data" into a record; false with a line naming the file and the field.
    static bool LoadRecord(Data& out, std::string& error);
};

}  // namespace quobble
