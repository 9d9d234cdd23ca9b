/*
 * Opens whichever of the two social panels exist under the canvas, passing over a layout whose
 * node is missing.
 */
#include "services/TwitButton.h"

#include "services/TwitPanel.h"

namespace game {

void TwitButton::SocialPanelOpen() {
    for (const char* panel : {"TweetPanel", "TweetPanelVert"}) {
        Node n = GO(std::vector<std::string>{"Canvas", panel});
        if (n)
            n->requireScript<TwitPanel>().TwitterOpen();
    }
}

} // namespace game
