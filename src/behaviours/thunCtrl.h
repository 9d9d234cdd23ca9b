#pragma once

#include "platform/core/scene_node.h"
#include "platform/core/scene_script.h"

#include <functional>

namespace game {

// The thunder effect: when its child animation "thund1_4" ends, it reports and removes itself.
class thunCtrl : public engine::SceneScript {
public:
    using wcthunCtrlCallBack = std::function<void(engine::Node)>;

    wcthunCtrlCallBack _wcthunCtrlCallBack;

    void start() override;
    void update() override {}
};

} // namespace game
