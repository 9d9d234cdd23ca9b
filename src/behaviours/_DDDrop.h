#pragma once

#include "platform/core/scene_script.h"

#include <functional>
#include <memory>

namespace game {

// Where a dragged node may be dropped; the screen that places it decides what a drop means.
class _DDDrop : public engine::SceneScript {
public:
    using DropCallBack = std::function<void(engine::Node gm, engine::Node dropgm)>;

    std::shared_ptr<void> tObject;
    DropCallBack _DropCallBack;

    void onDrop(const engine::PointerEvent& e) override;
};

} // namespace game
