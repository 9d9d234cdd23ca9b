#include "behaviours/_Up.h"

#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<_Up> reg("_Up", [](auto& c) {
    c.template base<Base>();
    c.field("updval", &_Up::updval);
});
} // namespace

void _Up::Start2() {}

void _Up::Update2() {
    const glm::vec3 p = self().position();
    self().setPosition({p.x, p.y + updval * engine().deltaTime(), 0.f});
}

} // namespace game
