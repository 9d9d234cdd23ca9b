/*
 * Sends a score or a ranking request to the server and passes the answer's text to the callback
 * held in the sender's slot.
 */
#include "scenes/rRankingControl.h"

#include "platform/engine.h"
#include "platform/script_registry.h"
#include "services/game_server_posts.h"

#include <utility>

namespace game {

std::string rRankingControl::RankSendControl::id;

namespace {
engine::ScriptClass<rRankingControl> reg("rRankingControl", [](auto& c) { c.base(typeid(Base)); });
} // namespace

rRankingControl::RankSendControl::RankSendControl() = default;

void rRankingControl::RankSendControl::RankSend(const std::string& appid, const std::string& uid,
                                                const std::string& unm, int pint, const std::string& rnknm) {
    // Static, so it holds the uid of the latest send from any instance; the weekly panel's request
    // sets it to empty.
    id = uid;
    posts::Post post;
    post.path = "/Info/Rank.aspx";
    post.query = {{"p", std::to_string(pint)}, {"id", uid}, {"appid", appid}, {"un", unm}, {"rn", rnknm}};
    // The lambda captures the slot rather than this, and reads it when the answer arrives. An
    // empty callback drops the answer.
    posts::Send(engine::Engine::current(), std::move(post), [slot = callBackSlot_](const std::string& txt) {
        wcCallBack callback = *slot; // its value now; the call may replace it
        if (callback)
            callback(txt);
    });
}

} // namespace game
