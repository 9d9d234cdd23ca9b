#pragma once

#include "framework/Base.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
struct Image;
struct SpriteRenderer;
} // namespace engine

namespace game {

// Sprite-frame animator: the two-frame animation of every bug picture, and one-shot effects that
// remove themselves after their last frame.
class _Animation : public Base {
public:
    using wcLastCallBack = std::function<void()>;

private:
    // Reached through the node at each frame change, so the change is seen as a write (an idle
    // screen is drawn again only when something was written).
    ComponentRef<engine::Image> img;
    ComponentRef<engine::SpriteRenderer> spr;

public:
    float LastDeleteDelay = 0.f;
    std::string SpriteName;

private:
    int idx = 0;

public:
    std::vector<Sprite> sprites;
    float delTime = 0.1f;

private:
    float ttime = 0.f;

public:
    bool LastDelete = false;
    bool LastDeleteReturn = false;
    bool ifCameraOff = false;
    bool Return = false;

private:
    int cnt = 1;
    bool animStop = false;

public:
    wcLastCallBack _wcLastCallBack;

    void Start2() override;
    void Update2() override;

private:
    void showFrame();
};

// Shows a bug on a picture node: its UI image or sprite renderer gets "cAmin/" + image + "_001", and
// its _Animation (when it has one) the frames "_001" and "_002".
void ShowBugFrames(Base& b, const engine::Node& picture, const std::string& image);

} // namespace game
