#include "scenes/gMain.h"

#include "data/BugInfo.h"
#include "data/dData.h"
#include "platform/script_registry.h"

#include <algorithm>
#include <cmath>

namespace game {

long long gMain::DrawCost(int cnt) {
    if (cnt == 0)
        return 0;
    return cnt == 11 ? 3000 : 300;
}

std::vector<gMain::Row> gMain::BuildPool(const std::vector<Row>& master) {
    std::vector<Row> pool;
    for (const Row& b : master) {
        if (!b)
            continue;
        const float rare = ic(b->RARE);
        if (!(rare > 3.f))
            continue;
        const long long w = static_cast<long long>(std::trunc(10.f - rare));
        const long long n = w * w;
        if (n < 1)
            continue;
        pool.insert(pool.end(), static_cast<size_t>(n), b);
    }
    return pool;
}

void gMain::ApplyDraw(dData& d, const std::vector<Row>& drawn, long long cost) {
    for (const Row& b : drawn) {
        if (!b)
            continue;
        Row row = d.BugInf(b->IMG ? *b->IMG : std::string());
        if (!row)
            continue;
        if (row->FLG)
            row->lvl += 1;
        else
            row->FLG = true;
    }
    d.gachaCount += 1;
    d.coin = static_cast<int>(d.coin - cost);
}

void gMain::OwnedStats(const dData& d, int& mcnt, int& mlvl) {
    mcnt = 0;
    mlvl = 0;
    for (const Row& b : d.Master) {
        if (!b || !b->FLG)
            continue;
        ++mcnt;
        mlvl = std::max(mlvl, b->lvl);
    }
}

gMain::Card gMain::NextCard(BugInfo& r) {
    Card c;
    if (r.FLG) {
        const int before = r.nxtLvl;
        r.nxtLvl -= 1;
        if (before == 1) {
            c.lvUp = true;
            r.lvl += 1;
            r.nxtLvl = r.bsNxtLvl = r.lvl / 2;
        }
    } else {
        c.isNew = true;
        r.FLG = true;
    }
    // A level whose countdown base is 0 has nothing left to fill: show the bar full, not NaN.
    c.bar = r.bsNxtLvl != 0 ? 1.f - static_cast<float>(r.nxtLvl) / static_cast<float>(r.bsNxtLvl) : 1.f;
    return c;
}

bool gMain::AdmReady(const std::string& stamp, const std::string& nowStamp) {
    return lc(stamp) < lc(nowStamp);
}

static engine::ScriptClass<gMain> reggMain("gMain", [](auto&) {});

} // namespace game
