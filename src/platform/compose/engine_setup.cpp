/*
 * Turns a bare engine into a complete one: component types first, then physics, renderer, audio
 * and UI, then the device services, handed over together in one EngineServices. Services that need
 * a turn each frame are wrapped as a FrameService and listed in the order they run. The adverts
 * lead that list, and their update can discard the frame's input before the later services and the
 * game's pointer events see it.
 */
#include "platform/compose/engine_setup.h"

#include "platform/ads/ads_engine_host.h"
#include "platform/ads/ads_service.h"
#include "platform/core/component_types.h"
#include "platform/headless/headless_backends.h"
#include "platform/physics/physics_box2d.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/services/http_client.h"
#include "platform/services/notifications_service.h"
#include "platform/services/share_sheet.h"
#include "platform/services/url_opener_service.h"
#include "platform/services/video_service.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_events.h"

#include <optional>

namespace engine {

namespace {

// The advertising service with the view of the engine it asks for. It sees the frame's pointer
// first and takes it from the game when it lands on an advert.
struct EngineAds final : FrameService {
    explicit EngineAds(Engine& engine) : host(engine), service(host) {}
    void update(Engine& engine, float dt) override {
        if (service.update(dt, adPointerOf(engine.input(), engine.screenWidth(), engine.screenHeight())))
            engine.input().discardFrame();
    }
    // Declared before service, whose constructor takes a reference to it. Members are destroyed in
    // reverse order, so the host still exists while the service detaches from it.
    EngineAdHost host;
    AdService service;
};

// A service whose update() takes nothing from the frame.
template <class S> struct Updated final : FrameService {
    explicit Updated(std::shared_ptr<S> s) : service(std::move(s)) {}
    void update(Engine&, float) override { service->update(); }
    void finish(Engine&) override {
        // Decided at compile time: for a service type without waitForWrites(), finish() does
        // nothing.
        if constexpr (requires { service->waitForWrites(); })
            service->waitForWrites();
    }
    std::shared_ptr<S> service;
};

} // namespace

void composeEngine(Engine& engine) {
    ComponentTypes& types = engine.componentTypes();
    registerPhysicsComponents(types);
    registerUiComponents(types);
    registerRenderComponents(types);
    engine.setPhysics(std::make_unique<Box2DPhysics>());
    engine.setRenderer(std::make_unique<NullRenderer>());
    engine.setAudio(std::make_unique<HeadlessAudio>());
    engine.setUi(ui::makeUiSystem());

    // Without a data folder this stays empty, and the notifications and the share sheet are then
    // given no file path.
    const std::optional<std::filesystem::path> folder =
        engine.hasDataFolder() ? std::optional(engine.dataFolder()) : std::nullopt;
    EngineServices s;
    s.http = std::make_shared<HttpClient>(engine.workers(), engine.frameQueue());
    auto ads = std::make_shared<EngineAds>(engine);
    // An aliasing pointer: it points at the member but co-owns the whole EngineAds, so the host
    // lives while either s.ads or the frame list holds it.
    s.ads = std::shared_ptr<AdService>(ads, &ads->service); // shares the host's lifetime
    s.notifications = std::make_shared<Notifications>(
        engine.device(), folder ? std::optional(*folder / kNotificationsFileName) : std::nullopt);
    s.shareSheet =
        std::make_shared<ShareSheet>(folder ? std::optional(*folder / kSharesFileName) : std::nullopt);
    s.urlOpener = std::make_shared<UrlOpener>(engine.prefs());
    s.videos = std::make_shared<VideoService>(engine.resources());
    // Adverts first: their completions and events reach scripts before the scripts' hooks.
    s.frameServices = {ads, std::make_shared<Updated<Notifications>>(s.notifications),
                       std::make_shared<Updated<VideoService>>(s.videos)};
    // Moves s away, so every service has to be filled in before this call.
    engine.setServices(std::move(s));
}

// Uses the notification service, so it belongs after composeEngine().
void writeFilesInBackground(Engine& engine) {
    engine.notifications().writeInBackground();
    engine.prefs().saveInBackground();
}

std::unique_ptr<Engine> makeEngine(EngineConfig config) {
    auto engine = std::make_unique<Engine>(std::move(config));
    composeEngine(*engine);
    return engine;
}

} // namespace engine
