#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameScene.h"
#include "anim/Animator.h"
#include "anim/Clips.h"
#include "physics/Collider.h"
#include "render/ParticleEffect.h"
#include "widgets/Image.h"
#include "world/Traffic.h"

using namespace quobble;

namespace {

using quobble::test::CoreFixtures;
using quobble::test::GameScene;

// The folder comes from the build, so the tests do not depend on the directory they are started
// in.
const std::filesystem::path kResources = QUOBBLE_RESOURCES_DIR;

// Points the loader at the game's own resources and drops what is cached, so the templates are
// read afresh from there and not left over from an earlier test.
std::vector<qb::TemplateRef> LoadVehicles() {
    qb::Resources::SetRoot(kResources);
    qb::Resources::ClearCache();
    return qb::Resources::LoadAll("Game/Prefab/Player");
}

// The margin of 1e-4 on both sides lets a caller pass the same time twice, as the checks for an
// event at the very end of a clip do with clip.length.
bool HasEvent(const qb::Clip& clip, const std::string& message, float from, float to) {
    for (const auto& e : clip.events)
        if (e.message == message && e.time >= from - 1e-4f && e.time <= to + 1e-4f) return true;
    return false;
}

// Every sprite a vehicle draws exists, so no part of it silently goes missing.
void ExpectSpritesExist(const qb::SceneObject& o, const std::string& vehicle) {
    if (auto* image = o.Get<qb::Image>()) {
        EXPECT_TRUE(std::filesystem::exists(kResources / image->sprite())) << vehicle << ": " << image->sprite();
    }
    if (auto* p = o.Get<qb::ParticleEffect>()) {
        EXPECT_TRUE(std::filesystem::exists(kResources / p->sprite.path())) << vehicle << ": " << p->sprite.path();
    }
    // Goes down through the whole tree. The checks above do not stop the test, so one run reports
    // each missing file.
    for (auto& c : o.children())
        ExpectSpritesExist(*c, vehicle);
}

TEST(VehicleTemplates, AreNineVehiclesPricedInOrder) {
    GameScene s;
    const auto vehicles = LoadVehicles();
    ASSERT_EQ(vehicles.size(), 9u);
    // Traffic comes towards every vehicle (its progress is the run speed less its own speed).
    float fastestTraffic = -1e9f;
    for (const auto& t : qb::Resources::LoadAll("Game/Prefab/Traffic"))
        if (const auto* traffic = t->Get<Traffic>()) fastestTraffic = std::max(fastestTraffic, traffic->speed);
    ASSERT_GT(fastestTraffic, -1e9f);
    int previousCoins = 0;
    float fastestCoinVehicle = 0;
    for (int i = 0; i < 9; ++i) {
        const auto* pc = vehicles[i]->Get<PlayerController>();
        ASSERT_NE(pc, nullptr) << vehicles[i]->name;
        EXPECT_EQ(pc->idNum, i) << vehicles[i]->name;
        EXPECT_EQ(pc->premium, i >= 6) << vehicles[i]->name;
        EXPECT_GT(pc->speed, 0) << vehicles[i]->name;
        EXPECT_GT(pc->speed, fastestTraffic + 1) << vehicles[i]->name;
        if (i == 0) {
            EXPECT_EQ(pc->cost, 0);
        } else if (i == 1) {
            EXPECT_EQ(pc->cost, 100) << "the cheapest vehicle reports the first purchase";
        } else if (i <= 5) {
            EXPECT_GT(pc->cost, previousCoins) << vehicles[i]->name;
        }
        if (i >= 6) {
            EXPECT_GT(pc->cost, 0) << vehicles[i]->name;
            EXPECT_GT(pc->speed, fastestCoinVehicle) << vehicles[i]->name;
        } else {
            previousCoins = pc->cost;
            fastestCoinVehicle = std::max(fastestCoinVehicle, pc->speed);
        }
    }
}

TEST(VehicleTemplates, CarryThePartsAndClipsTheControllerUses) {
    GameScene s;
    const auto vehicles = LoadVehicles();
    ASSERT_EQ(vehicles.size(), 9u);
    // Which body animates, and the states the controller asks it for.
    const std::vector<std::vector<std::string>> bodyStates = {
        {}, {}, {}, {}, {}, {"RickshaRun"}, {"ElephantRun"}, {"SurfJump"}, {"PigJump"}};
    // Indexed by vehicle like the table above. Only vehicles 5 and 6 have a tag on their body.
    const std::vector<std::string> bodyTags = {"", "", "", "", "", "Ricksha", "Elephant", "", ""};
    for (int i = 0; i < 9; ++i) {
        const qb::SceneObject* root = vehicles[i]->root();
        const std::string name = vehicles[i]->name;
        const auto* pc = root->Get<PlayerController>();
        EXPECT_EQ(root->tag, "Player") << name;
        const auto* collider = root->Get<qb::Collider>();
        ASSERT_NE(collider, nullptr) << name;
        EXPECT_TRUE(collider->isTrigger() && collider->body()) << name;
        EXPECT_TRUE(std::filesystem::exists(kResources / pc->crashed)) << name;
        // The controller's references must lead to parts of its own vehicle, not merely be set.
        EXPECT_EQ(pc->playPos, root->Find("Vehicle/Paper Hand")) << name;
        EXPECT_EQ(pc->theWind, root->Find("Winds")) << name;
        ExpectSpritesExist(*root, name);

        const qb::SceneObject* body = root->Find("Vehicle/Body");
        ASSERT_NE(body, nullptr) << name;
        EXPECT_NE(body->Get<qb::Image>(), nullptr) << name;
        EXPECT_EQ(body->tag, bodyTags[i]) << name;
        for (const char* part : {"Vehicle/Wheel LB", "Vehicle/Wheel RB", "Vehicle/Wheel RF"})
            EXPECT_NE(root->Find(part) ? root->Find(part)->Get<qb::Image>() : nullptr, nullptr) << name << " " << part;
        EXPECT_NE(root->Find("Vehicle/Fumes")->Get<qb::ParticleEffect>(), nullptr) << name;
        EXPECT_FALSE(root->Find("Vehicle/Smokes")->activeSelf()) << name;
        EXPECT_FALSE(root->Find("Winds")->activeSelf()) << name;
        EXPECT_GT(root->Find("Winds")->Get<qb::Clips>()->GetClipLength("Winds"), 0.2f) << name;
        EXPECT_TRUE(root->Find("Square-Shadow")->Get<qb::Clips>()->HasClip("ShadowJump")) << name;

        // No listed state means a body moved by plain clips with an "Idle" clip. The others need
        // an Animator that has each listed state.
        if (bodyStates[i].empty()) {
            EXPECT_EQ(body->Get<qb::Animator>(), nullptr) << name;
            EXPECT_TRUE(body->Get<qb::Clips>() && body->Get<qb::Clips>()->HasClip("Idle")) << name;
        } else {
            const auto* animator = body->Get<qb::Animator>();
            ASSERT_NE(animator, nullptr) << name;
            for (const auto& state : bodyStates[i]) {
                bool found = false;
                for (const auto& st : animator->states)
                    found = found || st.name == state;
                EXPECT_TRUE(found) << name << " " << state;
            }
        }

        const auto* clips = root->Get<qb::Clips>();
        ASSERT_NE(clips, nullptr) << name;
        ASSERT_TRUE(clips->playAutomatically && !clips->clips.empty()) << name;
        // The first clip plays by itself and serves as the drive-in, so the order of the clips
        // matters. Its "Finished" event has to sit at the very end.
        const qb::Clip& driveIn = *clips->clips.front();
        EXPECT_TRUE(HasEvent(driveIn, "Finished", driveIn.length, driveIn.length)) << name;
        const qb::Clip* jump = clips->Find("Jump");
        ASSERT_NE(jump, nullptr) << name;
        EXPECT_NEAR(jump->length, 0.7f, 0.1f) << name;
        // The jump is framed by two events, one within its first 0.1 s and one at its end.
        EXPECT_TRUE(HasEvent(*jump, "StartJump", 0, 0.1f)) << name;
        EXPECT_TRUE(HasEvent(*jump, "EndJump", jump->length, jump->length)) << name;
        const qb::Clip* driveOut = clips->Find("DriveOut");
        ASSERT_NE(driveOut, nullptr) << name;
        EXPECT_TRUE(HasEvent(*driveOut, "DestroyVehicle", driveOut->length, driveOut->length)) << name;
    }
}

TEST(VehicleTemplates, DriveInUprightUnderATurnedRoadAndStopInLaneOne) {
    for (const auto& vehicle : LoadVehicles()) {
        GameScene s;
        qb::Resources::SetRoot(kResources);
        qb::SceneObject* road = s.Add("Road");
        road->localRotation = 30;
        road->localScale = {4.5f, 4.5f, 1};
        qb::SceneObject* car = qb::Instantiate(vehicle, s.Add("Traffic", road));
        s.Run(0.1);
        EXPECT_FALSE(PlayerController::finishedDriveIn) << vehicle->name;
        EXPECT_NE(car->localPosition.x, 0) << vehicle->name;
        s.Run(2);
        EXPECT_TRUE(PlayerController::finishedDriveIn) << vehicle->name;
        EXPECT_EQ(car->localPosition, qb::Vec3(0, 0, 0)) << vehicle->name;
        // The art is drawn in the road's slanted view already: it must not be turned or scaled again (it keeps the
        // template's own size).
        const qb::SceneObject* art = car->Find("Vehicle");
        const qb::Vec3 size = vehicle->root()->Find("Vehicle")->localScale;
        EXPECT_NEAR(art->WorldRotation(), 0, 1e-3) << vehicle->name;
        EXPECT_NEAR(art->WorldScale().x, size.x, 1e-3) << vehicle->name;
        EXPECT_NEAR(art->WorldScale().y, size.y, 1e-3) << vehicle->name;

        car->Get<PlayerController>()->DriveOut();
        s.Run(2);
        EXPECT_EQ(PlayerController::playerController, nullptr) << vehicle->name;
        EXPECT_EQ(road->Find("Traffic")->childCount(), 0) << vehicle->name;
    }
}

}  // namespace
