/*
 * DataTest gives a test its own prefs, device and tables, and ctx() bundles them for the loaders
 * under test. The two static _LoadGObj pointers outlive a test, so the fixture clears them before
 * and after each one; otherwise an object loaded by one test could turn up in the next.
 */
#pragma once

// A save-data world of its own for each test: an in-memory settings store, a device with a fixed
// clock, culture and random seed, and tables given as texts (or the packaged ones).

#include "data/dData.h"
#include "data/data_context.h"
#include "data/rRankData.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace game::testing {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps line ends as they are on disk. A file that can't be opened gives an empty
    // text rather than an error, so callers that need the file must check for that.
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string sourcePath(const std::string& rel) {
    return std::string(BUGSLING_SOURCE_DIR) + "/" + rel;
}

inline std::string packagedMaster() {
    return readFile(sourcePath("assets/Data/TAKRO_MASTER.csv"));
}
inline std::string packagedRecords() {
    return readFile(sourcePath("assets/_Ranking/JISSEKI_DATA.tsv"));
}

class DataTest : public ::testing::Test {
protected:
    DataTest() {
        engine::Log::setStderrEnabled(false);
        device.setCulture("en_US");
        device.setFixedNow(engine::LocalDateTime{2027, 3, 14, 9, 26, 53, 0, 540});
        device.seed(7);
        tables["Data/TAKRO_MASTER"] = packagedMaster();
        tables["_Ranking/JISSEKI_DATA"] = packagedRecords();
        dData::_LoadGObj = nullptr;
        rRankData::_LoadGObj = nullptr;
    }
    ~DataTest() override {
        dData::_LoadGObj = nullptr;
        rRankData::_LoadGObj = nullptr;
    }

    data::DataContext ctx() {
        return data::DataContext{prefs, device,
                                 [this](const std::string& path) -> std::optional<std::string> {
                                     // The lookup runs at each call, so a test may change tables
                                     // after taking a context. The lambda holds this, so a context
                                     // must not outlive its fixture.
                                     auto it = tables.find(path);
                                     if (it == tables.end())
                                         return std::nullopt;
                                     return it->second;
                                 }};
    }

    engine::PrefsStore prefs;
    engine::Device device;
    std::map<std::string, std::string> tables;
    engine::LogCapture log;
};

} // namespace game::testing
