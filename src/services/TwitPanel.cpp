#include "services/TwitPanel.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<TwitPanel> reg("TwitPanel", [](auto& c) {
    c.template base<Base>();
    c.method("TwitterOpen", &TwitPanel::TwitterOpen);
});
} // namespace

void TwitPanel::TwitterOpen() {}

} // namespace game
