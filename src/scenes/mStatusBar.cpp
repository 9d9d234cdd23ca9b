#include "scenes/mStatusBar.h"

#include "data/dData.h"
#include "platform/compose/components.h"
#include "platform/core/script_registry.h"

namespace game {

void mStatusBar::Start2() {
    Reflesh();
}

void mStatusBar::Reflesh() {
    GO(node(), {"Coins"})->require<engine::Text>().text = Kanma(db()->coin);
}

static engine::ScriptClass<mStatusBar> regmStatusBar("mStatusBar", [](auto& c) {
    c.base(typeid(Base));
    c.method("Reflesh", &mStatusBar::Reflesh);
});

} // namespace game
