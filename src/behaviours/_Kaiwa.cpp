/*
 * Runs the stored callback on request and does no per-frame work.
 */
#include "behaviours/_Kaiwa.h"

namespace game {

void _Kaiwa::Start2() {}
void _Kaiwa::Update2() {}

void _Kaiwa::KaiwaCallBack() {
    if (_kaiwaCallBack)
        _kaiwaCallBack();
}

} // namespace game
