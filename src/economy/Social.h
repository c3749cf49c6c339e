#pragma once

#include "scene/Component.h"

namespace quobble {

class Mark;

// The three social links of the main menu. The first visit of each pays a one-time coin reward, which a mark on
// its button shows until then.
class Social : public qb::Component {
    QB_COMPONENT(Social)
public:
    static void Describe(qb::Schema<Social>& s);
    void Start() override;

    void OpenFacebook();
    void OpenTwitter();
    void OpenInstagram();
    // n: 0 Facebook, 1 Twitter, 2 Instagram.
    void GetReward(int n);

    Mark* facebookMark = nullptr;
    Mark* twitterMark = nullptr;
    Mark* instagramMark = nullptr;

private:
    void Visit(int n);
};

}  // namespace quobble
