/*
 * Shows one page of the master table as a grid of entries and rebuilds it from scratch on each
 * page change. Next and Back only move idx, wrapping at both ends, and then call Set, which clears
 * the container, refreshes the owned count and creates the entries. Set relies on idx lying
 * between 0 and lastPage().
 */
#include "scenes/zMain.h"

#include "data/dData.h"
#include "platform/compose/components.h"

#include <string>

namespace game {

namespace {
constexpr int kColumns = 3;
constexpr int kRows = 3;
} // namespace

void zMain::Start2() {
    Set();
}

int zMain::lastPage() const {
    // Subtracting 1 before dividing keeps a full last page from adding an empty one: 27 rows give
    // 26 / 9 = page 2, 28 rows give 27 / 9 = page 3.
    const int rows = static_cast<int>(db()->Master.size());
    // With no rows this is 0: an empty first page that the page buttons keep.
    return rows > 0 ? (rows - 1) / PageSize : 0;
}

void zMain::Set() {
    SoundOn2("pichu");
    Node contents = GO("Contetns");
    DeleteChild(contents);

    auto d = db();
    const auto& master = d->Master;
    int owned = 0;
    for (const auto& b : master)
        if (b && b->FLG)
            ++owned;
    if (Node count = GO("count"))
        count->require<engine::Text>().text = std::to_string(owned) + "/" + std::to_string(master.size());

    const std::size_t first = static_cast<std::size_t>(idx) * PageSize;
    // The second bound ends a short last page early: with 30 rows, page 3 covers rows 27 to 29
    // only.
    for (std::size_t r = first; r < first + PageSize && r < master.size(); ++r) {
        const auto& bug = master[r];
        if (!bug)
            continue;
        Node entry = Copy("Prefab/zknchar", contents);
        // The cell comes from the row's place in the table, so a skipped null row leaves a gap
        // instead of shifting later entries.
        placeInGrid(entry, contents, static_cast<int>(r - first));

        Node face = GO(entry, {"face"});
        face->require<engine::Image>().sprite = LoadSprite("cAmin/" + bug->IMG.value_or("") + "_001");

        std::string stars;
        const float rare = ic(bug->RARE);
        // A fractional rarity rounds up: 2.5 passes for i = 0, 1 and 2 and gives three stars.
        for (int i = 0; static_cast<float>(i) < rare; ++i)
            stars += "☆";
        GO(entry, {"rare"})->require<engine::Text>().text = stars;

        auto& name = GO(entry, {"name"})->require<engine::Text>();
        if (bug->FLG) {
            name.text = Lan(bug->TYPE_NAME.value_or(""), bug->TYPE_NAME_EN.value_or(""));
        } else {
            SetColor(face, "#000000", 1.f);
            name.text = "???";
        }
    }
}

void zMain::placeInGrid(Node entry, Node contents, int k) {
    auto* rt = entry ? entry->get<engine::RectTransform>() : nullptr;
    auto* area = contents ? contents->get<engine::RectTransform>() : nullptr;
    if (!rt || !area)
        return;
    const glm::vec2 size = area->size();
    const float cellW = size.x / kColumns;
    const float cellH = size.y / kRows;
    const int col = k % kColumns;
    const int row = k / kColumns;
    // Anchored at the container's centre; rows run top to bottom as the table reads.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    // Column 1 and row 1 are the centre cell, hence the offsets of 1, which fit a 3 x 3 grid only.
    // For k = 5, column 2 and row 1 give x = +cellW and y = 0.
    rt->setAnchoredPosition(
        {(static_cast<float>(col) - 1.f) * cellW, (1.f - static_cast<float>(row)) * cellH});
}

void zMain::Next() {
    idx = idx + 1 > lastPage() ? 0 : idx + 1;
    Set();
}

void zMain::Back() {
    idx = idx - 1 < 0 ? lastPage() : idx - 1;
    Set();
}

} // namespace game
