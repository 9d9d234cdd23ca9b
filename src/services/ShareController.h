#pragma once

#include "framework/Base.h"
#include "platform/core/camera.h"

#include <functional>
#include <optional>
#include <string>

namespace game {

// Screenshot of the scene camera into the data folder, and the share of a fixed text, the store
// link and that picture. The two callbacks are hooks for scene scripts; the game's own scripts leave
// them unset.
class ShareController : public Base {
private:
    static constexpr const char* FILENAME = "screenShot.png";
    std::optional<std::string> filename; // path of the last capture; none before the first

public:
    using wcSCCallBack = std::function<void(const std::string& path)>;
    using wcSC2CallBack = std::function<void()>;
    wcSCCallBack _wcSCCallBack;
    wcSC2CallBack _wcSC2CallBack;

private:
    ComponentRef<engine::Camera> _captureCamera;

public:
    void Start2() override;
    void Update2() override {}

    void CaptureStart();
    void ShareStart();
    void _Share(const std::optional<std::string>& imgPath);

private:
    void CaptureScreenShot(const std::string& filePath);
};

} // namespace game
