#include "services/TwitPanel.h"

namespace game {

void TwitPanel::TwitterOpen() {}

} // namespace game
