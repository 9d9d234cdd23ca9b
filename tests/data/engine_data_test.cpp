// The stored objects reached through the running engine: its settings, device and packed tables.

#include "data/data_helpers.h"
#include "data/rRankData.h"
#include "game/game_engine.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

// Unlike a fixture with stand-alone stores, this one builds the whole game engine, so the helpers
// can be called without passing settings, device or tables.
class EngineData : public ::testing::Test {
protected:
    EngineData() {
        engine::Log::setStderrEnabled(false);
        dData::_LoadGObj = nullptr;
        rRankData::_LoadGObj = nullptr;
        eng.device().setCulture("en_US");
        eng.device().setFixedNow(engine::LocalDateTime{2027, 1, 4, 8, 0, 0, 0, 0});
    }
    ~EngineData() override {
        // The destructor body runs before the members are destroyed, so the static pointers are
        // cleared while the engine still exists.
        dData::_LoadGObj = nullptr;
        rRankData::_LoadGObj = nullptr;
    }
    // The order of these two members matters: eng is bound to what owned holds, and both must be
    // ready before the constructor body uses eng.
    std::unique_ptr<engine::Engine> owned = game::makeGameEngine();
    engine::Engine& eng = *owned;
};

TEST_F(EngineData, FirstRunReadsThePackedTablesThroughTheResourceStore) {
    auto d = data::db();
    EXPECT_EQ(d->Master.size(), 307u);
    EXPECT_TRUE(eng.prefs().hasKey("dData"));
    EXPECT_EQ(data::db(), d);
    // After MySave the next call must give a different object that carries the saved 300 coins. A
    // pointer held across a save therefore refers to the old object, and changes made through it
    // are not those of the current one.
    d->coin = 300;
    d->MySave();
    EXPECT_EQ(data::db()->coin, 300);
    EXPECT_NE(data::db(), d);

    auto r = rRankData::MyLoad();
    EXPECT_EQ(r->jisList.size(), 22u);
    EXPECT_TRUE(eng.prefs().hasKey("rRankData"));
}

TEST_F(EngineData, HelpersUseTheEngineSettingsAndDevice) {
    // The key is written to the engine's own settings, with the date of the clock fixed in the
    // constructor.
    EXPECT_TRUE(data::DayEventFlg("login"));
    EXPECT_EQ(data::GetVal("login_dt"), "20270104");
    EXPECT_FALSE(data::DayEventFlg("login"));
    data::SetVal("k", "v");
    EXPECT_EQ(eng.prefs().getString("k"), "v");
    data::_Tutorial(2, 1);
    EXPECT_EQ(data::_Tutorial(2), 1);
    EXPECT_EQ(data::GetWeekCount(), 2); // 4 January 2027, weeks from Sunday

    // A decimal-comma device reads the game's own numbers with their point, and shows its comma.
    eng.device().setCulture("de_DE");
    EXPECT_EQ(data::ic("1.5"), 1.5f);
    EXPECT_EQ(DataMng::fc("2.5"), 2.5f);
    EXPECT_EQ(data::nc(0.25f), "0,25");
}

} // namespace
} // namespace game::testing
