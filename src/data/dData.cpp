/*
 * Loads, caches, saves and first fills the player's save object. MyLoad answers from the static
 * cache, else reads the store; an object without master rows goes through the set-up, which draws
 * a user id, reads the master table, saves and reads the result back. MySave writes the object and
 * empties the cache, so code that goes on working after a save has to fetch the object again. The
 * remaining methods look up or change the master rows of the object they are called on, and such
 * changes reach the store with the next MySave.
 */
#include "data/dData.h"

#include "data/TextTable.h"
#include "data/data_helpers.h"

#include <algorithm>

namespace game {

std::span<const data::FieldDesc<dData>> dData::Fields() {
    using data::Field;
    using D = dData;
    // Static, because the returned span merely points at this array and has to stay valid after
    // the call. _LoadGObj is left out, since it is the cache and not part of the stored state.
    static constexpr data::FieldDesc<D> fields[] = {
        Field<D, &D::AdmCoinData>("AdmCoinData"),
        Field<D, &D::AdmGachaDate>("AdmGachaDate"),
        Field<D, &D::coin>("coin"),
        Field<D, &D::backcoin>("backcoin"),
        Field<D, &D::battleCount>("battleCount"),
        Field<D, &D::gachaCount>("gachaCount"),
        Field<D, &D::Master>("Master"),
        Field<D, &D::stageLst1>("stageLst1"),
        Field<D, &D::stageLst2>("stageLst2"),
        Field<D, &D::stageLst3>("stageLst3"),
        Field<D, &D::stageLst4>("stageLst4"),
        Field<D, &D::stageLst5>("stageLst5"),
        Field<D, &D::stageLst6>("stageLst6"),
        Field<D, &D::ClierList>("ClierList"),
        Field<D, &D::USERID>("USERID"),
        Field<D, &D::USERNAME>("USERNAME"),
    };
    return fields;
}

std::shared_ptr<dData> dData::MyLoad() {
    return MyLoad(data::DataContext::Current());
}

// A cached object is returned whatever `ctx` is passed, so a caller that switches to another store
// has to go through MyLoadNew to see that store's data.
std::shared_ptr<dData> dData::MyLoad(const data::DataContext& ctx) {
    if (_LoadGObj)
        return _LoadGObj;
    engine::Log::info("MyLoad*********************");
    std::shared_ptr<dData> loaded = LoadOrKeepUnreadable<dData>(ctx);
    // An empty master is the sign of a first run; coins or a user id alone do not count as a
    // finished set-up.
    if (!loaded->Master.empty()) {
        _LoadGObj = loaded;
        return loaded;
    }
    // First run. The object is cached only once the set-up has worked: a table that fails halfway
    // must not leave a half-filled master behind for the next access (or a later save) to use.
    try {
        loaded->USERID = GUSERID(ctx.device);
        loaded->DataLoad(ctx);
    } catch (const data::TableError& e) {
        engine::Log::error(std::string("The first-run set-up of the save data failed: ") + e.what());
        // The cache is still null and nothing has been saved at this point, so the next access
        // tries the whole set-up again, with a newly drawn USERID.
        throw;
    }
    // The save has to come before the cache is filled, because MySave sets _LoadGObj to null. What
    // callers get is the object read back from the store, not `loaded`.
    loaded->MySave(ctx.prefs);
    _LoadGObj = Load<dData>(ctx.prefs);
    return _LoadGObj;
}

std::shared_ptr<dData> dData::MyLoadNew() {
    return MyLoadNew(data::DataContext::Current());
}

std::shared_ptr<dData> dData::MyLoadNew(const data::DataContext& ctx) {
    // Changes not yet saved stay behind in the dropped object, where code still holding it can see
    // them but MyLoad no longer does.
    _LoadGObj = nullptr;
    return MyLoad(ctx);
}

void dData::MySave() const {
    MySave(data::DataContext::Current().prefs);
}

void dData::MySave(engine::PrefsStore& prefs) const {
    Save(*this, prefs);
    // Last: this may be the cached object itself.
    _LoadGObj = nullptr;
}

// The pointer leads into this object, so it must not be used after the object is gone. After a
// save, the list has to be fetched from the newly loaded object, or changes go to the detached
// one.
std::vector<std::shared_ptr<StageInf>>* dData::StageList(int category) {
    switch (category) {
    case 0:
        return &stageLst1;
    case 1:
        return &stageLst2;
    case 2:
        return &stageLst3;
    case 3:
        return &stageLst4;
    case 4:
        return &stageLst5;
    case 5:
        return &stageLst6;
    default:
        return nullptr;
    }
}

// Scans linearly and returns the row itself rather than a copy: changing it changes Master. Rows
// without an IMG value never match.
std::shared_ptr<BugInfo> dData::BugInf(std::string_view img) const {
    for (const auto& row : Master)
        if (row && row->IMG && *row->IMG == img)
            return row;
    return nullptr;
}

// Entries are handled one after the other, so duplicates add up: an unowned bug at lvl 1 that
// occurs three times in `got` becomes owned, then rises to lvl 2 and lvl 3.
void dData::Gain(const std::vector<std::shared_ptr<BugInfo>>& got) {
    for (const auto& bug : got) {
        if (!bug)
            continue;
        auto row = BugInf(bug->IMG.value_or(""));
        if (!row)
            continue;
        if (row->FLG)
            row->lvl += 1;
        else
            row->FLG = true;
    }
}

void dData::OwnedStats(int& mcnt, int& mlvl) const {
    // Both results are reset first, so with nothing owned they come out as 0. With owned rows at
    // lvl 3 and 7 and an unowned one at 9, mcnt is 2 and mlvl is 7.
    mcnt = 0;
    mlvl = 0;
    for (const auto& b : Master) {
        if (!b || !b->FLG)
            continue;
        ++mcnt;
        mlvl = std::max(mlvl, b->lvl);
    }
}

void dData::DataLoad() {
    DataLoad(data::DataContext::Current());
}

// Rows are added to those already in Master, so a second call on the same object doubles them, and
// BugInf would then find the first of each pair.
void dData::DataLoad(const data::DataContext& ctx) {
    const std::string text = data::LoadTable(ctx, MasterTable);
    DataLoad(text, MasterTable);
}

void dData::DataLoad(std::string_view tableText, std::string_view tableName) {
    const data::NumberCulture culture = data::NumberCulture::Invariant();
    const TextTable table = TextTable::Parse(tableText, ',', tableName);
    // A table without data rows adds nothing and raises no error; it returns before the columns
    // are checked.
    if (table.rows().empty())
        return;
    auto needImageCell = [&](const TextTable::Row& r) {
        if (r.cells.size() < 5)
            table.fail(r.line,
                       std::to_string(r.cells.size()) + " cells; the image path belongs in the fifth cell");
    };
    // A row is checked for its image cell before its columns are looked up.
    needImageCell(table.rows().front());

    // Where each field's column stands; "IMG" is the stem of the image path unless a column of that
    // name replaces it.
    auto column = [&](std::string_view name) {
        int k = table.columnIndex(name);
        if (k < 0 && name != "IMG")
            table.fail(1, "the first line has no column \"" + std::string(name) + "\"");
        return k;
    };
    // Every column is resolved before the first row is built, so a missing one fails early. The
    // look-ups run in the order written, which decides the name reported when several are missing.
    const int cTypeName = column("TYPE_NAME"), cTypeNameEn = column("TYPE_NAME_EN"),
              cTakroType = column("TAKRO_TYPE"), cImg = column("IMG"), cRare = column("RARE"),
              cTypeId = column("TYPE_ID"), cMsSkil = column("MS_SKIL"), cDropSkil = column("DROP_SKIL"),
              cDropSkilRate = column("DROP_SKIL_RATE"), cGetBaseExp = column("GET_BASE_EXP"),
              cBtlType = column("BTL_TYPE"), cBaseStmn = column("BASE_STMN"), cBaseOffe = column("BASE_OFFE"),
              cBaseRecv = column("BASE_RECV"), cAddStmn = column("ADD_STMN"), cAddOffe = column("ADD_OFFE"),
              cAddRecv = column("ADD_RECV"), cLevelupBase = column("LEVELUP_BASE"),
              cMaxLevel = column("MAX_LEVEL"), cBuyCoin = column("BUY_COIN"), cDrR = column("DR_R"),
              cDrO = column("DR_O"), cDrD = column("DR_D");

    std::vector<std::shared_ptr<BugInfo>> rows;
    rows.reserve(table.rows().size());
    for (const TextTable::Row& r : table.rows()) {
        needImageCell(r);
        std::string_view stem = r.cells[4];
        // The folder goes first, so that a dot in a folder name cannot cut the stem short. The
        // text then ends at its first dot: "a.b/btl111.x.png" becomes "btl111.x.png" and then
        // "btl111".
        if (std::size_t slash = stem.rfind('/'); slash != std::string_view::npos)
            stem.remove_prefix(slash + 1);
        if (std::size_t dot = stem.find('.'); dot != std::string_view::npos)
            stem = stem.substr(0, dot);

        // Copies the text, so the bug does not depend on the table, which is destroyed when this
        // method returns. `k` must not be negative; cImg is the one index that can be, hence its
        // test below.
        auto cell = [&](int k) { return std::string(r.cells[static_cast<std::size_t>(k)]); };
        auto b = std::make_shared<BugInfo>();
        b->TYPE_NAME = cell(cTypeName);
        b->TYPE_NAME_EN = cell(cTypeNameEn);
        b->TAKRO_TYPE = cell(cTakroType);
        b->IMG = cImg >= 0 ? cell(cImg) : std::string(stem);
        b->RARE = cell(cRare);
        b->FLG = false;
        // The starter bug: owned and in sortie slot 1 from the first run on.
        if (stem == "btl111") {
            b->FLG = true;
            b->slot = 1;
        }
        b->TYPE_ID = cell(cTypeId);
        b->MS_SKIL = cell(cMsSkil);
        b->DROP_SKIL = cell(cDropSkil);
        b->DROP_SKIL_RATE = cell(cDropSkilRate);
        b->GET_BASE_EXP = cell(cGetBaseExp);
        b->BTL_TYPE = cell(cBtlType);
        b->BASE_STMN = cell(cBaseStmn);
        b->BASE_OFFE = cell(cBaseOffe);
        b->BASE_RECV = cell(cBaseRecv);
        b->ADD_STMN = cell(cAddStmn);
        b->ADD_OFFE = cell(cAddOffe);
        // Normalised through a float so that "1.50" is kept as "1.5".
        std::optional<float> recv = data::ParseFloat(r.cells[static_cast<std::size_t>(cAddRecv)], culture);
        // ADD_RECV is the one column whose content is checked here; the others are kept as the
        // text they hold.
        if (!recv)
            table.fail(r.line, "ADD_RECV \"" + cell(cAddRecv) + "\" is not a number");
        b->ADD_RECV = data::FormatFloat(*recv, culture);
        b->LEVELUP_BASE = cell(cLevelupBase);
        b->MAX_LEVEL = cell(cMaxLevel);
        b->BUY_COIN = cell(cBuyCoin);
        b->DR_R = cell(cDrR);
        b->DR_O = cell(cDrO);
        b->DR_D = cell(cDrD);
        rows.push_back(std::move(b));
    }
    // All or nothing: a table that fails on its last line leaves the master as it was.
    Master.insert(Master.end(), rows.begin(), rows.end());
}

std::string dData::GUSERID() {
    return GUSERID(data::DataContext::Current().device);
}

std::string dData::GUSERID(engine::Device& device) {
    // A random (version 4) identifier, written without separators.
    unsigned char bytes[16];
    for (auto& b : bytes)
        b = static_cast<unsigned char>(device.range(0, 256));
    // Overwrites some bits of bytes 6 and 8, so those two are not fully random in the result.
    return data::UuidV4Text(bytes);
}

} // namespace game
