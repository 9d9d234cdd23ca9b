#include "records/rRankingControl.h"

#include "data/DateTime.h"
#include "data/dData.h"
#include "data/rRankData.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "records/jJissekiAlert.h"
#include "services/game_server_posts.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <utility>

namespace game {

std::string rRankingControl::RankSendControl::id;

namespace {

struct Threshold {
    int atLeast;
    int record;
};
} // namespace

void rRankingControl::CheckJisseki(int coin, int battle, int gcnt, int mcnt, int mlvl, int stgcate,
                                   int stgcnt) {
    // Each group climbs from its lowest threshold and stops at the first one not reached.
    auto group = [this](int value, std::initializer_list<Threshold> steps) {
        for (const Threshold& t : steps) {
            if (value < t.atLeast)
                return;
            JissekiOpen(t.record);
        }
    };
    group(coin, {{10000, 1}, {100000, 2}, {1000000, 3}});
    group(gcnt, {{1, 4}, {10, 5}, {100, 6}});
    group(battle, {{1, 7}, {50, 8}, {100, 9}});
    group(mcnt, {{10, 16}, {100, 17}, {200, 18}, {307, 19}});
    group(mlvl, {{10, 20}, {30, 21}, {50, 22}});
    if (stgcnt == 15 && stgcate >= 0 && stgcate <= 5)
        JissekiOpen(10 + stgcate);
}

void rRankingControl::JissekiOpen(int jNumb) {
    auto rank = rRankData::MyLoad();
    auto jis = rank->GetJisseki(jNumb);
    if (!jis || jis->get)
        return;
    jis->get = true;
    jis->dt = DateTime::FromLocal(engine().device().now());
    rank->MySave();

    Node banner = Copy("_Ranking/JissekiAlert", GO("Canvas"));
    if (banner)
        if (auto* alert = banner->script<jJissekiAlert>())
            alert->Alert(jNumb);
}

namespace {
bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// A send that failed hands back "", and a ranking that holds the score just posted is never empty: a
// blank answer is no answer. Storing it would blank the rankings screen and count the score as posted,
// so the next run could not post it again; the stored text and best stay as they were instead.
void keptRanking(const char* which) {
    engine::Log::warning(std::string("no ") + which + " ranking came back; the stored one is kept");
}

// One post's own state: the answer handlers read it after the scene that started the post may be gone.
struct PostState {
    int sakana = 0;
    std::string key;
};
} // namespace

std::string rRankingControl::WeekKey() {
    const engine::LocalDateTime now = engine::Engine::current().device().now();
    return std::to_string(now.year - 2000) + "_" + std::to_string(GetWeekCount());
}

bool rRankingControl::RankingCheck(int sakana) {
    auto save = db();
    const std::string appId = engine().device().applicationId;
    auto state = std::make_shared<PostState>();
    state->sakana = sakana;
    state->key = WeekKey();

    auto rank = rRankData::MyLoad();
    bool posted = false;

    if (blank(rank->WeekKey) || rank->WeekKey != state->key || rank->ranPointWeek < sakana) {
        RankSendControl send;
        send._wcCallBack = [state](const std::string& txt) {
            if (blank(txt))
                return keptRanking("weekly");
            auto r = rRankData::MyLoad();
            r->ranPointWeek = state->sakana;
            r->RankingDataWeek = txt;
            r->WeekKey = state->key;
            r->MySave();
        };
        send.RankSend(appId, save->USERID, save->USERNAME, sakana, state->key);
        posted = true;
    }
    if (rank->rankPoint < sakana) {
        RankSendControl send;
        send._wcCallBack = [state](const std::string& txt) {
            if (blank(txt))
                return keptRanking("all-time");
            auto r = rRankData::MyLoad();
            r->rankPoint = state->sakana;
            r->RankingDataAll = txt;
            r->MySave();
        };
        send.RankSend(appId, save->USERID, save->USERNAME, sakana, "ALL");
        posted = true;
    }
    return posted;
}

void rRankingControl::CharAllOpen() {
    JissekiOpen(11);
}

rRankingControl::RankSendControl::RankSendControl() = default;

void rRankingControl::RankSendControl::RankSend(const std::string& appid, const std::string& uid,
                                                const std::string& unm, int pint, const std::string& rnknm) {
    id = uid;
    posts::Post post;
    post.path = "/Info/Rank.aspx";
    post.query = {{"p", std::to_string(pint)}, {"id", uid}, {"appid", appid}, {"un", unm}, {"rn", rnknm}};
    posts::Send(engine::Engine::current(), std::move(post), [slot = callBackSlot_](const std::string& txt) {
        wcCallBack callback = *slot; // its value now; the call may replace it
        if (callback)
            callback(txt);
    });
}

} // namespace game
