#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameScene.h"
#include "LocalAdNetwork.h"
#include "LocalAdOverlay.h"
#include "SilentAudio.h"
#include "anim/Clips.h"
#include "device/AdNetwork.h"
#include "device/EngineAds.h"
#include "device/Notifications.h"
#include "economy/Rewards.h"
#include "net/Network.h"
#include "services/AdMob.h"
#include "ui/MenuState.h"
#include "widgets/TextLabel.h"
#include "widgets/View.h"

namespace quobble::test {

// The gift switches and amounts of the shipped record, with both video providers and achievements on.
inline Data GiftRecord() {
    Data d;
    d.active.achievements = true;
    d.active.builtinAds = true;
    d.active.dailyGift = true;
    d.active.sounds = true;
    d.advertisements.adVideoReward = true;
    d.gifts = {50, 30, true, true};
    d.dailyGifts = {20, true, false, {20, 30, 50, 75, 100, 150, 250}};
    d.dailyGiftNotifications = {"Daily gift", "It is ready"};
    d.sounds.reward = "Audio/Reward.wav";
    for (const char* name : {"Gift Time!", "Because You Are Special!", "Every Day Like My Birthday!"})
        d.achievements.push_back({name, "", "", "", 1, 1000, true});
    d.settings.showLogs = true;
    return d;
}

// Keeps the notifications it is given, as the device would.
class PendingNotifications : public qb::NotificationService {
public:
    void RegisterChannel(const qb::NotificationChannel& c) override { channels.push_back(c); }
    void Send(const qb::Notification& n) override { pending.push_back(n); }
    void CancelAll() override { pending.clear(); }
    std::vector<qb::Notification> Pending() const override { return pending; }
    std::vector<qb::NotificationChannel> channels;
    std::vector<qb::Notification> pending;
};

// The shipped menu panels (gift panel, daily gift, reward pop-up, social links, whichever the test adds) over a
// start object with the tracker, a screen changer that logs its transitions and the local ad network in the given
// mode, online, stepped as the game's loop steps them. Store keys a test wants at the start go in before Build().
class EconomyScene {
public:
    explicit EconomyScene(const std::string& ads = "fill", Data record = GiftRecord())
        : s({QUOBBLE_RESOURCES_DIR, 1, std::move(record)}) {
        qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
        auto network = std::make_unique<qb::LocalAdNetwork>(ads);
        network_ = network.get();
        qb::EngineAds::Set(network->CreateEngineService());
        qb::AdNetwork::Set(std::move(network));
        auto audio = std::make_unique<qb::SilentAudio>();
        audio_ = audio.get();
        qb::Audio::SetBackend(std::move(audio));
        auto notes = std::make_unique<PendingNotifications>();
        notifications = notes.get();
        qb::Notifications::Set(std::move(notes));
    }
    ~EconomyScene() {
        qb::EngineAds::Set(nullptr);
        qb::AdNetwork::Set(nullptr);
        qb::Audio::SetBackend(nullptr);
        qb::Notifications::Set(nullptr);
        qb::Input::SetOverlayInsets({});
        qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
    }

    // The panels by template name ("GiftMenu", "DailyGift", "Rewards", "Social"), then one frame.
    void Build(const std::vector<std::string>& panels) {
        s.Build(
            nlohmann::json::parse(R"({"name": "Start", "components": [{"type": "Tools"}, {"type": "GameSounds"}]})"));
        nlohmann::json canvas = nlohmann::json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
          "children": [{"name": "ScreenChanger", "components": [{"type": "ScreenChanger"},
            {"type": "Clips", "clips": [{"name": "ToStart", "length": 0.5, "tracks": []}]}]}]})");
        for (const auto& p : panels)
            canvas["children"].push_back({{"template", "Scenes/Quobble/" + p}});
        s.Build(canvas);
        AdMob::RewardedVideoAd("video-unit");
        Frame();
    }

    void Frame() {
        network_->Update(1.0 / 60);
        s.Frame();
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            Frame();
    }
    qb::SceneObject* Find(const std::string& path) { return s.Find("Canvas/" + path); }
    bool Shown(const std::string& path) {
        qb::SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    std::string Text(const std::string& path) { return Find(path)->Get<qb::TextLabel>()->text; }
    bool Open(const std::string& panel) { return Find(panel)->Get<MenuState>()->isOpen(); }
    // A tap on the control through the canvas's hit-testing; false (and nothing tapped) when it is not shown.
    bool Tap(const std::string& path) {
        qb::SceneObject* o = Find(path);
        if (!o || !o->ActiveInHierarchy()) return false;
        const qb::Vec2 at = qb::View::ScreenPointOf(*o, qb::Input::screenWidth(), qb::Input::screenHeight());
        s.Touch(qb::TouchPhase::Began, at);
        s.Touch(qb::TouchPhase::Ended, at);
        return true;
    }
    // Taps, then lets the panels' clips run.
    void TapAndSettle(const std::string& path) {
        EXPECT_TRUE(Tap(path)) << path;
        Run(0.5);
    }
    const char* advert() const { return network_->overlay().fullScreen(); }
    int rewardSounds() const {
        int n = 0;
        for (const auto& p : audio_->played())
            if (p.path == "Audio/Reward.wav") ++n;
        return n;
    }
    int starts() const { return GameScene::LogCount("Screen transition: ToStart"); }

    GameScene s;
    PendingNotifications* notifications = nullptr;

private:
    qb::LocalAdNetwork* network_ = nullptr;
    qb::SilentAudio* audio_ = nullptr;
};

}  // namespace quobble::test
