#pragma once

#include "framework/Base.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class BugInfo;
class dData;

// The egg draw: coins (or a watched advert) buy random bugs, stored at once; the eggs and the result
// cards only display what was stored.
class gMain : public Base {
public:
    using Row = std::shared_ptr<BugInfo>;

    // What one result card shows, worked out on the snapshot taken before the draw.
    struct Card {
        bool isNew = false;
        bool lvUp = false;
        float bar = 0.f; // filled part of the level bar, 0 to 1
    };

    // 0 is the advert draw, 11 the eleven-egg draw; anything else is a single egg.
    static long long DrawCost(int cnt);
    static int EggCount(int cnt) { return cnt <= 1 ? 1 : cnt; }

    // Rarity r above 3 weighs (10 - r)^2, so the rarest bugs come up least often; rows weighing
    // nothing are left out.
    static std::vector<Row> BuildPool(const std::vector<Row>& master);

    // Applies a paid draw to a freshly loaded save object: each copy of an owned bug adds a level,
    // a bug not owned becomes owned (a second copy in the same draw then adds a level).
    static void ApplyDraw(dData& d, const std::vector<Row>& drawn, long long cost);

    // Advances the snapshot's row for one drawn copy and tells what its card shows.
    static Card NextCard(BugInfo& snapshotRow);

    // The advert draw is open again once its stamp ("yyyyMMddHHmmss") lies before now; an empty or
    // unreadable stamp counts as 0, so it is open.
    static bool AdmReady(const std::string& stamp, const std::string& nowStamp);

    // The egg picture of a bug's rarity: one look per band, so a rare egg shows before it hatches.
    static std::string EggSprite(float rare);

    // Stores the changed save object of a draw; throws when it cannot be stored. The draw spends and
    // shows nothing unless this succeeds.
    static std::function<void(const dData&)> StoreDraw;

    // Eggs of the current draw not yet opened; an egg takes itself out when it opens.
    std::vector<Node> eggs;

private:
    std::vector<Row> bugList;
    std::vector<Row> gachaList;
    std::shared_ptr<dData> DumyDB;
    bool Start = false;
    bool Complete = false;

public:
    void Start2() override;
    void Update2() override;

    void GachaStart(int cnt);
    void AdmStart();
    void AdmCheck();
    void CharOpen();

    // What the advert pays once watched: the stamp an hour ahead, then a free egg.
    void AdmReward();

private:
    void eggAppear(Node egg);
    void showCard(const Row& bug, const Card& card, int k);
    void placeCard(Node card, Node chars, int index, int total);
};

} // namespace game
