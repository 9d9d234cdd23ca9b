/*
 * The flag is static, so it outlasts the node and scene that cleared it.
 */
#include "behaviours/_BGM.h"

namespace game {

bool _BGM::DontDestroyEnabled = true;

void _BGM::start() {
    if (!DontDestroyEnabled) {
        self().destroy();
        return;
    }
    self().dontDestroyOnLoad();
    DontDestroyEnabled = false;
}

} // namespace game
