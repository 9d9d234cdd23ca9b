#include "scenes/kkMain.h"

#include "data/dData.h"
#include "platform/compose/components.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "services/RewordControl.h"
#include "services/ad_support.h"

namespace game {

namespace {
constexpr std::int64_t kCoolDownSeconds = 60 * 60;
constexpr float kRainInterval = 0.05f;
} // namespace

void kkMain::Start2() {
    showCoins();
    FillScreen(GO("jimennew_0"));
    AdmCheck();
}

void kkMain::TimeUpdate() {
    showCoins();
}

void kkMain::showCoins() {
    if (Node coins = GO("Coins"))
        coins->require<engine::Text>().text = Kanma(db()->coin);
}

void kkMain::AdmCheck() {
    auto& button = GO(std::vector<std::string>{"LeftTop", "ADMBtn"})->require<engine::Button>();
    button.interactable = false;
    // Available again from the very second of the stamp; an empty stamp reads as 0.
    if (lc(engine().device().nowStamp()) >= lc(db()->AdmCoinData))
        button.interactable = true;
}

void kkMain::AdmStart() {
    RewordControl::Offer(*this, &kkMain::Reward);
}

void kkMain::Reward() {
    auto d = db();
    d->AdmCoinData = engine::Device::formatStamp(ads::AddSeconds(engine().device().now(), kCoolDownSeconds));
    d->MySave();
    engine::Log::info("adm");
    // Saving dropped the cache: the coins go onto the freshly read object, which holds the stamp.
    d = db();
    d->coin += RewardCoins;
    d->MySave();
    AdmCheck();
    for (int i = 0; i < RainCoins; ++i) {
        AddTimerAction(
            [this] {
                Node coin = Copy("Prefab/coin1");
                coin->setPosition(glm::vec3(0.f));
                coin->require<engine::SpriteRenderer>().sortingLayerName = "ui2";
            },
            static_cast<float>(i) * kRainInterval);
    }
}

} // namespace game
