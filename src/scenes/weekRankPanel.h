#pragma once

#include "framework/Base.h"

#include <memory>
#include <string>

namespace game {

// Draws a ranking text as rows of "_Ranking/rankLabel" under `list`, numbered over its non-blank
// records; the row whose user id is `userId` gets the medal and a red score. Rows are stacked top down
// after the children `list` already has. Used by the weekly panel and the records screen.
void DrawRankRows(Base& script, Base::Node list, const std::string& rankingText, const std::string& userId);

// Stacks `row` as the next row of `list` (rows are placed by hand: the lists have no layout of their own).
void StackRow(Base::Node list, Base::Node row);

// The weekly ranking panel: either always on inside the time-attack start panel, or a pop-up that
// asks the server for the week's list at most once a day until the player's first weekly post.
class weekRankPanel : public Base {
public:
    bool EveryDayOpenFlg = false;

    void Start2() override;
    void Update2() override {}

    void open();

private:
    // Lives as long as the panel: a late answer draws only while it is there.
    std::shared_ptr<int> sendAlive_ = std::make_shared<int>(0);
};

} // namespace game
