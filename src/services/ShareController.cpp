/*
 * Writes the scene camera's picture to a PNG in the data folder and hands text, store link and
 * picture path to the share sheet. CaptureStart and ShareStart are separate steps joined only by
 * filename, which ShareStart passes on as it stands. Start2 has to run before a capture, which
 * uses the camera it looked up.
 */
#include "services/ShareController.h"

#include "platform/core/device.h"
#include "platform/core/durable_file.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/services/share_capture.h"
#include "platform/services/share_sheet.h"
#include "platform/services/url_opener_service.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace game {

void ShareController::Start2() {
    _captureCamera = ComponentRef<engine::Camera>(GO("Main Camera"));
}

void ShareController::CaptureStart() {
    filename = engine().dataFolder().string() + "/" + FILENAME;
    std::error_code ec;
    std::filesystem::create_directories(engine().dataFolder(), ec);
    // Errors go to ec, so a missing old picture on the first capture is no obstacle.
    std::filesystem::remove(*filename, ec);
    engine::Log::info("保存先 >- " + *filename);
    try {
        CaptureScreenShot(*filename);
    } catch (const std::exception& e) {
        // The previous picture is already gone: a failed capture leaves none.
        engine::Log::error(std::string("screenshot failed: ") + e.what());
        return;
    }
    if (std::filesystem::exists(*filename, ec) && _wcSCCallBack)
        _wcSCCallBack(*filename);
}

void ShareController::CaptureScreenShot(const std::string& filePath) {
    engine::Log::info("PPPPas >- " + filePath);
    const engine::Camera& cam = *_captureCamera;
    // An exception from rendering or writing travels up to CaptureStart, which logs it and skips
    // the callback.
    const std::vector<std::uint8_t> png =
        engine::renderCameraToPng(engine(), cam, cam.pixelWidth(), cam.pixelHeight());
    engine::Log::info("File Wirte!!!!");
    engine::writeFileDurably(filePath,
                             std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

void ShareController::ShareStart() {
    // Runs before filename is read, so a hook that captures now has its picture shared.
    if (_wcSC2CallBack)
        _wcSC2CallBack();
    _Share(filename);
}

void ShareController::_Share(const std::optional<std::string>& imgPath) {
    engine::Engine& eng = engine();
    const engine::Device& device = eng.device();
    engine::ShareContent content;
    content.text = "Ostravel!! #ferrulon #" + device.productName + " ";
    if (device.platform == "Android") {
        std::string prefix = eng.prefs().getString(engine::kStorePageUrlKey);
        if (prefix.empty())
            prefix = engine::kDefaultStorePageUrl;
        // The id is appended with nothing between, so the stored prefix must end right where the
        // id begins.
        content.link = prefix + device.applicationId;
    } else {
        content.link = Base::iosStoreURL;
    }
    content.imagePath = imgPath;
    eng.shareSheet().share(content);
}

} // namespace game
