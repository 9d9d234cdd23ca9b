// bugsling: picks a backend, loads the first scene and runs the frame loop.
#include "app_options.h"

#include "game/game_engine.h"
#include "platform/compose/engine_setup.h"
#include "platform/core/data_folder_lock.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/pointer_script.h"
#include "platform/core/prefs_store.h"
#include "platform/sdl/sdl_window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::filesystem::path defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::filesystem::path(x) / "bugsling";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local/share/bugsling";
    return std::filesystem::current_path() / ".bugsling";
}

// The scene the game starts with when none is named.
constexpr const char* kFirstScene = "title";

int fail(const std::string& reason) {
    std::cerr << "bugsling: " << reason << "\n";
    return 1;
}

// The --input file, read before the first frame so that a bad line stops the run at once.
engine::PointerScriptPlayer readPointerScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the pointer events \"" + file.string() + "\"");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return engine::PointerScriptPlayer(engine::parsePointerScript(text.str()));
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error("pointer events \"" + file.string() + "\", " + e.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    app::Options opt;
    try {
        opt = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (opt.help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }
    try {
        std::filesystem::path data = opt.dataDir ? *opt.dataDir : defaultDataDir();
        std::error_code ec;
        std::filesystem::create_directories(data, ec);
        if (ec)
            return fail("cannot create the data folder \"" + data.string() + "\": " + ec.message());
        // Taken before anything in the folder is touched: a second game on it stops here.
        engine::DataFolderLock lock(data);
        if (lock.inUse()) {
            const std::string why =
                "the data folder \"" + data.string() + "\" is in use by another bugsling" +
                (lock.holder() ? " (process " + std::to_string(*lock.holder()) + ")" : std::string()) +
                "; close that game first, or start this one with --data-dir on another folder";
            if (!opt.headless)
                engine::showStartError("bugsling is already running on this data folder.\n\n" + why);
            return fail(why);
        }
        engine::Log::setFile(data / engine::kLogFileName);
        if (!lock.held())
            engine::Log::warning("the data folder cannot be locked (" + lock.problem() +
                                 "); a second game started on it would not be noticed");

        engine::EngineConfig cfg;
        for (const std::filesystem::path& dir : opt.assets) {
            if (!std::filesystem::is_directory(dir))
                return fail("no assets folder \"" + dir.string() + "\"");
            cfg.assetRoots.push_back(dir);
        }
        cfg.prefsFile = data / engine::kPrefsFileName;
        engine::Engine eng(std::move(cfg));
        game::composeGameEngine(eng);

        eng.device().readEnvironment();
        if (opt.lang)
            eng.device().setLanguage(*opt.lang);
        if (opt.seed)
            eng.device().seed(*opt.seed);
        if (opt.syncWorkers)
            eng.workers().setInline(true);
        if (opt.clock)
            eng.device().setFixedNow(engine::Device::parseStamp(*opt.clock));
        for (const auto& [k, v] : opt.settings)
            eng.prefs().setString(k, v);

        std::string scene = opt.scene.empty() ? kFirstScene : opt.scene;
        if (!eng.scenes().exists(scene))
            return fail("unknown scene \"" + scene + "\"");
        std::unique_ptr<engine::AppBackend> backend;
        if (!opt.headless) {
            engine::writeFilesInBackground(eng);
            // Told of as a later scene is at its fade-out: its file is read and its pictures are
            // decoded side by side while the window opens, and are ready before its first frame.
            eng.scenes().prepare(scene);
            backend = engine::makeWindowedBackend();
            backend->attach(eng);
            eng.renderer().finishPrepare();
        }
        eng.scenes().load(scene);

        if (opt.headless) {
            std::string error;
            engine::PointerScriptPlayer pointer =
                opt.input ? readPointerScript(*opt.input) : engine::PointerScriptPlayer({});
            double clockSeconds = 0; // simulated time the fixed clock has not yet been moved on by
            for (long long i = 0; i < *opt.frames; ++i) {
                // Only the last frame is drawn: software drawing of every frame would make a long
                // replay take minutes, and nothing in the game reads the pixels.
                if (opt.capture && i + 1 == *opt.frames && !engine::installCaptureRenderer(eng, error))
                    return fail(error);
                pointer.feed(eng, static_cast<std::uint64_t>(i) + 1);
                eng.step(opt.dt);
                if (opt.clock && (clockSeconds += opt.dt) >= 1.0) {
                    const auto whole = static_cast<std::int64_t>(clockSeconds);
                    eng.device().advanceFixedNow(whole);
                    clockSeconds -= static_cast<double>(whole);
                }
            }
            if (opt.capture && !engine::writeCapturedFrame(eng, *opt.capture, error))
                return fail(error);
        } else {
            long long frames = 0;
            while (backend->pumpEvents(eng)) {
                eng.step(backend->nextFrame());
                if (opt.frames && ++frames >= *opt.frames)
                    break;
            }
            engine::endWindowRun(eng);
        }
        // A failed save has said what it lost; the exit status tells a script.
        return eng.prefs().saveAtExit() ? 0 : 1;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
