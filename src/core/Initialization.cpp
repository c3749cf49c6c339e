/*
 * Fills a fresh record from the data file and publishes it only when loading succeeds, then starts
 * the advertising SDK in either case.
 */
#include "Initialization.h"

#include "base/Log.h"
#include "core/DataLoader.h"
#include "net/Network.h"
#include "scene/Resources.h"
#include "services/AdMob.h"

namespace quobble {

bool Initialization::LoadRecord(Data& out, std::string& error) {
    return LoadDataFile(qb::Resources::File("Data/Data"), out, error);
}

void Initialization::Awake() {
    auto record = std::make_shared<Data>();
    std::string error;
    if (LoadRecord(*record, error)) {
        data = std::move(record);
    } else {
        // A failed load also drops a record kept from an earlier load, so readers of data must
        // handle null.
        data.reset();
        qb::Log::Error(error);
    }
    InitializeAdMob();
    qb::Log::Info(std::string("AdMob initialize ") + (IsConnected() ? "True" : "False"));
}

bool Initialization::IsConnected() {
    return qb::Network::GetReachability() != qb::Reachability::NotReachable;
}

void Initialization::InitializeAdMob() {
    AdMob::InitializeSdk();
}

QB_REGISTER(Initialization);

}  // namespace quobble
