/*
 * Drives the share script inside an engine: a capture writes screenShot.png into the data
 * directory and calls a hook, a share hands text, link and last picture to the share sheet, and
 * the review button opens the store page. The tests go through one controller per test, created on
 * first use; its settings are read when it starts, so preferences belong before that. A share
 * looks at the platform name only when pressed.
 */
#include "services/ShareController.h"
#include "services/device_services_fixture.h"

#include "platform/core/camera.h"
#include "platform/core/prefs_store.h"
#include "platform/services/share_sheet.h"
#include "platform/services/url_opener_service.h"

#include <fstream>
#include <iterator>

namespace {

using game::ShareController;

// Binary mode keeps the picture's bytes as they are on disk. A file that cannot be opened gives an
// empty string, not an error.
std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Share : public testsupport::DeviceServicesTest {
protected:
    // The first call adds the script and runs one frame, which lets it start; later calls return
    // the same script.
    ShareController& controller() {
        if (!share) {
            share = &eng->createNode("Share")->addScript<ShareController>();
            frames(1);
        }
        return *share;
    }
    std::filesystem::path shot() const { return data / "screenShot.png"; }
    engine::Camera& camera() { return eng->find("Main Camera")->require<engine::Camera>(); }

    ShareController* share = nullptr;
};

TEST_F(Share, TwoCapturesLeaveOnePictureOfTheSecondAndTellTheHookEachTime) {
    std::vector<std::string> told;
    controller()._wcSCCallBack = [&](const std::string& path) { told.push_back(path); };
    device().setScreenSize(90, 160);
    camera().backgroundColor = {1, 0, 0, 1};
    controller().CaptureStart();
    const std::string first = fileText(shot());
    camera().backgroundColor = {0, 0, 1, 1};
    controller().CaptureStart();
    const std::string second = fileText(shot());

    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], data.path().string() + "/screenShot.png");
    EXPECT_EQ(second.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_NE(first, second);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        files += entry.path().filename().string().find("screenShot") != std::string::npos;
    EXPECT_EQ(files, 1); // no temporary left beside it
    const auto texts = log.texts();
    const std::string where = data.path().string() + "/screenShot.png";
    // A missing line gives texts.size(). The last check rules that out for the third line, and the
    // two before it place the other lines at smaller indexes, so all three must exist and be in
    // order.
    auto at = [&](const std::string& line) {
        return std::find(texts.begin(), texts.end(), line) - texts.begin();
    };
    EXPECT_LT(at("保存先 >- " + where), at("PPPPas >- " + where));
    EXPECT_LT(at("PPPPas >- " + where), at("File Wirte!!!!"));
    EXPECT_LT(at("File Wirte!!!!"), static_cast<long>(texts.size()));
}

TEST_F(Share, AFailedCaptureLogsAnErrorLeavesNoPictureAndSkipsTheHook) {
    int told = 0;
    controller()._wcSCCallBack = [&](const std::string&) { ++told; };
    controller().CaptureStart();
    ASSERT_TRUE(std::filesystem::exists(shot()));
    // A screen without area makes the capture fail. The picture of the first capture existed until
    // then, so its absence below means the failed one removed it.
    device().setScreenSize(0, 0);
    controller().CaptureStart();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(std::filesystem::exists(shot()));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "screenshot failed"));
}

TEST_F(Share, TheShareCarriesTheTextTheStoreLinkOfThePlatformAndTheLastPicture) {
    device().productName = "Bug Sling";
    prefs().setString(engine::kStorePageUrlKey, "https://store.example/details?id=");
    bool started = false;
    controller()._wcSC2CallBack = [&] { started = true; };

    controller().ShareStart(); // before any capture: no picture
    controller().CaptureStart();
    // Changed after the controller started: the next share must switch from the iOS link to the
    // store prefix followed by the package name.
    device().platform = "Android";
    controller().ShareStart();

    const auto& shared = eng->shareSheet().shared();
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_TRUE(started);
    EXPECT_EQ(shared[0].text, "Ostravel!! #ferrulon #Bug Sling ");
    EXPECT_EQ(shared[0].link, game::Base::iosStoreURL);
    EXPECT_FALSE(shared[0].imagePath);
    EXPECT_EQ(shared[1].link, "https://store.example/details?id=com.bugsling.game");
    EXPECT_EQ(shared[1].imagePath, shot().string());
    EXPECT_NE(fileText(data / engine::kSharesFileName).find("Ostravel!!"), std::string::npos);
}

TEST_F(Share, TheOtherPlatformsLinkComesFromItsSettingsWithTheDefaultsWhereTheyAreEmpty) {
    struct Case {
        const char* id;
        const char* prefix;
        const char* link;
    };
    // Each empty setting is replaced on its own: with id123 and no prefix, the default prefix is
    // joined to id123.
    const Case cases[] = {
        {"", "", "https://apps.apple.com/app/bugsling"},
        {"id123", "", "https://apps.apple.com/app/id123"},
        {"id123", "https://store.example/app/", "https://store.example/app/id123"},
    };
    device().platform = "iOS";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        prefs().setString(game::Base::kIosIdKey, c.id);
        prefs().setString(game::Base::kIosStorePageUrlKey, c.prefix);
        eng->createNode("Later")->addScript<ShareController>(); // read when a script starts
        frames(1);
        EXPECT_EQ(game::Base::iosStoreURL, c.link);
        // From the second case on, this controller started under earlier settings; it sends the
        // new link because iosStoreURL is static and the newer script has rewritten it.
        controller().ShareStart();
        EXPECT_EQ(eng->shareSheet().shared().back().link, c.link);
    }
}

TEST_F(Share, TheReviewButtonOpensTheStorePageOfTheAppOnEveryPlatform) {
    std::vector<std::string> launched;
    // Records the address and reports success, so no browser is opened by the test.
    eng->urlOpener().setLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    prefs().setString(engine::kOpenUrlsSettingKey, "true");
    for (const char* platform : {"Android", "Linux", "IPhonePlayer"}) {
        device().platform = platform;
        controller().ReviewStart();
    }
    ASSERT_EQ(launched.size(), 3u);
    for (const auto& url : launched)
        EXPECT_EQ(url, std::string(engine::kDefaultStorePageUrl) + "com.bugsling.game");
}

} // namespace
