#include "behaviours/_Kaiwa.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<_Kaiwa> reg("_Kaiwa", [](auto& c) {
    c.template base<Base>();
    c.field("MSG_KEY", &_Kaiwa::MSG_KEY);
    c.method("KaiwaCallBack", &_Kaiwa::KaiwaCallBack);
});
} // namespace

void _Kaiwa::Start2() {}
void _Kaiwa::Update2() {}

void _Kaiwa::KaiwaCallBack() {
    if (_kaiwaCallBack)
        _kaiwaCallBack();
}

} // namespace game
