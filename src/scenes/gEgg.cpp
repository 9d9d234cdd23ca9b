#include "scenes/gEgg.h"

#include "battle/bEnemy.h"
#include "behaviours/ScaleOTUp.h"
#include "behaviours/_Bound.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resource_store.h"
#include "scenes/gMain.h"

#include <algorithm>
#include <exception>

namespace game {

namespace {
bool startsWith(const engine::Node& n, std::string_view prefix) {
    return n && n->name().starts_with(prefix);
}
} // namespace

void gEgg::onCollisionEnter2D(Node other) {
    if (startsWith(other, "player"))
        Open();
}

void gEgg::onTriggerEnter2D(Node other) {
    if (startsWith(other, "kago"))
        if (auto* cage = other->script<ScaleOTUp>())
            cage->ScaleUp();
}

void gEgg::Open() {
    Node self = node();
    // Two contacts in one physics step, or a contact and the timed opening in one frame.
    if (self->destroyQueued())
        return;
    SoundOn2("hit");
    if (Node m = GO("Main"))
        if (auto* g = m->script<gMain>())
            std::erase(g->eggs, self);

    const glm::vec3 at = self->position();
    try {
        Node bomb = Copy("Prefab/bomb");
        bomb->setPosition(at);
        bomb->setLocalScale(bomb->localScale() * 2.f);

        Node bug = Copy("Prefab/enemy");
        bug->setPosition(at);
        // The hatched bug lives in the layer that the slingshot bug passes through, so it never meets
        // the battle's hit code, whatever turn state a battle left behind.
        Setレイヤー(bug, LayerNameToLayer("noenemy"));
        auto& enemy = bug->requireScript<bEnemy>();
        enemy.Set(bi, 0, 0);
        auto& bound = bug->addScript<_Bound>();
        bound.dedTime = 10.f;
        bound.boundVal = 200;
        try {
            bound._aud = engine().resources().loadAudioClip("Audio/pichu");
        } catch (const std::exception&) {
            bound._aud = nullptr; // a silent hop
        }
        SetColor(GO(bug, {"bar"}), "#000000", 0.f);
        // A hatched bug is the player's, with no life to show: the bar's frame goes with the bar, and
        // so does the ring that marks an enemy in a battle.
        for (const char* mark : {"barbg", "ring"})
            if (Node n = bug->findChild(mark))
                n->setActive(false);
        enemy.GachaFlg = true;
    } catch (const std::exception& e) {
        // The bug is stored already; only its picture is lost. The egg still goes.
        engine::Log::error(std::string("gacha: an egg could not hatch: ") + e.what());
    }

    self->setLocalScale(glm::vec3(0.f));
    self->destroy();
}

} // namespace game
