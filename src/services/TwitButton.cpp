#include "services/TwitButton.h"

#include "platform/core/script_registry.h"
#include "services/TwitPanel.h"

namespace game {

namespace {
engine::ScriptClass<TwitButton> reg("TwitButton", [](auto& c) {
    c.template base<Base>();
    c.method("SocialPanelOpen", &TwitButton::SocialPanelOpen);
});
} // namespace

void TwitButton::SocialPanelOpen() {
    for (const char* panel : {"TweetPanel", "TweetPanelVert"}) {
        Node n = GO(std::vector<std::string>{"Canvas", panel});
        if (n)
            n->requireScript<TwitPanel>().TwitterOpen();
    }
}

} // namespace game
