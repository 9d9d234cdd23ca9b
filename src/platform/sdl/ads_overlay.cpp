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

// The picture fitted inside `box`, keeping its proportions; returns where it lands (`box` itself when
// the picture cannot be loaded). Not drawn while `ready` says its file cannot be drawn yet.
PixelRect picture(Engine& engine, RenderList& list, const std::string& path, const PixelRect& box,
                  const AdPictureReady& ready = {}) {
    SpritePtr sprite;
    try {
        sprite = engine.resources().loadSprite(path);
    } catch (const std::exception&) {
        sprite = nullptr;
    }
    if (!sprite || !sprite->texture)
        return box;
    const float pw = std::max(1.f, sprite->rect.width);
    const float ph = std::max(1.f, sprite->rect.height);
    const float scale = std::min(box.w / pw, box.h / ph);
    const PixelRect landed{box.x + (box.w - pw * scale) / 2, box.y + (box.h - ph * scale) / 2, pw * scale,
                           ph * scale};
    if (ready && !sprite->texture->file.empty() && !ready(sprite->texture->file.string()))
        return landed;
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
    return landed;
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

// The house adverts' full-screen pictures (1080 x 1920, made by tools/assetgen) carry their "AD" mark
// in the top-left corner: 40 picture pixels in, 84 wide and 60 high. The countdown keeps to the right
// of this corner, with the margin on its far side too.
constexpr float kMarkRight = (40.f + 84.f + 40.f) / 1080.f;  // of the picture's width
constexpr float kMarkBottom = (40.f + 60.f + 40.f) / 1920.f; // of the picture's height

// Where the rewarded countdown goes: a strip along the top of the close button's row, between the
// picture's mark and the button, three quarters of the button high so that it hides little of the
// picture. A window too narrow for that gets the strip on a row of its own below both.
PixelRect countdownStrip(const PixelRect& vp, const PixelRect& shown, const PixelRect& close) {
    const float gap = close.h * 0.25f;
    const float height = close.h * 0.75f;
    const float left = std::max(vp.x + gap, shown.x + shown.w * kMarkRight);
    const float right = close.x - gap;
    if (right - left >= close.h * 3.f)
        return {left, close.y, right - left, height};
    const float top = std::max(close.y + close.h, shown.y + shown.h * kMarkBottom) + gap;
    return {vp.x + gap, top, vp.w - 2.f * gap, height};
}

void testMark(Engine& engine, RenderList& list, const PixelRect& area) {
    const float h = std::max(12.f, area.h * 0.25f);
    const PixelRect box{area.x + 4, area.y + 2, h * 4, h};
    quad(list, box, Color(0, 0, 0, 0.6f));
    label(engine, list, "Test Ad", box, Color::white(), TextAnchor::MiddleCenter);
}

} // namespace

void appendAdOverlay(Engine& engine, const AdOverlay& overlay, RenderList& list,
                     const AdPictureReady& ready) {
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
    const PixelRect shown = picture(engine, list, f.picture, vp, ready);
    // Bottom left: the top holds the close button and the countdown.
    if (f.test)
        testMark(engine, list, PixelRect{vp.x, vp.y + vp.h * 0.93f, vp.w, vp.h * 0.06f});
    const PixelRect close = toPixels(f.closeButton, vp);

    // The rewarded countdown: a dark strip beside the close button, its text over a bar that fills
    // while the viewer watches, green once the reward is earned.
    if (f.format == AdFormat::Rewarded && f.countdownTotal > 0.f) {
        const PixelRect strip = countdownStrip(vp, shown, close);
        quad(list, strip, Color(0, 0, 0, 0.65f));
        const float pad = strip.h * 0.1f;
        const PixelRect textBox{strip.x + pad, strip.y + pad, strip.w - 2.f * pad, strip.h * 0.55f};
        const PixelRect bar{textBox.x, strip.y + strip.h - pad - strip.h * 0.15f, textBox.w, strip.h * 0.15f};
        quad(list, bar, Color(1, 1, 1, 0.3f));
        const float done = std::clamp(1.f - f.countdownLeft / f.countdownTotal, 0.f, 1.f);
        PixelRect fill = bar;
        fill.w = bar.w * done;
        if (fill.w > 0)
            quad(list, fill, f.rewardEarned ? Color(0.3f, 0.85f, 0.35f, 1.f) : Color::white());
        const int secondsLeft = static_cast<int>(std::ceil(f.countdownLeft));
        const std::string words =
            f.rewardEarned ? "Reward earned" : "Reward in " + std::to_string(secondsLeft) + " s";
        label(engine, list, words, textBox, Color::white(), TextAnchor::MiddleLeft);
    }

    // The close button: a dark square with a white cross.
    quad(list, close, Color(0, 0, 0, 0.65f));
    const PixelRect stroke{close.x + close.w * 0.2f, close.y + close.h * 0.46f, close.w * 0.6f,
                           close.h * 0.08f};
    quad(list, stroke, Color::white(), 45.f);
    quad(list, stroke, Color::white(), -45.f);
}

void appendAdOverlay(Engine& engine, RenderList& list, const AdPictureReady& ready) {
    if (AdService* service = AdService::current())
        appendAdOverlay(engine, service->overlay(), list, ready);
}

} // namespace engine::sdl
