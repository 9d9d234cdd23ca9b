#pragma once

#include "framework/Base.h"

#include <string>

namespace game {

// The smallest scene script: a button bound to GoScene loads the scene that scene data names.
class Simple : public Base {
public:
    std::string goScene;

    void Start2() override;
    void Update2() override {}
    void GoScene();
};

} // namespace game
