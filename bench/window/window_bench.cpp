// What a player feels in the window, each figure beside its bare baseline measured in the same run:
//
//   bugsling_window_bench visits [ROUNDS]   first visit of every scene (load call to the end of its
//                                           first frame) beside a plain decode of the pictures and a
//                                           bare SDL_ttf rendering of the texts that frame drew, and
//                                           the longest frame of the fade before it; RSS after each round and
//                                           on each scene beside a bare SDL window of the same renderer
//   bugsling_window_bench exit              close event to process end after a few scenes, game beside
//                                           bare window (and beside the game taking everything down
//                                           in order)
//   bugsling_window_bench idle [SCREEN]     CPU time of 2 s on screens where nothing changes (the map,
//                                           its options and weekly ranking pop-up, the bug list with
//                                           its detail panel open, the records), beside the same
//                                           frames built and drawn in full; with SCREEN, only the
//                                           screens whose name holds it. Each line says how many
//                                           frames built their list and how many drew.
//                                           BENCH_IDLE_FRAMES=N measures N frames instead of 120,
//                                           BENCH_IDLE_ONLY=1 leaves out the full frames (for a
//                                           profiler)
//   bugsling_window_bench changes [RUNS]    every scene change the game makes, played as the game
//                                           does it (a button's LoadScene, the scene's own timer, or
//                                           the battle's map button and its interstitial advert):
//                                           the longest frame from the press to half a second after
//                                           the new scene came in, and each scene's first visit (the
//                                           frame that builds it and draws it first); with RUNS, the
//                                           median of that many fresh processes. Frames are timed
//                                           without waiting for vsync (BENCH_VSYNC=1: with)
//
// Run under a display (xvfb-run -a for software GL). Every bug is owned, so the bug list is full.
// Without a sound device the game runs silent and holds no clips: SDL_AUDIODRIVER=dummy measures
// it as on a machine with sound.
// BENCH_TRACE=1 prints RSS (split into heap, other anonymous memory and mapped files), the bytes of
// the pictures the frame drew, of the textures and of the decoded pictures held after each visit, and
// when each step of the exit is done.
#include "battle/bMain.h"
#include "data/dData.h"
#include "framework/Base.h"
#include "game/game_engine.h"
#include "platform/ads/ads_service.h"
#include "platform/compose/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/input_state.h"
#include "platform/core/log.h"
#include "platform/core/scene_loader.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "scenes/mMain.h"
#include "scenes/rMain.h"
#include "scenes/weekRankPanel.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double rssMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Where the RSS is: the main heap, other anonymous memory (thread arenas, large blocks, the GL
// driver's buffers) and mapped files (code), with what malloc holds free.
std::string rssSplit() {
    std::ifstream in("/proc/self/smaps");
    std::string line, kind;
    double heap = 0, anon = 0, files = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            // address range, perms, offset, device, inode, then the name if any
            std::size_t pos = 0;
            for (int field = 0; field < 5 && pos != std::string::npos; ++field)
                pos = line.find(' ', pos + 1);
            const std::size_t name =
                pos == std::string::npos ? std::string::npos : line.find_first_not_of(' ', pos);
            kind = name == std::string::npos ? "" : line.substr(name);
        } else if (line.rfind("Rss:", 0) == 0) {
            const double kib = std::atof(line.c_str() + 4);
            (kind == "[heap]" ? heap : kind.empty() || kind[0] == '[' ? anon : files) += kib / 1024.0;
        }
    }
    const struct mallinfo2 m = mallinfo2();
    char out[200];
    std::snprintf(out, sizeof out,
                  "heap %.1f anon %.1f files %.1f (malloc: %.1f in use, %.1f free, %.1f in large blocks)",
                  heap, anon, files, m.uordblks / 1048576.0, m.fordblks / 1048576.0, m.hblkhd / 1048576.0);
    return out;
}

double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// A page shared with the children for the figures they measure.
struct Shared {
    double rss = 0;
    double closeAt = 0; // monotonic ms when the close event was seen
};
Shared* shared() {
    static Shared* s = static_cast<Shared*>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    return s;
}

// The settings folder of a child's game.
std::filesystem::path benchFolder(pid_t pid) {
    return std::filesystem::temp_directory_path() / ("bugsling-window-bench-" + std::to_string(pid));
}

// Runs `body` in a child process; answers the milliseconds from the child's close stamp to its end.
double inChild(const std::function<void()>& body) {
    shared()->closeAt = 0;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        body();
        std::exit(0); // static destructors run, as after main returns
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double end = monotonicMs();
    std::filesystem::remove_all(benchFolder(pid)); // a child that ended at once left its own
    return shared()->closeAt > 0 ? end - shared()->closeAt : -1;
}

// The bare baseline: a window of the game's size and renderer flags, cleared and presented.
void bareWindow(int frames, bool quit, bool textured = false) {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                     SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r)
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    // Textured: one blended, tinted picture as well, so the GL stack's texturing paths are in.
    SDL_Texture* t = nullptr;
    if (textured) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0x80ff8040u);
        t = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, 200, 220, 255);
    }
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 40, 60, 90, 255);
        SDL_RenderClear(r);
        if (t) {
            SDL_FRect dst{10.0f + i, 20, 300, 300};
            SDL_RenderCopyF(r, t, nullptr, &dst);
            SDL_RenderCopyExF(r, t, nullptr, &dst, 15.0, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(r);
    }
    if (t)
        SDL_DestroyTexture(t);
    shared()->rss = rssMiB();
    if (std::getenv("BENCH_TRACE"))
        std::fprintf(stderr, "bare%s rss %.1f; %s\n", textured ? " textured" : "", shared()->rss,
                     rssSplit().c_str());
    if (quit) {
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT)
                shared()->closeAt = monotonicMs();
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
}

double bareRss(bool textured) {
    inChild([textured] { bareWindow(60, false, textured); });
    return shared()->rss;
}

// The game as the app runs it: the engine, then the window backend, a settings file in a fresh folder.
struct Game {
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::AppBackend> backend;

    // `first`: a scene told of before the window opens, as the app does with its first scene.
    explicit Game(const char* first = nullptr) {
        dir = benchFolder(getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Log::setStderrEnabled(false);
        engine::EngineConfig cfg;
        cfg.prefsFile = dir / "prefs.json";
        eng = game::makeGameEngine(std::move(cfg));
        eng->device().setLanguage("ja");
        auto d = game::dData::MyLoad();
        for (auto& b : d->Master)
            b->FLG = true;
        d->MySave();
        engine::writeFilesInBackground(*eng); // as the app does for a window
        const auto opening = Clock::now();
        if (first)
            eng->scenes().prepare(first);
        backend = engine::makeWindowedBackend();
        backend->attach(*eng);
        windowMs = ms(opening, Clock::now());
    }
    ~Game() { std::filesystem::remove_all(dir); }
    double windowMs = 0; // to open the window and attach the engine to it

    bool frame() {
        if (!backend->pumpEvents(*eng))
            return false;
        eng->step(backend->nextFrame());
        return true;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // As a script's LoadScene does it: told ahead, 0.3 s of frames (the fade), then the load, applied
    // at the next frame. Answers load call to the end of that frame; the longest frame of the fade
    // is left in `longestFadeFrame` (what is done ahead must not show there instead).
    double longestFadeFrame = 0;
    double visit(const std::string& scene) {
        eng->scenes().prepare(scene);
        const auto fadeEnd = Clock::now() + std::chrono::milliseconds(300);
        longestFadeFrame = 0;
        while (Clock::now() < fadeEnd) {
            const auto f0 = Clock::now();
            frame();
            longestFadeFrame = std::max(longestFadeFrame, ms(f0, Clock::now()));
        }
        const float dt = backend->nextFrame();
        const auto t0 = Clock::now();
        eng->scenes().loadAsync(scene);
        backend->pumpEvents(*eng);
        eng->step(dt);
        return ms(t0, Clock::now());
    }
};

std::vector<std::string> scenes(engine::Engine& eng) {
    std::vector<std::string> out;
    for (const char* s :
         {"title", "main", "charList", "zukan", "ranking", "coinbonus", "gacha", "junbi", "SampleScene"})
        if (eng.scenes().exists(s))
            out.push_back(s);
    return out;
}

// The picture files the last frame drew.
std::vector<std::string> drawnFiles(engine::Engine& eng) {
    std::set<std::string> files;
    if (auto* r = dynamic_cast<engine::sdl::SdlRenderer*>(&eng.renderer()))
        for (const auto& c : r->lastList().commands)
            if (c.kind == engine::DrawCommand::Kind::Image && c.image.texture &&
                !c.image.texture->file.empty())
                files.insert(c.image.texture->file.string());
    return {files.begin(), files.end()};
}

// Bytes of the picture textures the last frame drew, each file once.
double drawnMiB(engine::Engine& eng) {
    std::map<std::string, double> bytes;
    if (auto* r = dynamic_cast<engine::sdl::SdlRenderer*>(&eng.renderer()))
        for (const auto& c : r->lastList().commands)
            if (c.kind == engine::DrawCommand::Kind::Image && c.image.texture &&
                !c.image.texture->file.empty())
                bytes[c.image.texture->file.string()] =
                    4.0 * c.image.texture->width * c.image.texture->height;
    double n = 0;
    for (const auto& [f, b] : bytes)
        n += b;
    return n / 1048576.0;
}

double plainDecodeMs(const std::vector<std::string>& files) {
    const auto t0 = Clock::now();
    for (const auto& f : files) {
        SDL_Surface* s = IMG_Load(f.c_str());
        if (s) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(c);
            SDL_FreeSurface(s);
        }
    }
    return ms(t0, Clock::now());
}

// The texts the last frame drew, each once.
std::vector<engine::DrawText> drawnTexts(engine::Engine& eng) {
    std::vector<engine::DrawText> texts;
    if (auto* r = dynamic_cast<engine::sdl::SdlRenderer*>(&eng.renderer()))
        for (const auto& c : r->lastList().commands)
            if (c.kind == engine::DrawCommand::Kind::Text && !c.text.runs.empty() &&
                std::find(texts.begin(), texts.end(), c.text) == texts.end())
                texts.push_back(c.text);
    return texts;
}

// Bare SDL_ttf on the same strings: each font opened once per size, each text rendered in one piece
// at its size (the largest of a best-fit range), no layout, wrapping or fallback fonts.
double plainRasteriseMs(const std::vector<engine::DrawText>& texts) {
    const auto t0 = Clock::now();
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    for (const auto& t : texts) {
        if (t.fontFiles.empty())
            continue;
        const int size = std::max(1, static_cast<int>(std::lround(t.bestFit ? t.maxPixelSize : t.pixelSize)));
        TTF_Font*& f = fonts[{t.fontFiles.front(), size}];
        if (!f)
            f = TTF_OpenFont(t.fontFiles.front().c_str(), size);
        std::string all;
        for (const auto& r : t.runs)
            all += r.text;
        if (SDL_Surface* s =
                f ? TTF_RenderUTF8_Blended(f, all.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr)
            SDL_FreeSurface(s);
    }
    for (auto& [k, f] : fonts)
        if (f)
            TTF_CloseFont(f);
    return ms(t0, Clock::now());
}

int visits(int rounds) {
    const double bare = bareRss(false);
    const double bareTextured = bareRss(true);
    std::printf("bare SDL window RSS: %.1f MiB (%.1f MiB drawing a blended picture too)\n", bare,
                bareTextured);
    inChild([&] {
        Game g;
        g.eng->scenes().load("title");
        g.frames(10);
        const auto list = scenes(*g.eng);
        std::map<std::string, double> worstShare, worstShareTextured;
        std::vector<double> roundRss;
        std::printf("%-12s %10s %12s %8s %13s %6s %14s\n", "scene", "first ms", "plain dec ms", "pictures",
                    "plain text ms", "texts", "fade frame ms");
        std::map<std::string, double> later;
        for (int round = 1; round <= rounds; ++round) {
            for (const auto& s : list) {
                const double t = g.visit(s);
                if (round == 1) {
                    const auto files = drawnFiles(*g.eng);
                    // The game's decoded pictures are kept; decode the same files again, plainly.
                    const auto texts = drawnTexts(*g.eng);
                    std::printf("%-12s %10.1f %12.1f %8zu %13.1f %6zu %14.1f", s.c_str(), t,
                                plainDecodeMs(files), files.size(), plainRasteriseMs(texts), texts.size(),
                                g.longestFadeFrame);
                } else {
                    later[s] = std::max(later[s], t);
                }
                g.frames(60);
                worstShare[s] = std::max(worstShare[s], rssMiB() - bare);
                worstShareTextured[s] = std::max(worstShareTextured[s], rssMiB() - bareTextured);
                if (std::getenv("BENCH_TRACE")) {
                    auto* r = dynamic_cast<engine::sdl::SdlRenderer*>(&g.eng->renderer());
                    auto* mixer = dynamic_cast<engine::sdl::MixerAudio*>(&g.eng->audio());
                    std::fprintf(
                        stderr,
                        "round %d %s rss %.1f drawn %.1f textures %.1f MiB texts %.1f MiB decoded %.1f MiB "
                        "clips %.1f MiB; %s\n",
                        round, s.c_str(), rssMiB(), drawnMiB(*g.eng),
                        r ? r->drawer().pictureTextureBytes() / 1048576.0 : 0.0,
                        r ? r->drawer().textTextureBytes() / 1048576.0 : 0.0,
                        r ? r->drawer().pictures().bytesHeld() / 1048576.0 : 0.0,
                        mixer ? mixer->clipBytesHeld() / 1048576.0 : 0.0, rssSplit().c_str());
                }
                if (round == 1)
                    std::printf("\n");
            }
            roundRss.push_back(rssMiB());
        }
        std::printf("\n%-12s %16s %22s %10s\n", "scene", "game share MiB", "share over textured", "later ms");
        for (const auto& s : list)
            std::printf("%-12s %16.1f %22.1f %10.1f\n", s.c_str(), worstShare[s], worstShareTextured[s],
                        later[s]);
        std::printf("\nRSS after round 1: %.1f MiB, after round %d: %.1f MiB (%+.1f%%)\n", roundRss.front(),
                    rounds, roundRss.back(), (roundRss.back() / roundRss.front() - 1) * 100);
    });
    return 0;
}

int exitTime() {
    const double bare = inChild([] { bareWindow(60, true); });
    // Left as a player leaves it: a few scenes visited, the last one drawing, then the window closed.
    auto playAndClose = [](Game& g) {
        g.eng->scenes().load("title");
        g.frames(60);
        for (const char* s : {"main", "ranking", "SampleScene"}) {
            g.visit(s);
            g.frames(30);
        }
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
        while (g.frame()) {
        }
        shared()->closeAt = monotonicMs();
    };
    const double gameMs = inChild([&] {
        Game g;
        playAndClose(g);
        engine::endWindowRun(*g.eng); // as the app's main does
    });
    // For comparison, everything taken down in order: the backend, the engine, then the statics and
    // the libraries' exit handlers, as when main returns.
    const double orderlyMs = inChild([&] {
        // Registered before any static of the game is made, so it runs after they are all gone.
        if (std::getenv("BENCH_TRACE"))
            std::atexit([] {
                std::fprintf(stderr, "%-22s at %6.1f ms\n", "statics gone",
                             monotonicMs() - shared()->closeAt);
            });
        Game g;
        playAndClose(g);
        const bool trace = std::getenv("BENCH_TRACE") != nullptr;
        auto stamp = [&](const char* what) {
            if (trace)
                std::fprintf(stderr, "%-22s at %6.1f ms\n", what, monotonicMs() - shared()->closeAt);
        };
        g.eng->prefs().save();
        stamp("settings saved");
        g.backend.reset();
        stamp("window closed");
        g.eng.reset();
        stamp("engine gone");
        if (trace)
            std::atexit([] {
                std::fprintf(stderr, "%-22s at %6.1f ms\n", "static destructors",
                             monotonicMs() - shared()->closeAt);
            });
    });
    std::printf("close event to process end: game %.1f ms (everything taken down in order: %.1f ms), "
                "bare SDL window %.1f ms\n",
                gameMs, orderlyMs, bare);
    return 0;
}

// A script of a class on the scene, or null.
template <class T> T* scriptOn(const std::vector<engine::Node>& nodes) {
    for (const auto& n : nodes) {
        if (!n)
            continue;
        for (auto* s : n->scriptsOf<T>())
            return s;
        if (T* s = scriptOn<T>(n->children()))
            return s;
    }
    return nullptr;
}

int idle(const char* only) {
    inChild([only] {
        Game g;
        auto* r = dynamic_cast<engine::sdl::SdlRenderer*>(&g.eng->renderer());
        const int idleFrames =
            std::getenv("BENCH_IDLE_FRAMES") ? std::atoi(std::getenv("BENCH_IDLE_FRAMES")) : 120;
        auto measure = [&](const char* screen, bool redrawEach) {
            const double c0 = cpuMs();
            const auto t0 = Clock::now();
            const std::size_t drawn = r ? r->framesDrawn() : 0;
            const std::size_t built = r ? r->listsBuilt() : 0;
            const std::size_t decoded = r ? r->drawer().pictures().decodeCount() : 0;
            for (int i = 0; i < idleFrames; ++i) {
                if (redrawEach && r)
                    r->invalidateAll();
                g.frame();
            }
            const double wall = ms(t0, Clock::now()), cpu = cpuMs() - c0;
            std::printf("%-28s %d frames %-28s %5.0f ms wall, %5.0f ms CPU (%3.0f%% of a core), %3zu built, "
                        "%3zu drawn, %3zu pictures decoded\n",
                        screen, idleFrames,
                        redrawEach ? "drawn every frame (before):" : "unchanged frames skipped:", wall, cpu,
                        cpu / wall * 100, (r ? r->listsBuilt() : 0) - built,
                        (r ? r->framesDrawn() : 0) - drawn,
                        (r ? r->drawer().pictures().decodeCount() : 0) - decoded);
        };
        auto tap = [&](glm::vec2 at) {
            g.eng->input().pointerDown(at);
            g.frame();
            g.eng->input().pointerUp(at);
            g.frame();
        };
        // Each screen as a player leaves it: opened, then past every opening motion (3 s).
        struct Screen {
            const char* name;
            const char* scene;
            std::function<void()> open;
        };
        const std::vector<Screen> screens = {
            // The pop-up asks the server once a day: it is there on the first visit of the map only.
            {"map, weekly ranking pop-up", "main",
             [&] {
                 auto p = g.eng->findPath("Canvas/WeekRankPopup");
                 auto* w = p ? p->script<game::weekRankPanel>() : nullptr;
                 if (w)
                     w->open();
                 if (!w || !p->activeInHierarchy())
                     std::printf("(the weekly ranking pop-up is not on the map)\n");
             }},
            {"map", "main", nullptr},
            {"map, options open", "main",
             [&] {
                 if (auto* m = scriptOn<game::mMain>(g.eng->sceneRoots()))
                     m->ObjOpen("Canvas,OptionPanelS");
                 if (auto p = g.eng->findPath("Canvas/OptionPanelS"); !p || !p->activeInHierarchy())
                     std::printf("(the options did not open)\n");
             }},
            {"bug list", "charList", nullptr},
            // The first card of the list, where a player taps it (screen pixels from the bottom-left).
            {"bug list, detail panel open", "charList",
             [&] {
                 tap({0.185f * g.eng->screenWidth(), 0.47f * g.eng->screenHeight()});
             }},
            {"records, rankings", "ranking", nullptr},
            {"records, achievements", "ranking",
             [&] {
                 if (auto* m = scriptOn<game::rMain>(g.eng->sceneRoots()))
                     m->PanelChange("ScrollView");
             }},
        };
        for (const Screen& s : screens) {
            if (only && !std::strstr(s.name, only))
                continue;
            g.eng->scenes().load(s.scene);
            g.frames(60);
            if (s.open)
                s.open();
            g.frames(180);
            measure(s.name, false);
            if (!std::getenv("BENCH_IDLE_ONLY"))
                measure(s.name, true);
        }
    });
    return 0;
}

// The scene changes of a tour through the game, in the order a player makes them. A change with a
// timer of its own (the title, the hint before a battle) is waited for; the others are pressed: a
// button's LoadScene (the battle's too, as its clear does it), or the battle's map button, whose
// interstitial advert is closed after a second.
enum class How { Press, Timed, MapButton };
struct Change {
    const char* from;
    const char* to;
    How how;
};
constexpr Change kChanges[] = {
    {"title", "main", How::Timed},           {"main", "charList", How::Press},
    {"charList", "main", How::Press},        {"main", "zukan", How::Press},
    {"zukan", "main", How::Press},           {"main", "ranking", How::Press},
    {"ranking", "main", How::Press},         {"main", "coinbonus", How::Press},
    {"coinbonus", "main", How::Press},       {"main", "gacha", How::Press},
    {"gacha", "main", How::Press},           {"main", "junbi", How::Press},
    {"junbi", "SampleScene", How::Timed},    {"SampleScene", "main", How::Press},
    {"main", "junbi", How::Press},           {"junbi", "SampleScene", How::Timed},
    {"SampleScene", "main", How::MapButton}, {"main", "charList", How::Press},
    {"charList", "main", How::Press},
};
constexpr std::size_t kChangeCount = std::size(kChanges);
constexpr std::size_t kMaxScenes = 16;

// What one run measured, written by the child into a page shared with the parent.
struct TourFigures {
    double longest[kChangeCount] = {};
    double firstVisit[kMaxScenes] = {};
    char scenes[kMaxScenes][24] = {};
    std::size_t sceneCount = 0;
    bool done = false;
};
TourFigures* tourFigures() {
    static TourFigures* t = static_cast<TourFigures*>(
        mmap(nullptr, sizeof(TourFigures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    return t;
}

// A script of the scene's own that changes scenes as its buttons do (Base::LoadScene).
game::Base* sceneScript(const std::vector<engine::Node>& nodes) {
    for (const auto& n : nodes) {
        if (!n || !n->activeInHierarchy())
            continue;
        for (auto* b : n->scriptsOf<game::Base>())
            return b;
        if (game::Base* b = sceneScript(n->children()))
            return b;
    }
    return nullptr;
}

void tour(TourFigures& out) {
    Game g("title");
    auto& scenes = g.eng->scenes();
    auto& fig = out;
    fig = TourFigures{};
    auto firstVisitSlot = [&](const std::string& scene) -> double* {
        for (std::size_t i = 0; i < fig.sceneCount; ++i)
            if (scene == fig.scenes[i])
                return nullptr; // visited before
        if (fig.sceneCount == kMaxScenes)
            return nullptr;
        std::snprintf(fig.scenes[fig.sceneCount], sizeof fig.scenes[0], "%s", scene.c_str());
        return &fig.firstVisit[fig.sceneCount++];
    };
    // A present with vsync waits for the display's next refresh: that wait is no cost of the frame,
    // and the refresh Xvfb makes up runs a little late now and then, so a frame that waits for it
    // can take 17 ms doing nothing. The tour turns the window's vsync off and paces the frames
    // itself, at the display's rate, outside what it times (BENCH_VSYNC=1 times the waits too).
    auto* r = dynamic_cast<engine::sdl::SdlRenderer*>(&g.eng->renderer());
    const bool vsync = std::getenv("BENCH_VSYNC") != nullptr;
    if (r && !vsync)
        SDL_RenderSetVSync(r->drawer().renderer(), 0);
    const auto period = std::chrono::microseconds(16667);
    auto frameStart = Clock::now();
    // One frame as the app runs it, timed without the pacing wait; answers whether it applied a load.
    // BENCH_TRACE=1 names each frame over 16.7 ms and each scene's first: its place from the load
    // and what it made.
    const bool trace = std::getenv("BENCH_TRACE") != nullptr;
    int sinceLoad = 0;
    auto timedFrame = [&](double& longest, double* visit) {
        // A load asked for ahead takes effect at the frame's start; one asked for inside the frame
        // (after an advert) at its end, and the next frame draws it.
        bool applies = scenes.pendingLoad().has_value();
        const std::string before = scenes.activeSceneName();
        if (!vsync) {
            frameStart = std::max<Clock::time_point>(frameStart + period, Clock::now());
            std::this_thread::sleep_until(frameStart);
        }
        const float dt = g.backend->nextFrame();
        const std::size_t texts0 = r ? r->drawer().textTexturesBuilt() : 0;
        const std::size_t decodes0 = r ? r->drawer().pictures().decodeCount() : 0;
        const auto t0 = Clock::now();
        g.backend->pumpEvents(*g.eng);
        g.eng->step(dt);
        const double spent = ms(t0, Clock::now());
        longest = std::max(longest, spent);
        applies = applies || scenes.activeSceneName() != before;
        sinceLoad = applies ? 0 : sinceLoad + 1;
        if (trace && (spent > 16.7 || (applies && visit)) && r)
            std::fprintf(
                stderr, "  %s frame %+d from the load: %.1f ms, %zu texts made, %zu pictures decoded%s\n",
                scenes.activeSceneName().c_str(), sinceLoad, spent, r->drawer().textTexturesBuilt() - texts0,
                r->drawer().pictures().decodeCount() - decodes0, r->lastFrameDrawn() ? "" : ", not drawn");
        if (applies && visit)
            *visit = spent;
        return applies;
    };
    // The first scene comes in as the app starts it (told of as the window opens, its pictures
    // waited for before its first frame), then settles.
    const auto preparing = Clock::now();
    g.eng->renderer().finishPrepare();
    if (trace)
        std::fprintf(stderr, "window opened in %.1f ms, then its first scene prepared in %.1f ms\n",
                     g.windowMs, ms(preparing, Clock::now()));
    scenes.loadAsync("title");
    double unused = 0;
    double* visit = firstVisitSlot("title");
    while (!timedFrame(unused, visit)) {
    }
    for (int i = 0; i < 30; ++i)
        timedFrame(unused, nullptr);
    for (std::size_t c = 0; c < kChangeCount; ++c) {
        const Change& ch = kChanges[c];
        double& longest = fig.longest[c];
        if (scenes.activeSceneName() != ch.from) {
            std::fprintf(stderr, "tour: expected scene %s, on %s\n", ch.from,
                         scenes.activeSceneName().c_str());
            return;
        }
        if (ch.how == How::MapButton) {
            auto* battle = scriptOn<game::bMain>(g.eng->sceneRoots());
            if (!battle) {
                std::fprintf(stderr, "tour: no battle on %s\n", ch.from);
                return;
            }
            battle->GoMap(); // what the map button's click calls
        } else if (ch.how == How::Press) {
            game::Base* b = sceneScript(g.eng->sceneRoots());
            if (!b) {
                std::fprintf(stderr, "tour: no script to press on %s\n", ch.from);
                return;
            }
            b->LoadScene(ch.to); // what the button's click calls
        }
        sinceLoad = -1000;
        if (trace)
            std::fprintf(stderr, "%s -> %s\n", ch.from, ch.to);
        double* v = firstVisitSlot(ch.to);
        // Up to the load (a timer waits at most ten seconds), then half a second of the new scene.
        const auto giveUp = Clock::now() + std::chrono::seconds(12);
        const auto closeAdvert = Clock::now() + std::chrono::seconds(1);
        while (!timedFrame(longest, v)) {
            if (Clock::now() > closeAdvert && g.eng->ads().fullScreenShowing())
                g.eng->ads().closeFullScreen(); // its close button
            if (Clock::now() > giveUp) {
                std::fprintf(stderr, "tour: %s never left for %s\n", ch.from, ch.to);
                return;
            }
        }
        for (int i = 0; i < 30; ++i)
            timedFrame(longest, nullptr);
    }
    fig.done = true;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int changes(int runs) {
    std::vector<TourFigures> all;
    for (int r = 0; r < runs; ++r) {
        tourFigures()->done = false;
        inChild([] { tour(*tourFigures()); });
        if (!tourFigures()->done)
            return 1;
        all.push_back(*tourFigures());
    }
    double worst = 0;
    for (std::size_t c = 0; c < kChangeCount; ++c) {
        std::vector<double> v;
        for (const auto& f : all)
            v.push_back(f.longest[c]);
        const double m = median(v);
        worst = std::max(worst, m);
        std::printf("%s -> %s longest frame %.1f ms\n", kChanges[c].from, kChanges[c].to, m);
    }
    for (std::size_t s = 0; s < all.front().sceneCount; ++s) {
        std::vector<double> v;
        for (const auto& f : all)
            v.push_back(f.firstVisit[s]);
        std::printf("first visit %s %.1f ms\n", all.front().scenes[s], median(v));
    }
    std::printf("longest frame %.1f ms\n", worst);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "visits";
    if (mode == "visits")
        return visits(argc > 2 ? std::atoi(argv[2]) : 20);
    if (mode == "exit")
        return exitTime();
    if (mode == "idle")
        return idle(argc > 2 ? argv[2] : nullptr);
    if (mode == "changes")
        return changes(argc > 2 ? std::max(1, std::atoi(argv[2])) : 1);
    std::fprintf(stderr,
                 "usage: bugsling_window_bench visits [ROUNDS] | exit | idle [SCREEN] | changes [RUNS]\n");
    return 2;
}
