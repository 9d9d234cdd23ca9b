#pragma once

#include "framework/Base.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

// Holds the message ids of one conversation and the callback of whoever shows it.
class _Kaiwa : public Base {
public:
    using kaiwaCallBack = std::function<void()>;

    std::vector<std::string> MSG_KEY;
    kaiwaCallBack _kaiwaCallBack;

    void Start2() override;
    void Update2() override;
    void KaiwaCallBack();
};

} // namespace game
