#include "platform/sdl/sdl_drawer.h"

#include <SDL_image.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <unordered_set>

namespace engine::sdl {
namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::string textKey(const DrawText& t) {
    std::string key;
    key.reserve(64);
    for (const auto& f : t.fontFiles)
        key += f + '\x1f';
    auto num = [&](float v) { key += std::to_string(std::lround(v * 4)) + ','; };
    num(t.pixelSize);
    num(t.minPixelSize);
    num(t.maxPixelSize);
    num(t.box.w);
    num(t.box.h);
    num(t.lineSpacing);
    num(t.outlinePixels);
    if (t.outlinePixels > 0)
        key += std::to_string(channel(t.outlineColor.r) | channel(t.outlineColor.g) << 8 |
                              channel(t.outlineColor.b) << 16 |
                              static_cast<unsigned>(channel(t.outlineColor.a)) << 24);
    key += static_cast<char>('0' + static_cast<int>(t.alignment));
    key += t.bestFit ? 'b' : '-';
    for (const auto& r : t.runs) {
        key += '\x1e';
        key += std::to_string(channel(r.color.r) | channel(r.color.g) << 8 | channel(r.color.b) << 16 |
                              static_cast<unsigned>(channel(r.color.a)) << 24);
        key += '\x1d';
        key += r.text;
    }
    return key;
}

// A rectangle of screen pixels on whole pixels: edges rounded, so abutting rectangles share an edge.
SDL_Rect pixelsOf(const PixelRect& r) {
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    return {x0, y0, static_cast<int>(std::lround(r.x + r.w)) - x0,
            static_cast<int>(std::lround(r.y + r.h)) - y0};
}

bool sameRect(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Whether a clip lets nothing through: SDL reads an empty clip rectangle as no clip at all. `cut` is
// the clip to set otherwise (inside the bars when the view does not fill the target).
bool clipHidesAll(const PixelRect& clip, bool whole, const SDL_Rect& bars, SDL_Rect& cut) {
    cut = pixelsOf(clip);
    if (whole)
        return SDL_RectEmpty(&cut) == SDL_TRUE;
    const SDL_Rect want = cut;
    return SDL_IntersectRect(&want, &bars, &cut) != SDL_TRUE;
}

// A fading text keeps one texture: it is rasterised at full strength (the runs keep their alpha
// relative to the strongest one) and faded by the texture's alpha when drawn. Answers the text to
// rasterise (`drawn` itself or `faded`, filled here) and sets `fade`.
const DrawText& atFullStrength(const DrawText& drawn, DrawText& faded, float& fade) {
    fade = 0.0f;
    for (const auto& r : drawn.runs)
        fade = std::max(fade, std::clamp(r.color.a, 0.0f, 1.0f));
    if (fade >= 1.0f || fade <= 0.0f)
        return drawn;
    faded = drawn;
    for (auto& r : faded.runs)
        r.color.a = std::clamp(r.color.a, 0.0f, 1.0f) / fade;
    faded.outlineColor.a = std::min(1.0f, std::clamp(faded.outlineColor.a, 0.0f, 1.0f) / fade);
    return faded;
}

// Texts not drawn for this many frames give their texture back.
constexpr std::uint64_t kTextKeepFrames = 300;

} // namespace

Drawer::Drawer(SDL_Renderer* renderer, PictureCache& pictures, TextRasteriser& texts)
    : renderer_(renderer), pictures_(pictures), texts_(texts) {}

Drawer::~Drawer() {
    release();
}

void Drawer::release() {
    for (auto& [k, p] : fileTextures_)
        if (p.texture)
            SDL_DestroyTexture(p.texture);
    fileTextures_.clear();
    for (auto& [k, p] : runtimeTextures_)
        if (p.texture)
            SDL_DestroyTexture(p.texture);
    runtimeTextures_.clear();
    pictureBytes_ = 0;
    resolved_.clear();
    for (auto& [k, e] : textCache_)
        if (e.texture)
            SDL_DestroyTexture(e.texture);
    textCache_.clear();
    textBytes_ = 0;
    if (white_)
        SDL_DestroyTexture(white_);
    white_ = nullptr;
}

SDL_Texture* Drawer::white() {
    if (!white_) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xffffffffu);
        white_ = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    return white_;
}

SDL_Texture* Drawer::pictureTexture(const DrawImage& image, int& w, int& h) {
    if (!image.texture) {
        w = h = 1;
        return white();
    }
    if (auto r = resolved_.find(image.texture.get()); r != resolved_.end()) {
        PictureTexture* p = r->second.picture;
        if (!p)
            return nullptr;
        p->lastUsed = frame_;
        p->keepUntil = 0; // its scene draws it: the budget applies again
        w = p->w;
        h = p->h;
        return p->texture;
    }
    const Texture& asset = *image.texture;
    const bool runtime = !asset.rgba.empty();
    PictureTexture* p = nullptr;
    if (runtime) {
        if (auto it = runtimeTextures_.find(&asset); it != runtimeTextures_.end())
            p = &it->second;
    } else if (auto it = fileTextures_.find(asset.file.string()); it != fileTextures_.end()) {
        p = &it->second;
    }
    if (!p) {
        if (runtime) {
            SDL_Surface* s = PictureCache::pixels(asset);
            if (SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr) {
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                PictureTexture made{t,      s->w, s->h,         static_cast<std::size_t>(s->w) * s->h * 4,
                                    frame_, 0,    image.texture};
                pictureBytes_ += made.bytes;
                p = &runtimeTextures_.emplace(&asset, made).first->second;
            }
            SDL_FreeSurface(s);
        } else {
            p = uploadFile(asset.file.string());
        }
        if (!p) {
            resolved_[&asset] = Resolved{image.texture, nullptr};
            return nullptr;
        }
    }
    resolved_[&asset] = Resolved{image.texture, p};
    p->lastUsed = frame_;
    p->keepUntil = 0; // its scene draws it: the budget applies again
    w = p->w;
    h = p->h;
    return p->texture;
}

std::vector<std::string> Drawer::pictureFiles() const {
    std::vector<std::string> files;
    files.reserve(fileTextures_.size());
    for (const auto& [f, p] : fileTextures_)
        files.push_back(f);
    return files;
}

Drawer::PictureTexture* Drawer::uploadFile(const std::string& file) {
    SDL_Surface* s = pictures_.file(file);
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    if (!t)
        return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    PictureTexture made{t, s->w, s->h, static_cast<std::size_t>(s->w) * s->h * 4, frame_, 0, nullptr};
    // The texture holds the pixels now.
    pictures_.release(file);
    pictureBytes_ += made.bytes;
    return &fileTextures_.emplace(file, made).first->second;
}

void Drawer::uploadAhead(std::size_t limit) {
    // Pictures decoded for a scene about to load become textures while its fade-out runs, a few
    // megabytes a frame, so that its first frame finds them made. They, and those of its pictures
    // held already, are kept over the budget until that scene has had time to draw them.
    PictureCache::Ahead ahead = pictures_.takeAhead();
    for (const std::string& f : ahead.held)
        if (auto it = fileTextures_.find(f); it != fileTextures_.end())
            it->second.keepUntil = frame_ + kAheadKeepFrames;
    std::size_t bytes = 0;
    for (const std::string& f : ahead.decoded) {
        if (bytes >= limit)
            break;
        PictureTexture* p = nullptr;
        if (auto it = fileTextures_.find(f); it != fileTextures_.end()) {
            p = &it->second; // drawn meanwhile: the decoded copy is not needed
            pictures_.release(f);
        } else if ((p = uploadFile(f))) {
            bytes += p->bytes;
        }
        if (p)
            p->keepUntil = frame_ + kAheadKeepFrames;
    }
}

void Drawer::decodeNewPictures(const RenderList& list) {
    // Pictures this frame is the first to draw are decoded side by side, not one after another.
    std::vector<std::string> files;
    for (const auto& c : list.commands) {
        if (c.kind != DrawCommand::Kind::Image || !c.image.texture || !c.image.texture->rgba.empty())
            continue;
        if (resolved_.count(c.image.texture.get()))
            continue;
        std::string f = c.image.texture->file.string();
        if (!fileTextures_.count(f) && std::find(files.begin(), files.end(), f) == files.end())
            files.push_back(std::move(f));
    }
    if (files.size() > 1)
        pictures_.decodeAll(files);
}

void Drawer::dropPictures() {
    // Run-time pictures the game let go of go with them.
    for (auto it = runtimeTextures_.begin(); it != runtimeTextures_.end();) {
        auto r = resolved_.find(it->first);
        const long ours = r != resolved_.end() ? 2 : 1;
        if (it->second.runtime.use_count() > ours || it->second.lastUsed == frame_) {
            ++it;
            continue;
        }
        if (r != resolved_.end())
            resolved_.erase(r);
        SDL_DestroyTexture(it->second.texture);
        pictureBytes_ -= it->second.bytes;
        it = runtimeTextures_.erase(it);
    }
    if (pictureBytes_ <= pictureBudget_)
        return;
    // Over the budget: the least recently drawn files go, never one drawn in this frame. Those drawn
    // in the last second (the other pictures of an animation that swaps them) go only while the
    // textures hold more than twice the budget, as during a fast scroll through many pictures.
    std::vector<std::pair<std::uint64_t, std::string>> byAge;
    for (const auto& [f, p] : fileTextures_)
        if (p.lastUsed != frame_ && p.keepUntil <= frame_)
            byAge.emplace_back(p.lastUsed, f);
    std::sort(byAge.begin(), byAge.end());
    const std::uint64_t recent = recentFrames_.empty() ? frame_ : recentFrames_.front().first;
    std::vector<const PictureTexture*> gone;
    bool pressed = false;
    for (const auto& [age, f] : byAge) {
        if (pictureBytes_ <= pictureBudget_)
            break;
        if (age >= recent && !pressed) {
            pressed = pictureBytes_ > 2 * pictureBudget_;
            if (!pressed)
                break;
        }
        auto it = fileTextures_.find(f);
        gone.push_back(&it->second);
        pictureBytes_ -= it->second.bytes;
    }
    std::erase_if(resolved_, [&](const auto& r) {
        return r.second.picture && std::find(gone.begin(), gone.end(), r.second.picture) != gone.end();
    });
    for (const auto& [age, f] : byAge) {
        if (gone.empty())
            break;
        auto it = fileTextures_.find(f);
        auto g = std::find(gone.begin(), gone.end(), &it->second);
        if (g == gone.end())
            continue;
        gone.erase(g);
        SDL_DestroyTexture(it->second.texture);
        fileTextures_.erase(it);
    }
}

void Drawer::drawImage(const DrawImage& im) {
    if (im.color.a <= 0.0f || im.size.x == 0.0f || im.size.y == 0.0f)
        return;
    int tw = 0, th = 0;
    SDL_Texture* tex = pictureTexture(im, tw, th);
    if (!tex)
        return;
    SDL_SetTextureColorMod(tex, channel(im.color.r), channel(im.color.g), channel(im.color.b));
    SDL_SetTextureAlphaMod(tex, channel(im.color.a));

    const float sx = im.source.x * tw, sy = im.source.y * th, sw = im.source.w * tw, sh = im.source.h * th;
    // Negative sizes mirror: keep the rectangle positive and flip instead.
    float dw = im.size.x, dh = im.size.y;
    int flip = (im.flipX ? SDL_FLIP_HORIZONTAL : 0) | (im.flipY ? SDL_FLIP_VERTICAL : 0);
    if (dw < 0) {
        dw = -dw;
        flip ^= SDL_FLIP_HORIZONTAL;
    }
    if (dh < 0) {
        dh = -dh;
        flip ^= SDL_FLIP_VERTICAL;
    }
    const float left = im.center.x - dw / 2, top = im.center.y - dh / 2;
    const SDL_FPoint pivot{im.pivot.x * dw, im.pivot.y * dh};

    auto blit = [&](float px, float py, float pw, float ph, float fx, float fy, float fw, float fh) {
        SDL_Rect src{static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)),
                     static_cast<int>(std::lround(pw)), static_cast<int>(std::lround(ph))};
        if (src.w <= 0 || src.h <= 0)
            return;
        // Pieces of a wrapped picture are placed in the unflipped frame, then mirrored with it.
        float ox = (flip & SDL_FLIP_HORIZONTAL) ? dw - (fx + fw) : fx;
        float oy = (flip & SDL_FLIP_VERTICAL) ? dh - (fy + fh) : fy;
        SDL_FRect dst{left + ox, top + oy, fw, fh};
        if (im.angle == 0.0f && flip == 0) {
            SDL_RenderCopyF(renderer_, tex, &src, &dst);
        } else {
            SDL_FPoint c{pivot.x - ox, pivot.y - oy};
            SDL_RenderCopyExF(renderer_, tex, &src, &dst, im.angle, &c, static_cast<SDL_RendererFlip>(flip));
        }
    };

    if (im.uvOffset.x == 0.0f && im.uvOffset.y == 0.0f) {
        blit(sx, sy, sw, sh, 0, 0, dw, dh);
        return;
    }
    // A texture offset samples (u + offset.u, v + offset.v) with wrapping; v runs bottom-up.
    auto frac = [](float v) { return v - std::floor(v); };
    const float ux = frac(im.uvOffset.x) * sw, uy = frac(-im.uvOffset.y) * sh;
    const float xs[3] = {0, sw - ux, sw}, ys[3] = {0, sh - uy, sh};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            float pw = xs[i + 1] - xs[i], ph = ys[j + 1] - ys[j];
            if (pw <= 0 || ph <= 0)
                continue;
            float px = sx + (i == 0 ? ux : 0), py = sy + (j == 0 ? uy : 0);
            blit(px, py, pw, ph, xs[i] / sw * dw, ys[j] / sh * dh, pw / sw * dw, ph / sh * dh);
        }
}

Drawer::TextEntry Drawer::textEntry(RasterisedText r) {
    ++textBuilds_;
    TextEntry e;
    if (r.surface) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, r.surface);
        if (e.texture)
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        e.w = r.surface->w;
        e.h = r.surface->h;
        if (e.texture)
            textBytes_ += static_cast<std::size_t>(e.w) * e.h * 4;
        SDL_FreeSurface(r.surface);
    }
    e.offsetX = r.offsetX;
    e.offsetY = r.offsetY;
    return e;
}

void Drawer::prepareTexts(const RenderList& list, bool whole, const SDL_Rect& bars) {
    // Each text of the frame is looked up once here, and the texts this frame is the first to draw
    // are rasterised before drawing, grouped by font and size: the rasteriser keeps one face per font
    // file, and every change of its size forgets the glyphs it had made.
    frameTexts_.assign(list.commands.size(), FrameText{});
    struct New {
        std::string key;
        DrawText text;
    };
    std::vector<New> fresh;
    std::vector<std::pair<std::size_t, std::string>> waiting; // command, key of a text made below
    std::unordered_set<std::string> listed;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        if (c.kind != DrawCommand::Kind::Text || c.text.runs.empty())
            continue;
        SDL_Rect cut;
        if (c.clipped && clipHidesAll(c.clip, whole, bars, cut))
            continue;
        DrawText faded;
        float fade = 0.0f;
        const DrawText& text = atFullStrength(c.text, faded, fade);
        frameTexts_[i].alpha = channel(fade);
        if (frameTexts_[i].alpha == 0)
            continue;
        std::string key = textKey(text);
        if (auto it = textCache_.find(key); it != textCache_.end()) {
            frameTexts_[i].entry = &it->second;
            continue;
        }
        if (listed.insert(key).second)
            fresh.push_back({key, text});
        waiting.emplace_back(i, std::move(key));
    }
    auto order = [](const DrawText& t) {
        return std::tie(t.fontFiles, t.bestFit, t.pixelSize, t.maxPixelSize, t.minPixelSize);
    };
    std::stable_sort(fresh.begin(), fresh.end(),
                     [&](const New& a, const New& b) { return order(a.text) < order(b.text); });
    // Rasterised side by side; the textures are made here, on the thread that owns the renderer.
    std::vector<const DrawText*> toRasterise;
    toRasterise.reserve(fresh.size());
    for (const auto& n : fresh)
        toRasterise.push_back(&n.text);
    std::vector<RasterisedText> rasterised = texts_.renderAll(toRasterise);
    for (std::size_t k = 0; k < fresh.size(); ++k)
        textCache_.emplace(std::move(fresh[k].key), textEntry(rasterised[k]));
    // References to a map's elements outlive its growth, so these hold until the eviction after drawing.
    for (const auto& [i, key] : waiting)
        frameTexts_[i].entry = &textCache_.find(key)->second;
}

void Drawer::drawText(const DrawText& text, const FrameText& prepared) {
    if (!prepared.entry)
        return;
    TextEntry& e = *prepared.entry;
    e.lastUsed = frame_;
    if (!e.texture)
        return;
    SDL_SetTextureAlphaMod(e.texture, prepared.alpha);
    SDL_FRect dst{text.box.x + e.offsetX, text.box.y + e.offsetY, static_cast<float>(e.w),
                  static_cast<float>(e.h)};
    if (text.angle == 0.0f) {
        SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
    } else {
        SDL_FPoint c{text.box.w / 2 - e.offsetX, text.box.h / 2 - e.offsetY};
        SDL_RenderCopyExF(renderer_, e.texture, nullptr, &dst, text.angle, &c, SDL_FLIP_NONE);
    }
}

void Drawer::evictOldTexts() {
    if (frame_ % 60 != 0)
        return;
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                textBytes_ -= static_cast<std::size_t>(it->second.w) * it->second.h * 4;
            }
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
}

void Drawer::draw(const RenderList& list) {
    forgetShown();
    drawList(list, false, false);
}

bool Drawer::drawChanged(const RenderList& list, bool keptTarget) {
    return drawList(list, true, keptTarget);
}

// The pixels each command may touch: its rectangle, turned about its pivot, a pixel more all round
// for the filtering of its edges, inside its clip.
std::vector<PixelRect> Drawer::boundsOf(const RenderList& list, bool whole, const SDL_Rect& bars) const {
    std::vector<PixelRect> out(list.commands.size());
    auto turned = [](float left, float top, float w, float h, glm::vec2 pivot, float angle) {
        if (angle == 0.0f)
            return PixelRect{left - 2, top - 2, w + 4, h + 4};
        float r = 0;
        for (glm::vec2 corner : {glm::vec2(left, top), glm::vec2(left + w, top), glm::vec2(left, top + h),
                                 glm::vec2(left + w, top + h)})
            r = std::max(r, glm::length(corner - pivot));
        return PixelRect{pivot.x - r - 2, pivot.y - r - 2, 2 * r + 4, 2 * r + 4};
    };
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        PixelRect b;
        if (c.kind == DrawCommand::Kind::Image) {
            const float w = std::abs(c.image.size.x), h = std::abs(c.image.size.y);
            const float left = c.image.center.x - w / 2, top = c.image.center.y - h / 2;
            b = turned(left, top, w, h, {left + c.image.pivot.x * w, top + c.image.pivot.y * h},
                       c.image.angle);
        } else if (const TextEntry* e = frameTexts_[i].entry; e && e->texture) {
            const DrawText& t = c.text;
            b = turned(t.box.x + e->offsetX, t.box.y + e->offsetY, static_cast<float>(e->w),
                       static_cast<float>(e->h), {t.box.x + t.box.w / 2, t.box.y + t.box.h / 2}, t.angle);
        }
        if (c.clipped) {
            SDL_Rect cut;
            if (clipHidesAll(c.clip, whole, bars, cut)) {
                b = {};
            } else {
                const float x0 = std::max(b.x, static_cast<float>(cut.x));
                const float y0 = std::max(b.y, static_cast<float>(cut.y));
                const float x1 = std::min(b.x + b.w, static_cast<float>(cut.x + cut.w));
                const float y1 = std::min(b.y + b.h, static_cast<float>(cut.y + cut.h));
                b = x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
            }
        }
        out[i] = b;
    }
    return out;
}

bool Drawer::drawList(const RenderList& list, bool remember, bool keptTarget) {
    ++frame_;
    const std::uint64_t now = SDL_GetTicks64();
    recentFrames_.emplace_back(frame_, now);
    while (recentFrames_.size() > 1 && now - recentFrames_.front().second > kRecentMs)
        recentFrames_.pop_front();
    SDL_FRect view{list.viewport.x, list.viewport.y, list.viewport.w, list.viewport.h};
    const bool whole =
        view.w <= 0 || view.h <= 0 ||
        (view.x <= 0 && view.y <= 0 && view.x + view.w >= list.width && view.y + view.h >= list.height);
    const SDL_Rect bars = pixelsOf(list.viewport);
    uploadAhead();
    decodeNewPictures(list);
    prepareTexts(list, whole, bars);
    std::vector<PixelRect> bounds;
    // Drawn only inside `area` when it is set: the part of a kept target that changes.
    bool partial = false;
    SDL_Rect area{0, 0, list.width, list.height};
    const bool kept = keptTarget && keptHolds_;
    lastSmall_ = false;
    if (remember) {
        bounds = boundsOf(list, whole, bars);
        if (shownValid_ && shown_.width == list.width && shown_.height == list.height &&
            shown_.viewport == list.viewport && shown_.clearColor == list.clearColor) {
            const PixelRect changed = changedArea(shown_, shownBounds_, list, bounds);
            const SDL_Rect all{0, 0, list.width, list.height};
            const int x0 = static_cast<int>(std::floor(changed.x)),
                      y0 = static_cast<int>(std::floor(changed.y));
            const SDL_Rect want{x0, y0, static_cast<int>(std::ceil(changed.x + changed.w)) - x0,
                                static_cast<int>(std::ceil(changed.y + changed.h)) - y0};
            if (changed.w <= 0 || changed.h <= 0 || SDL_IntersectRect(&want, &all, &area) != SDL_TRUE) {
                lastSmall_ = true;
                if (kept)
                    return false; // what it shows already
                area = all;
            } else {
                // Most of the target changes: as fast drawn whole, and no seam to think of.
                lastSmall_ =
                    2 * static_cast<long>(area.w) * area.h < static_cast<long>(list.width) * list.height;
                partial = kept && lastSmall_;
                if (!partial)
                    area = all;
            }
        }
    }
    // The clip that lets through what this frame may draw: the view's (none when it fills the target
    // and the frame is drawn whole), the changed part's, or both.
    SDL_Rect base = area;
    if (!whole && SDL_IntersectRect(&area, &bars, &base) != SDL_TRUE)
        base = SDL_Rect{0, 0, 0, 0};
    const bool baseClip = partial || !whole;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (partial) {
        SDL_RenderSetClipRect(renderer_, &area);
        if (!whole) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &area);
        }
        SDL_SetRenderDrawColor(renderer_, channel(list.clearColor.r), channel(list.clearColor.g),
                               channel(list.clearColor.b), 255);
        if (whole)
            SDL_RenderFillRect(renderer_, &area);
        else
            SDL_RenderFillRectF(renderer_, &view);
        SDL_RenderSetClipRect(renderer_, SDL_RectEmpty(&base) ? &area : &base);
    } else if (whole) {
        // The view fills the target: one clear with the camera's colour, no bars, no clipping.
        SDL_SetRenderDrawColor(renderer_, channel(list.clearColor.r), channel(list.clearColor.g),
                               channel(list.clearColor.b), 255);
        SDL_RenderClear(renderer_);
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, channel(list.clearColor.r), channel(list.clearColor.g),
                               channel(list.clearColor.b), 255);
        SDL_RenderFillRectF(renderer_, &view);
        SDL_RenderSetClipRect(renderer_, &bars);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const bool nothingInView = partial && !whole && SDL_RectEmpty(&base);
    // The clip in force: the frame's base clip, or a scroll view's inside it; what a clip that lets
    // nothing through holds is skipped.
    bool clipSet = false, hidden = false;
    PixelRect current;
    for (std::size_t i = 0; i < list.commands.size() && !nothingInView; ++i) {
        const DrawCommand& c = list.commands[i];
        if (partial) {
            const PixelRect& b = bounds[i];
            if (b.w <= 0 || b.h <= 0 || b.x >= area.x + area.w || b.y >= area.y + area.h ||
                b.x + b.w <= area.x || b.y + b.h <= area.y) {
                // Leaves the changed part alone, but is on screen all the same: its picture and its
                // text count as drawn, so the budgets keep them as they would in a whole frame.
                int tw = 0, th = 0;
                if (c.kind == DrawCommand::Kind::Image)
                    pictureTexture(c.image, tw, th);
                else if (frameTexts_[i].entry)
                    frameTexts_[i].entry->lastUsed = frame_;
                continue;
            }
        }
        if (c.clipped != clipSet || (c.clipped && !sameRect(c.clip, current))) {
            clipSet = c.clipped;
            current = c.clip;
            hidden = false;
            if (clipSet) {
                SDL_Rect cut;
                hidden = clipHidesAll(c.clip, whole, bars, cut);
                if (!hidden && partial) {
                    const SDL_Rect want = cut;
                    hidden = SDL_IntersectRect(&want, &area, &cut) != SDL_TRUE;
                }
                if (!hidden)
                    SDL_RenderSetClipRect(renderer_, &cut);
            } else {
                SDL_RenderSetClipRect(renderer_, baseClip ? &base : nullptr);
            }
        }
        if (hidden)
            continue;
        switch (c.kind) {
        case DrawCommand::Kind::Image:
            drawImage(c.image);
            break;
        case DrawCommand::Kind::Text:
            drawText(c.text, frameTexts_[i]);
            break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (remember) {
        shown_ = list;
        shownBounds_ = std::move(bounds);
        shownValid_ = true;
    }
    keptHolds_ = remember && keptTarget;
    evictOldTexts();
    if (frame_ % 60 == 0) {
        // About two seconds of drawing after a scene came in, what was decoded for it and not drawn
        // goes.
        pictures_.dropUnclaimed(3);
        dropPictures();
    } else if (pictureBytes_ > pictureBudget_) {
        dropPictures();
    }
    return true;
}

bool Drawer::readRgb(int width, int height, std::vector<std::uint8_t>& rgb) {
    rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    SDL_Rect all{0, 0, width, height};
    return SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) == 0;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgb.data()), width, height,
                                                        24, width * 3, SDL_PIXELFORMAT_RGB24);
    if (!s)
        return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace engine::sdl
