#include "behaviours/_NbCountUp.h"

#include "platform/core/device.h"
#include "platform/core/engine.h"

namespace game {

// Small amounts count one by one; larger ones in tenths, so a count takes about ten steps.
void _NbCountUp::AddNumb(int n) {
    addnumb = n;
    adval = (n >= 1 && n <= 9) ? 1 : n / 10;
}

void _NbCountUp::Start2() {}
void _NbCountUp::Update2() {}

void _NbCountUp::TimeUpdate() {
    if (addnumb >= 1)
        SoundOn2("coin2");
    if (adval > addnumb)
        adval = addnumb;
    // Nothing left to count. Without this a finished countdown keeps its negative step and, with
    // nothing left, would count the number back up and then away below zero, one coin sound a step.
    if (addnumb == 0)
        adval = 0;
    addnumb -= adval;
    numb += adval;
    if (auto* t = self().get<engine::Text>())
        t->text = engine().device().formatInteger(static_cast<std::int64_t>(numb)) + " ";
}

} // namespace game
