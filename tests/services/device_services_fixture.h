#pragma once
// A headless game with a data folder of its own and a fixed local clock, for the reminder, the
// screenshot share and the cross-promotion banner.
#include "game/game_engine.h"
#include "platform/core/device.h"
#include "platform/services/notifications_service.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

#include <filesystem>

namespace testsupport {

class DeviceServicesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startEngine();
    }
    engine::EngineConfig config() override {
        engine::EngineConfig c = testsupport::testEngineConfig();
        c.dataFolder = data.path();
        return c;
    }
    // The clock and the scene of every engine this fixture makes (also a second one in a test).
    void startEngine() {
        device().setFixedNow(start);
        loadScene("test_base_min");
    }
    void restartEngine() {
        eng.reset();
        resetProcessState();
        eng = game::makeGameEngine(config());
        startEngine();
    }

    static engine::LocalDateTime startTime() {
        engine::LocalDateTime t;
        t.year = 2027;
        t.month = 3;
        t.day = 31;
        t.hour = 23;
        t.minute = 30;
        t.utcOffsetMinutes = 120;
        return t;
    }

    TempDir data;
    engine::LocalDateTime start = startTime();
};

} // namespace testsupport
