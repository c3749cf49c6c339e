#include "Social.h"

#include <string>

#include "core/Initialization.h"
#include "device/UrlOpener.h"
#include "economy/Rewards.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/Mark.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {
// Store keys, 0 until the link has paid and 1 after. Their order must match the marks and links
// arrays below, since one index n is used for all three.
constexpr const char* kKeys[] = {"FacebookReward", "TwitterReward", "InstagramReward"};
}

void Social::Describe(qb::Schema<Social>& s) {
    s.Field("facebookMark", &Social::facebookMark)
        .Field("twitterMark", &Social::twitterMark)
        .Field("instagramMark", &Social::instagramMark);
    s.Message("OpenFacebook", &Social::OpenFacebook)
        .Message("OpenTwitter", &Social::OpenTwitter)
        .Message("OpenInstagram", &Social::OpenInstagram)
        .Message("GetReward", &Social::GetReward);
}

void Social::Start() {
    const Data* data = Initialization::data.get();
    if (!data || !data->socialLinks.getSocialReward) return;
    Mark* marks[] = {facebookMark, twitterMark, instagramMark};
    for (int n = 0; n < 3; ++n) {
        if (!marks[n] || qb::Store::GetInt(kKeys[n]) != 0) continue;
        // The mark's label is its first child's first child.
        qb::SceneObject* badge = marks[n]->object()->Child(0);
        qb::SceneObject* text = badge ? badge->Child(0) : nullptr;
        // Each level of the lookup may be absent; the mark is then still opened, just without its
        // amount.
        if (auto* label = text ? text->Get<qb::TextLabel>() : nullptr)
            label->text = std::to_string(data->socialLinks.socialRewardAmount);
        marks[n]->OpenMark();
    }
}

void Social::OpenFacebook() {
    Visit(0);
}

void Social::OpenTwitter() {
    Visit(1);
}

void Social::OpenInstagram() {
    Visit(2);
}

void Social::Visit(int n) {
    const Data* data = Initialization::data.get();
    if (!data) return;
    const std::string* links[] = {&data->socialLinks.facebookLink, &data->socialLinks.twitterLink,
                                  &data->socialLinks.instagramLink};
    // The link opens on every visit, and only the reward is limited to the first.
    qb::UrlOpener::OpenUrl(*links[n]);
    GetReward(n);
}

void Social::GetReward(int n) {
    const Data* data = Initialization::data.get();
    if (!data || !data->socialLinks.getSocialReward || n < 0 || n > 2) return;
    Mark* marks[] = {facebookMark, twitterMark, instagramMark};
    if (qb::Store::GetInt(kKeys[n]) != 0) return;
    // The pending reward and its "paid" mark: one action, one commit.
    qb::Store::Transaction reward;
    Rewards::ShowReward(data->socialLinks.socialRewardAmount);
    qb::Store::SetInt(kKeys[n], 1);
    if (marks[n]) marks[n]->CloseMark();
}

QB_REGISTER(Social);

}  // namespace quobble
