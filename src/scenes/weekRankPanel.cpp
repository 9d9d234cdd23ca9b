#include "scenes/weekRankPanel.h"

#include "data/dData.h"
#include "data/rRankData.h"
#include "platform/compose/components.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "records/rRankingControl.h"

#include "data/conversions.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace game {

namespace {

bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::vector<std::string> splitOn(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(sep, from);
        if (at == std::string::npos) {
            out.push_back(s.substr(from));
            return out;
        }
        out.push_back(s.substr(from, at - from));
        from = at + sep.size();
    }
}

void setText(Base& script, Base::Node row, const std::vector<std::string>& path, const std::string& text) {
    script.GO(row, path)->require<engine::Text>().text = text;
}

// The score field of a ranking record. A whole number is read exactly (a float holds only 24 bits, so
// scores past 16,777,216 would show rounded); any other number text keeps the float reading, truncated.
// Either way a value beyond an int shows as the nearest int: the text comes from a server, and a score
// no run can reach must not break the row.
int RankScore(const std::string& field) {
    if (auto whole = data::ParseInteger(field))
        return static_cast<int>(std::clamp<std::int64_t>(*whole, INT_MIN, INT_MAX));
    const double read = Base::ic(field); // finite: the reader gives 0 for what is not a number
    return static_cast<int>(std::clamp(read, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

constexpr float kRowPitch = 130.f;
} // namespace

void StackRow(Base::Node list, Base::Node row) {
    auto* rt = row ? row->get<engine::RectTransform>() : nullptr;
    if (!rt)
        return;
    int above = 0;
    for (const Base::Node& c : list->children())
        if (c != row && !c->destroyQueued())
            ++above;
    rt->anchorMin = {0.f, 1.f};
    rt->anchorMax = {1.f, 1.f};
    rt->pivot = {0.5f, 1.f};
    rt->setAnchoredPosition({0.f, -kRowPitch * static_cast<float>(above)});
    // The list is as high as its rows, so its scroll view can scroll it to the last one. Its top
    // edge stays where it is, whatever its pivot: the rows hang from it.
    if (auto* lrt = list->get<engine::RectTransform>()) {
        const float was = lrt->size().y;
        const float high = kRowPitch * static_cast<float>(above) + rt->size().y;
        lrt->setHeight(high);
        const glm::vec3 p = list->localPosition();
        list->setLocalPosition({p.x, p.y - (1.f - lrt->pivot.y) * (high - was), p.z});
    }
}

void DrawRankRows(Base& script, Base::Node list, const std::string& rankingText, const std::string& userId) {
    int n = 0;
    for (const std::string& record : splitOn(rankingText, "@@@")) {
        if (blank(record))
            continue;
        ++n;
        // A record cut short reads its missing fields as empty: score 0, no name.
        std::vector<std::string> f = splitOn(record, ",");
        const bool hasUser = f.size() > 2;
        f.resize(std::max<std::size_t>(f.size(), 5));

        Base::Node row = script.Copy("_Ranking/rankLabel", list);
        StackRow(list, row);
        script.MyOneTimeEvent(row);
        setText(script, row, {"Image", "rank"}, std::to_string(n));
        if (n != 1) {
            script.SetAlpha(script.GO(row, {"Image"}), 0.f);
            // The number sits low to fill the crown's band; without the crown it lines up with the
            // name and the score on the row's middle.
            auto& number = script.GO(row, {"Image", "rank"})->require<engine::RectTransform>();
            number.setAnchoredPosition({number.anchoredPosition().x, 0.f});
        }
        const int score = RankScore(f[3]);
        setText(script, row, {"score"}, script.Kanma(score));
        setText(script, row, {"name"}, f[4]);
        Base::Node medal = script.GO(row, {"medal"});
        medal->setActive(false);
        if (hasUser && f[2] == userId) {
            medal->setActive(true);
            script.SetColor(script.GO(row, {"score"}), "#FF0000", 1.f);
        }
    }
}

void weekRankPanel::Start2() {
    if (!EveryDayOpenFlg && !DayEventFlg("weekRankPanel")) {
        self().destroy();
        return;
    }
    const std::string key = rRankingControl::WeekKey();
    auto rank = rRankData::MyLoad();
    if (!blank(rank->WeekKey) && rank->WeekKey == key && !EveryDayOpenFlg)
        return;

    // The panel may be gone when the answer comes: the text is stored first, and drawn only while the
    // panel lives.
    std::weak_ptr<void> alive = sendAlive_;
    Node panel = self().handle();
    rRankingControl::RankSendControl send;
    send._wcCallBack = [this, alive, panel](const std::string& txt) {
        auto r = rRankData::MyLoad();
        r->RankingDataWeek = txt;
        r->MySave();
        if (!alive.expired() && panel)
            open();
    };
    send.RankSend(engine().device().applicationId, "", "", 0, key);
}

void weekRankPanel::open() {
    // The rows go into the scroll view's content, wherever the layout puts it inside the frame.
    Node list = GO(self().handle(), {"ScrollViewRank"})->require<engine::ScrollRect>().content;
    DeleteChild(list);
    auto rank = rRankData::MyLoad();
    engine::Log::info(rank->RankingDataWeek);
    DrawRankRows(*this, list, rank->RankingDataWeek, db()->USERID);
    if (!EveryDayOpenFlg) {
        self().setPosition(glm::vec3(0.f));
        self().setLocalPosition(glm::vec3(0.f));
    }
}

} // namespace game
