#pragma once

#include "framework/Base.h"

namespace game {

// A full-screen flash that fades out over a second (the level-up flash).
class OneFlash : public Base {
private:
    float alf = 0.f;
    bool spent = false; // below 0 and out of sight: the image is left alone until Set() starts it again

public:
    void Start2() override;
    void Update2() override;
    void Set(float a);
};

} // namespace game
