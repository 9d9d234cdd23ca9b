/*
 * Ties the battle's script classes to the names by which they, their fields and their methods are
 * found. Each add call names one class and passes a function that fills in its table, starting
 * with the Base part and then pairing strings with member pointers. The strings are the outside
 * contract, while the pointers follow the C++ code. No battle logic runs here.
 */
#include "battle/battle_scripts.h"

#include "battle/bEnemy.h"
#include "battle/bHelpHand.h"
#include "battle/bItem.h"
#include "battle/bMain.h"
#include "battle/bPlayer.h"
#include "platform/core/script_registry.h"

namespace game {

void registerBattleScripts(engine::ScriptRegistry& registry) {
    // The parameter is generic, so the compiler needs the word `template` before base<Base>() to
    // read the angle bracket as a template argument. The same form opens each block below.
    registry.add<bEnemy>("bEnemy", [](auto& c) {
        c.template base<Base>();
        c.field("img", &bEnemy::img);
        c.field("cimg", &bEnemy::cimg);
        // The spelling of a key matters, not its sense: "atack" has to stay as it is for data that
        // uses it. Renaming the C++ member alone changes only the pointer beside it.
        c.field("atack", &bEnemy::atack);
        c.field("life", &bEnemy::life);
        c.field("bslife", &bEnemy::bslife);
        c.field("bar", &bEnemy::bar);
        c.field("BossFlg", &bEnemy::BossFlg);
        c.field("GachaFlg", &bEnemy::GachaFlg);
        c.field("bsVelocity", &bEnemy::bsVelocity);
        c.field("bkVelocity", &bEnemy::bkVelocity);
        c.field("spbrt", &bEnemy::spbrt);
        c.field("trg", &bEnemy::trg);
        c.field("shotDrag", &bEnemy::shotDrag);
        c.field("flightDrag", &bEnemy::flightDrag);
        c.field("bossBounce", &bEnemy::bossBounce);
        c.field("flightBounce", &bEnemy::flightBounce);
        // Methods are registered apart from fields. A method called by name needs a line like this
        // one, and a new signature must still suit what the registry accepts.
        c.method("LookPlayer", &bEnemy::LookPlayer);
        c.method("GoFire", &bEnemy::GoFire);
    });
    registry.add<bHelpHand>("bHelpHand", [](auto& c) {
        c.template base<Base>();
        c.field("vec", &bHelpHand::vec);
        c.field("tm", &bHelpHand::tm);
        c.field("_tm", &bHelpHand::_tm);
    });
    registry.add<bItem>("bItem", [](auto& c) {
        c.template base<Base>();
        c.field("bsps", &bItem::bsps);
        c.field("boundVal", &bItem::boundVal);
        c.field("step", &bItem::step);
        c.field("trg", &bItem::trg);
    });
    registry.add<bMain>("bMain", [](auto& c) {
        c.template base<Base>();
        c.field("enemys", &bMain::enemys);
        c.field("coin", &bMain::coin);
        c.field("SmashCount", &bMain::SmashCount);
        c.field("player", &bMain::player);
        c.field("timeAttack", &bMain::timeAttack);
        c.field("timeCounter", &bMain::timeCounter);
        c.field("btlStep", &bMain::btlStep);
        c.field("tmPoint", &bMain::tmPoint);
        c.field("TimeAtackEndFlg", &bMain::TimeAtackEndFlg);
        c.field("gmflg", &bMain::gmflg);
        // These entries are reached through their text, so a search for C++ calls does not show
        // every use. Check the names in the data before removing one.
        c.method("EnemyAtack", &bMain::EnemyAtack);
        c.method("PlayerAttack", &bMain::PlayerAttack);
        c.method("GameOver", &bMain::GameOver);
        c.method("GmOverKaih", &bMain::GmOverKaih);
        c.method("GameHukatsu", &bMain::GameHukatsu);
        c.method("GoMap", &bMain::GoMap);
        c.method("SetEnemys", &bMain::SetEnemys);
        c.method("CharOpen", &bMain::CharOpen);
        c.method("GameClear", &bMain::GameClear);
        c.method("CongAdmobButton", &bMain::CongAdmobButton);
        c.method("TimeAtackEnd", &bMain::TimeAtackEnd);
        c.method("TimeAtackEnd2", &bMain::TimeAtackEnd2);
    });
    // rigid2d, bi and the private members of bPlayer are not in this list, so no name is
    // registered for them here. Running state such as _bWitdh and _bf is listed beside the set-up
    // values.
    registry.add<bPlayer>("bPlayer", [](auto& c) {
        c.template base<Base>();
        c.field("startPos", &bPlayer::startPos);
        c.field("speed", &bPlayer::speed);
        c.field("img", &bPlayer::img);
        c.field("yaji", &bPlayer::yaji);
        c.field("atack", &bPlayer::atack);
        c.field("life", &bPlayer::life);
        c.field("bslife", &bPlayer::bslife);
        c.field("pBar", &bPlayer::pBar);
        c.field("bWitdh", &bPlayer::bWitdh);
        c.field("bHeight", &bPlayer::bHeight);
        c.field("strike", &bPlayer::strike);
        c.field("bar", &bPlayer::bar);
        c.field("cimg", &bPlayer::cimg);
        c.field("tapmode", &bPlayer::tapmode);
        c.field("attackOn", &bPlayer::attackOn);
        c.field("_bWitdh", &bPlayer::_bWitdh);
        c.field("_bf", &bPlayer::_bf);
        c.field("cliticalFlg", &bPlayer::cliticalFlg);
        c.field("stopCheck", &bPlayer::stopCheck);
        c.field("bsVelocity", &bPlayer::bsVelocity);
        c.field("bkVelocity", &bPlayer::bkVelocity);
        c.field("vec", &bPlayer::vec);
        c.field("efAttack", &bPlayer::efAttack);
        c.field("efBlock", &bPlayer::efBlock);
        // Both brace values start at -1, which leaves the body's own drag and bounciness in force,
        // so a fighter is braced only once a value of 0 or more is set.
        c.field("braceDrag", &bPlayer::braceDrag);
        c.field("braceBounce", &bPlayer::braceBounce);
    });
}

} // namespace game
