#include "scenes/OptionControl.h"

#include "data/dData.h"
#include "platform/compose/components.h"
#include "platform/core/engine.h"

namespace game {

namespace {
constexpr const char* kOnColour = "#FFFFFF";
constexpr const char* kOffColour = "#AEAEAE";
} // namespace

void OptionControl::onEnable() {
    try {
        GO(node(), {"namefield"})->require<engine::InputField>().setText(db()->USERNAME);
        SetColor(audVolButton(), _AudioStatus() == 1 ? kOnColour : kOffColour, 1.f);
    } catch (...) {
        // The panel then shows what it showed before.
    }
}

engine::Node OptionControl::audVolButton() {
    for (const Node& n : GetMyChild(node()))
        if (n->name() == "audVolButton")
            return n;
    return engine().find("audVolButton");
}

void OptionControl::Close() {
    auto d = db();
    // Stored as typed: the ranking shows the name exactly as the player wrote it.
    d->USERNAME = GO(node(), {"namefield"})->require<engine::InputField>().text;
    d->MySave();
    // A scene may place the panel under another name; it still closes (its own node is the panel).
    if (Node panel = GO("OptionPanel"))
        panel->setActive(false);
    else
        self().setActive(false);
}

void OptionControl::AudioControl() {
    const int was = _AudioStatus();
    _AudioStatus(was == 0 ? 1 : 0);
    SetColor(audVolButton(), was != 0 ? kOffColour : kOnColour, 1.f);
    // Every source of the scene at once, so the switch is heard (or not) with the very next sound.
    AudioVolumAllSet();
}

} // namespace game
