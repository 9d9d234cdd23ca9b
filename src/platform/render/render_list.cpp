#include "platform/render/render_list.h"

#include "platform/core/device.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {
namespace {

ImageDecoder gDecoder = nullptr;

struct Mapper {
    Rect view;    // world
    PixelRect vp; // target pixels
    glm::vec2 toScreen(glm::vec3 w) const {
        return {vp.x + (w.x - view.x) / view.width * vp.w, vp.y + (view.yMax() - w.y) / view.height * vp.h};
    }
};

// A node-local rectangle as the backend draws it: centre, size, clockwise angle and a mirror flag.
struct Quad {
    glm::vec2 center{0};
    glm::vec2 size{0};
    float angle = 0;
    bool mirrored = false;
};

Quad quadOf(const SceneNode& node, const Rect& local, const Mapper& m) {
    const glm::mat4 M = node.localToWorldMatrix();
    auto at = [&](float x, float y) { return m.toScreen(glm::vec3(M * glm::vec4(x, y, 0, 1))); };
    const glm::vec2 bl = at(local.x, local.y), br = at(local.xMax(), local.y), tl = at(local.x, local.yMax());
    const glm::vec2 u = br - bl, v = tl - bl;
    Quad q;
    q.center = bl + (u + v) * 0.5f;
    q.size = {glm::length(u), glm::length(v)};
    q.angle = (u.y == 0.0f && u.x >= 0.0f) ? 0.0f : std::atan2(u.y, u.x) * 57.29577951308232f;
    // On screen (y down) an unmirrored quad has its "up" edge turning counter-clockwise from u.
    q.mirrored = u.x * v.y - u.y * v.x > 0.0f;
    return q;
}

Color mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

constexpr double kCaretBlinkPeriod = 1.0; // seconds of frame time

constexpr Color kDisabledTint{0.784f, 0.784f, 0.784f, 0.5f};
constexpr Color kPressedTint{0.784f, 0.784f, 0.784f, 1.0f};

PixelRect uvOfSprite(const Sprite& s) {
    if (!s.texture || s.texture->width <= 0 || s.texture->height <= 0)
        return {0, 0, 1, 1};
    const float tw = static_cast<float>(s.texture->width), th = static_cast<float>(s.texture->height);
    return {s.rect.x / tw, (th - s.rect.y - s.rect.height) / th, s.rect.width / tw, s.rect.height / th};
}

bool overlaps(const Quad& q, const PixelRect& area) {
    const float r = 0.5f * (q.size.x + q.size.y); // covers any rotation
    return q.center.x + r >= area.x && q.center.x - r <= area.x + area.w && q.center.y + r >= area.y &&
           q.center.y - r <= area.y + area.h;
}

bool onScreen(const Quad& q, int width, int height) {
    return overlaps(q, {0, 0, static_cast<float>(width), static_cast<float>(height)});
}

// The screen box a node's rectangle covers, cut down to `within` (a viewport inside another).
PixelRect clipBox(const SceneNode& node, const Rect& local, const Mapper& m, const PixelRect* within) {
    const glm::mat4 M = node.localToWorldMatrix();
    glm::vec2 lo{0}, hi{0};
    const glm::vec2 corners[4] = {
        {local.x, local.y}, {local.xMax(), local.y}, {local.x, local.yMax()}, {local.xMax(), local.yMax()}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 p = m.toScreen(glm::vec3(M * glm::vec4(corners[i], 0, 1)));
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    if (within) {
        lo = glm::max(lo, glm::vec2(within->x, within->y));
        hi = glm::min(hi, glm::vec2(within->x + within->w, within->y + within->h));
    }
    return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
}

DrawCommand imageCommand(const Quad& q, TexturePtr tex, PixelRect uv, Color color, glm::vec2 offset) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.image.texture = std::move(tex);
    c.image.source = uv;
    c.image.center = q.center;
    c.image.size = q.size;
    c.image.angle = q.angle;
    c.image.flipY = q.mirrored;
    c.image.color = color;
    c.image.uvOffset = offset;
    return c;
}

// A part of a sliced or tiled image: where it lies in the node's rectangle, and which part of the
// sprite it shows (fractions of the sprite, u from the left, v from the bottom).
struct Piece {
    Rect local;
    float u0, v0, u1, v1;
};

// More pieces than this (a tiny tile over a large area) and the image is drawn stretched instead.
constexpr std::size_t kMaxPieces = 4096;

// Nine cells: the corners keep the sprite's border at its own size (in canvas units, a pixel of a
// sprite of 100 pixels per unit is one unit); the edges stretch along their length and the middle
// both ways. Borders wider than the rectangle shrink together. Tiled, the edges and the middle
// repeat at the sprite's size instead, from the bottom-left, the last tile cut.
std::vector<Piece> piecesOf(const Sprite& sprite, const Rect& r, bool tiled) {
    const float unit = 100.0f / sprite.pixelsPerUnit; // canvas units per sprite pixel
    const float sw = sprite.rect.width, sh = sprite.rect.height;
    std::vector<Piece> out;
    if (sw <= 0 || sh <= 0 || r.width <= 0 || r.height <= 0)
        return out;
    struct Axis {
        float pos[4];
        float frac[4];
        float tile[3];
    };
    auto axis = [&](float start, float length, float lo, float hi, float spritePx) {
        Axis a;
        float a0 = lo * unit, a1 = hi * unit;
        if (a0 + a1 > length) {
            const float k = length / (a0 + a1);
            a0 *= k;
            a1 *= k;
        }
        a.pos[0] = start;
        a.pos[1] = start + a0;
        a.pos[2] = start + length - a1;
        a.pos[3] = start + length;
        a.frac[0] = 0;
        a.frac[1] = lo / spritePx;
        a.frac[2] = 1.0f - hi / spritePx;
        a.frac[3] = 1;
        for (int k = 0; k < 3; ++k)
            a.tile[k] = a.pos[k + 1] - a.pos[k]; // one piece a cell
        const float middle = (spritePx - lo - hi) * unit;
        if (tiled && middle > 0)
            a.tile[1] = middle;
        return a;
    };
    const Axis ax = axis(r.x, r.width, sprite.border.x, sprite.border.z, sw);
    const Axis ay = axis(r.y, r.height, sprite.border.y, sprite.border.w, sh);
    auto count = [](const Axis& a) {
        float n = 0;
        for (int k = 0; k < 3; ++k)
            if (a.tile[k] > 0)
                n += std::ceil((a.pos[k + 1] - a.pos[k]) / a.tile[k]);
        return n;
    };
    if (count(ax) * count(ay) > static_cast<float>(kMaxPieces))
        return {{r, 0, 0, 1, 1}};
    for (int j = 0; j < 3; ++j) {
        for (float y = ay.pos[j]; ay.tile[j] > 0 && y < ay.pos[j + 1] - 1e-4f; y += ay.tile[j]) {
            const float h = std::min(ay.tile[j], ay.pos[j + 1] - y);
            const float v0 = ay.frac[j], v1 = v0 + (ay.frac[j + 1] - ay.frac[j]) * h / ay.tile[j];
            for (int i = 0; i < 3; ++i) {
                for (float x = ax.pos[i]; ax.tile[i] > 0 && x < ax.pos[i + 1] - 1e-4f; x += ax.tile[i]) {
                    const float w = std::min(ax.tile[i], ax.pos[i + 1] - x);
                    const float u0 = ax.frac[i], u1 = u0 + (ax.frac[i + 1] - ax.frac[i]) * w / ax.tile[i];
                    out.push_back({{x, y, w, h}, u0, v0, u1, v1});
                }
            }
        }
    }
    return out;
}

struct Item {
    int layer;
    int order;
    float depth;
    std::uint64_t seq;
    SceneNode* node;
    bool canvas;
};

} // namespace

PixelRect changedArea(const RenderList& before, const std::vector<PixelRect>& beforeBounds,
                      const RenderList& after, const std::vector<PixelRect>& afterBounds) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    auto add = [&](const PixelRect& r) {
        if (r.w <= 0 || r.h <= 0)
            return;
        x0 = any ? std::min(x0, r.x) : r.x;
        y0 = any ? std::min(y0, r.y) : r.y;
        x1 = any ? std::max(x1, r.x + r.w) : r.x + r.w;
        y1 = any ? std::max(y1, r.y + r.h) : r.y + r.h;
        any = true;
    };
    const auto& a = before.commands;
    const auto& b = after.commands;
    if (a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i])) {
                add(beforeBounds[i]);
                add(afterBounds[i]);
            }
    } else {
        std::size_t start = 0;
        while (start < a.size() && start < b.size() && a[start] == b[start])
            ++start;
        std::size_t end = 0; // alike from the end
        while (end < a.size() - start && end < b.size() - start &&
               a[a.size() - 1 - end] == b[b.size() - 1 - end])
            ++end;
        for (std::size_t i = start; i < a.size() - end; ++i)
            add(beforeBounds[i]);
        for (std::size_t i = start; i < b.size() - end; ++i)
            add(afterBounds[i]);
    }
    return any ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

void setImageDecoder(ImageDecoder decoder) {
    gDecoder = decoder;
}

TexturePtr decodeImage(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (gDecoder)
        return gDecoder(bytes, name);
    // Without a decoder a PNG keeps its size from the header, so layout code still sees it.
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || !std::equal(sig, sig + 8, bytes.begin()))
        return nullptr;
    auto be32 = [&](size_t i) {
        return static_cast<int>(bytes[i] << 24 | bytes[i + 1] << 16 | bytes[i + 2] << 8 | bytes[i + 3]);
    };
    auto t = std::make_shared<Texture>();
    t->path = name;
    t->width = be32(16);
    t->height = be32(20);
    return t;
}

std::vector<std::string> RenderListBuilder::fontFiles(Engine& engine, const Text& text) {
    FontPtr font = text.font;
    std::string key = text.fontPath.empty() ? std::string("Font/Arial") : text.fontPath;
    if (!font) {
        for (auto& [k, files] : fontCache_)
            if (k == key)
                return files;
        // A built-in name such as "Arial.ttf" maps to its description under Font/.
        std::string path = key;
        if (auto dot = path.rfind(".ttf"); dot != std::string::npos && dot + 4 == path.size())
            path = "Font/" + path.substr(0, dot);
        try {
            font = engine.resources().loadFont(path);
            if (!font)
                font = engine.resources().loadFont("Font/Arial");
        } catch (const std::exception&) {
            font = nullptr;
        }
    }
    std::vector<std::string> files;
    if (font) {
        files.push_back(font->file.string());
        for (const auto& f : font->fallbacks)
            files.push_back(f.string());
    }
    // Last resort so a label never vanishes for want of a description.
    files.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!text.font)
        fontCache_.emplace_back(key, files);
    return files;
}

void RenderListBuilder::build(Engine& engine, const Camera& camera, int width, int height, PixelRect viewport,
                              RenderList& out) {
    out.width = width;
    out.height = height;
    out.viewport = viewport;
    out.clearColor = camera.backgroundColor;
    out.commands.clear();
    dependsOnTime_ = false;
    const Mapper m{camera.worldView(), viewport};
    const float camZ = camera.sceneNode().position().z;

    std::vector<Item> items;
    std::uint64_t seq = 0;
    std::vector<SceneNode*> stack;
    auto pushRoots = [&](const std::vector<Node>& roots) {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if (SceneNode* n = it->get())
                stack.push_back(n);
    };
    std::vector<Node> roots = engine.sceneRoots();
    std::vector<Node> survivors = engine.persistentRoots();
    roots.insert(roots.end(), survivors.begin(), survivors.end());
    pushRoots(roots);
    while (!stack.empty()) {
        SceneNode* n = stack.back();
        stack.pop_back();
        // A node shows once its scripts have started: what a start sets up (a fade from
        // transparent, a text, a place) is never seen the other way round for a frame.
        if (!n->activeSelf() || n->awaitingStart())
            continue;
        if (auto* sr = n->get<SpriteRenderer>(); sr && sr->enabled && sr->sprite)
            items.push_back({engine.sortingLayerIndex(sr->sortingLayerName), sr->sortingOrder,
                             n->position().z - camZ, seq++, n, false});
        if (auto* cv = n->get<Canvas>(); cv && cv->enabled) {
            // Only root canvases sort on their own; a nested one draws with its parent's UI.
            bool nested = false;
            for (SceneNode* p = n->parent().get(); p && !nested; p = p->parent().get())
                nested = p->get<Canvas>() != nullptr;
            if (!nested)
                items.push_back({engine.sortingLayerIndex(cv->sortingLayerName), cv->sortingOrder,
                                 n->position().z - camZ, seq++, n, true});
        }
        const auto& ch = n->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            if (SceneNode* c = it->get())
                stack.push_back(c);
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        if (a.order != b.order)
            return a.order < b.order;
        if (a.depth != b.depth)
            return a.depth > b.depth;
        return a.seq < b.seq;
    });

    for (const Item& it : items) {
        SceneNode& n = *it.node;
        if (!it.canvas) {
            const auto& sr = *n.get<SpriteRenderer>();
            const Sprite& sp = *sr.sprite;
            Quad q = quadOf(n, sp.localRect(), m);
            if (!onScreen(q, width, height))
                continue;
            Color color = sr.color;
            glm::vec2 offset{0};
            TexturePtr tex = sp.texture;
            PixelRect uv = uvOfSprite(sp);
            if (sr.material) {
                color = mul(color, sr.material->color);
                offset = sr.material->textureOffset;
            }
            DrawCommand c = imageCommand(q, std::move(tex), uv, color, offset);
            c.image.flipX = sr.flipX;
            c.image.flipY = c.image.flipY != sr.flipY;
            out.commands.push_back(std::move(c));
            continue;
        }
        // UI of one canvas, in hierarchy order; each node with the viewport clip it lies under (-1: none).
        std::vector<std::pair<SceneNode*, int>> ui{{&n, -1}};
        std::vector<PixelRect> clips;
        ViewportMarks viewports;
        const SceneNode* hiddenPlaceholder = nullptr; // of a field that has text
        const SceneNode* caretAt = nullptr;           // the text child of the field being edited
        while (!ui.empty()) {
            // Plain copies, not a structured binding: the lambda below captures the clip index.
            SceneNode* const u = ui.back().first;
            const int clip = ui.back().second;
            ui.pop_back();
            if (!u->activeSelf() || u == hiddenPlaceholder || u->awaitingStart())
                continue;
            // What a viewport hides entirely costs nothing to draw: a long list draws only the rows in view.
            auto emit = [&](DrawCommand c, const Quad& q) {
                if (clip >= 0) {
                    if (!overlaps(q, clips[clip]))
                        return;
                    c.clipped = true;
                    c.clip = clips[clip];
                }
                out.commands.push_back(std::move(c));
            };
            viewports.visit(*u);
            if (const auto* field = u->get<InputField>(); field && field->enabled) {
                if (!field->text.empty())
                    hiddenPlaceholder = field->placeholder.get();
                // The caret blinks while the field has focus: shown for the first half of each period.
                if (field->focused) {
                    dependsOnTime_ = true;
                    if (std::fmod(engine.time(), kCaretBlinkPeriod) < kCaretBlinkPeriod / 2)
                        caretAt = field->textComponent.get();
                }
            }
            const auto* rt = u->get<RectTransform>();
            if (rt && u != &n) {
                const Rect r = rt->rect();
                if (auto* img = u->get<Image>(); img && img->enabled && img->color.a > 0.0f) {
                    Rect local = r;
                    PixelRect uv = img->sprite ? uvOfSprite(*img->sprite) : PixelRect{0, 0, 1, 1};
                    if (img->preserveAspect && img->sprite && img->sprite->rect.height > 0 && r.height > 0) {
                        const float sa = img->sprite->rect.width / img->sprite->rect.height;
                        if (r.width / r.height > sa) {
                            local.width = r.height * sa;
                            local.x = r.x + (r.width - local.width) / 2;
                        } else {
                            local.height = r.width / sa;
                            local.y = r.y + (r.height - local.height) / 2;
                        }
                    }
                    if (img->type == Image::Type::Filled) {
                        const float f = std::clamp(img->fillAmount, 0.0f, 1.0f);
                        local.width *= f;
                        uv.w *= f;
                    }
                    Quad q = quadOf(*u, local, m);
                    if (local.width > 0 && onScreen(q, width, height)) {
                        Color color = img->material ? mul(img->color, img->material->color) : img->color;
                        // A button that cannot be pressed shows it, dimmed and half transparent.
                        if (const auto* b = u->get<Button>(); b && !b->interactable)
                            color = mul(color, kDisabledTint);
                        else if (b && b->pressed)
                            color = mul(color, kPressedTint);
                        glm::vec2 offset = img->material ? img->material->textureOffset : glm::vec2(0);
                        const bool pieces =
                            img->sprite &&
                            (img->type == Image::Type::Tiled ||
                             (img->type == Image::Type::Sliced && img->sprite->border != glm::vec4(0.0f)));
                        if (!pieces) {
                            emit(imageCommand(q, img->sprite ? img->sprite->texture : nullptr, uv, color,
                                              offset),
                                 q);
                        } else {
                            for (const Piece& p :
                                 piecesOf(*img->sprite, local, img->type == Image::Type::Tiled)) {
                                const PixelRect puv{uv.x + p.u0 * uv.w, uv.y + (1.0f - p.v1) * uv.h,
                                                    (p.u1 - p.u0) * uv.w, (p.v1 - p.v0) * uv.h};
                                const Quad pq = quadOf(*u, p.local, m);
                                emit(imageCommand(pq, img->sprite->texture, puv, color, offset), pq);
                            }
                        }
                    }
                }
                if (auto* raw = u->get<RawImage>();
                    raw && raw->enabled && raw->texture && raw->color.a > 0.0f) {
                    Quad q = quadOf(*u, r, m);
                    const Rect& uvr = raw->uvRect;
                    PixelRect uv{uvr.x, 1.0f - (uvr.y + uvr.height), uvr.width, uvr.height};
                    if (onScreen(q, width, height))
                        emit(imageCommand(q, raw->texture, uv, raw->color, {0, 0}), q);
                }
                if (auto* tx = u->get<Text>();
                    tx && tx->enabled && (!tx->text.empty() || u == caretAt) && r.width > 0) {
                    Quad q = quadOf(*u, r, m);
                    // A text scaled to nothing has no pixels; its font would fall back to the smallest size.
                    if (q.size.x > 0.f && q.size.y > 0.f && onScreen(q, width, height)) {
                        const float k = q.size.x / r.width; // screen pixels per canvas unit here
                        DrawCommand c;
                        c.kind = DrawCommand::Kind::Text;
                        DrawText& t = c.text;
                        t.fontFiles = fontFiles(engine, *tx);
                        t.runs = tx->richText ? parseColorMarkup(tx->text, tx->color)
                                              : std::vector<TextRun>{{tx->text, tx->color}};
                        if (u == caretAt)
                            t.runs.push_back({"|", tx->color});
                        t.pixelSize = tx->fontSize * k;
                        t.bestFit = tx->bestFit;
                        t.minPixelSize = tx->minSize * k;
                        t.maxPixelSize = tx->maxSize * k;
                        t.box = {q.center.x - q.size.x / 2, q.center.y - q.size.y / 2, q.size.x, q.size.y};
                        t.alignment = tx->alignment;
                        t.lineSpacing = tx->lineSpacing;
                        t.outlineColor = tx->outlineColor;
                        t.outlinePixels =
                            std::isfinite(tx->outlineWidth) ? std::max(0.0f, tx->outlineWidth * k) : 0.0f;
                        t.angle = q.angle;
                        t.language = engine.device().languageCode();
                        if (!t.runs.empty())
                            emit(std::move(c), q);
                    }
                }
            }
            int inner = clip;
            if (rt && u != &n && viewports.clips(*u)) {
                clips.push_back(clipBox(*u, rt->rect(), m, clip >= 0 ? &clips[clip] : nullptr));
                inner = static_cast<int>(clips.size()) - 1;
            }
            const auto& ch = u->children();
            for (auto c = ch.rbegin(); c != ch.rend(); ++c)
                if (SceneNode* cn = c->get())
                    ui.push_back({cn, inner});
        }
    }
}

bool FrameRenderList::update(Engine& engine, const Camera& camera, int width, int height, PixelRect viewport,
                             const Overlay& overlay) {
    const Frame frame{width,
                      height,
                      viewport,
                      &camera,
                      camera.worldView(),
                      camera.backgroundColor,
                      engine.device().languageCode()};
    detail::DrawChanges& changes = engine.drawChanges();
    constexpr double kLongestRest = 1.0; // seconds of frame time between two builds at most
    if (built_ && changes.revision == revision_ && frame == frame_ && !builder_.dependsOnTime() &&
        std::abs(engine.time() - builtAt_) < kLongestRest) {
        // The world is as it was: only the overlay may have moved.
        overlay_.width = list_.width;
        overlay_.height = list_.height;
        overlay_.viewport = list_.viewport;
        overlay_.commands.clear();
        if (overlay)
            overlay(engine, overlay_);
        const auto tail = list_.commands.begin() + static_cast<std::ptrdiff_t>(worldCommands_);
        if (std::equal(tail, list_.commands.end(), overlay_.commands.begin(), overlay_.commands.end()))
            return false;
        list_.commands.erase(tail, list_.commands.end());
        list_.commands.insert(list_.commands.end(), overlay_.commands.begin(), overlay_.commands.end());
        return true;
    }
    std::swap(list_, previous_);
    {
        detail::QuietReads quiet(changes);
        builder_.build(engine, camera, width, height, viewport, list_);
    }
    worldCommands_ = list_.commands.size();
    if (overlay)
        overlay(engine, list_);
    // Read after the overlay: what it reached is in the list already.
    revision_ = changes.revision;
    builtAt_ = engine.time();
    frame_ = frame;
    built_ = true;
    ++builds_;
    return !(list_ == previous_);
}

} // namespace engine
