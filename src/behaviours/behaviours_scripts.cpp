/*
 * Ties behaviour classes to string names in a single function. Some entries pass a name alone;
 * others add a lambda that lists the base class, fields and methods to the registry. The strings
 * have to agree with their users: _Hajikeru, for example, schedules its own methods with
 * invoke("Del", 0.6f) and invoke("Flg", 0.4f), so renaming such a method means changing both
 * places. Callbacks held in std::function members, such as _dOnClick, are not listed here and are
 * assigned in C++.
 */
#include "behaviours/behaviours_scripts.h"

#include "behaviours/AnimEnd.h"
#include "behaviours/BackScroll.h"
#include "behaviours/ButtonClickVC.h"
#include "behaviours/ButtonState.h"
#include "behaviours/CameraControl.h"
#include "behaviours/Destroy.h"
#include "behaviours/Move.h"
#include "behaviours/OneFlash.h"
#include "behaviours/ScaleOTUp.h"
#include "behaviours/Simple.h"
#include "behaviours/Yure.h"
#include "behaviours/_Animation.h"
#include "behaviours/_BGM.h"
#include "behaviours/_BarCtrl.h"
#include "behaviours/_BomBomb.h"
#include "behaviours/_Bound.h"
#include "behaviours/_Brink.h"
#include "behaviours/_BrinkAlp2.h"
#include "behaviours/_BrinkAlpha.h"
#include "behaviours/_Button.h"
#include "behaviours/_CameraSwip.h"
#include "behaviours/_DDDrag.h"
#include "behaviours/_DDDrop.h"
#include "behaviours/_Down.h"
#include "behaviours/_Hajikeru.h"
#include "behaviours/_Honoo.h"
#include "behaviours/_Kaiwa.h"
#include "behaviours/_Nagareru.h"
#include "behaviours/_NbCountUp.h"
#include "behaviours/_Position.h"
#include "behaviours/_Rotation.h"
#include "behaviours/_Up.h"
#include "behaviours/_UpScale.h"
#include "behaviours/_barChange.h"
#include "behaviours/_fadeIn.h"
#include "behaviours/efBox1.h"
#include "behaviours/efBox1Main.h"
#include "behaviours/efToujou.h"
#include "behaviours/oneScaleUp.h"
#include "behaviours/thunCtrl.h"
#include "behaviours/toMove.h"
#include "platform/core/script_registry.h"

namespace game {

void registerBehaviourScripts(engine::ScriptRegistry& registry) {
    // AnimEnd and BackScroll list their members in their own static describe(), so changes to what
    // they expose belong in those classes.
    registry.add<AnimEnd>("AnimEnd", [](auto& c) { AnimEnd::describe(c); });
    registry.add<BackScroll>("BackScroll", [](auto& c) { BackScroll::describe(c); });
    registry.add<ButtonClickVC>("ButtonClickVC");
    registry.add<ButtonState>("ButtonState", [](auto& c) {
        c.method("OnPointerDown", &ButtonState::OnPointerDown);
        c.method("OnPointerUp", &ButtonState::OnPointerUp);
    });
    // The parameter c has a deduced type, so the template keyword is needed for the compiler to
    // read base<Base> as a template call.
    registry.add<CameraControl>("CameraControl", [](auto& c) { c.template base<Base>(); });
    registry.add<Destroy>("Destroy", [](auto& c) {
        c.template base<Base>();
        c.field("Time", &Destroy::Time);
        c.field("FrameOutDest", &Destroy::FrameOutDest);
        c.method("Dest", &Destroy::Dest);
    });
    registry.add<Move>("Move", [](auto& c) {
        c.template base<Base>();
        c.field("vec", &Move::vec);
        c.method("StartSet", &Move::StartSet);
    });
    registry.add<OneFlash>("OneFlash", [](auto& c) {
        c.template base<Base>();
        c.method("Set", &OneFlash::Set);
    });
    registry.add<ScaleOTUp>("ScaleOTUp", [](auto& c) {
        c.template base<Base>();
        c.field("aud", &ScaleOTUp::aud);
        c.method("ScaleUp", &ScaleOTUp::ScaleUp);
    });
    registry.add<Simple>("Simple", [](auto& c) {
        // Passes the base as a runtime type_info, which needs no template keyword.
        c.base(typeid(Base));
        c.field("goScene", &Simple::goScene);
        c.method("GoScene", &Simple::GoScene);
    });
    registry.add<Yure>("Yure", [](auto& c) { c.template base<Base>(); });
    registry.add<_Animation>("_Animation", [](auto& c) {
        c.template base<Base>();
        c.field("LastDeleteDelay", &_Animation::LastDeleteDelay);
        c.field("SpriteName", &_Animation::SpriteName);
        c.field("sprites", &_Animation::sprites);
        c.field("delTime", &_Animation::delTime);
        c.field("LastDelete", &_Animation::LastDelete);
        c.field("LastDeleteReturn", &_Animation::LastDeleteReturn);
        c.field("ifCameraOff", &_Animation::ifCameraOff);
        c.field("Return", &_Animation::Return);
    });
    registry.add<_BGM>("_BGM");
    registry.add<_BarCtrl>("_BarCtrl", [](auto& c) { c.template base<Base>(); });
    registry.add<_BomBomb>("_BomBomb", [](auto& c) {
        c.template base<Base>();
        c.field("_tm", &_BomBomb::_tm);
        c.field("Sc", &_BomBomb::Sc);
        c.field("Tm", &_BomBomb::Tm);
        c.method("bauha", &_BomBomb::bauha);
    });
    registry.add<_Bound>("_Bound", [](auto& c) {
        c.template base<Base>();
        c.field("dedTime", &_Bound::dedTime);
        c.field("boundVal", &_Bound::boundVal);
        c.field("_aud", &_Bound::_aud);
        c.method("Del", &_Bound::Del);
    });
    registry.add<_Brink>("_Brink", [](auto& c) { c.template base<Base>(); });
    registry.add<_BrinkAlp2>("_BrinkAlp2", [](auto& c) {
        c.template base<Base>();
        c.field("MaxAlp", &_BrinkAlp2::MaxAlp);
    });
    registry.add<_BrinkAlpha>("_BrinkAlpha", [](auto& c) {
        c.template base<Base>();
        // Start2() leaves the step adp at 0, so the node stays invisible until OnStart() is
        // called; this entry makes that call possible by name.
        c.method("OnStart", &_BrinkAlpha::OnStart);
    });
    registry.add<_Button>("_Button", [](auto& c) {
        c.template base<Base>();
        c.method("OnClick", &_Button::OnClick);
    });
    // Derives straight from SceneScript, so no Base is declared; the same holds for the other
    // entries here whose class skips Base.
    registry.add<_CameraSwip>("_CameraSwip", [](auto& c) {
        c.field("start", &_CameraSwip::start);
        c.field("end", &_CameraSwip::end);
        c.field("deltaX", &_CameraSwip::deltaX);
    });
    // onBeginDrag() overwrites this with the current parent, so a value set beforehand lasts only
    // until a drag begins.
    registry.add<_DDDrag>("_DDDrag", [](auto& c) { c.field("parentTransform", &_DDDrag::parentTransform); });
    registry.add<_DDDrop>("_DDDrop");
    registry.add<_Down>("_Down", [](auto& c) { c.template base<Base>(); });
    registry.add<_Hajikeru>("_Hajikeru", [](auto& c) {
        c.template base<Base>();
        // If both flags are set, circle wins. With neither, the push is still random but the node
        // is not turned to face it.
        c.field("up", &_Hajikeru::up);
        c.field("circle", &_Hajikeru::circle);
        c.method("Del", &_Hajikeru::Del);
        c.method("Flg", &_Hajikeru::Flg);
    });
    registry.add<_Honoo>("_Honoo", [](auto& c) { c.template base<Base>(); });
    registry.add<_Kaiwa>("_Kaiwa", [](auto& c) {
        c.template base<Base>();
        c.field("MSG_KEY", &_Kaiwa::MSG_KEY);
        c.method("KaiwaCallBack", &_Kaiwa::KaiwaCallBack);
    });
    registry.add<_Nagareru>("_Nagareru", [](auto& c) {
        c.template base<Base>();
        // Start2() reads this once to schedule both calls: the default 1 starts the shrinking at
        // 0.5 s and removes the node at 1 s. Later changes do not move them.
        c.field("DelTime", &_Nagareru::DelTime);
        c.field("scaleFlg", &_Nagareru::scaleFlg);
        c.method("Del", &_Nagareru::Del);
        c.method("Flg", &_Nagareru::Flg);
    });
    registry.add<_NbCountUp>("_NbCountUp", [](auto& c) {
        c.template base<Base>();
        c.field("numb", &_NbCountUp::numb);
        // AddNumb is overloaded as a getter and a setter, so its bare address would be ambiguous;
        // the cast picks the setter that takes an int.
        c.method("AddNumb", static_cast<void (_NbCountUp::*)(int)>(&_NbCountUp::AddNumb));
    });
    registry.add<_Position>("_Position", [](auto& c) { c.field("trg", &_Position::trg); });
    registry.add<_Rotation>("_Rotation", [](auto& c) { c.field("Rotate", &_Rotation::Rotate); });
    registry.add<_Up>("_Up", [](auto& c) {
        c.template base<Base>();
        c.field("updval", &_Up::updval);
    });
    registry.add<_UpScale>("_UpScale", [](auto& c) {
        // Used as the current speed too, and multiplied by 0.9 each frame. From 3 it takes about
        // 76 frames to reach the 0.001 limit, so the duration depends on the frame rate.
        c.field("upVal", &_UpScale::upVal);
        c.field("delCounter", &_UpScale::delCounter);
        // Reached through invoke("Del", delCounter) when the delay is above 0; otherwise update()
        // destroys the node directly.
        c.method("Del", &_UpScale::Del);
    });
    registry.add<_barChange>("_barChange");
    registry.add<_fadeIn>("_fadeIn", [](auto& c) { c.template base<Base>(); });
    registry.add<efBox1>("efBox1", [](auto& c) {
        c.template base<Base>();
        c.field("delTime", &efBox1::delTime);
        // Both a setting and running state: TimeUpdate() replaces it with v2 once the box passes
        // its start height. From a tenth of that height, a factor of 1.1 gets there in 25 periods.
        c.field("v", &efBox1::v);
        c.field("v2", &efBox1::v2);
        c.field("upSpeed", &efBox1::upSpeed);
        c.method("Del", &efBox1::Del);
    });
    registry.add<efBox1Main>("efBox1Main", [](auto& c) {
        c.template base<Base>();
        // Read once in Start2(), which then sets a 0.5 s removal timer. The timer runs a closure,
        // so no method has to be listed for it.
        c.field("TimeDelete", &efBox1Main::TimeDelete);
        // Multiplies the emitter's own size and also widens the spread: at 2, boxes appear up to
        // 0.4 units to either side.
        c.field("Scale", &efBox1Main::Scale);
    });
    registry.add<efToujou>("efToujou", [](auto& c) { c.template base<Base>(); });
    // Sets step back to 0, which starts the pulse; the initial 99 keeps the node still until then.
    registry.add<oneScaleUp>("oneScaleUp", [](auto& c) { c.method("OnStart", &oneScaleUp::OnStart); });
    registry.add<thunCtrl>("thunCtrl");
    registry.add<toMove>("toMove", [](auto& c) {
        c.template base<Base>();
        c.field("trg1", &toMove::trg1);
        c.field("trg2", &toMove::trg2);
    });
}

} // namespace game
