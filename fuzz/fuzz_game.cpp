/*
 * Builds one engine on first use and brings it to a known state on request. The scene text reaches
 * the engine through a file in the scratch folder, which is its first asset root. A reset clears
 * the game's static state and rewrites the preferences, so that both server addresses point at a
 * closed loopback port.
 */
#include "fuzz_support.h"

#include "data/dData.h"
#include "data/rRankData.h"
#include "framework/Base.h"
#include "game/game_engine.h"
#include "platform/core/engine.h"
#include "platform/core/prefs_store.h"
#include "platform/core/scene_loader.h"
#include "services/VantuBannerControl.h"
#include "services/game_server_posts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fuzz {

namespace {

// A loopback port that was free a moment ago: connecting to it is refused at once.
int closedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back in network byte
    // order.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        fail("no loopback socket");
    ::close(fd);
    return ntohs(a.sin_port);
}

engine::Engine* g_engine = nullptr;
std::string g_nobody;

} // namespace

engine::Engine& gameEngine() {
    if (!g_engine) {
        quietLog();
        engine::EngineConfig config;
        config.assetRoots = {scratchDir(), BUGSLING_ASSETS_DIR, BUGSLING_GENERATED_DIR};
        config.workerThreads = 1;
        // Kept for the whole run: freeing it at exit would only cost time.
        g_engine = game::makeGameEngine(config).release();
        // Both globals are set before the reset: resetGameState calls gameEngine again, which
        // would recurse without end while g_engine is null, and it copies g_nobody into the
        // preferences.
        g_nobody = "127.0.0.1:" + std::to_string(closedLoopbackPort());
        resetGameState();
    }
    return *g_engine;
}

void enterScene(const std::string& name, std::string_view scene) {
    engine::Engine& eng = gameEngine();
    // Only the name is compared, so new text under the active scene's name is ignored.
    if (eng.scenes().activeSceneName() == name)
        return;
    writeFile(scratchDir() / "scenes" / (name + ".scene.json"), scene);
    eng.scenes().load(name);
    eng.step(0.02f);
}

void resetGameState() {
    engine::Engine& eng = gameEngine();
    game::Base::ResetProcessState();
    game::dData::_LoadGObj.reset();
    game::rRankData::_LoadGObj.reset();
    game::VantuBannerControl::ResetProcessState();
    eng.prefs().deleteAll();
    eng.prefs().setString(game::posts::GameServerUrlKey, "https://" + g_nobody);
    eng.prefs().setString("PromoWebUrl", "http://" + g_nobody);
    eng.prefs().save();
}

} // namespace fuzz
