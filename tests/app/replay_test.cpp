// Recorded play, kept as regression tests. Every tests/fixtures/input/NAME.txt that starts with a line
// "#! ARGS" (the run's own options: scene, frames, seed, language, clock) is played headless from
// NAME.prefs.json when there is one (the settings the player had), and the digests of the stored
// settings and of the last frame are compared with NAME.digest beside it. A drift in physics, random
// draws or frame order shows here as a changed digest, to be looked at and accepted on purpose:
//   BUGSLING_UPDATE_REPLAYS=1 build/release/bugsling_tests --gtest_filter='Replays*'
// writes the new digests; every run leaves its last frame and settings in build/.../replays/NAME/ to
// look at before accepting them.
#include "support/app_run.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path InputDir = fs::path(BUGSLING_SOURCE_DIR) / "tests/fixtures/input";

std::string sha256(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

// The "#! ..." line of a recording; empty for an input file that is no recording.
std::string runOptions(const fs::path& input) {
    std::ifstream in(input);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("#!", 0) == 0)
            return line.substr(2);
    return {};
}

std::vector<std::string> recordings() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(InputDir))
        if (e.path().extension() == ".txt" && !runOptions(e.path()).empty())
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Replays : public ::testing::TestWithParam<std::string> {};

TEST_P(Replays, PlaysToTheRecordedSaveAndLastFrame) {
    if (!fs::exists(testsupport::appPath()))
        GTEST_SKIP() << "the app is not built";
    const std::string name = GetParam();
    const fs::path input = InputDir / (name + ".txt");
    const fs::path prefs = InputDir / (name + ".prefs.json");
    const fs::path digestFile = InputDir / (name + ".digest");

    // The run's folder stays after the test, for a look at what it played to.
    const fs::path out = fs::path(BUGSLING_BINARY_DIR) / "replays" / name;
    fs::remove_all(out);
    fs::create_directories(out);
    if (fs::exists(prefs))
        fs::copy_file(prefs, out / "prefs.json");
    // A game server that refuses at once, asked on the frame thread: the runs never wait on the network,
    // and its answers come at the same frame however loaded the machine is.
    const testsupport::AppRun r = testsupport::runApp(
        "--headless --sync-workers" + runOptions(input) +
        " --set GameServerUrl=https://127.0.0.1:1 --data-dir '" + out.string() + "' --input '" +
        input.string() + "' --capture '" + (out / "last.png").string() + "'");
    ASSERT_EQ(r.code, 0) << r.output;

    const std::string got = "save " + sha256(testsupport::fileText(out / "prefs.json")) + "\nframe " +
                            sha256(testsupport::fileText(out / "last.png")) + "\n";
    if (const char* update = std::getenv("BUGSLING_UPDATE_REPLAYS"); update && std::string(update) == "1") {
        std::ofstream(digestFile, std::ios::binary) << got;
        GTEST_SKIP() << "wrote " << digestFile;
    }
    ASSERT_TRUE(fs::exists(digestFile))
        << "no digest for " << name << "; record it with BUGSLING_UPDATE_REPLAYS=1";
    EXPECT_EQ(testsupport::fileText(digestFile), got)
        << name << " played to another end: look at " << out.string()
        << "/last.png and prefs.json, and accept it with BUGSLING_UPDATE_REPLAYS=1 if the change is meant";
}

INSTANTIATE_TEST_SUITE_P(Recorded, Replays, ::testing::ValuesIn(recordings()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace
