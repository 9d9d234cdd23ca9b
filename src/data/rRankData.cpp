/*
 * Loads, caches and saves the records object. MyLoad returns the cached object or reads the store,
 * and fills an object without records from the tab-separated records table before saving it and
 * reading it back. MySave empties the cache, so objects fetched earlier no longer receive or show
 * later changes.
 */
#include "data/rRankData.h"

#include "data/TextTable.h"

namespace game {

std::span<const data::FieldDesc<rRankData>> rRankData::Fields() {
    using data::Field;
    using R = rRankData;
    static constexpr data::FieldDesc<R> fields[] = {
        Field<R, &R::jisList>("jisList"),
        Field<R, &R::rankPoint>("rankPoint"),
        Field<R, &R::ranPointWeek>("ranPointWeek"),
        Field<R, &R::WeekKey>("WeekKey"),
        Field<R, &R::RankingDataAll>("RankingDataAll"),
        Field<R, &R::RankingDataWeek>("RankingDataWeek"),
    };
    return fields;
}

std::shared_ptr<rRankData> rRankData::MyLoad() {
    return MyLoad(data::DataContext::Current());
}

// While an object is cached, `ctx` plays no part in the answer.
std::shared_ptr<rRankData> rRankData::MyLoad(const data::DataContext& ctx) {
    if (_LoadGObj)
        return _LoadGObj;
    std::shared_ptr<rRankData> loaded = LoadOrKeepUnreadable<rRankData>(ctx);
    if (!loaded->jisList.empty()) {
        _LoadGObj = loaded;
        return loaded;
    }
    // Cached only after the set-up worked, as for the save object.
    try {
        loaded->JissekiDataLoad(ctx);
    } catch (const data::TableError& e) {
        engine::Log::error(std::string("The first-run set-up of the records failed: ") + e.what());
        throw;
    }
    // MySave clears the cache, so _LoadGObj can be set only after it.
    loaded->MySave(ctx.prefs);
    _LoadGObj = Load<rRankData>(ctx.prefs);
    return _LoadGObj;
}

void rRankData::MySave() const {
    MySave(data::DataContext::Current().prefs);
}

void rRankData::MySave(engine::PrefsStore& prefs) const {
    Save(*this, prefs);
    _LoadGObj = nullptr;
}

// Returns the shared record, so setting a flag on it changes jisList; it still needs a MySave to
// be stored.
std::shared_ptr<Jisseki> rRankData::GetJisseki(int numb) const {
    for (const auto& j : jisList)
        if (j && j->numb == numb)
            return j;
    return nullptr;
}

void rRankData::JissekiDataLoad() {
    JissekiDataLoad(data::DataContext::Current());
}

void rRankData::JissekiDataLoad(const data::DataContext& ctx) {
    const std::string text = data::LoadTable(ctx, RecordsTable);
    JissekiDataLoad(text, RecordsTable);
}

// Appends to jisList without looking for numbers already there. With a repeated number, GetJisseki
// finds the earlier record.
void rRankData::JissekiDataLoad(std::string_view tableText, std::string_view tableName) {
    const TextTable table = TextTable::Parse(tableText, '\t', tableName);
    // A table without data rows is accepted and leaves the list as it was.
    if (table.rows().empty())
        return;
    auto column = [&](std::string_view name) {
        int k = table.columnIndex(name);
        if (k < 0)
            table.fail(1, "the first line has no column \"" + std::string(name) + "\"");
        // The cast relies on the test above: -1 would turn into a huge index.
        return static_cast<std::size_t>(k);
    };
    const std::size_t cType = column("TYPE"), cNumb = column("NUMB"), cTitle = column("TITLE"),
                      cCont = column("CONT");
    // TYPE and NUMB are read as the game reads every number: a text that is not one gives 0.
    const data::NumberCulture invariant;
    std::vector<std::shared_ptr<Jisseki>> rows;
    rows.reserve(table.rows().size());
    for (const TextTable::Row& r : table.rows()) {
        auto j = std::make_shared<Jisseki>();
        j->type = ic(r.cells[cType], invariant);
        j->numb = ic(r.cells[cNumb], invariant);
        j->title = std::string(r.cells[cTitle]);
        j->cont = std::string(r.cells[cCont]);
        // Records start as not yet got, whatever the table holds.
        j->get = false;
        rows.push_back(std::move(j));
    }
    jisList.insert(jisList.end(), rows.begin(), rows.end());
}

} // namespace game
