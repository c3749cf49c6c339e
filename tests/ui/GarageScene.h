#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameScene.h"
#include "core/PlayerController.h"
#include "device/Analytics.h"
#include "net/Network.h"
#include "scene/SceneObject.h"
#include "ui/DisplayCar.h"
#include "ui/IAPurchaseMenu.h"
#include "ui/MainMenu.h"
#include "ui/MenuState.h"
#include "ui/Vehicles.h"
#include "widgets/Image.h"

namespace quobble::test {

namespace fs = std::filesystem;

struct ListedVehicle {
    int cost = 0;
    bool premium = false;
};

// A resources folder with these vehicles, numbered by their place in the list, each driving in for half a second and
// out for 0.3 seconds, and the shop's product card.
inline fs::path GarageResources(const std::vector<ListedVehicle>& vehicles) {
    // The counter separates garages made within one process, and the process id separates
    // processes, so no two share a folder.
    static int made = 0;
    const fs::path root =
        fs::temp_directory_path() / ("quobble-garage-" + std::to_string(getpid()) + "-" + std::to_string(++made));
    fs::remove_all(root);
    fs::create_directories(root / "Game/Prefab/Player");
    fs::create_directories(root / "Game/Prefab/Shop");
    // A named child with a 40 by 40 image, enough for code that tints or looks up the vehicle's
    // parts.
    auto part = [](const char* name) {
        return nlohmann::json{{"name", name}, {"components", {{{"type", "Image"}, {"size", {40, 40}}}}}};
    };
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        // The place in the list is the vehicle's idNum and also starts its file name, so entry 2
        // becomes "2-Vehicle.json" with idNum 2. DriveIn moves x from -260 to 0 and sends
        // "Finished" at its last key; DriveOut moves it from 0 to 260 and sends "DestroyVehicle".
        // Each event time equals its clip's length, so change them together.
        nlohmann::json v = {
            {"name", "Vehicle " + std::to_string(i)},
            {"tag", "Player"},
            {"components",
             {{{"type", "PlayerController"},
               {"cost", vehicles[i].cost},
               {"premium", vehicles[i].premium},
               {"idNum", static_cast<int>(i)}},
              {{"type", "Clips"},
               {"playAutomatically", true},
               {"clips",
                {{{"name", "DriveIn"},
                  {"length", 0.5},
                  {"tracks", {{{"path", ""}, {"property", "position.x"}, {"keys", {{0, -260}, {0.5, 0}}}}}},
                  {"events", {{{"time", 0.5}, {"message", "Finished"}}}}},
                 {{"name", "DriveOut"},
                  {"length", 0.3},
                  {"tracks", {{{"path", ""}, {"property", "position.x"}, {"keys", {{0, 0}, {0.3, 260}}}}}},
                  {"events", {{{"time", 0.3}, {"message", "DestroyVehicle"}}}}}}}}}},
            {"children",
             {part("Square-Shadow"),
              {{"name", "Vehicle"},
               {"position", {0, 10}},
               {"children", {part("Wheel LB"), part("Body"), part("Wheel RB"), part("Wheel RF")}}}}}};
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a scene can load it.
        std::ofstream(root / "Game/Prefab/Player" / (std::to_string(i) + "-Vehicle.json")) << v.dump();
    }
    std::ofstream(root / "Game/Prefab/Shop/Card.json") << R"({"name": "Card", "children": [
      {"name": "PurchasedImage", "active": false},
      {"name": "Border Image", "children": [
        {"name": "Background", "children": [{"name": "Image", "children": [{"name": "Product Image"}]}]},
        {"name": "Header", "components": [{"type": "Button"}], "children": [
          {"name": "Cost", "components": [{"type": "TextLabel"}]}]}]}]})";
    return root;
}

// The garage's objects: the road's "Traffic", the menu with its play, buy and challenges buttons and the new-pack
// badge, the wallet, the shop with its premium panel and the pack card, the vehicle presentation, the flash and the
// no-connection notice. Panels open and close without clips.
inline nlohmann::json GarageObjects(int packOneCost = 900) {
    auto j = nlohmann::json::parse(R"([
      {"name": "Road", "children": [{"name": "Road Lane 0"}, {"name": "Road Lane 1"}, {"name": "Road Lane 2"},
                                    {"name": "Traffic"}]},
      {"name": "End", "components": [{"type": "DeadMenu"}]},
      {"name": "Gems", "components": [{"type": "TextLabel"}]},
      {"name": "Coins", "components": [{"type": "TextLabel"}, {"type": "Wallet", "gemsUI": "Gems"}]},
      {"name": "Menu", "components": [
        {"type": "MainMenu", "exit": "Menu", "dead": "End", "traffic": "Road/Traffic", "play": "Menu/Play",
         "buy": "Menu/Buy", "challenges": "Menu/Challenges", "iapMenu": "Shop", "showNew": "Menu/New"},
        {"type": "ExitMenu"}],
       "children": [
        {"name": "Play"}, {"name": "Challenges"}, {"name": "New", "active": false},
        {"name": "Buy", "active": false, "children": [
          {"name": "Price", "components": [{"type": "TextLabel"}], "children": [
            {"name": "Gem Image"}, {"name": "Coin Image"}]},
          {"name": "Missing", "active": false, "children": [{"name": "Text", "components": [{"type": "TextLabel"}]}]}]}]},
      {"name": "Shop", "components": [
        {"type": "IAPurchaseMenu", "cardTemplate": "Game/Prefab/Shop/Card", "premiumShop": "Premium",
         "shopSpawn": "Premium/Cards", "displayPackOne": "Pack Show", "packOneCost": 0},
        {"type": "MenuState"}]},
      {"name": "Premium", "components": [{"type": "MenuState"}], "children": [
        {"name": "Cards", "children": [{"name": "PremiumPackOne", "children": [
          {"name": "PurchasedImage", "active": false},
          {"name": "Border Image", "children": [{"name": "Header", "children": [
            {"name": "Cost", "components": [{"type": "TextLabel"}]}]}]}]}]}]},
      {"name": "Pack Show", "active": false},
      {"name": "Display", "components": [{"type": "DisplayCar"}, {"type": "Clips", "clips": [
        {"name": "DisplayCarIn", "length": 0.4},
        {"name": "DisplayCarOut", "length": 0.2, "events": [{"time": 0.2, "message": "DestroyVehicle"}]}]}]},
      {"name": "Flash", "components": [{"type": "Flash"}, {"type": "Clips", "clips": [{"name": "Flash", "length": 0.3}]}]},
      {"name": "Notice", "components": [{"type": "NoInternetConnection"}, {"type": "MenuState"}]}
    ])");
    j[5]["components"][0]["packOneCost"] = packOneCost;
    return j;
}

// Records the events sent and answers each with `result`.
class RecordingAnalytics : public qb::AnalyticsService {
public:
    struct Event {
        std::string name;
        qb::AnalyticsFields fields;
    };
    // The list belongs to the caller and is held by reference, so it must outlive the service; in
    // return the test can still read it after the service has been replaced.
    explicit RecordingAnalytics(std::vector<Event>& sent, qb::AnalyticsResult result = qb::AnalyticsResult::Ok)
        : sent_(sent), result_(result) {}
    void Initialize() override {}
    qb::AnalyticsResult CustomEvent(const std::string& name, const qb::AnalyticsFields& fields) override {
        // Recorded before the answer is given, so an attempt that gets a failing result is in the
        // list too.
        sent_.push_back({name, fields});
        return result_;
    }

private:
    std::vector<Event>& sent_;
    qb::AnalyticsResult result_;
};

inline Data GarageRecord() {
    Data record;
    record.active.sounds = true;
    // Switched on so that tests can check what the garage logs.
    record.settings.showLogs = true;
    record.sounds.unlocked = "Audio/Unlocked.wav";
    return record;
}

// The garage over a vehicle list, started with what the store holds (set `before` up first), online, and stepped
// until the shown vehicle has driven in.
class Garage {
public:
    Garage(const std::vector<ListedVehicle>& vehicles, const std::map<std::string, int>& stored = {},
           int packOneCost = 900)
        : resources_(GarageResources(vehicles)), scene_({resources_, 1, GarageRecord()}) {
        // Connection and stored values are set before the objects are added, because the
        // components read them when they start. The scene itself already exists at this point,
        // built by the initializer list.
        qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
        for (const auto& [key, value] : stored)
            qb::Store::SetInt(key, value);
        scene_.AddRoots(GarageObjects(packOneCost));
        scene_.Frame();
        menu = scene_.Find("Menu")->Get<MainMenu>();
        shop = scene_.Find("Shop")->Get<IAPurchaseMenu>();
        WaitForDriveIn();
    }
    // This body runs before the members are destroyed, so the analytics service is gone while the
    // scene still stands. The removal uses the error-code form because an exception leaving a
    // destructor would end the program.
    ~Garage() {
        qb::Analytics::Set(nullptr);
        qb::Network::SetReachability(qb::Reachability::NotReachable);
        std::error_code ec;
        fs::remove_all(resources_, ec);
    }

    GameScene& scene() { return scene_; }
    qb::SceneObject* Find(std::string_view path) { return scene_.Find(path); }

    // Steps frames until the shown vehicle reports its drive-in finished (at most two seconds); false if it never
    // did. A vehicle created since the last frame starts its drive-in in the first of them.
    bool WaitForDriveIn() {
        for (int frame = 0; frame < 120; ++frame) {
            // A frame comes before the check because the flag is shared by all vehicles and may
            // still be true from the previous one.
            scene_.Frame();
            if (PlayerController::finishedDriveIn) return true;
        }
        return false;
    }
    // The copies under "Traffic" that are not on their way out.
    std::vector<qb::SceneObject*> Shown() {
        // The pointers are borrowed from the scene, so use them before stepping further. Leaving
        // out destroyed copies matters during a change of vehicle, when the old and the new one
        // can both be children.
        std::vector<qb::SceneObject*> out;
        for (const auto& c : Find("Road/Traffic")->children())
            if (!c->IsDestroyed()) out.push_back(c.get());
        return out;
    }
    PlayerController* live() { return PlayerController::playerController; }
    static bool IsSilhouette(const qb::SceneObject& vehicle) {
        return Vehicles::TintOf(vehicle) == Vehicles::kSilhouette;
    }
    // The path has to exist, as the result of Find is used unchecked.
    bool Active(std::string_view path) { return Find(path)->activeSelf(); }
    // Works for "Shop", "Premium" and "Notice", the objects here that carry a MenuState.
    bool Open(std::string_view panel) { return Find(panel)->Get<MenuState>()->isOpen(); }

    // Both point to components owned by the scene and last no longer than this garage.
    MainMenu* menu = nullptr;
    IAPurchaseMenu* shop = nullptr;

private:
    // Must stay declared before scene_: members are built in this order, and the scene is
    // constructed from the folder's path. They are destroyed in reverse.
    fs::path resources_;
    GameScene scene_;
};

}  // namespace quobble::test
