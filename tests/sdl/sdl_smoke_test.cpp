// The SDL backend end to end with SDL_VIDEODRIVER=dummy and SDL_AUDIODRIVER=dummy: a window that
// runs frames and quits, and the mixer playing, stopping and shrugging off a missing clip.
#include "platform/compose/engine_setup.h"
#include "platform/core/app_backend.h"
#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/prefs_store.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace engine {
namespace {

// One second of a quiet tone, 16-bit mono at 22050 Hz.
std::filesystem::path writeTone() {
    const auto file =
        std::filesystem::temp_directory_path() / ("bugsling_tone_" + std::to_string(::getpid()) + ".wav");
    const std::uint32_t rate = 22050, samples = rate, bytes = samples * 2;
    std::ofstream f(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
    return file;
}

TEST(SdlBackend, WindowRunsFramesKeepsPortraitViewAndQuits) {
    Engine engine;
    engine::composeEngine(engine);
    Node cam = engine.createNode("Main Camera");
    cam->add<Camera>();
    cam->setPosition({0, 0, -10});
    sdl::WindowOptions options;
    options.maxFrames = 3;
    std::string error;
    ASSERT_EQ(sdl::runWindow(engine, options, error), 0) << error;
    EXPECT_EQ(engine.frameCount(), 3u);
    EXPECT_EQ(engine.screenWidth(), 540);
    EXPECT_EQ(engine.screenHeight(), 960);
}

TEST(SdlBackend, MixerPlaysStopsAndIgnoresAMissingClip) {
    Engine engine;
    engine::composeEngine(engine);
    auto tone = writeTone();
    sdl::MixerAudio mixer;
    ASSERT_TRUE(mixer.ok()) << SDL_GetError();

    Node n = engine.createNode("Speaker");
    auto& source = n->add<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->path = "Audio/tone";
    clip->file = tone;
    source.clip = clip;
    source.pitch = 1.5f;
    mixer.play(source);
    EXPECT_TRUE(mixer.isPlaying(source));
    mixer.playOneShot(source, *clip, 0.5f);
    mixer.stop(source);
    EXPECT_FALSE(mixer.isPlaying(source));
    // The clip and its faster copy hold their samples, not the buffers they were converted in.
    EXPECT_GT(mixer.clipBytes(), 0u);
    EXPECT_LT(mixer.clipBytesHeld(), mixer.clipBytes() * 5 / 4);

    auto missing = std::make_shared<AudioClip>();
    missing->path = "Audio/none";
    missing->file = tone.parent_path() / "no_such_clip.wav";
    source.clip = missing;
    mixer.play(source);
    mixer.playOneShot(source, *missing, 1.0f);
    EXPECT_FALSE(mixer.isPlaying(source));
    std::filesystem::remove(tone);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

class PauseLog : public SceneScript {
public:
    std::vector<bool> pauses;
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
};

void push(SDL_Event e) {
    SDL_PushEvent(&e);
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// What the window hands the engine: pause and resume, the pointer in view pixels from the
// bottom-left, and the close.
TEST(SdlBackend, WindowEventsReachTheEngine) {
    Engine engine;
    engine::composeEngine(engine);
    auto& log = engine.createNode("watcher")->addScript<PauseLog>();
    auto backend = makeWindowedBackend();
    ASSERT_TRUE(backend);
    backend->attach(engine);

    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(backend->pumpEvents(engine));
    engine.step(backend->nextFrame());
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_TRUE(backend->pumpEvents(engine));
    engine.step(backend->nextFrame());
    EXPECT_EQ(log.pauses, (std::vector<bool>{true, false}));

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 160;
    push(down);
    ASSERT_TRUE(backend->pumpEvents(engine));
    engine.step(backend->nextFrame());
    EXPECT_TRUE(engine.input().buttonDown());
    EXPECT_EQ(engine.input().pointerPosition(), glm::vec2(100, 960 - 160));
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    push(up);
    ASSERT_TRUE(backend->pumpEvents(engine));
    engine.step(backend->nextFrame());

    // A finger is the pointer too (positions are fractions of the window); SDL's mouse copy of a
    // touch and a second finger are not.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    SDL_Event copy = down;
    copy.button.which = SDL_TOUCH_MOUSEID;
    push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    push(copy);
    push(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    ASSERT_TRUE(backend->pumpEvents(engine));
    engine.step(backend->nextFrame());
    EXPECT_TRUE(engine.input().buttonDown());
    EXPECT_EQ(engine.input().pointerPosition(), glm::vec2(270, 960 - 240));
    push(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    push(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    ASSERT_TRUE(backend->pumpEvents(engine));
    engine.step(backend->nextFrame());
    EXPECT_TRUE(engine.input().buttonHeld()) << "the second finger's lift is not the pointer's";
    EXPECT_EQ(engine.input().pointerPosition(), glm::vec2(270, 480));
    push(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    ASSERT_TRUE(backend->pumpEvents(engine));
    engine.step(backend->nextFrame());
    EXPECT_TRUE(engine.input().buttonUp());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(backend->pumpEvents(engine)) << "closing the window ends the loop";
}

// Closing the window ends the process at once, with the settings on disk, and the exit status says
// when they could not be written.
TEST(SdlBackend, EndingAWindowRunExitsWithTheSettingsSaved) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("bugsling_end_" + std::to_string(::getpid()));
    struct Case {
        const char* what;
        bool blocked; // a file stands where the settings' folder should be
        int status;
    };
    for (const Case c : {Case{"saved", false, 0}, Case{"not saved", true, 1}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        if (c.blocked)
            std::ofstream(folder) << "not a folder";
        const auto file = folder / "prefs.json";
        auto run = [&] { // in a child process: the engine and its threads are made there
            EngineConfig config;
            config.prefsFile = file;
            Engine engine(config);
            composeEngine(engine);
            auto backend = makeWindowedBackend();
            backend->attach(engine);
            engine.step(backend->nextFrame());
            engine.prefs().setInt("coin", 120); // after the last frame's save
            endWindowRun(engine);
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(c.status), "");
        if (!c.blocked) {
            EXPECT_EQ(PrefsStore(file).getInt("coin"), 120);
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace engine
