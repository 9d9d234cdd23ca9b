/*
 * Adapts the engine to the interface through which the advertising service reads settings, texts
 * and the screen size and sends pause notices, and converts the frame's pointer into screen
 * fractions. Failures become empty answers: an unset key gives an empty string, a text that throws
 * while loading gives nullopt.
 */
#include "platform/ads/ads_engine_host.h"

#include "platform/core/engine.h"
#include "platform/core/input_state.h"
#include "platform/core/prefs_store.h"

#include <climits>
#include <cmath>

namespace engine {

std::string EngineAdHost::setting(std::string_view key) const {
    PrefsStore& prefs = engine_.prefs();
    if (!prefs.hasKey(key))
        return {};
    // A value set as a number answers its default to getString: read it in its own kind.
    const std::string text = prefs.getString(key, "\x01");
    if (text != "\x01")
        return text;
    // INT_MIN and NAN mark "no value of this kind". A float goes through std::to_string, so 0.5
    // comes back as "0.500000".
    const int i = prefs.getInt(key, INT_MIN);
    if (i != INT_MIN)
        return std::to_string(i);
    const float f = prefs.getFloat(key, NAN);
    if (!std::isnan(f))
        return std::to_string(f);
    return {};
}

std::optional<std::string> EngineAdHost::loadText(std::string_view path) const {
    try {
        return engine_.resources().loadText(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int EngineAdHost::screenWidth() const {
    return engine_.screenWidth();
}
int EngineAdHost::screenHeight() const {
    return engine_.screenHeight();
}
void EngineAdHost::applicationPause(bool paused) {
    engine_.setApplicationPaused(paused);
}

AdPointer adPointerOf(const InputState& input, int width, int height) {
    AdPointer p;
    p.down = input.buttonDown(0);
    p.up = input.buttonUp(0);
    p.held = input.buttonHeld(0);
    const glm::vec2 pos = input.pointerPosition();
    // A screen without size gives 0 instead of a division by zero.
    p.x = width > 0 ? pos.x / float(width) : 0.f;
    p.y = height > 0 ? pos.y / float(height) : 0.f;
    return p;
}

} // namespace engine
