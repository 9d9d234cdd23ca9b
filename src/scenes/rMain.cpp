/*
 * Builds the records and rankings screen once, at start, from the saved ranking data. Start2
 * clears each list, copies one template row per entry and places it with StackRow, then ends the
 * list with invisible filler rows. The rankings are drawn by DrawRankRows from the texts already
 * stored, so nothing is requested from the server here. PanelChange then picks the visible tab,
 * and can be called again later to switch.
 */
#include "scenes/rMain.h"

#include "data/dData.h"
#include "data/rRankData.h"
#include "platform/compose/components.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "scenes/weekRankPanel.h"

#include <cstdio>

namespace game {

namespace {

std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

void setText(Base& script, Base::Node row, const std::string& child, const std::string& text) {
    script.GO(row, {child})->require<engine::Text>().text = text;
}
} // namespace

// Adds two transparent rows, which lengthen the list so its last real row can scroll clear of the
// bottom edge. StackRow counts the children already present, so this must run after the real rows:
// with 10 of them the fillers sit at -1300 and -1430.
void rMain::fillers(const std::string& templatePath, Node list) {
    for (int k = 0; k < 2; ++k) {
        Node row = Copy(templatePath, list);
        StackRow(list, row);
        SetAlphaAll(row, 0.f);
    }
}

void rMain::Start2() {
    Node jisContent = GO("JissekiContent");
    DeleteChild(jisContent);
    auto save = db();
    auto rank = rRankData::MyLoad();
    const engine::Device& dev = engine().device();

    int got = 0;
    for (const auto& jis : rank->jisList) {
        if (!jis)
            continue;
        Node label = Copy("_Ranking/JissekiLabel", jisContent);
        StackRow(jisContent, label);
        MyOneTimeEvent(label);
        const std::string n = std::to_string(jis->numb);
        setText(*this, label, "title", Msg("JISTT" + n, ""));
        setText(*this, label, "cont", Msg("JISCT" + n, ""));
        setText(*this, label, "date", "");
        // Greyed with an empty date by default; an earned record overrides both below.
        SetColor(label, "#C6B6B6", 1.f);
        if (jis->get) {
            SetColor(label, "#FFFFFF", 1.f);
            const DateTime& d = jis->dt;
            const std::string& ds = dev.dateSeparator();
            const std::string& ts = dev.timeSeparator();
            setText(*this, label, "date",
                    std::to_string(d.year) + ds + two(d.month) + ds + two(d.day) + " " + two(d.hour) + ts +
                        two(d.minute) + ts + two(d.second));
            ++got;
        }
    }
    fillers("_Ranking/JissekiLabel", jisContent);
    // The total is the size of the whole list, while null entries, which get no row, never add to
    // the earned count.
    if (Node counter = GO("jisCounter"))
        counter->require<engine::Text>().text =
            std::to_string(got) + "/" + std::to_string(rank->jisList.size());

    Node all = GO("RankContent");
    Node week = GO("RankContentWeek");
    DeleteChild(all);
    DeleteChild(week);
    engine::Log::info(rank->RankingDataAll);
    DrawRankRows(*this, all, rank->RankingDataAll, save->USERID);
    fillers("_Ranking/rankLabel", all);
    DrawRankRows(*this, week, rank->RankingDataWeek, save->USERID);
    fillers("_Ranking/rankLabel", week);

    PanelChange("ScrollView");
}

// Hides both tabs before showing one, so the two are never visible together. A name that matches
// no node under "mainpnl" leaves both hidden.
void rMain::PanelChange(const std::string& pnl) {
    for (const char* tab : {"ScrollView", "RankArea"})
        if (Node n = GO(std::vector<std::string>{"mainpnl", tab}))
            n->setActive(false);
    if (Node n = GO(std::vector<std::string>{"mainpnl", pnl}))
        n->setActive(true);
}

} // namespace game
