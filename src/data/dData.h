#pragma once

#include "data/BugInfo.h"
#include "data/DataMng.h"
#include "data/StageInf.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The save object: coins, counters, the bug master with the player's progress, the open stages, the
// rank-clear flags, the advert cool-down stamps and the user. One object is shared through a static
// cache; saving drops the cache, so the next access reads the stored text into a new object and
// objects fetched before a save are detached copies.
class dData : public DataMng {
public:
    static constexpr const char* ClassName = "dData";
    static constexpr const char* MasterTable = "Data/TAKRO_MASTER";

    using BugInfo = game::BugInfo;
    using StageInf = game::StageInf;

    std::string AdmCoinData;  // "yyyyMMddHHmmss" from which the coin bonus advert may run again
    std::string AdmGachaDate; // the same for the advert egg draw
    int coin = 0;
    int backcoin = 0; // every coin won in battles, never lowered
    int battleCount = 0;
    int gachaCount = 0;
    std::vector<std::shared_ptr<BugInfo>> Master;
    std::vector<std::shared_ptr<StageInf>> stageLst1;
    std::vector<std::shared_ptr<StageInf>> stageLst2;
    std::vector<std::shared_ptr<StageInf>> stageLst3;
    std::vector<std::shared_ptr<StageInf>> stageLst4;
    std::vector<std::shared_ptr<StageInf>> stageLst5;
    std::vector<std::shared_ptr<StageInf>> stageLst6;
    // One inner list per stage index 1 to 15, one flag per rank 1 to 6 (1 cleared).
    std::vector<std::vector<int>> ClierList;
    // The shared object, or null. Never stored.
    static inline std::shared_ptr<dData> _LoadGObj;
    std::string USERID; // 32 lower-case hexadecimal digits, made on the first run
    std::string USERNAME = "AAA";

    // The cached object, else the stored one; the first-run set-up when it has no master rows.
    static std::shared_ptr<dData> MyLoad();
    static std::shared_ptr<dData> MyLoad(const data::DataContext& ctx);
    // Drops the cache, then MyLoad.
    static std::shared_ptr<dData> MyLoadNew();
    static std::shared_ptr<dData> MyLoadNew(const data::DataContext& ctx);
    // Stores this object under "dData" and drops the cache.
    void MySave() const;
    void MySave(engine::PrefsStore& prefs) const;

    // The stage list of map `category`: 0 to 5 give stageLst1 to stageLst6, anything else null.
    std::vector<std::shared_ptr<StageInf>>* StageList(int category);

    // The first master row with this image name, or null.
    std::shared_ptr<BugInfo> BugInf(std::string_view img) const;

    // Each bug in `got` gains its master row: a level if already owned, else ownership. Null
    // entries and bugs without a master row are skipped.
    void Gain(const std::vector<std::shared_ptr<BugInfo>>& got);

    // The owned count and the highest level among them, for the records check (the clear and the egg
    // draw both report them).
    void OwnedStats(int& mcnt, int& mlvl) const;

    // Appends the rows of "Data/TAKRO_MASTER". Throws data::TableError naming the table and line
    // when the table is missing or malformed.
    void DataLoad();
    void DataLoad(const data::DataContext& ctx);
    // The same from the table's text. Its numbers are written with a decimal point, whatever the
    // device culture.
    void DataLoad(std::string_view tableText, std::string_view tableName = MasterTable);

    // A new random identifier: 32 lower-case hexadecimal digits without separators.
    static std::string GUSERID();
    static std::string GUSERID(engine::Device& device);

    static std::span<const data::FieldDesc<dData>> Fields();
};

} // namespace game
