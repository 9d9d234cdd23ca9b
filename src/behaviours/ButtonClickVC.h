#pragma once

#include "platform/core/scene_script.h"

#include <any>
#include <functional>

namespace game {

class ButtonState;

// A click relay on the engine's plain script base: a release on the node hands obj to the callback.
class ButtonClickVC : public engine::SceneScript {
public:
    using OnClick = std::function<void(const std::any& obj)>;

    std::any obj;

private:
    ButtonState* btnState = nullptr;

public:
    OnClick _OnClick;

    void start() override;
    void update() override;
};

} // namespace game
