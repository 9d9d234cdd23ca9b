#include "platform/compose/engine_setup.h"
#include "platform/core/prefs_store.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using engine::PrefsStore;

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::vector<std::filesystem::path> corruptCopies(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos)
            out.push_back(e.path());
    return out;
}

class PrefsStoreFile : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::filesystem::path file = dir.path() / "prefs.json";
};

} // namespace

TEST_F(PrefsStoreFile, RoundTripKeepsEveryKindAndLargeTexts) {
    std::string big(300 * 1024, 'A');
    for (std::size_t i = 0; i < big.size(); i += 77)
        big[i] = '+';
    {
        PrefsStore prefs(file);
        prefs.setInt("coins", -2147483647 - 1);
        prefs.setFloat("volume", 0.35f);
        prefs.setString("dData", big);
        prefs.setString("name", "虫とり \"Ann\"\n\t\\");
        prefs.setInt("gone", 1);
        prefs.deleteKey("gone");
        prefs.setString("kind", "text");
        prefs.setInt("kind", 7); // another kind replaces the value
        EXPECT_TRUE(prefs.dirty());
    } // the destructor saves: a normal exit loses nothing
    PrefsStore again(file);
    EXPECT_EQ(again.getInt("coins"), -2147483647 - 1);
    EXPECT_FLOAT_EQ(again.getFloat("volume"), 0.35f);
    EXPECT_EQ(again.getString("dData"), big);
    EXPECT_EQ(again.getString("name"), "虫とり \"Ann\"\n\t\\");
    EXPECT_FALSE(again.hasKey("gone"));
    EXPECT_EQ(again.getInt("kind"), 7);
    EXPECT_EQ(again.getString("kind", "def"), "def");
    EXPECT_EQ(again.getFloat("coins", 1.5f), 1.5f); // a getter of another kind answers its default
    EXPECT_EQ(again.getInt("missing", 42), 42);
    EXPECT_FALSE(again.dirty());
}

TEST_F(PrefsStoreFile, DeleteAllIsPersistedAndInMemoryStoreWritesNothing) {
    {
        PrefsStore prefs(file);
        prefs.setInt("a", 1);
        prefs.save();
        prefs.deleteAll();
    }
    EXPECT_FALSE(PrefsStore(file).hasKey("a"));

    std::filesystem::remove(file);
    {
        PrefsStore memory;
        memory.setInt("a", 1);
        memory.save();
        EXPECT_EQ(memory.getInt("a"), 1);
        EXPECT_TRUE(memory.inMemory());
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PrefsStoreFile, LeftoverTemporaryFromACrashIsIgnored) {
    {
        PrefsStore prefs(file);
        prefs.setInt("coins", 10);
    }
    // Crashes after writing part of the next save, before its rename (the plain name is an earlier
    // version's).
    for (const char* tmp : {"prefs.json.tmp-k3Jx9Q", "prefs.json.tmp"})
        writeFile(dir / tmp, "{\"bugsling-prefs\":1,\"values\":{\"coins\":{\"int\":99");
    PrefsStore prefs(file);
    EXPECT_EQ(prefs.getInt("coins"), 10);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

// A child process saves over and over and is killed at an arbitrary moment: whatever it was doing,
// the file reads back as one complete save.
TEST_F(PrefsStoreFile, KillDuringSavesLeavesACompleteFile) {
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            PrefsStore prefs(file);
            std::string payload(100 * 1024, 'x');
            for (int i = 1;; ++i) {
                prefs.setInt("n", i);
                prefs.setString("payload", payload + std::to_string(i));
                prefs.save();
                if (i == 3 + round)
                    (void)!write(ready[1], "r", 1);
            }
        }
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1); // a few saves are done and more are under way
        close(ready[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        engine::Log::setStderrEnabled(false);
        engine::LogCapture log;
        PrefsStore prefs(file);
        engine::Log::setStderrEnabled(true);
        EXPECT_TRUE(log.lines().empty()) << "round " << round;
        int n = prefs.getInt("n");
        EXPECT_GE(n, 3 + round);
        EXPECT_EQ(prefs.getString("payload"), std::string(100 * 1024, 'x') + std::to_string(n));
    }
    EXPECT_TRUE(corruptCopies(dir.path()).empty());
}

// The broken file holds the save: the log names the problem but never copies a piece of it (here
// "U2F2ZQ", standing for the save's text).
TEST_F(PrefsStoreFile, CorruptFileIsKeptBesideAndTheStoreStartsEmpty) {
    const std::string cases[] = {
        "",                                                                           // empty
        "{\"bugsling-prefs\":1,\"values\":{\"a\":{\"int\":1}",                        // cut short
        "{\"bugsling-prefs\":1,\"values\":{\"dData\":{\"string\":\"U2F2ZQ",           // cut inside the save
        "{\"bugsling-prefs\":1,\"values\":{\"dData\":{\"string\":\"U2F2ZQ\"}}U2F2ZQ", // a tail after it
        "{\"bugsling-prefs\":1,\"values\":{\"dData\":{\"string\":U2F2ZQ}}}",          // not quoted
        "{\"bugsling-prefs\":1,\"values\":{\"dData\":{\"string\":\"x\"},\"" + std::string(100, 'k') +
            "U2F2ZQ\":{\"int\":\"x\"}}}",                                  // a long key of the wrong kind
        std::string("\x00\x01garbage", 9),                                 // not text
        "{\"bugsling-prefs\":2,\"values\":{}}",                            // unknown version
        "{\"bugsling-prefs\":1,\"values\":{\"a\":{\"int\":\"x\"}}}",       // wrong value kind
        "{\"bugsling-prefs\":1,\"values\":{\"a\":{\"int\":99999999999}}}", // int out of range
        "{\"bugsling-prefs\":1e40,\"values\":{}}",                         // version beyond any integer
        "{\"bugsling-prefs\":1.9,\"values\":{}}",                          // version not a whole number
        "{\"bugsling-prefs\":1,\"values\":{\"a\":{\"int\":18446744073709551615}}}", // wraps to -1 as 64 bits
        "{\"bugsling-prefs\":1,\"values\":{\"a\":{\"float\":1e300}}}",              // beyond a float
        "{\"bugsling-prefs\":1,\"values\":{\"a\":{\"float\":-1e300}}}",
        "[1,2,3]",
    };
    for (const std::string& bad : cases) {
        writeFile(file, bad);
        engine::Log::setStderrEnabled(false);
        engine::LogCapture log;
        {
            PrefsStore prefs(file);
            EXPECT_FALSE(prefs.hasKey("a")) << bad;
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, "corrupt")) << bad;
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, "kept as prefs.json.corrupt-")) << bad;
            EXPECT_FALSE(log.contains(engine::LogLevel::Error, "U2F2ZQ")) << bad;
            prefs.setInt("fresh", 1);
        }
        engine::Log::setStderrEnabled(true);
        auto copies = corruptCopies(dir.path());
        ASSERT_EQ(copies.size(), 1u) << bad;
        EXPECT_EQ(readFile(copies[0]), bad);
        EXPECT_EQ(PrefsStore(file).getInt("fresh"), 1) << bad;
        std::filesystem::remove(copies[0]);
    }
}

// A broken file that cannot be moved aside (here its kept name would be longer than a file name may
// be, while the file itself and its temporaries are not) is not said to be kept, and no save writes
// over it: it is the only copy of what it holds.
TEST_F(PrefsStoreFile, ABrokenFileThatCannotBeMovedIsNeitherCalledKeptNorWrittenOver) {
    const std::filesystem::path broken = dir.path() / (std::string(235, 'p') + ".json");
    const std::string text = "{\"bugsling-prefs\":1,\"values\":{\"dData\":{\"string\":\"U2F2ZQ";
    writeFile(broken, text);
    engine::Log::setStderrEnabled(false);
    engine::LogCapture log;
    {
        PrefsStore prefs(broken);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "could not be moved aside"));
        EXPECT_FALSE(log.contains(engine::LogLevel::Error, "kept as"));
        EXPECT_FALSE(log.contains(engine::LogLevel::Error, "U2F2ZQ"));
        prefs.setInt("fresh", 1);
        EXPECT_THROW(prefs.save(), std::runtime_error);
        EXPECT_TRUE(prefs.dirty());
        EXPECT_FALSE(prefs.saveAtExit());
    }
    engine::Log::setStderrEnabled(true);
    EXPECT_EQ(readFile(broken), text);
    EXPECT_TRUE(corruptCopies(dir.path()).empty());
}

TEST_F(PrefsStoreFile, UnwritableFolderThrowsAndStaysDirty) {
    std::filesystem::path blocked = dir.path() / "blocked";
    writeFile(blocked, "a file where the folder should be");
    PrefsStore prefs(blocked / "prefs.json");
    prefs.setInt("a", 1);
    EXPECT_THROW(prefs.save(), std::exception);
    EXPECT_TRUE(prefs.dirty());
    std::filesystem::remove(blocked);
    prefs.save();
    EXPECT_EQ(PrefsStore(blocked / "prefs.json").getInt("a"), 1);
}

// The file is written without a json copy of the values: it must still be exactly what the json
// writer makes of them, escapes and replaced bad bytes included.
TEST_F(PrefsStoreFile, FileIsTheJsonWritersDocument) {
    using nlohmann::json;
    for (int variant = 0; variant < 2; ++variant) {
        json values = json::object();
        {
            PrefsStore prefs(file);
            if (variant == 1) {
                prefs.setInt("_AudioStatusKey", -7);
                prefs.setFloat("vol", 0.25f);
                prefs.setFloat("nan", std::nanf(""));
                prefs.setString("dData", std::string(300000, 'Q') + "==");
                prefs.setString("name \"q\"", "虫\t\\ \x01 bad \xFF end");
                values["_AudioStatusKey"] = {{"int", -7}};
                values["vol"] = {{"float", 0.25f}};
                values["nan"] = {{"float", "nan"}};
                values["dData"] = {{"string", std::string(300000, 'Q') + "=="}};
                values["name \"q\""] = {{"string", "虫\t\\ \x01 bad \xFF end"}};
            } else {
                prefs.setInt("x", 1);
                prefs.deleteKey("x");
            }
            prefs.save();
        }
        json doc = {{"bugsling-prefs", 1}, {"values", values}};
        EXPECT_EQ(readFile(file), doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n") << variant;
    }
}

// A disk that refuses the settings file (here: a file stands where its folder should be) while the game
// goes on: the engine saves at every frame end, and exits with the changes still unsaved. Saved before
// the frame goes on, or on a thread of its own as in a window (each frame here waits for that write,
// so the next one takes in its answer).
TEST_F(PrefsStoreFile, AFailingSaveIsLoggedOnceKeepsItsValuesAndNamesWhatExitLoses) {
    const std::filesystem::path folder = dir.path() / "data";
    const std::filesystem::path prefsFile = folder / "prefs.json";
    auto block = [&] {
        std::filesystem::remove_all(folder);
        writeFile(folder, "not a folder");
    };
    auto failures = [](const engine::LogCapture& log) {
        int n = 0;
        for (const auto& line : log.lines())
            n += line.level == engine::LogLevel::Error && line.text.find("settings") != std::string::npos;
        return n;
    };
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        std::filesystem::remove_all(folder);
        engine::Log::setStderrEnabled(false);
        engine::LogCapture log;
        {
            engine::EngineConfig config;
            config.prefsFile = prefsFile;
            engine::Engine eng(config);
            engine::composeEngine(eng);
            if (background)
                engine::writeFilesInBackground(eng);
            auto frames = [&](int n) {
                for (int i = 0; i < n; ++i) {
                    eng.step(1.f / 60);
                    eng.prefs().waitForWrites();
                }
            };
            block();
            eng.prefs().setInt("coin", 120);
            frames(60);
            EXPECT_EQ(failures(log), 1);
            EXPECT_EQ(eng.prefs().getInt("coin"), 120);

            std::filesystem::remove(folder); // space again: a frame writes what waited
            frames(2);
            EXPECT_EQ(PrefsStore(prefsFile).getInt("coin"), 120);
            EXPECT_TRUE(log.contains(engine::LogLevel::Info, "settings saved again"));

            block();
            eng.prefs().setString("dData", "save");
            eng.prefs().deleteKey("coin");
            frames(60);
            EXPECT_EQ(failures(log), 2); // a new failure after a success is told again
            log.clear();
        }
        engine::Log::setStderrEnabled(true);
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        EXPECT_NE(lines[0].text.find("not saved at exit"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("changes lost: coin, dData"), std::string::npos) << lines[0].text;
    }
}
