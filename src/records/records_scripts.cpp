/*
 * Exposes the two record scripts by name with Base as their base type; CheckJisseki and
 * RankingCheck get no entry here, so adding a by-name call to them needs one.
 */
#include "records/records_scripts.h"

#include "platform/core/script_registry.h"
#include "records/jJissekiAlert.h"
#include "records/rRankingControl.h"

namespace game {

void registerRecordScripts(engine::ScriptRegistry& registry) {
    registry.add<jJissekiAlert>("jJissekiAlert", [](auto& c) {
        c.base(typeid(Base));
        c.field("delTime", &jJissekiAlert::delTime);
    });
    registry.add<rRankingControl>("rRankingControl", [](auto& c) {
        c.base(typeid(Base));
        c.method("JissekiOpen", &rRankingControl::JissekiOpen);
        c.method("CharAllOpen", &rRankingControl::CharAllOpen);
    });
}

} // namespace game
