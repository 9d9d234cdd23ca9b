/*
 * Decodes picture files into ARGB8888 surfaces, on pool threads or on the asking thread, and keeps
 * them in one map guarded by mutex_. An entry goes into the map before its decode starts, so a
 * second request for the path finds it instead of decoding twice. decodeInto() stores the result,
 * marks the entry ready and wakes the waiters; a ready entry with a null surface is a failed
 * decode. While decoders run, only ready entries are erased, so a pending decode keeps its place.
 */
#include "platform/sdl/sdl_pictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <thread>

namespace engine::sdl {

namespace {
// Leaves a core to the frame thread; PNG decoding scales well up to a handful of threads.
std::size_t decoderThreads() {
    // hardware_concurrency() may answer 0 when the count is unknown. Unknown gives 1 thread, 4
    // cores give 3 and 16 give 4.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(cores - 1, 1, 4);
}

std::size_t bytesOf(const SDL_Surface* s) {
    return s ? static_cast<std::size_t>(s->pitch) * s->h : 0;
}
} // namespace

// The input is freed even when the conversion fails, so a caller goes on with the returned pointer
// only, which may be the same surface.
SDL_Surface* toArgb(SDL_Surface* decoded) {
    if (!decoded)
        return nullptr;
    if (decoded->format->format == SDL_PIXELFORMAT_ARGB8888)
        return decoded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    return converted;
}

PictureCache::PictureCache() {
    // The loaders are set up once here, on the frame thread, not lazily by racing decoders.
    IMG_Init(IMG_INIT_PNG);
    decoders_ = std::make_unique<WorkerPool>(decoderThreads());
}

PictureCache::~PictureCache() {
    {
        // A listing under way starts no more decodes once the threads are being stopped.
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    // Outside the lock, because a decode under way needs mutex_ to store its result.
    decoders_.reset(); // a decode under way finishes first
    for (auto& [k, e] : files_)
        SDL_FreeSurface(e.surface);
}

void PictureCache::decodeInto(const std::string& path) {
    // Decoded before the lock is taken, so that decodes overlap and the cache stays usable
    // meanwhile.
    SDL_Surface* s = toArgb(IMG_Load(path.c_str()));
    if (!s)
        SDL_Log("picture %s: %s", path.c_str(), IMG_GetError());
    std::lock_guard lock(mutex_);
    ++decodes_;
    auto it = files_.find(path);
    if (it == files_.end()) { // let go while it was decoded
        SDL_FreeSurface(s);
        return;
    }
    it->second.surface = s;
    // Set after a failed decode too, or a thread waiting for this path would never go on.
    it->second.ready = true;
    decoded_.notify_all();
}

// The caller holds mutex_.
void PictureCache::startLocked(const std::string& path, bool ahead) {
    if (closing_)
        return;
    auto [it, added] = files_.try_emplace(path);
    if (!added) {
        // A frame's request takes the mark off and a later ahead request does not put it back, so
        // a claimed picture is not dropped as unclaimed.
        if (!ahead)
            it->second.ahead = false;
        return;
    }
    it->second.ahead = ahead;
    decoders_->run([this, path] { decodeInto(path); });
}

SDL_Surface* PictureCache::file(const std::string& path) {
    std::unique_lock lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) {
        // Not asked for before: decode here rather than wait behind the threads' queue.
        it = files_.try_emplace(path).first;
        // decodeInto() locks mutex_ itself, and a std::mutex cannot be locked twice by one thread.
        lock.unlock();
        decodeInto(path);
        lock.lock();
        // Looked up again, since an insert by another thread meanwhile may rehash the map and
        // invalidate the iterator.
        it = files_.find(path);
        return it == files_.end() ? nullptr : it->second.surface;
    }
    // Cleared before the wait, so prepare() or dropUnclaimed() cannot free the surface between the
    // end of the decode and this thread waking.
    it->second.ahead = false;
    decoded_.wait(lock, [&] {
        auto e = files_.find(path);
        return e == files_.end() || e->second.ready;
    });
    it = files_.find(path);
    return it == files_.end() ? nullptr : it->second.surface;
}

bool PictureCache::ready(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) {
        startLocked(path, true);
        return false;
    }
    // Also true after a failed decode, as file() then answers null at once.
    return it->second.ready;
}

void PictureCache::decodeAll(const std::vector<std::string>& paths) {
    std::unique_lock lock(mutex_);
    for (const auto& p : paths)
        startLocked(p, false);
    // A path without an entry counts as done, so the wait ends even if closing_ kept its decode
    // from starting.
    decoded_.wait(lock, [&] {
        for (const auto& p : paths)
            if (auto e = files_.find(p); e != files_.end() && !e->second.ready)
                return false;
        return true;
    });
}

void PictureCache::prepare(std::function<std::vector<std::filesystem::path>()> pictures,
                           std::vector<std::string> held) {
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        generation = ++generation_;
        heldAhead_.clear();
        for (auto it = files_.begin(); it != files_.end();) {
            // Decodes still running are left alone and may serve the new scene.
            if (it->second.ahead && it->second.ready) {
                SDL_FreeSurface(it->second.surface);
                it = files_.erase(it);
            } else {
                ++it;
            }
        }
    }
    decoders_->run([this, generation, pictures = std::move(pictures), held = std::move(held)] {
        // Runs unlocked, so a slow listing does not hold up file().
        std::vector<std::filesystem::path> files = pictures();
        std::lock_guard lock(mutex_);
        if (generation != generation_)
            return; // another scene was asked for meanwhile
        for (const auto& f : files) {
            std::string path = f.string();
            if (std::binary_search(held.begin(), held.end(), path))
                heldAhead_.push_back(std::move(path));
            else
                startLocked(path, true);
        }
    });
}

PictureCache::Ahead PictureCache::takeAhead() {
    std::lock_guard lock(mutex_);
    Ahead out;
    for (const auto& [path, e] : files_)
        if (e.ahead && e.ready && e.surface)
            out.decoded.push_back(path);
    std::sort(out.decoded.begin(), out.decoded.end()); // the same order from run to run
    out.held.swap(heldAhead_);
    return out;
}

void PictureCache::release(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end() || !it->second.ready)
        return;
    // A picture that cannot be decoded stays remembered as such.
    if (!it->second.surface)
        return;
    SDL_FreeSurface(it->second.surface);
    files_.erase(it);
}

void PictureCache::dropUnclaimed(int rounds) {
    std::lock_guard lock(mutex_);
    for (auto it = files_.begin(); it != files_.end();) {
        Entry& e = it->second;
        // With rounds = 3, a ready picture survives two calls and goes on the third; calls made
        // while it is still decoding do not count.
        if (e.ahead && e.ready && ++e.unclaimedRounds >= rounds) {
            SDL_FreeSurface(e.surface);
            it = files_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Surface* PictureCache::pixels(const Texture& texture) {
    const int w = texture.width, h = texture.height;
    if (w <= 0 || h <= 0 || texture.rgba.size() < static_cast<size_t>(w) * h * 4)
        return nullptr;
    // The view borrows the texture's pixels without copying; the conversion below makes the copy
    // the caller owns.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(texture.rgba.data()), w,
                                                           h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view)
        return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(view);
    return s;
}

std::size_t PictureCache::decodeCount() const {
    std::lock_guard lock(mutex_);
    return decodes_;
}

std::size_t PictureCache::bytesHeld() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [k, e] : files_)
        n += bytesOf(e.surface);
    return n;
}

} // namespace engine::sdl
