#include "behaviours/Simple.h"

#include "platform/core/engine.h"

namespace game {

void Simple::Start2() {
    try {
        if (auto clip = engine().resources().loadAudioClip("Audio/monyu"))
            audPuni = clip;
    } catch (...) {
        // A clip slot left empty only means a silent button.
    }
}

void Simple::GoScene() {
    LoadScene(goScene);
}

} // namespace game
