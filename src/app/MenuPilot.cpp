#include "app/MenuPilot.h"

#include <cmath>
#include <functional>
#include <vector>

#include "core/PlayerController.h"
#include "economy/GiftMenu.h"
#include "economy/Wallet.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "ui/MainMenu.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"
#include "ui/Vehicles.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/InputField.h"
#include "widgets/UiInput.h"
#include "widgets/View.h"

namespace quobble {

namespace {

// Controls that answer whatever is open, in the order a player deals with them.
struct Always {
    const char* path;
    MenuPilot::Kind kind;
};
const Always kAlways[] = {
    {"Local Ads/Ad Interstitial/CloseAd", MenuPilot::Kind::Interstitial},
    {"Canvas/Rewards/RewardOnly/Background/CollectReward", MenuPilot::Kind::Other},
    {"Canvas/Rewards/GemOnly/Background/CollectGems", MenuPilot::Kind::Other},
    {"Canvas/Rewards/RewardAndGem/Background/CollectBoth", MenuPilot::Kind::Other},
    {"Canvas/Display Car/Great", MenuPilot::Kind::Other},
    {"Canvas/Shop Panel/Display Pack One/Great", MenuPilot::Kind::Other},
    {"Canvas/Daily Gift/Window/DailyCollect", MenuPilot::Kind::DailyGift},
    {"Canvas/Challenge Completed/Window/Close", MenuPilot::Kind::Other},
    {"Canvas/No Connection/Window/OK", MenuPilot::Kind::Other},
    {"Canvas/Not Supported/Window/OK", MenuPilot::Kind::Other},
};

constexpr const char* kMenu = "Canvas/ScreenChanger/Menu/";
constexpr const char* kGame = "Canvas/ScreenChanger/Game/";
constexpr const char* kEnd = "Canvas/ScreenChanger/End/";
constexpr const char* kGift = "Canvas/Gift Panel/Window/";

// Names of controls that only close or pass a panel, for panels the pilot does not know (the first start's name
// panel and the tutorial's pages among them).
const char* const kHarmless[] = {"Close",    "OK",   "Ok",    "Later",        "Done", "Skip",
                                 "Continue", "Save", "Start", "SaveUsername", "Next"};
constexpr double kUnknownPatience = 2;
// How often a visit to the menu also takes the locked timed gift early, for a video.
constexpr double kEarlyGiftChance = 0.25;
// How often a continue offer is taken.
constexpr double kContinueChance = 0.6;
// How often a run that has nothing to spend or take still goes back to the menu rather than restarting.
constexpr double kMenuChance = 0.2;

// The panels the rules above deal with.
bool Known(const std::string& panel) {
    for (const char* name : {"Gift Panel", "Rewards", "Daily Gift", "Continue Panel", "Pause Panel", "Bonus Panel",
                             "Challenge Completed", "No Connection", "Not Supported", "Display Car", "Window"})
        if (panel == name) return true;
    return false;
}

bool Within(const qb::SceneObject* o, const qb::SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

bool PanelOpen(const qb::SceneObject* o) {
    const auto* panel = o ? o->Get<MenuState>() : nullptr;
    return panel && panel->isOpen();
}

}  // namespace

qb::SceneObject* MenuPilot::Shown(qb::Scene& scene, const std::string& path, int width, int height) {
    qb::SceneObject* o = scene.Find(path);
    if (!o || o->IsDestroyed() || !o->ActiveInHierarchy()) return nullptr;
    const auto* button = o->Get<qb::Button>();
    const auto* field = o->Get<qb::InputField>();
    if (!(button && button->CanAct()) && !(field && field->interactable)) return nullptr;
    const qb::Vec2 point = qb::View::ScreenPointOf(*o, width, height);
    Seen& seen = seen_[path];
    const bool settled =
        seen.frame == frame_ - 1 && std::abs(seen.point.x - point.x) < 0.5 && std::abs(seen.point.y - point.y) < 0.5;
    seen = {point, frame_};
    if (!settled || point.x < 0 || point.y < 0 || point.x > width || point.y > height) return nullptr;
    // Something over it (an advert, a pop-up) takes the tap first: then it is not there to tap.
    return Within(
               qb::UiInput::TopMostAt(scene, static_cast<float>(point.x), static_cast<float>(point.y), width, height),
               o)
               ? o
               : nullptr;
}

MenuPilot::Choice MenuPilot::Choose(qb::Scene& scene, long sceneCount, double now, int width, int height,
                                    std::mt19937& random) {
    ++frame_;
    now_ = now;
    qb::Canvas::LayOut(scene, width, height);
    if (sceneCount != scene_) {
        scene_ = sceneCount;
        seen_.clear();
        continueAsked_ = bonusAsked_ = -1;
        endDecided_ = giftOpened_ = false;
        earlyGift_ = std::uniform_real_distribution<double>(0, 1)(random) < kEarlyGiftChance;
        idleSince_ = now;
    }
    // Every frame looks, so that a control is known settled the moment taps are allowed again.
    Choice choice;
    for (const Always& a : kAlways)
        if (qb::SceneObject* o = Shown(scene, a.path, width, height); o && !choice.control) choice = {o, a.kind};
    if (!choice.control) {
        const std::string screen = ScreenChanger::instance ? ScreenChanger::ActiveScreen() : "";
        if (screen == "menu")
            choice = Menu(scene, width, height, random);
        else if (screen == "game")
            choice = Road(scene, width, height, random);
        else if (screen == "end")
            choice = End(scene, width, height, random);
    }
    if (!choice.control && now - idleSince_ > kUnknownPatience) choice = Unknown(scene, width, height);
    if (!choice.control || now < nextTap_) return {};
    nextTap_ = now + kTapSpacing;
    idleSince_ = now;
    return choice;
}

int MenuPilot::VehicleToBuy() {
    const MainMenu* menu = MainMenu::instance.get();
    if (!menu) return -1;
    int best = -1, bestCost = 0;
    for (int i = 0; i < static_cast<int>(menu->playerVehicles.size()); ++i) {
        const PlayerController* v = Vehicles::Controller(menu->playerVehicles[i]);
        if (!v || v->cost < 1 || Vehicles::IsPurchased(i)) continue;
        if (v->cost > (v->premium ? Wallet::GetGems() : Wallet::GetCoins())) continue;
        if (best < 0 || v->cost < bestCost) {
            best = i;
            bestCost = v->cost;
        }
    }
    return best;
}

MenuPilot::Choice MenuPilot::Menu(qb::Scene& scene, int width, int height, std::mt19937& /*random*/) {
    auto shown = [&](const std::string& path) { return Shown(scene, path, width, height); };
    GiftMenu* gift = GiftMenu::instance.get();
    if (gift && PanelOpen(gift->object())) {
        if (auto* o = shown(std::string(kGift) + "GetReward")) return {o, Kind::TimedGift};
        if (earlyGift_)
            if (auto* o = shown(std::string(kGift) + "AdReward")) {
                earlyGift_ = false;
                giftClose_ = now_ + kVideoPatience;
                return {o, Kind::EarlyGift};
            }
        // A video and the poll that pays for it come first.
        if (auto* o = shown(std::string(kGift) + "Close"); o && now_ > giftClose_) return {o, Kind::Other};
        return {};
    }
    if (gift && !giftOpened_ && (gift->giftTimer <= 0 || earlyGift_))
        if (auto* o = shown(std::string(kMenu) + "Gifts")) {
            giftOpened_ = true;
            giftClose_ = now_ + 1;
            return {o, Kind::Other};
        }

    const MainMenu* menu = MainMenu::instance.get();
    const int buy = VehicleToBuy();
    if (menu && buy >= 0) {
        if (menu->selectedVehicle == buy) {
            if (auto* o = shown(std::string(kMenu) + "Buy")) return {o, Kind::Buy};
            return {};
        }
        // Browsing waits for each vehicle to drive in.
        if (!PlayerController::finishedDriveIn) return {};
        if (auto* o = shown(std::string(kMenu) + "Next")) return {o, Kind::Other};
        return {};
    }
    if (auto* o = shown(std::string(kMenu) + "Play")) return {o, Kind::Play};
    // A locked vehicle left on show hides play: step on to one that is owned.
    if (PlayerController::finishedDriveIn)
        if (auto* o = shown(std::string(kMenu) + "Next")) return {o, Kind::Other};
    return {};
}

MenuPilot::Choice MenuPilot::Road(qb::Scene& scene, int width, int height, std::mt19937& random) {
    auto shown = [&](const std::string& path) { return Shown(scene, path, width, height); };
    if (auto* o = shown(std::string(kGame) + "Pause Panel/Window/Resume")) return {o, Kind::Other};
    if (continueAsked_ < 0) {
        if (auto* o = shown(std::string(kGame) + "Continue Panel/Window/Continue")) {
            continueAsked_ = now_;
            // Now and then the offer is let go, as players do.
            if (std::uniform_real_distribution<double>(0, 1)(random) < kContinueChance) return {o, Kind::Continue};
            continueAsked_ = now_ - kVideoPatience;
        }
    } else if (now_ - continueAsked_ > kVideoPatience) {
        if (auto* o = shown(std::string(kGame) + "Continue Panel/Window/Skip")) return {o, Kind::Other};
    }
    return {};
}

MenuPilot::Choice MenuPilot::End(qb::Scene& scene, int width, int height, std::mt19937& random) {
    auto shown = [&](const std::string& path) { return Shown(scene, path, width, height); };
    if (bonusAsked_ < 0) {
        if (auto* o = shown(std::string(kEnd) + "Bonus Panel/Window/CollectBonus")) {
            bonusAsked_ = now_;
            return {o, Kind::Bonus};
        }
    } else if (now_ - bonusAsked_ > kVideoPatience) {
        if (auto* o = shown(std::string(kEnd) + "Bonus Panel/Window/Decline")) return {o, Kind::Other};
    }
    if (!endDecided_) {
        // Back to the menu when there is a vehicle to buy or a gift to take, now and then anyway; else straight on.
        const GiftMenu* gift = GiftMenu::instance.get();
        toMenu_ = VehicleToBuy() >= 0 || (gift && gift->giftTimer <= 0) ||
                  std::uniform_real_distribution<double>(0, 1)(random) < kMenuChance;
        endDecided_ = true;
    }
    if (auto* o = shown(std::string(kEnd) + (toMenu_ ? "Window/Menu" : "Window/Restart"))) return {o, Kind::Other};
    return {};
}

// A panel the pilot has no rule for (or a scene without the three screens): a user-name field is given a name, then
// a harmless control passes it.
MenuPilot::Choice MenuPilot::Unknown(qb::Scene& scene, int width, int height) {
    Choice choice;
    const bool screens = ScreenChanger::instance != nullptr;
    std::function<void(qb::SceneObject*, bool)> visit = [&](qb::SceneObject* o, bool inUnknown) {
        if (choice.control || !o->ActiveInHierarchy() || o->IsDestroyed()) return;
        if (PanelOpen(o)) inUnknown = !Known(o->name);
        if (screens && !inUnknown) {
            for (const auto& child : o->children())
                visit(child.get(), false);
            return;
        }
        if (auto* field = o->Get<qb::InputField>(); field && field->interactable && field->text.empty()) {
            field->Focus();
            field->SetText("Autopilot");
            field->EndEdit();
        }
        for (const char* name : kHarmless)
            if (o->name == name)
                if (auto* shown = Shown(scene, o->Path(), width, height)) {
                    choice = {shown, Kind::Other};
                    return;
                }
        for (const auto& child : o->children())
            visit(child.get(), inUnknown);
    };
    for (const auto& root : scene.roots())
        visit(root.get(), false);
    return choice;
}

}  // namespace quobble
