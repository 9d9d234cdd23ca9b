/*
 * Binds the scene scripts to the string names by which scenes refer to them. Each entry gives the
 * class name, its base type, and the fields and methods reachable by name; members left out here
 * can be used from C++ only. The strings are a contract with the scene data, so renaming a C++
 * member must leave its string alone unless the scenes change with it.
 */
#include "scenes/scenes_scripts.h"

#include "platform/core/script_registry.h"
#include "scenes/OptionControl.h"
#include "scenes/TopControl.h"
#include "scenes/gEgg.h"
#include "scenes/gMain.h"
#include "scenes/gPlayer.h"
#include "scenes/jMain.h"
#include "scenes/kMain.h"
#include "scenes/kkMain.h"
#include "scenes/mMain.h"
#include "scenes/mMapButton.h"
#include "scenes/mStatusBar.h"
#include "scenes/rMain.h"
#include "scenes/weekRankPanel.h"
#include "scenes/zMain.h"

namespace game {

void registerSceneScripts(engine::ScriptRegistry& registry) {
    registry.add<OptionControl>("OptionControl", [](auto& c) {
        c.base(typeid(Base));
        c.method("Close", &OptionControl::Close);
        c.method("AudioControl", &OptionControl::AudioControl);
    });
    registry.add<TopControl>("TopControl", [](auto& c) {
        c.base(typeid(Base));
        // A field is bound through a member pointer, so it must stay a public data member of a
        // type the registry can set.
        c.field("nxtScene", &TopControl::nxtScene);
        c.method("Next", &TopControl::Next);
    });
    registry.add<gEgg>("gEgg", [](auto& c) {
        c.base(typeid(Base));
        c.method("Open", &gEgg::Open);
    });
    registry.add<gMain>("gMain", [](auto& c) {
        c.base(typeid(Base));
        c.method("GachaStart", &gMain::GachaStart);
        c.method("AdmStart", &gMain::AdmStart);
        c.method("AdmCheck", &gMain::AdmCheck);
        c.method("CharOpen", &gMain::CharOpen);
    });
    // Scripts with only a base entry expose nothing by name; they run through the hooks they
    // inherit from Base.
    registry.add<gPlayer>("gPlayer", [](auto& c) { c.base(typeid(Base)); });
    registry.add<jMain>("jMain", [](auto& c) { c.base(typeid(Base)); });
    registry.add<kMain>("kMain", [](auto& c) {
        c.base(typeid(Base));
        c.method("CharSet", &kMain::CharSet);
        c.method("Sort", &kMain::Sort);
        c.method("LevelUp", &kMain::LevelUp);
        c.method("SetWaku", &kMain::SetWaku);
    });
    registry.add<kkMain>("kkMain", [](auto& c) {
        c.base(typeid(Base));
        c.method("AdmCheck", &kkMain::AdmCheck);
        c.method("AdmStart", &kkMain::AdmStart);
    });
    registry.add<mMain>("mMain", [](auto& c) {
        c.base(typeid(Base));
        c.method("StageSelect", &mMain::StageSelect);
        // The cast selects the overload that takes an int, since a bare member name cannot tell
        // the template which overload to deduce.
        c.method("StartPanelOpen", static_cast<void (mMain::*)(int)>(&mMain::StartPanelOpen));
        c.method("StartPanelTimeAtk", &mMain::StartPanelTimeAtk);
        c.method("RankButtonClick", &mMain::RankButtonClick);
    });
    registry.add<mMapButton>("mMapButton", [](auto& c) {
        c.base(typeid(Base));
        // These two values identify the stage a button stands for. A button whose scene sets
        // neither keeps the defaults, category 0 and stage 1.
        c.field("stageCategory", &mMapButton::stageCategory);
        c.field("stageIndex", &mMapButton::stageIndex);
        c.method("ButtonClick", &mMapButton::ButtonClick);
    });
    registry.add<mStatusBar>("mStatusBar", [](auto& c) {
        c.base(typeid(Base));
        // The spelling is part of the registered name and has to match callers exactly.
        c.method("Reflesh", &mStatusBar::Reflesh);
    });
    registry.add<rMain>("rMain", [](auto& c) {
        c.base(typeid(Base));
        c.method("PanelChange", &rMain::PanelChange);
    });
    registry.add<weekRankPanel>("weekRankPanel", [](auto& c) {
        c.base(typeid(Base));
        // Start2 reads this flag, so it has to be set before the script starts. Left false, the
        // panel acts as the daily pop-up and may destroy itself at start.
        c.field("EveryDayOpenFlg", &weekRankPanel::EveryDayOpenFlg);
        c.method("open", &weekRankPanel::open);
    });
    registry.add<zMain>("zMain", [](auto& c) {
        c.base(typeid(Base));
        c.method("Set", &zMain::Set);
        c.method("Next", &zMain::Next);
        c.method("Back", &zMain::Back);
    });
}

} // namespace game
