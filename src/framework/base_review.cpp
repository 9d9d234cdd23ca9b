// The store review.
#include "framework/Base.h"

#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/services/url_opener_service.h"

namespace game {

void Base::ReviewStart() {
    engine::Engine& eng = engine();
    // The same market link on every platform; the opener turns it into the store's page.
    eng.urlOpener().open("market://details?id=" + eng.device().applicationId);
}

} // namespace game
