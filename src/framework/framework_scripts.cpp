/*
 * Ties script classes to the text names by which scene files and delayed calls reach them. Each
 * add call pairs a class with its name, and an optional callback lists fields and methods as pairs
 * of a string and a member pointer. The entries for Base hold what its derived scripts share, so
 * _ComMessage and _SoundScript add just their own members and point to Base as their parent.
 */
#include "framework/framework_scripts.h"

#include "framework/Base.h"
#include "framework/FontNoChange.h"
#include "framework/StartHidden.h"
#include "framework/_ComMessage.h"
#include "framework/_SoundScript.h"
#include "platform/core/script_registry.h"

namespace game {

void registerFrameworkScripts(engine::ScriptRegistry& registry) {
    // Registered without a callback, so no field or method of these two classes is listed by name
    // here.
    registry.add<FontNoChange>("FontNoChange");
    registry.add<StartHidden>("StartHidden");
    registry.add<_ComMessage>("_ComMessage", [](auto& c) {
        // The parent is given by its C++ type, not by its registered name, which lets this line
        // come before the entry for Base below.
        c.base(typeid(Base));
        c.method("SetComment", &_ComMessage::SetComment);
    });
    registry.add<_SoundScript>("_SoundScript", [](auto& c) {
        c.base(typeid(Base));
        c.field("AudioSize", &_SoundScript::AudioSize);
        c.method("RefVolume", &_SoundScript::RefVolume);
    });
    // Public fields that scene files may set on any script derived from Base, and the methods that buttons
    // and delayed calls reach by name.
    registry.add<Base>("Base", [](engine::ScriptClassBuilder<Base>& c) {
        // The string is the name used from outside and the pointer is the C++ member; renaming the
        // member alone leaves the outside name intact.
        c.field("debug", &Base::debug);
        c.field("LogFlg", &Base::LogFlg);
        c.field("audPuni", &Base::audPuni);
        c.field("audBu", &Base::audBu);
        c.field("audSyakin", &Base::audSyakin);
        c.field("audPon", &Base::audPon);
        c.field("audLvlup", &Base::audLvlup);
        c.field("audAtck", &Base::audAtck);
        c.field("audStart", &Base::audStart);
        c.field("audCoin", &Base::audCoin);
        c.field("audPaku", &Base::audPaku);
        c.field("btnSound", &Base::btnSound);
        // NextScene2 passes this value to LoadScene, so a scene file that sets it fixes the target
        // of a button that calls NextScene.
        c.field("NScene", &Base::NScene);
        c.field("bsCanvas", &Base::bsCanvas);
        c.field("camera2", &Base::camera2);
        c.field("MainControl", &Base::MainControl);
        c.field("_btl", &Base::_btl);
        c.field("_btlBase", &Base::_btlBase);
        c.field("SpriteLeftTop", &Base::SpriteLeftTop);
        c.field("SpriteRightBottom", &Base::SpriteRightBottom);
        c.field("UpdateStop", &Base::UpdateStop);
        c.field("_TimeCountVal", &Base::_TimeCountVal);
        c.field("_dlt", &Base::_dlt);
        c.field("__dlt", &Base::__dlt);
        c.field("bl吹っ飛ばし", &Base::bl吹っ飛ばし);

        c.method("ComStart", &Base::ComStart);
        // MyOneTimeEvent also has an overload taking a node; the cast picks the one without
        // arguments, as the bare name would be ambiguous.
        c.method("MyOneTimeEvent", static_cast<void (Base::*)()>(&Base::MyOneTimeEvent));
        c.method("OneTimeEvent", &Base::OneTimeEvent);
        c.method("AddTimerActionClear", &Base::AddTimerActionClear);
        c.method("AudioVolumAllSet", &Base::AudioVolumAllSet);
        c.method("SetVolumeSimple", &Base::SetVolumeSimple);
        c.method("SoundPyoko", &Base::SoundPyoko);
        c.method("SoundOnMuchu", &Base::SoundOnMuchu);
        c.method("ObjOpen", &Base::ObjOpen);
        c.method("ObjClose", &Base::ObjClose);
        c.method("LoadScene", &Base::LoadScene);
        c.method("NextScene", &Base::NextScene);
        // NextScene2, NextScene3 and BackScene2 are scheduled by these strings in
        // base_navigation.cpp. LoadScene, for example, invokes "NextScene3" after 0.3 seconds, so
        // a name changed here must change there too.
        c.method("NextScene2", &Base::NextScene2);
        c.method("NextScene3", &Base::NextScene3);
        c.method("BackScene", &Base::BackScene);
        c.method("BackScene2", &Base::BackScene2);
        c.method("WindowOutDestry", &Base::WindowOutDestry);
        c.method("set回転固定", &Base::set回転固定);
        c.method("ReviewStart", &Base::ReviewStart);
    });
}

} // namespace game
