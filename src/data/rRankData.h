#pragma once

#include "data/DataMng.h"
#include "data/Jisseki.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The records object: the records with their got flags and dates, and the ranking cache. Cached and
// stored like the save object.
class rRankData : public DataMng {
public:
    static constexpr const char* ClassName = "rRankData";
    static constexpr const char* RecordsTable = "_Ranking/JISSEKI_DATA";

    using Jisseki = game::Jisseki;

    std::vector<std::shared_ptr<Jisseki>> jisList;
    int rankPoint = 0;    // best score posted to the all-time ranking
    int ranPointWeek = 0; // best score posted in the current week
    std::string WeekKey;  // week key of the last answered weekly post
    std::string RankingDataAll;
    std::string RankingDataWeek;
    // The shared object, or null. Never stored.
    static inline std::shared_ptr<rRankData> _LoadGObj;

    // The cached object, else the stored one; filled from the records table when it has no records.
    static std::shared_ptr<rRankData> MyLoad();
    static std::shared_ptr<rRankData> MyLoad(const data::DataContext& ctx);
    // Stores this object under "rRankData" and drops the cache.
    void MySave() const;
    void MySave(engine::PrefsStore& prefs) const;

    // The first record with this number, or null.
    std::shared_ptr<Jisseki> GetJisseki(int numb) const;

    // Appends the records of "_Ranking/JISSEKI_DATA". Throws data::TableError naming the table and
    // line when the table is missing or malformed.
    void JissekiDataLoad();
    void JissekiDataLoad(const data::DataContext& ctx);
    void JissekiDataLoad(std::string_view tableText, std::string_view tableName = RecordsTable);

    static std::span<const data::FieldDesc<rRankData>> Fields();
};

} // namespace game
