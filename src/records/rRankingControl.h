#pragma once

#include "framework/Base.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

// The rankings' link to the game server: posts a time-attack score and receives the ranking text.
class rRankingControl : public Base {
public:
    // One score post (or ranking fetch). A caller makes one instance per send and may let it go once
    // the send is started: the answer still reaches the callback set on it, which may be set or
    // changed until the answer comes back.
    class RankSendControl {
    public:
        using wcCallBack = std::function<void(const std::string& txt)>;

        RankSendControl();
        RankSendControl(const RankSendControl&) = delete;
        RankSendControl& operator=(const RankSendControl&) = delete;

        // The rank post: "/Info/Rank.aspx" with p = pint, id = uid, appid, un = unm, rn = rnknm. Returns
        // at once; the answer text (a ranking text, or "" when the exchange failed) goes to
        // _wcCallBack on the frame thread.
        void RankSend(const std::string& appid, const std::string& uid, const std::string& unm, int pint,
                      const std::string& rnknm);

    private:
        static std::string id;
        // The callback's storage, shared with the send in flight.
        std::shared_ptr<wcCallBack> callBackSlot_ = std::make_shared<wcCallBack>();

    public:
        wcCallBack& _wcCallBack = *callBackSlot_;
    };

    void Start2() override {}
    void Update2() override {}

    // Earns every record whose threshold the counters reach; callers pass 0 for what they do not
    // report. Reached thresholds of records earned before are passed on too: JissekiOpen skips them.
    void CheckJisseki(int coin, int battle, int gcnt, int mcnt, int mlvl, int stgcate, int stgcnt);
    // Earns one record when the records table has it and it is not earned yet: stamps the date,
    // stores the records object and shows the banner under "Canvas".
    void JissekiOpen(int jNumb);
    void CharAllOpen();

    // Posts a time-attack score: to this week's ranking when the week has no answered post yet or the
    // score beats the week's best, and to the all-time ranking "ALL" when it beats the best there.
    // Each answer is stored in the records object with its score. True when a post was started.
    bool RankingCheck(int sakana);

    // The key of the weekly ranking: the local year minus 2000, "_", the week of the year ("26_51").
    static std::string WeekKey();
};

} // namespace game
