#include "behaviours/_BGM.h"

#include "platform/core/script_registry.h"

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

static engine::ScriptClass<_BGM> reg_BGM("_BGM");

} // namespace game
