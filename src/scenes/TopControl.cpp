#include "scenes/TopControl.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_loader.h"
#include "services/VantuBannerControl.h"

namespace game {

namespace {
constexpr float kNextDelay = 5.f;
} // namespace

void TopControl::Start2() {
    SetAlpha(node(), 0.f);
    invoke("Next", kNextDelay);
    // Every visit of the title reads the feed again, so a long session picks up new promotions.
    VantuBannerControl::Start2(appid);
}

void TopControl::Update2() {
    alf += add * engine().deltaTime();
    SetAlpha(node(), alf);
    if (alf > 2.f)
        add = -1.f;
}

void TopControl::Next() {
    // The scene change itself fails later, inside the delayed load; say here in plain words why the
    // title stays, rather than leaving only the loader's error behind.
    if (!engine().scenes().exists(nxtScene))
        engine::Log::error("TopControl: the scene after the title, \"" + nxtScene +
                           "\", is not in this build; the title stays on screen");
    LoadScene(nxtScene);
}

} // namespace game
