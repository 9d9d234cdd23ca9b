#pragma once
// Decoded pictures, shared by every SDL renderer of the process. Decoding a large PNG costs milliseconds,
// so pictures are decoded on a few threads of their own: those of a scene about to load while its
// fade-out runs, and all those a frame is the first to draw at once, side by side. A decoded surface
// is kept only until a drawer has made a texture of it (the texture holds the pixels from then on),
// so the cache holds pictures waiting to be drawn, not every picture ever drawn.
#include "platform/core/tasks.h"
#include "platform/render/render_list.h"

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::sdl {

class PictureCache {
public:
    PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;
    ~PictureCache();

    // ARGB8888 surface of a PNG file: decoded here unless a decoding thread has it done or under
    // way (then waited for). Null (and remembered as such) when it cannot be decoded. The surface
    // stays the cache's until release().
    SDL_Surface* file(const std::string& path);
    // Whether file() would answer at once, without decoding or waiting. A file not asked for yet
    // starts decoding on a decoding thread, held as if decoded ahead (let go unclaimed).
    bool ready(const std::string& path);
    // Decodes these files side by side on the decoding threads and returns once each is ready.
    void decodeAll(const std::vector<std::string>& paths);
    // Starts decoding, in the background, the files that `pictures` lists (it runs on a decoding
    // thread). Pictures decoded ahead for an earlier scene and never drawn are let go first.
    // Listed files among `held` (sorted; those a drawer holds as textures) are not decoded again but
    // answered by takeAhead(), so the drawer keeps them for the scene.
    void prepare(std::function<std::vector<std::filesystem::path>()> pictures,
                 std::vector<std::string> held = {});
    // For the scene prepare() was told of, before its first frame: the files decoded ahead that no
    // frame asked for yet (ready to be made textures of), and the listed files that were held as
    // textures already (each answered once).
    struct Ahead {
        std::vector<std::string> decoded, held;
    };
    Ahead takeAhead();
    // A drawer made a texture of the file: its surface is freed (a later file() decodes it again).
    void release(const std::string& path);
    // Called now and then by drawers: pictures decoded ahead that no frame asked for through
    // `rounds` calls are let go (a panel shown much later decodes when it is first drawn).
    void dropUnclaimed(int rounds);
    // Pixels made at run time (downloaded pictures, captures) as a new ARGB8888 surface the caller
    // frees; null when the texture holds no pixels.
    static SDL_Surface* pixels(const Texture& texture);

    // Blocks until every decode and listing asked for so far has run (tests).
    void waitIdle() { decoders_->waitIdle(); }

    std::size_t decodeCount() const;
    // Bytes of the decoded surfaces held now.
    std::size_t bytesHeld() const;

private:
    struct Entry {
        SDL_Surface* surface = nullptr;
        bool ready = false;
        bool ahead = false; // decoded for a scene about to load, not yet asked for
        int unclaimedRounds = 0;
    };
    void startLocked(const std::string& path, bool ahead);
    void decodeInto(const std::string& path);

    mutable std::mutex mutex_;
    std::condition_variable decoded_;
    std::unordered_map<std::string, Entry> files_;
    std::size_t decodes_ = 0;
    std::uint64_t generation_ = 0;       // of prepare(): a listing of an earlier one is dropped
    std::vector<std::string> heldAhead_; // listed by the last prepare() and held as textures
    bool closing_ = false;
    std::unique_ptr<WorkerPool> decoders_; // stopped first when the cache goes
};

// Converts whatever SDL_image gave into the one format the drawers expect. Takes ownership.
SDL_Surface* toArgb(SDL_Surface* decoded);

} // namespace engine::sdl
