#include "behaviours/Simple.h"

#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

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

static engine::ScriptClass<Simple> regSimple("Simple", [](auto& c) {
    c.base(typeid(Base));
    c.field("goScene", &Simple::goScene);
    c.method("GoScene", &Simple::GoScene);
});

} // namespace game
