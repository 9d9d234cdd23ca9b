#include "platform/sdl/ads_overlay.h"

#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::sdl {

namespace {

// Viewport units (origin bottom left) to screen pixels of the list (origin top left).
PixelRect toPixels(const AdRect& r, const PixelRect& vp) {
    return {vp.x + r.x * vp.w, vp.y + (1.f - r.y - r.h) * vp.h, r.w * vp.w, r.h * vp.h};
}

void quad(RenderList& list, const PixelRect& r, Color color, float angle = 0.f) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.image.center = {r.x + r.w / 2, r.y + r.h / 2};
    c.image.size = {r.w, r.h};
    c.image.color = color;
    c.image.angle = angle;
    list.commands.push_back(std::move(c));
}

// The picture fitted inside `box`, keeping its proportions.
void picture(Engine& engine, RenderList& list, const std::string& path, const PixelRect& box) {
    SpritePtr sprite;
    try {
        sprite = engine.resources().loadSprite(path);
    } catch (const std::exception&) {
        sprite = nullptr;
    }
    if (!sprite || !sprite->texture)
        return;
    const float pw = std::max(1.f, sprite->rect.width);
    const float ph = std::max(1.f, sprite->rect.height);
    const float scale = std::min(box.w / pw, box.h / ph);
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.image.texture = sprite->texture;
    const float tw = std::max(1, sprite->texture->width);
    const float th = std::max(1, sprite->texture->height);
    // Sprite rects are y up; the draw source is top-down.
    c.image.source = {sprite->rect.x / tw, 1.f - (sprite->rect.y + sprite->rect.height) / th,
                      sprite->rect.width / tw, sprite->rect.height / th};
    c.image.center = {box.x + box.w / 2, box.y + box.h / 2};
    c.image.size = {pw * scale, ph * scale};
    c.image.color = Color::white();
    list.commands.push_back(std::move(c));
}

std::vector<std::string> fontFiles(Engine& engine) {
    std::vector<std::string> files;
    try {
        if (FontPtr font = engine.resources().loadFont("Font/Arial")) {
            files.push_back(font->file.string());
            for (const auto& f : font->fallbacks)
                files.push_back(f.string());
        }
    } catch (const std::exception&) {
    }
    files.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return files;
}

void label(Engine& engine, RenderList& list, const std::string& text, const PixelRect& box, Color color,
           TextAnchor alignment) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.text.fontFiles = fontFiles(engine);
    c.text.runs = {TextRun{text, color}};
    c.text.pixelSize = box.h * 0.8f;
    c.text.box = box;
    c.text.alignment = alignment;
    list.commands.push_back(std::move(c));
}

void testMark(Engine& engine, RenderList& list, const PixelRect& area) {
    const float h = std::max(12.f, area.h * 0.25f);
    const PixelRect box{area.x + 4, area.y + 2, h * 4, h};
    quad(list, box, Color(0, 0, 0, 0.6f));
    label(engine, list, "Test Ad", box, Color::white(), TextAnchor::MiddleCenter);
}

} // namespace

void appendAdOverlay(Engine& engine, const AdOverlay& overlay, RenderList& list) {
    const PixelRect vp = list.viewport;
    for (const auto& banner : overlay.banners) {
        const PixelRect strip = toPixels(banner.rect, vp);
        quad(list, strip, Color(0.08f, 0.08f, 0.1f, 1.f));
        picture(engine, list, banner.picture, strip);
        if (banner.test)
            testMark(engine, list, strip);
    }
    if (!overlay.fullScreen)
        return;
    const auto& f = *overlay.fullScreen;
    quad(list, vp, Color(0.02f, 0.02f, 0.03f, 1.f));
    picture(engine, list, f.picture, vp);
    // Bottom left: the top holds the close button and the countdown.
    if (f.test)
        testMark(engine, list, PixelRect{vp.x, vp.y + vp.h * 0.93f, vp.w, vp.h * 0.06f});

    // The rewarded countdown: a bar along the top that fills while the viewer watches, green once
    // the reward is earned.
    if (f.format == AdFormat::Rewarded && f.countdownTotal > 0.f) {
        const PixelRect bar{vp.x + vp.w * 0.05f, vp.y + vp.h * 0.015f, vp.w * 0.6f, vp.h * 0.012f};
        quad(list, bar, Color(1, 1, 1, 0.3f));
        const float done = std::clamp(1.f - f.countdownLeft / f.countdownTotal, 0.f, 1.f);
        PixelRect fill = bar;
        fill.w = bar.w * done;
        if (fill.w > 0)
            quad(list, fill, f.rewardEarned ? Color(0.3f, 0.85f, 0.35f, 1.f) : Color::white());
        const int secondsLeft = static_cast<int>(std::ceil(f.countdownLeft));
        const std::string text =
            f.rewardEarned ? "Reward earned" : "Reward in " + std::to_string(secondsLeft) + " s";
        label(engine, list, text, PixelRect{bar.x, bar.y + bar.h * 1.5f, bar.w, vp.h * 0.03f}, Color::white(),
              TextAnchor::UpperLeft);
    }

    // The close button: a dark square with a white cross.
    const PixelRect close = toPixels(f.closeButton, vp);
    quad(list, close, Color(0, 0, 0, 0.65f));
    const PixelRect stroke{close.x + close.w * 0.2f, close.y + close.h * 0.46f, close.w * 0.6f,
                           close.h * 0.08f};
    quad(list, stroke, Color::white(), 45.f);
    quad(list, stroke, Color::white(), -45.f);
}

void appendAdOverlay(Engine& engine, RenderList& list) {
    if (AdService* service = AdService::current())
        appendAdOverlay(engine, service->overlay(), list);
}

} // namespace engine::sdl
