// A target that keeps its pixels gets only the part of a frame that changed drawn again: the result
// must be the very pixels of the frame drawn whole, and what lies outside that part is not touched.
#include "platform/render/render_list.h"
#include "platform/sdl/sdl_drawer.h"
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace engine {
namespace {

constexpr int kW = 60, kH = 80;

// A software target of its own with a drawer on it.
struct Target {
    Target()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface)),
          drawer(std::make_unique<sdl::Drawer>(renderer, sdl::SharedMedia::instance().pictures,
                                               sdl::SharedMedia::instance().texts)) {}
    ~Target() {
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    std::vector<std::uint8_t> pixels() {
        std::vector<std::uint8_t> rgb;
        drawer->readRgb(kW, kH, rgb);
        return rgb;
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<sdl::Drawer> drawer;
};

// A quad on whole pixels, told apart by its colour, of a white picture of its own size: the software
// renderer blits a clipped picture exactly only when it is not scaled (it has no GPU, where a clip
// changes no pixel, and the window draws in part only on a GPU).
DrawCommand quad(float x, float y, float w, float h, Color c) {
    auto white = std::make_shared<Texture>();
    white->width = static_cast<int>(w);
    white->height = static_cast<int>(h);
    white->rgba.assign(static_cast<std::size_t>(white->width) * white->height * 4, 255);
    DrawCommand d;
    d.image.texture = white;
    d.image.center = {x + w / 2, y + h / 2};
    d.image.size = {w, h};
    d.image.color = c;
    return d;
}

RenderList scene(PixelRect viewport = {0, 0, kW, kH}) {
    RenderList l;
    l.width = kW;
    l.height = kH;
    l.viewport = viewport;
    l.clearColor = {0.2f, 0.4f, 0.6f, 1};
    l.commands = {quad(0, 0, 60, 80, {0.1f, 0.5f, 0.1f, 1}),      // the whole screen
                  quad(10, 10, 20, 20, {0.9f, 0.1f, 0.1f, 1}),    // a card
                  quad(15, 15, 10, 10, {0.1f, 0.1f, 0.9f, 0.5f}), // over the card, half through
                  quad(35, 50, 20, 20, {0.9f, 0.9f, 0.1f, 1})};   // far from it
    return l;
}

TEST(PartialRedraw, DrawsThePixelsOfTheWholeFrameAndLeavesTheRestAlone) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Case {
        const char* what;
        std::function<void(RenderList&)> change;
        PixelRect viewport{0, 0, kW, kH};
    };
    const Case cases[] = {
        {"a colour under another picture", [](RenderList& l) { l.commands[1].image.color.g = 0.8f; }},
        {"a picture moved", [](RenderList& l) { l.commands[1].image.center.x += 4; }},
        {"a picture gone", [](RenderList& l) { l.commands.erase(l.commands.begin() + 2); }},
        {"a picture added between others",
         [](RenderList& l) {
             l.commands.insert(l.commands.begin() + 2, quad(20, 5, 8, 8, {1, 1, 1, 1}));
         }},
        {"a picture clipped by a view",
         [](RenderList& l) {
             l.commands[1].clipped = true;
             l.commands[1].clip = {12, 12, 10, 30};
         }},
        {"beside the bars of a letterbox", [](RenderList& l) { l.commands[1].image.center.y -= 9; },
         PixelRect{0, 8, kW, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderList before = scene(c.viewport), after = before;
        c.change(after);
        Target kept, whole;
        ASSERT_TRUE(kept.drawer->drawChanged(before, true));
        // A mark far from the change: a frame drawn whole would paint over it.
        SDL_SetRenderDrawColor(kept.renderer, 255, 0, 255, 255);
        SDL_RenderDrawPoint(kept.renderer, 50, 2);
        ASSERT_TRUE(kept.drawer->drawChanged(after, true));
        whole.drawer->draw(after);
        std::vector<std::uint8_t> got = kept.pixels(), want = whole.pixels();
        const std::size_t mark = (2 * kW + 50) * 3;
        EXPECT_EQ((std::vector<int>{got[mark], got[mark + 1], got[mark + 2]}),
                  (std::vector<int>{255, 0, 255}))
            << "only the changed part is drawn";
        got[mark] = want[mark], got[mark + 1] = want[mark + 1], got[mark + 2] = want[mark + 2];
        EXPECT_EQ(got, want);
        EXPECT_FALSE(kept.drawer->drawChanged(after, true)) << "nothing changed since";
    }
}

} // namespace
} // namespace engine
