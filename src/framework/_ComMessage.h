#pragma once

#include "framework/Base.h"

#include <string>

namespace game {

// A panel that shows itself, fades out during its last second and then hides (it stays in the scene,
// so a toast can be shown again with SetComment).
class _ComMessage : public Base {
public:
    void Start2() override;
    void Update2() override;

    // Shows the panel with `com` in its child "Text" for 3 seconds.
    void SetComment(const std::string& com);
    // Seconds of showing left.
    void Alf(float value) { alf = value; }
    float alfLeft() const { return alf; }

private:
    // Doubles as the alpha of the panel's tree: above 1 it shows fully opaque.
    float alf = 0.f;
    Node g;
};

} // namespace game
