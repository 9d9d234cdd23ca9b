#pragma once

#include "framework/Base.h"

namespace game {

// The banner that announces a newly earned record: it hangs from the top edge of the screen, centred
// on the canvas, shows the record's title and removes itself after a few seconds.
class jJissekiAlert : public Base {
public:
    static constexpr float ShowSeconds = 3.f;

    float delTime = 0.f; // seconds left before the banner goes

    void Start2() override;
    void Update2() override;

    void Alert(int jisNumb);
};

} // namespace game
