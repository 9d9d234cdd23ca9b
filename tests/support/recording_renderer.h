#pragma once
// A renderer that keeps what each frame drew: the render list built in the frame's drawing phase,
// exactly as a backend would get it, so tests read the visible result of a frame without pixels.
#include "platform/core/backends.h"
#include "platform/core/engine.h"
#include "platform/render/render_list.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

class RecordingRenderer : public engine::Renderer {
public:
    void draw(engine::Engine& engine) override {
        frames.emplace_back();
        if (const engine::Camera* cam = engine.mainCamera()) {
            const int w = engine.screenWidth(), h = engine.screenHeight();
            builder_.build(engine, *cam, w, h, {0, 0, static_cast<float>(w), static_cast<float>(h)},
                           frames.back());
        }
    }
    // The texts a frame drew, each with the strongest alpha of its runs.
    static std::vector<std::pair<std::string, float>> texts(const engine::RenderList& frame) {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& c : frame.commands) {
            if (c.kind != engine::DrawCommand::Kind::Text)
                continue;
            std::string s;
            float alpha = 0;
            for (const auto& r : c.text.runs) {
                s += r.text;
                alpha = std::max(alpha, r.color.a);
            }
            out.emplace_back(s, alpha);
        }
        return out;
    }

    std::vector<engine::RenderList> frames;

private:
    engine::RenderListBuilder builder_;
};

} // namespace testsupport
