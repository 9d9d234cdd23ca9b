/*
 * Tests the coin bonus scene's advert button: when it can be pressed, what a watched advert pays,
 * and which presses pay nothing. The tests set up the save or the advert settings, load the scene
 * through the fixture, press the button and then read the stored save, the log line "adm" and the
 * coins on screen. The availability test runs its table in one process, so it resets the shared
 * static state before loading the scene again.
 */
#include "scenes/kkMain.h"

#include "scenes/scenes_fixture.h"
#include "services/RewordControl.h"

namespace {

using scenetest::MenuSceneTest;

class CoinBonus : public MenuSceneTest {
protected:
    void open() {
        loadScene("coinbonus");
        frames(5); // the advertising service starts and the rewarded advert loads
    }
    bool buttonAvailable() { return find("ADMBtn")->require<engine::Button>().interactable; }
    std::size_t coinsOnScreen() { return allNamed("coin1").size(); }
};

TEST_F(CoinBonus, ButtonIsAvailableFromTheSecondOfTheStamp) {
    struct Case {
        const char* stamp;
        bool available;
    };
    // With the clock at 12:00:00, a stamp of 12:00:00 is already available and one of 12:00:01 is
    // not: the stamp names the first second of availability, and an empty one sets no wait.
    const Case cases[] = {{"", true},
                          {"20270101120000", true}, // the current second
                          {"20270101115959", true},
                          {"20270101120001", false},
                          {"20270101130000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stamp \"") + c.stamp + "\"");
        resetProcessState();
        testsupport::resetAdStatics();
        game::_BGM::DontDestroyEnabled = true;
        save()->AdmCoinData = c.stamp;
        open();
        EXPECT_EQ(buttonAvailable(), c.available);
    }
}

TEST_F(CoinBonus, WatchedAdvertPaysOnceStampsAnHourAndRainsThirtyCoins) {
    save()->coin = 1200;
    open();
    EXPECT_EQ(text("Coins"), "1,200");
    ASSERT_TRUE(game::RewordControl::_RewordControl);
    click("ADMBtn");
    ASSERT_TRUE(eng->ads().fullScreenShowing());

    // The one-second countdown of the fixture, then the reward inside the controller's handler.
    int f = 0;
    // At most 40 steps of 0.05 s, two seconds in all. The loop stops at the log line, so the coins
    // are counted while they still fall.
    while (!loggedLine(engine::LogLevel::Info, "adm") && f++ < 40)
        frames(1, 0.05f);
    ASSERT_TRUE(loggedLine(engine::LogLevel::Info, "adm"));
    // The balance is loaded again instead of read from the seeded object, so the payment of 300
    // (1200 to 1500) must have been stored.
    auto stored = game::dData::MyLoadNew();
    EXPECT_EQ(stored->coin, 1500);
    EXPECT_EQ(stored->AdmCoinData, "20270101130000");
    EXPECT_FALSE(buttonAvailable());

    // Coins fall in over 1.45 s: one at once, all thirty a little after.
    EXPECT_GE(coinsOnScreen(), 1u);
    EXPECT_LT(coinsOnScreen(), 30u);
    // Thirty steps of 0.05 s make 1.5 s, just past the 1.45 s of the fall.
    frames(30, 0.05f);
    EXPECT_EQ(coinsOnScreen(), 30u);
    for (const auto& c : allNamed("coin1"))
        EXPECT_EQ(c->require<engine::SpriteRenderer>().sortingLayerName, "ui2");
    // The balance shows within one periodic step.
    EXPECT_EQ(text("Coins"), "1,500");
}

TEST_F(CoinBonus, NoAdvertToShowPaysNothing) {
    eng->prefs().setString("AdsFailLoad", "rewarded");
    auto d = save();
    d->coin = 10;
    d->MySave();
    open();
    click("ADMBtn");
    frames(40);
    EXPECT_FALSE(loggedLine(engine::LogLevel::Info, "adm"));
    auto stored = game::dData::MyLoadNew();
    EXPECT_EQ(stored->coin, 10);
    // The stamp stays empty, so a failed advert costs the player no waiting time.
    EXPECT_EQ(stored->AdmCoinData, "");
    EXPECT_TRUE(buttonAvailable());
}

TEST_F(CoinBonus, OfferSwitchOffLeavesTheButtonDoingNothing) {
    open();
    ASSERT_TRUE(game::RewordControl::_RewordControl);
    // The switch is set after loading because the controller is reached through the static pointer
    // checked above.
    game::RewordControl::_RewordControl->adStart = false;
    click("ADMBtn");
    frames(5);
    EXPECT_FALSE(eng->ads().fullScreenShowing());
}

} // namespace
