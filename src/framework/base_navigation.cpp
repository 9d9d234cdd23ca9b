// Scene changes behind the tap sound, and the back stack.
#include "framework/Base.h"

#include "framework/_SoundScript.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

namespace {

// The delays let the tap sound be heard before the scene goes.
constexpr float kLoadDelay = 0.3f;
constexpr float kNextDelay = 0.5f;
constexpr float kBackDelay = 0.4f;

void tapSound(Base& b) {
    try {
        if (Base::Node n = b.GO("_SoundControl"))
            if (auto* player = n->script<_SoundScript>())
                player->_SoundOn("pichu");
    } catch (...) {
        // A missing tap sound never stops a scene change.
    }
}

} // namespace

void Base::LoadScene(const std::string& sc) {
    NScene = sc;
    tapSound(*this);
    engine::Log::info("次のシーン >- " + sc);
    // The renderer decodes the next scene's pictures while the screen fades out.
    engine().scenes().prepare(sc);
    // The target is read when the call falls due, so the last LoadScene within the delay wins.
    invoke("NextScene3", kLoadDelay);
}

void Base::NextScene3() {
    engine().scenes().loadAsync(NScene);
}

void Base::NextScene() {
    tapSound(*this);
    invoke("NextScene2", kNextDelay);
}

void Base::NextScene2() {
    LoadScene(NScene);
}

void Base::BackScene() {
    tapSound(*this);
    invoke("BackScene2", kBackDelay);
}

void Base::BackScene2() {
    if (std::optional<std::string> back = SceneBack())
        LoadScene(*back);
}

std::optional<std::string> Base::SceneBack() {
    if (!scenes)
        return std::nullopt;
    std::vector<std::string>& stack = *scenes;
    if (!stack.empty() && stack.front() == SceneName())
        stack.erase(stack.begin());
    if (stack.empty())
        return std::nullopt;
    // The previous scene stays at the head, so its own start does not push it again.
    return stack.front();
}

std::string Base::SceneName() const {
    return engine().scenes().activeSceneName();
}

} // namespace game
