#pragma once

#include "framework/Base.h"

namespace game {

// The reminder: every start replaces whatever was pending by one notification 24 hours later.
class NotificationsControl : public Base {
public:
    void Start2() override;
    void Update2() override {}
};

} // namespace game
