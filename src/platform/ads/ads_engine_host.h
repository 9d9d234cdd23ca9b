#pragma once
// The advertising service's view of the engine: settings, the packed advert list, the screen, the
// application pause notices, and the pointer of the frame.
#include "platform/ads/ads_service.h"

namespace engine {

class Engine;
class InputState;

class EngineAdHost : public AdHost {
public:
    explicit EngineAdHost(Engine& engine) : engine_(engine) {}

    std::string setting(std::string_view key) const override;
    std::optional<std::string> loadText(std::string_view path) const override;
    int screenWidth() const override;
    int screenHeight() const override;
    void applicationPause(bool paused) override;

private:
    Engine& engine_;
};

// The frame's primary button in viewport units of a screen of width x height pixels.
AdPointer adPointerOf(const InputState& input, int width, int height);

} // namespace engine
