// The ranking text of the game server ("rank,appid,userid,score,name" records joined by "@@@"), as
// the weekly panel and the records screen draw it: any text draws without a fault, one row per
// record that is not blank, and a frame with those rows runs.
#include "framework/Base.h"
#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"
#include "platform/core/script_registry.h"
#include "scenes/weekRankPanel.h"

#include <algorithm>
#include <cctype>

namespace {

class FuzzRankRows : public game::Base {
public:
    void Start2() override {}
    void Update2() override {}
};

constexpr const char* kScene = R"({"nodes": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "sortingLayer": "ui"}], "children": [
    {"name": "list", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                     "pivot": [0.5, 1], "sizeDelta": [0, 0]}]}]}
]})";

std::size_t records(const std::string& text) {
    std::size_t n = 0, from = 0;
    for (;;) {
        const std::size_t at = text.find("@@@", from);
        const std::string_view r =
            std::string_view(text).substr(from, at == std::string::npos ? at : at - from);
        if (!std::all_of(r.begin(), r.end(), [](unsigned char c) { return std::isspace(c) != 0; }))
            ++n;
        if (at == std::string::npos)
            return n;
        from = at + 3;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& eng = fuzz::gameEngine();
    static const bool registered = [] {
        engine::ScriptRegistry::instance().add<FuzzRankRows>(
            "FuzzRankRows", [](engine::ScriptClassBuilder<FuzzRankRows>& c) { c.base<game::Base>(); });
        return true;
    }();
    (void)registered;
    fuzz::enterScene("fuzz_ranking", kScene);
    engine::Node list = eng.find("list");
    FUZZ_CHECK(list, "the list is gone");
    for (const engine::Node& row : list->children())
        row->destroy();
    eng.step(0.02f);
    FUZZ_CHECK(list->children().empty(), "rows of the last input are left");

    // A drawing script of its own per input: the script base keeps the lookups it made for its life.
    engine::Node drawer = eng.createNode("drawer");
    const std::string text(fuzz::bytesOf(data, size));
    game::DrawRankRows(drawer->addScript<FuzzRankRows>(), list, text, "u1");
    FUZZ_CHECK(list->children().size() == records(text), std::to_string(list->children().size()) + " rows");
    eng.step(0.02f);
    drawer->destroy();
    return 0;
}
