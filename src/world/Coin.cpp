/*
 * Adds one coin to the wallet, plays the pickup sound, marks the coin taken and reports to
 * challenges.
 */
#include "world/Coin.h"

#include "economy/Wallet.h"
#include "world/Progress.h"
#include "world/WorldSound.h"

namespace quobble {

void Coin::Take() {
    Wallet::AddCoins(1, false);
    WorldSound::Play(&Sounds::pickup);
    playerEnter = true;
    journey = kTakenJourney;
    Progress::Challenges(Progress::kMoneyChallenges);
}

QB_REGISTER(Coin);

}  // namespace quobble
